// The nine state handlers called one at a time: where each leads, the music each starts and
// stops, what each screen shows, and what a new game and a new floor reset.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "media.hpp"
#include "new_game.hpp"
#include "states.hpp"

namespace {

namespace fs = std::filesystem;

void writePages(ogg_stream_state& stream, std::FILE* file, bool flush)
{
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        std::fwrite(page.header, 1, static_cast<std::size_t>(page.header_len), file);
        std::fwrite(page.body, 1, static_cast<std::size_t>(page.body_len), file);
    }
}

// A quiet mono tone of a quarter second as an Ogg Vorbis file.
void writeTone(const fs::path& path)
{
    constexpr int kRate = 22050;
    constexpr int kSamples = kRate / 4;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    vorbis_info info;
    vorbis_info_init(&info);
    ASSERT_EQ(vorbis_encode_init_vbr(&info, 1, kRate, 0.1f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    writePages(stream, file, true);
    float** buffer = vorbis_analysis_buffer(&dsp, kSamples);
    for (int i = 0; i < kSamples; ++i) buffer[0][i] = 0.2f * std::sin(static_cast<float>(i) * 0.1f);
    vorbis_analysis_wrote(&dsp, kSamples);
    vorbis_analysis_wrote(&dsp, 0);
    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
            ogg_stream_packetin(&stream, &packet);
            writePages(stream, file, false);
        }
    }
    writePages(stream, file, true);
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    std::fclose(file);
}

void writeFlatPicture(const fs::path& path, Uint8 red, Uint8 green, Uint8 blue)
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, red, green, blue));
    EXPECT_EQ(IMG_SaveJPG(surface, path.c_str(), 95), 0);
    SDL_FreeSurface(surface);
}

const char* const kTitleMusicFile = "Music\\title.ogg";
const char* const kDungeonMusicFile = "Music\\dungeonnormal.ogg";
const char* const kGameOverMusicFile = "Music\\gameover2.ogg";
const char* const kHappyEndMusicFile = "Music\\happyend.ogg";

// A working directory with the four pieces of music and the three screen pictures, loaded
// through the game's own loaders (the other files are missing and load as invalid handles).
class StatesTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        std::string name = (fs::temp_directory_path() / "darkmaze-states-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        dir_ = name;
        previous_ = fs::current_path();
        fs::create_directory(dir_ / "Music");
        fs::create_directory(dir_ / "Image");
        for (const char* music : {"title.ogg", "dungeonnormal.ogg", "gameover2.ogg", "happyend.ogg"}) {
            writeTone(dir_ / "Music" / music);
        }
        writeFlatPicture(dir_ / "Image" / "タイトル.jpg", 30, 30, 90);
        writeFlatPicture(dir_ / "Image" / "GAMEOVER.jpg", 120, 20, 20);
        writeFlatPicture(dir_ / "Image" / "happyend.jpg", 220, 200, 150);
        fs::current_path(dir_);
        loadImages();
        loadSounds();
        headless::takeCalls();
    }

    void TearDown() override
    {
        fs::current_path(previous_);
        fs::remove_all(dir_);
        GameTest::TearDown();
    }

    // Runs one handler with these keys down; the state it leaves.
    static std::int32_t runWithKeys(std::int32_t state, const std::vector<int>& keys)
    {
        headless::releaseAllKeys();
        for (int key : keys) headless::setKeyDown(key, true);
        gameState = state;
        runStateHandler(state);
        return gameState;
    }

    fs::path dir_;
    fs::path previous_;
};

TEST_F(StatesTest, EachStateLeadsWhereItsKeysSay)
{
    struct Transition {
        std::int32_t from;
        std::vector<int> keys;
        std::int32_t to;
    };
    const Transition transitions[] = {
        {NewGame, {}, TitleMusic},
        {TitleMusic, {}, Title},
        {Title, {}, Title},
        {Title, {kKeySpace}, Title},
        {Title, {kKeyZ}, FloorSetup},
        {FloorSetup, {}, Playing},
        {MemoTaken, {}, Playing},
        {Cleared, {}, Cleared},
        {Cleared, {kKeySpace}, Cleared},
        {Cleared, {kKeyZ}, Credits},
        {GameOver, {}, GameOver},
        {GameOver, {kKeySpace}, GameOver},
        {GameOver, {kKeyZ}, Credits},
        {Credits, {}, Credits},
        {Credits, {kKeyZ}, Credits},
        {Credits, {kKeySpace}, NewGame},
    };
    for (const Transition& transition : transitions) {
        EXPECT_EQ(runWithKeys(transition.from, transition.keys), transition.to)
            << "from " << transition.from << " with " << transition.keys.size() << " keys";
    }
}

