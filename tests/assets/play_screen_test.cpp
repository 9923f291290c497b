// The generated pictures as the game itself draws them: the light around the player, the
// minimap's rooms and the plate under the game-over prompt.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <utility>
#include <vector>

#include "game_data.hpp"
#include "generated_data.hpp"
#include "media.hpp"
#include "room_view.hpp"
#include "screen_pixels.hpp"
#include "states.hpp"

namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;
constexpr std::uint32_t kCyan = 0x00FFFF;
constexpr int kPlayArea = 480;
constexpr int kMiddle = 4;  // the player stands still on the middle cell of the middle room

// The top-left screen pixel of a cell of the room, across or down.
int cellPixel(int index) { return kRoomOrigin + kCellPixels * index; }

// Stands the player on the middle cell of the middle room with this light strength, and draws
// the darkness as the game does.
void drawDarknessAround(int strength)
{
    playerRoom = 4;
    playerCol = playerRow = kMiddle;
    playerOffsetX = playerOffsetY = 0;
    lightLevel = strength;
    drawDarkness();
}

// Whether the 4x4 pixels at the middle of the cell dx, dy steps from the player stay white.
bool middleLit(int dx, int dy)
{
    const int left = cellPixel(kMiddle + dx) + kCellPixels / 2 - 2;
    const int top = cellPixel(kMiddle + dy) + kCellPixels / 2 - 2;
    for (int y = top; y < top + 4; ++y)
        for (int x = left; x < left + 4; ++x)
            if (pixelAt(x, y) != kWhite) return false;
    return true;
}

int whitePixelsOfThePlayArea()
{
    int white = 0;
    for (int y = 0; y < kPlayArea; ++y)
        for (int x = 0; x < kPlayArea; ++x) white += pixelAt(x, y) == kWhite;
    return white;
}

