// The nine state handlers called one at a time: where each leads, the music each starts and
// stops, what each screen shows, and what a new game and a new floor reset.
#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "fixture_files.hpp"
#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "media.hpp"
#include "new_game.hpp"
#include "states.hpp"

namespace {

namespace fs = std::filesystem;

// The paths as the game hands them to the kit, with backslashes; the expected sound calls below
// name these.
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
        // emplace creates the working folder; the reference stays valid while folder_ holds it.
        const fs::path& dir = folder_.emplace().path();
        fs::create_directory(dir / "Music");
        fs::create_directory(dir / "Image");
        // A quiet quarter-second tone stands in for each piece of music.
        for (const char* music : {"title.ogg", "dungeonnormal.ogg", "gameover2.ogg", "happyend.ogg"}) {
            writeOggTone(dir / "Music" / music, 22050, 1, 22050 / 4, 0.2f);
        }
        // Each picture is one flat colour of the screen's size, so a wrong picture shows up as
        // different pixels in the screen comparison.
        writeFlatPicture(dir / "Image" / "タイトル.jpg", 640, 480, 0x1E1E5A);
        writeFlatPicture(dir / "Image" / "GAMEOVER.jpg", 640, 480, 0x781414);
        writeFlatPicture(dir / "Image" / "happyend.jpg", 640, 480, 0xDCC896);
        loadImages();
        loadSounds();
        // Drops the calls made by the loaders, so that each test sees only its own.
        headless::takeCalls();
    }

    void TearDown() override
    {
        // The folder is removed before the base fixture tears down, the reverse of SetUp's order.
        folder_.reset();
        GameTest::TearDown();
    }

    // Runs one handler with these keys down; the state it leaves.
    static std::int32_t runWithKeys(std::int32_t state, const std::vector<int>& keys)
    {
        // Every key is released first, so that keys from an earlier run cannot leak into this one.
        headless::releaseAllKeys();
        for (int key : keys) headless::setKeyDown(key, true);
        // gameState is set as well as passed, so a handler that changes nothing returns state
        // itself.
        gameState = state;
        runStateHandler(state);
        return gameState;
    }

    std::optional<TempWorkFolder> folder_;
};

TEST_F(StatesTest, EachStateLeadsWhereItsKeysSay)
{
    struct Transition {
        std::int32_t from;
        std::vector<int> keys;
        std::int32_t to;
    };
    // The state machine as the table traces it. NewGame, TitleMusic, FloorSetup and MemoTaken move
    // on without keys, while Title, Cleared and GameOver wait for Z. Credits waits for Space, and
    // the other key leaves any waiting state as it is.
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

// A value outside the nine states runs no handler: nothing drawn, played or changed.
TEST_F(StatesTest, AValueThatNamesNoStateRunsNothing)
{
    // -1 lies below the states and Credits + 1 lies just past the last one; 1000 is far outside.
    for (std::int32_t value : {-1, Credits + 1, 1000}) {
        SCOPED_TRACE("state " + std::to_string(value));
        // The screen is cleared before the calls are drained, so the clear is not counted; from
        // here any drawing would leave a nonzero pixel.
        clearScreen();
        headless::takeCalls();
        EXPECT_EQ(runWithKeys(value, {kKeyZ, kKeySpace}), value);
        EXPECT_TRUE(headless::takeCalls().empty());
        const std::uint32_t* pixels = headless::backBuffer();
        EXPECT_TRUE(std::all_of(pixels, pixels + kScreenWidth * kScreenHeight, [](std::uint32_t p) { return p == 0; }));
    }
}

// The parts of a kit call that matter for music. The defaulted == lets EXPECT_EQ compare vectors
// of them, and operator<< prints a mismatch.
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

// Drains all recorded calls and keeps only play and stop, in order, so draws and other calls
// cannot disturb the comparison.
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
        // Started here with kPlayLoop, so the handler sees them already sounding.
        std::vector<int> alreadyLooping;  // sound handles sounding before the handler runs
        std::vector<int> keys;
        std::vector<SoundCall> calls;
    };
    // As traced: FloorSetup always stops the title music and starts the dungeon loop only if it is
    // not already sounding. Cleared and GameOver always stop the dungeon music and start their own
    // loop unless it is on. Leaving them with Z also stops that loop. Every stop carries mode 0.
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
        // All four pieces are stopped first so that only the case's alreadyLooping handles sound;
        // these stops are drained with the setup calls.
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
    // resetGame leaves the launch tables, and the title music is started once as the title would
    // start it.
    resetGame();
    playSound(titleMusic, kPlayOnce, 1);
    headless::takeCalls();
    // Twenty frames of play with no keys must make no play or stop call at all.
    for (int frame = 0; frame < 20; ++frame) runWithKeys(Playing, {});

    EXPECT_EQ(gameState, Playing);
    EXPECT_EQ(soundCalls(), std::vector<SoundCall>{});
}

TEST_F(StatesTest, ANewGameResetsTheRunButNotTheFloor)
{
    // Every counter, player field and table below is set away from its reset value, so each reset,
    // or its absence, shows.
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
    // The run's counters return to 0, except lightLevel, which becomes 1, and batteryCount, which
    // becomes 2.
    const std::int32_t counters[] = {timeCount, lightLevel, hasKey, batteryCount, memoCount, floorIndex};
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(counters), std::end(counters)),
              (std::vector<std::int32_t>{0, 1, 0, 2, 0, 0}));
    const std::int32_t player[] = {playerRoom, playerCol, playerRow, playerDx, playerDy, playerFacing,
                                   playerMoving, playerStepStart, playerOffsetX, playerOffsetY};
    // The player fields return to 0, except playerFacing, which becomes 3.
    EXPECT_EQ(std::vector<std::int32_t>(std::begin(player), std::end(player)),
              (std::vector<std::int32_t>{0, 0, 0, 0, 0, 3, 0, 0, 0, 0}));
    // NewGame resets none of doors, cells, key spot or enemies.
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
    // Only lightLevel changes, from 2 to 1; the other counters keep their values.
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
    // A nonzero result from drawing text is taken to mean no usable font, in which case the
    // expected frames cannot be drawn and the test is skipped.
    if (drawFormattedText(0, 0, 0xFFFFFF, "A") != 0) GTEST_SKIP() << "no Japanese font installed";
    const unsigned blue = colorOf(0, 0, 255);
    const unsigned white = colorOf(255, 255, 255);
    struct Draw {
        // 0 marks a text draw, which uses color and text; otherwise the picture handle is drawn at
        // x, y.
        int picture;  // 0: a text
        int x, y;
        unsigned color;
        const char* text;
    };
    struct Screen {
        std::int32_t state;
        std::vector<Draw> draws;
    };
    // The expected frame is made by repeating the same draws directly, in the handler's order,
    // since overlapping draws depend on it. Cleared draws CLEAR before the happy-end picture, so
    // the picture covers it. The last four states draw nothing, and their frame must stay cleared.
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
            // A picture that fails to draw ends the test here rather than comparing against a
            // wrong frame.
            if (draw.picture != 0) ASSERT_EQ(drawPicture(draw.x, draw.y, draw.picture, 0), 0);
            else drawFormattedText(draw.x, draw.y, draw.color, "%s", draw.text);
        }
        // The expected frame is copied out before the buffer is cleared again for the handler.
        std::vector<std::uint32_t> expected(pixels, pixels + kScreenWidth * kScreenHeight);
        clearScreen();
        runWithKeys(screen.state, {});
        // Pixel-for-pixel equality over the whole screen.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), pixels));
    }
}

}  // namespace