struct SoundCall {
    std::string op;
    std::string file;
    int mode;
    bool operator==(const SoundCall&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SoundCall& call)
{
    return out << call.op << ' ' << call.file << ' ' << call.mode;
}

std::vector<SoundCall> soundCalls()
{
    std::vector<SoundCall> calls;
    for (const headless::KitCall& call : headless::takeCalls()) {
        if (call.op == "play" || call.op == "stop") calls.push_back({call.op, call.path, call.mode});
    }
    return calls;
}

TEST_F(StatesTest, MusicFollowsTheState)
{
    struct Case {
        const char* name;
        std::int32_t state;
        std::vector<int> alreadyLooping;  // sound handles sounding before the handler runs
        std::vector<int> keys;
        std::vector<SoundCall> calls;
    };
    const Case cases[] = {
        {"a first floor", FloorSetup, {}, {},
         {{"stop", kTitleMusicFile, 0}, {"play", kDungeonMusicFile, kPlayLoop}}},
        {"a later floor", FloorSetup, {dungeonMusic}, {}, {{"stop", kTitleMusicFile, 0}}},
        {"the title music", TitleMusic, {}, {}, {{"play", kTitleMusicFile, kPlayOnce}}},
        {"the title", Title, {}, {}, {}},
        {"the title left with Z", Title, {}, {kKeyZ}, {}},
        {"the clear screen", Cleared, {dungeonMusic}, {},
         {{"stop", kDungeonMusicFile, 0}, {"play", kHappyEndMusicFile, kPlayLoop}}},
        {"the clear screen, music on", Cleared, {happyEndMusic}, {}, {{"stop", kDungeonMusicFile, 0}}},
        {"the clear screen left with Z", Cleared, {happyEndMusic}, {kKeyZ},
         {{"stop", kDungeonMusicFile, 0}, {"stop", kHappyEndMusicFile, 0}}},
        {"the game-over screen", GameOver, {dungeonMusic}, {},
         {{"stop", kDungeonMusicFile, 0}, {"play", kGameOverMusicFile, kPlayLoop}}},
        {"the game-over screen, music on", GameOver, {gameOverMusic}, {}, {{"stop", kDungeonMusicFile, 0}}},
        {"the game-over screen left with Z", GameOver, {gameOverMusic}, {kKeyZ},
         {{"stop", kDungeonMusicFile, 0}, {"stop", kGameOverMusicFile, 0}}},
        {"the credits", Credits, {}, {kKeySpace}, {}},
        {"a memo", MemoTaken, {}, {}, {}},
        {"a new game", NewGame, {}, {}, {}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        for (int handle : {titleMusic, dungeonMusic, gameOverMusic, happyEndMusic}) stopSound(handle);
        for (int handle : test.alreadyLooping) playSound(handle, kPlayLoop, 1);
        headless::takeCalls();
        runWithKeys(test.state, test.keys);
        EXPECT_EQ(soundCalls(), test.calls);
    }
}

// G on the title before any floor was set up: play runs on the tables as they are at launch,
// the title music plays on and the dungeon music does not start.
TEST_F(StatesTest, PlayOnTheLaunchTablesLeavesTheMusicAlone)
{
    resetGame();
    playSound(titleMusic, kPlayOnce, 1);
    headless::takeCalls();
    for (int frame = 0; frame < 20; ++frame) runWithKeys(Playing, {});

    EXPECT_EQ(gameState, Playing);
    EXPECT_EQ(soundCalls(), std::vector<SoundCall>{});
}

TEST_F(StatesTest, ANewGameResetsTheRunButNotTheFloor)
{
    timeCount = 19999;
    lightLevel = 2;
    hasKey = 1;
    batteryCount = 7;
    memoCount = 2;
    floorIndex = 3;
    playerRoom = 8;
    playerCol = playerRow = 5;
    playerDx = playerDy = 1;
    playerFacing = 2;
    playerMoving = 1;
    playerStepStart = playerOffsetX = playerOffsetY = 9;
    doorMatrix[0][1] = doorMatrix[1][0] = 1;
    roomCells[4][2][3].kind = 1;
    keySpot = {5, 1, 2, 1};
    enemies[1].active = 1;

    runWithKeys(NewGame, {});

    EXPECT_EQ(gameState, TitleMusic);
    const std::int32_t counters[] = {timeCount, lightLevel, hasKey, batteryCount, memoCount, floorIndex};
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(counters), std::end(counters)),
              (std::vector<std::int32_t>{0, 1, 0, 2, 0, 0}));
    const std::int32_t player[] = {playerRoom, playerCol, playerRow, playerDx, playerDy, playerFacing,
                                   playerMoving, playerStepStart, playerOffsetX, playerOffsetY};
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(player), std::end(player)),
              (std::vector<std::int32_t>{0, 0, 0, 0, 0, 3, 0, 0, 0, 0}));
    EXPECT_EQ(doorMatrix[0][1], 1);
    EXPECT_EQ(roomCells[4][2][3].kind, 1);
    EXPECT_EQ(keySpot.room, 5);
    EXPECT_EQ(enemies[1].active, 1);
}

