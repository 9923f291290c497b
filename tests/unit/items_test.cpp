// Memos, the warp and the passage from floor to floor.
#include <cstdint>
#include <string>
#include <vector>

#include "enemies.hpp"
#include "fixture_files.hpp"
#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "items.hpp"
#include "kit.hpp"

namespace {

constexpr std::uint32_t kMemoColour = 0xE0C040;
constexpr std::uint32_t kGround = 0x304050;

// A 48x48 memo picture with a black hole in its middle, left out when drawn with transparency.
std::string writeMemoPicture()
{
    // The hole spans 20 to 27 on both axes, so offset 24 inside a drawn memo falls in it while
    // offsets 0 and 47 show memo colour.
    return writePicture(testFilePath("memo.bmp"), 48, 48, [](int x, int y) {
        const bool hole = x >= 20 && x < 28 && y >= 20 && y < 28;
        return hole ? 0u : kMemoColour;
    });
}

// The back buffer holds rows of kScreenWidth pixels; masking to the low 24 bits compares colour
// alone, whatever the top byte holds.
std::uint32_t pixelAt(int x, int y) { return headless::backBuffer()[y * kScreenWidth + x] & 0xFFFFFFu; }

class ItemsTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        paths_[0] = writeQuietSound("memo.ogg");
        paths_[1] = writeQuietSound("dungeon.ogg");
        paths_[2] = writeQuietSound("eaten.ogg");
        memoSound = loadSound(paths_[0].c_str(), 3, -1);
        dungeonMusic = loadSound(paths_[1].c_str(), 3, -1);
        eatenSound = loadSound(paths_[2].c_str(), 3, -1);
        ASSERT_GT(memoSound, 0);
        ASSERT_GT(dungeonMusic, 0);
        ASSERT_GT(eatenSound, 0);
        // Taking the calls the loads recorded empties the record, so soundCalls sees only what a
        // test triggers.
        headless::takeCalls();
        gameState = Playing;
        playerRoom = 6;
        playerCol = 2;
        // The cases put items on this cell, (2, 5) of room 6.
        playerRow = 5;
        // Nothing on the player's cell unless a test puts it there.
        warpSpot = {1, 1, 1};
        // Each enemy is reset to the same value; AnEnemyContactInTheSameFrameWinsButTheCountsStay
        // moves enemy 1 onto the player's cell itself to cause contact.
        for (Enemy& enemy : enemies) enemy = {8, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    }

    // The sound calls since the last look, as "play memo 1" / "stop dungeon".
    std::vector<std::string> soundCalls()
    {
        // The names follow the order of paths_, so a recorded path maps to its short name; any
        // other path is kept as it is, and play lines carry the call's mode, as in "play memo 1".
        const char* names[] = {"memo", "dungeon", "eaten"};
        std::vector<std::string> calls;
        for (const headless::KitCall& call : headless::takeCalls()) {
            if (call.op != "play" && call.op != "stop") continue;
            std::string file = call.path;
            for (int i = 0; i < 3; ++i)
                if (call.path == paths_[i]) file = names[i];
            calls.push_back(call.op + " " + file + (call.op == "play" ? " " + std::to_string(call.mode) : ""));
        }
        return calls;
    }

    std::string paths_[3];
};

struct MemoCase {
    const char* name;
    // Filled in the cases as room, col, row, present.
    ItemSpot memos[kMemoCount];
    int taken;  // memos picked up
};

TEST_F(ItemsTest, MemosOnThePlayersCellArePickedUpTogether)
{
    const MemoCase cases[] = {
        {"both on the player's cell", {{6, 2, 5, 1}, {6, 2, 5, 1}}, 2},
        {"only the second", {{6, 2, 4, 1}, {6, 2, 5, 1}}, 1},
        {"already picked up", {{6, 2, 5, 0}, {0, 0, 0, 1}}, 0},
        {"same cell of another room", {{3, 2, 5, 1}, {0, 2, 5, 1}}, 0},
    };
    for (const MemoCase& c : cases) {
        SCOPED_TRACE(c.name);
        memoSpots[0] = c.memos[0];
        memoSpots[1] = c.memos[1];
        // Starting at 3 shows each memo adds one to the count rather than setting it.
        memoCount = 3;
        gameState = Playing;
        checkMemos();
        EXPECT_EQ(memoCount, 3 + c.taken);
        EXPECT_EQ(gameState, c.taken > 0 ? MemoTaken : Playing);
        // Two memos taken in one call play the memo sound twice.
        std::vector<std::string> expected(static_cast<std::size_t>(c.taken), "play memo 1");
        EXPECT_EQ(soundCalls(), expected);
        for (int i = 0; i < kMemoCount; ++i) {
            const bool onCell = c.memos[i].room == 6 && c.memos[i].col == 2 && c.memos[i].row == 5;
            // A memo on the player's cell ends absent; every other memo keeps its flag, so an
            // absent memo on the cell is not taken again.
            EXPECT_EQ(memoSpots[i].present, onCell ? 0 : c.memos[i].present) << "memo " << i;
        }
    }
}