struct Box {
    int left = kScreenWidth, top = kScreenHeight, right = -1, bottom = -1;  // right and bottom included
    void add(int x, int y)
    {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// Relative luminance of a 0xRRGGBB colour, and the contrast ratio of two colours, as WCAG 2 has them.
double relativeLuminance(std::uint32_t colour)
{
    const auto linear = [](std::uint32_t channel) {
        const double v = (channel & 0xFF) / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour >> 16) + 0.7152 * linear(colour >> 8) + 0.0722 * linear(colour);
}

double contrast(std::uint32_t a, std::uint32_t b)
{
    const double la = relativeLuminance(a), lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The box of the pale pixels of a screen joined to (x, y): a plate behind text.
Box paleRegionAround(const std::vector<std::uint32_t>& screen, int x, int y)
{
    Box box;
    std::vector<char> seen(screen.size(), 0);
    std::vector<std::pair<int, int>> todo{{x, y}};
    while (!todo.empty()) {
        const auto [px, py] = todo.back();
        todo.pop_back();
        if (px < 0 || py < 0 || px >= kScreenWidth || py >= kScreenHeight) continue;
        const std::size_t at = static_cast<std::size_t>(py * kScreenWidth + px);
        if (seen[at] || relativeLuminance(screen[at]) < 0.3) continue;
        seen[at] = 1;
        box.add(px, py);
        todo.insert(todo.end(), {{px + 1, py}, {px - 1, py}, {px, py + 1}, {px, py - 1}});
    }
    return box;
}

}  // namespace

class PlayScreen : public GeneratedDataTest {
protected:
    void SetUp() override
    {
        GeneratedDataTest::SetUp();
        loadImages();
    }
};

TEST_F(PlayScreen, LightShowsTheCellsAChaserComesThroughAndMore)
{
    // A chaser sets off three steps away: the cells two steps from the player are the last it
    // crosses before contact. A spent battery reaches a knight's move away as well.
    const struct {
        const char* what;
        int dx, dy;
        int strength;  // the weakest light that must show the cell
    } cells[] = {
        {"two steps right", 2, 0, 1},          {"two steps left", -2, 0, 1},
        {"two steps down", 0, 2, 1},           {"two steps up", 0, -2, 1},
        {"one step down and right", 1, 1, 1},  {"one step up and left", -1, -1, 1},
        {"one step down and left", -1, 1, 1},  {"one step up and right", 1, -1, 1},
        {"knight's move right and up", 2, -1, 2}, {"knight's move right and down", 2, 1, 2},
        {"knight's move left and up", -2, -1, 2}, {"knight's move left and down", -2, 1, 2},
        {"knight's move up and left", -1, -2, 2}, {"knight's move up and right", 1, -2, 2},
        {"knight's move down and left", -1, 2, 2}, {"knight's move down and right", 1, 2, 2},
    };
    for (int strength : {1, 2}) {
        paintScreen(kWhite);
        drawDarknessAround(strength);
        for (const auto& cell : cells) {
            if (cell.strength > strength) continue;
            EXPECT_TRUE(middleLit(cell.dx, cell.dy)) << cell.what << " is dark at light strength " << strength;
        }
    }
}

TEST_F(PlayScreen, ChaserTwoStepsAwayShowsInTheWeakestLight)
{
    for (auto [dx, dy] : {std::pair{2, 0}, std::pair{-2, 0}, std::pair{0, 2}, std::pair{0, -2}}) {
        paintScreen(0);
        drawPicture(cellPixel(kMiddle + dx), cellPixel(kMiddle + dy), enemySprites[EnemyFront][0], 1);
        const auto figurePixels = [&] {
            int count = 0;
            for (int y = cellPixel(kMiddle + dy); y < cellPixel(kMiddle + dy + 1); ++y)
                for (int x = cellPixel(kMiddle + dx); x < cellPixel(kMiddle + dx + 1); ++x) count += pixelAt(x, y) != 0;
            return count;
        };
        const int figure = figurePixels();
        drawDarknessAround(1);
        const int shown = figurePixels();
        EXPECT_GE(shown * 3, figure) << "a chaser at " << dx << "," << dy << " shows " << shown << " of its "
                                     << figure << " pixels";
    }
}

TEST_F(PlayScreen, SpentBatteryLightsPlainlyMore)
{
    paintScreen(kWhite);
    drawDarknessAround(1);
    const int weak = whitePixelsOfThePlayArea();
    paintScreen(kWhite);
    drawDarknessAround(2);
    const int strong = whitePixelsOfThePlayArea();
    EXPECT_GE(strong * 4, weak * 5) << "lit pixels: " << weak << " at strength 1, " << strong << " at strength 2";
}

TEST_F(PlayScreen, MinimapDrawsNoPassageBetweenRooms)
{
    // Each floor makes its own doors, so the map shows the rooms alone: between two neighbours,
    // half-way from one room's disc to the other's, only the panel shows.
    constexpr int kDiscX = 517, kDiscY = 358, kSpacing = 42, kHalfSide = 17;
    paintScreen(0);
    drawRectangle(480, 0, 639, 479, kCyan, 1);
    playerRoom = 4;
    drawMinimap();
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            const int cx = kDiscX + kSpacing * c, cy = kDiscY + kSpacing * r;
            int acrossRight = 0, acrossDown = 0;
            for (int along = -kHalfSide; along <= kHalfSide; ++along)
                for (int middle : {kSpacing / 2 - 1, kSpacing / 2}) {
                    if (c < 2) acrossRight += pixelAt(cx + middle, cy + along) != kCyan;
                    if (r < 2) acrossDown += pixelAt(cx + along, cy + middle) != kCyan;
                }
            EXPECT_EQ(acrossRight, 0) << "something joins room " << c << "," << r << " to the room on its right";
            EXPECT_EQ(acrossDown, 0) << "something joins room " << c << "," << r << " to the room below";
        }
}

TEST_F(PlayScreen, GameOverPlateIsCentredOnThePromptAndKeepsItReadable)
{
    drawPicture(0, 0, gameOverImage, 0);
    const std::vector<std::uint32_t> picture(headless::backBuffer(),
                                             headless::backBuffer() + kScreenWidth * kScreenHeight);
    runStateHandler(GameOver);
    Box text;
    std::map<std::uint32_t, int> textColours;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (pixelAt(x, y) != picture[static_cast<std::size_t>(y * kScreenWidth + x)]) {
                text.add(x, y);
                ++textColours[pixelAt(x, y)];
            }
    ASSERT_LE(text.left, text.right) << "the game-over screen shows no prompt";
    const Box plate = paleRegionAround(picture, (text.left + text.right) / 2, (text.top + text.bottom) / 2);
    ASSERT_LE(plate.left, plate.right) << "no plate behind the prompt";
    const int left = text.left - plate.left, right = plate.right - text.right;
    const int top = text.top - plate.top, bottom = plate.bottom - text.bottom;
    EXPECT_GT(std::min({left, right, top, bottom}), 0) << "the prompt runs off its plate";
    EXPECT_LE(std::abs(left - right), 2) << "margins: " << left << " left, " << right << " right";
    EXPECT_LE(std::abs(top - bottom), 2) << "margins: " << top << " above, " << bottom << " below";

    // The prompt's colour is the one most of its pixels have; every pixel of the plate behind
    // its letters sets it off at least 4.5 to 1.
    const auto mostUsed = std::max_element(textColours.begin(), textColours.end(),
                                           [](const auto& a, const auto& b) { return a.second < b.second; });
    double worst = 21.0;
    for (int y = text.top; y <= text.bottom; ++y)
        for (int x = text.left; x <= text.right; ++x)
            worst = std::min(worst, contrast(mostUsed->first, picture[static_cast<std::size_t>(y * kScreenWidth + x)]));
    EXPECT_GE(worst, 4.5);
}