// A new floor (Esc in play, or the warp) keeps the run's counters and lights at strength 1.
TEST_F(StatesTest, ANewFloorKeepsTheRunsCounters)
{
    timeCount = 1234;
    lightLevel = 2;
    hasKey = 1;
    batteryCount = 3;
    memoCount = 1;
    floorIndex = 2;

    runWithKeys(FloorSetup, {});

    EXPECT_EQ(gameState, Playing);
    EXPECT_EQ(lightLevel, 1);
    EXPECT_EQ(timeCount, 1234);
    EXPECT_EQ(hasKey, 1);
    EXPECT_EQ(batteryCount, 3);
    EXPECT_EQ(memoCount, 1);
    EXPECT_EQ(floorIndex, 2);
}

// Each screen's frame is exactly its pictures and texts, drawn in their order.
TEST_F(StatesTest, EachScreenShowsItsPicturesAndTexts)
{
    if (drawFormattedText(0, 0, 0xFFFFFF, "A") != 0) GTEST_SKIP() << "no Japanese font installed";
    const unsigned blue = colorOf(0, 0, 255);
    const unsigned white = colorOf(255, 255, 255);
    struct Draw {
        int picture;  // 0: a text
        int x, y;
        unsigned color;
        const char* text;
    };
    struct Screen {
        std::int32_t state;
        std::vector<Draw> draws;
    };
    const Screen screens[] = {
        {Title, {{titleImage, 0, 0, 0, ""}, {0, 520, 460, white, "PLESS Z KEY"}}},
        {Cleared, {{0, 230, 234, blue, "CLEAR"}, {happyEndImage, 0, 0, 0, ""}, {0, 520, 460, white, "PLESS Z KEY"}}},
        {GameOver, {{gameOverImage, 0, 0, 0, ""}, {0, 230, 284, blue, "PLESS Z KEY"}}},
        {Credits,
         {{0, 30, 100, blue, "後日、ストーリー・ED分岐・敵討伐要素など追加予定です"},
          {0, 30, 150, blue, "バグなど見つかりましたらSolkeまで連絡をお願いします"},
          {0, 30, 250, blue, "Thank you for playing!!"},
          {0, 500, 460, blue, "PLESS SPACE KEY"}}},
        {TitleMusic, {}},
        {NewGame, {}},
        {MemoTaken, {}},
        {FloorSetup, {}},
    };
    const std::uint32_t* pixels = headless::backBuffer();
    for (const Screen& screen : screens) {
        SCOPED_TRACE("state " + std::to_string(screen.state));
        clearScreen();
        for (const Draw& draw : screen.draws) {
            if (draw.picture != 0) ASSERT_EQ(drawPicture(draw.x, draw.y, draw.picture, 0), 0);
            else drawFormattedText(draw.x, draw.y, draw.color, "%s", draw.text);
        }
        std::vector<std::uint32_t> expected(pixels, pixels + kScreenWidth * kScreenHeight);
        clearScreen();
        runWithKeys(screen.state, {});
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pixels));
    }
}

}  // namespace