struct WarpCase {
    const char* name;
    int floorBefore;
    int key;
    WarpSpot warp;
    int floorAfter;
    int stateAfter;
};

TEST_F(ItemsTest, TheWarpNeedsTheKeyAndTheFourthOneClearsTheRun)
{
    // From floor 3 the warp gives floor 4 and Cleared, while reaching floors 1, 3 and 5 gives
    // FloorSetup. Without the key, or with the warp in room 7 while the player is in room 6, floor
    // and state stay.
    const WarpCase cases[] = {
        {"no key", 0, 0, {6, 2, 5}, 0, Playing},
        {"first floor", 0, 1, {6, 2, 5}, 1, FloorSetup},
        {"third floor", 2, 1, {6, 2, 5}, 3, FloorSetup},
        {"fourth floor", 3, 1, {6, 2, 5}, 4, Cleared},
        {"a floor set up by Esc on the clear screen", 4, 1, {6, 2, 5}, 5, FloorSetup},
        {"the warp's cell in another room", 0, 1, {7, 2, 5}, 0, Playing},
    };
    for (const WarpCase& c : cases) {
        SCOPED_TRACE(c.name);
        floorIndex = c.floorBefore;
        hasKey = static_cast<std::uint8_t>(c.key);
        warpSpot = c.warp;
        gameState = Playing;
        checkWarp();
        checkWarp();  // the next frame: the key is gone, nothing happens again
        EXPECT_EQ(floorIndex, c.floorAfter);
        EXPECT_EQ(gameState, c.stateAfter);
        // The key is cleared exactly when the floor moved on, and the warp spot stays where it was
        // either way.
        EXPECT_EQ(hasKey, c.floorAfter == c.floorBefore ? c.key : 0);
        EXPECT_EQ(soundCalls(), std::vector<std::string>{}) << "the warp plays no sound";
        EXPECT_EQ((std::vector<int>{warpSpot.room, warpSpot.col, warpSpot.row}),
                  (std::vector<int>{c.warp.room, c.warp.col, c.warp.row}));
    }
}

TEST_F(ItemsTest, AnEnemyContactInTheSameFrameWinsButTheCountsStay)
{
    // One memo, the warp with the key and enemy 1 all share the player's cell on floor 3.
    memoSpots[0] = {6, 2, 5, 1};
    warpSpot = {6, 2, 5};
    hasKey = 1;
    floorIndex = 3;
    enemies[1].room = 6;
    enemies[1].col = 2;
    enemies[1].row = 5;

    checkMemos();
    checkWarp();
    checkEnemyContact();
    // Contact puts GameOver in place of the states set by the memo and the warp, yet the memo
    // count of 1, floor 4 and the used key stay; the dungeon music stops before the eaten sound
    // plays.
    EXPECT_EQ(gameState, GameOver);
    EXPECT_EQ(memoCount, 1);
    EXPECT_EQ(floorIndex, 4);
    EXPECT_EQ(hasKey, 0);
    EXPECT_EQ(soundCalls(), (std::vector<std::string>{"play memo 1", "stop dungeon", "play eaten 1"}));
}

TEST_F(ItemsTest, OnlyPresentMemosOfThePlayersRoomAreDrawnOnTheirCells)
{
    memoImage = loadPicture(writeMemoPicture().c_str(), 0);
    ASSERT_GT(memoImage, 0);
    // Filling the screen with kGround first makes every pixel the memo does not draw read as
    // kGround.
    drawRectangle(0, 0, kScreenWidth, kScreenHeight, kGround, 1);
    memoSpots[0] = {6, 7, 1, 1};  // drawn
    memoSpots[1] = {4, 3, 3, 1};  // another room
    drawMemos();
    // Cell (7, 1) starts at 24 + 48 * 7 = 360 and 24 + 48 = 72; its first and last pixels must be
    // memo colour and the pixel left of it ground. Memo 1 lies in room 4, so cell (3, 3) stays
    // ground.
    EXPECT_EQ(pixelAt(24 + 48 * 7, 24 + 48 * 1), kMemoColour);
    EXPECT_EQ(pixelAt(24 + 48 * 7 + 47, 24 + 48 * 1 + 47), kMemoColour);
    EXPECT_EQ(pixelAt(24 + 48 * 7 - 1, 24 + 48 * 1), kGround);
    EXPECT_EQ(pixelAt(24 + 48 * 7 + 24, 24 + 48 * 1 + 24), kGround) << "black parts are left out";
    EXPECT_EQ(pixelAt(24 + 48 * 3 + 5, 24 + 48 * 3 + 5), kGround);

    // Marking memo 0 absent and moving memo 1 into room 6 swaps which cell is drawn.
    memoSpots[0].present = 0;
    memoSpots[1].room = 6;
    drawRectangle(0, 0, kScreenWidth, kScreenHeight, kGround, 1);
    drawMemos();
    EXPECT_EQ(pixelAt(24 + 48 * 7 + 5, 24 + 48 * 1 + 5), kGround) << "picked up";
    EXPECT_EQ(pixelAt(24 + 48 * 3 + 5, 24 + 48 * 3 + 5), kMemoColour);
}

}  // namespace
