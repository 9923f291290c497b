// The main loop driven whole through gameMain on the headless kit: the order of states from
// launch, two presentations per iteration, the G and Esc tests, held keys and the loop's end.
#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game_data.hpp"
#include "game_fixture.hpp"
#include "headless.hpp"
#include "kit.hpp"
#include "main_loop.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;

// What one iteration of the loop did, as seen from the kit's hooks.
struct IterationSeen {
    std::int32_t stateRun = -1;    // the state whose handler ran
    std::int32_t stateAfter = -1;  // after the G and Esc tests
    std::vector<headless::KitCall> calls;
    bool black = false;
    bool presentedTwiceAlike = false;
};

struct LoopRun {
    int exitCode = -1;
    int presentations = 0;
    int messageCalls = 0;
    std::vector<IterationSeen> iterations;  // iterations[0] is iteration 1
};

// Runs gameMain until `count` iterations have run (the window is closed at the start of the
// next one). Before the handler of iteration i runs, before(i) may press keys or set the state.
class LoopDriver {
public:
    LoopRun run(int count, std::function<void(int)> before)
    {
        count_ = count;
        before_ = std::move(before);
        run_ = {};
        headless::setMessageHook([this] { onMessages(); });
        headless::setPresentHook([this](const std::uint32_t* pixels) { onPresent(pixels); });
        run_.exitCode = gameMain();
        return run_;
    }

private:
    void onMessages()
    {
        int iteration = ++run_.messageCalls;
        if (iteration > count_) {
            headless::closeWindow();
            return;
        }
        if (before_) before_(iteration);
        run_.iterations.push_back({});
        run_.iterations.back().stateRun = gameState;
    }

    void onPresent(const std::uint32_t* pixels)
    {
        int presentation = run_.presentations++;
        const std::uint32_t* end = pixels + kScreenWidth * kScreenHeight;
        if (presentation == 0) {
            headless::takeCalls();  // the loads of start-up
        } else if (presentation % 2 == 1) {
            firstPresentation_.assign(pixels, end);
        } else {
            IterationSeen& seen = run_.iterations.back();
            seen.stateAfter = gameState;
            seen.calls = headless::takeCalls();
            seen.black = std::all_of(pixels, end, [](std::uint32_t pixel) { return pixel == 0; });
            seen.presentedTwiceAlike = std::equal(pixels, end, firstPresentation_.begin());
        }
    }

    int count_ = 0;
    std::function<void(int)> before_;
    LoopRun run_;
    std::vector<std::uint32_t> firstPresentation_;
};

void holdKeys(const std::vector<int>& keys)
{
    headless::releaseAllKeys();
    for (int key : keys) headless::setKeyDown(key, true);
}

std::vector<std::int32_t> statesRun(const LoopRun& run)
{
    std::vector<std::int32_t> states;
    for (const IterationSeen& seen : run.iterations) states.push_back(seen.stateRun);
    return states;
}

int callsOf(const IterationSeen& seen, const std::string& op)
{
    return static_cast<int>(std::count_if(seen.calls.begin(), seen.calls.end(),
                                          [&op](const headless::KitCall& call) { return call.op == op; }));
}

constexpr Uint8 kTitleRed = 200, kTitleGreen = 40, kTitleBlue = 40;

// A working directory holding only the title picture, one flat colour.
class MainLoopTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        dir_ = folder_.emplace("loop").path();
        fs::create_directory(dir_ / "Image");
        writeTitlePicture(dir_ / "Image" / "タイトル.jpg");
    }

    void TearDown() override
    {
        folder_.reset();
        GameTest::TearDown();
    }

    static void writeTitlePicture(const fs::path& file)
    {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 24, SDL_PIXELFORMAT_RGB24);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, kTitleRed, kTitleGreen, kTitleBlue));
        EXPECT_EQ(IMG_SaveJPG(surface, file.c_str(), 95), 0);
        SDL_FreeSurface(surface);
    }

    LoopDriver driver_;
    std::optional<TempWorkFolder> folder_;
    fs::path dir_;
};

TEST_F(MainLoopTest, LaunchShowsTwoBlackFramesThenTheTitle)
{
    LoopRun run = driver_.run(5, {});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(statesRun(run), (std::vector<std::int32_t>{NewGame, TitleMusic, Title, Title, Title}));
    ASSERT_EQ(run.iterations.size(), 5u);
    EXPECT_TRUE(run.iterations[0].black);
    EXPECT_TRUE(run.iterations[1].black);
    for (std::size_t i = 2; i < 5; ++i) EXPECT_FALSE(run.iterations[i].black) << "iteration " << i + 1;
    std::uint32_t corner = headless::backBuffer()[0];
    EXPECT_NEAR(static_cast<int>(corner >> 16 & 0xFF), kTitleRed, 8);
    EXPECT_NEAR(static_cast<int>(corner >> 8 & 0xFF), kTitleGreen, 8);
    EXPECT_NEAR(static_cast<int>(corner & 0xFF), kTitleBlue, 8);
}

TEST_F(MainLoopTest, EveryIterationPresentsTheSamePictureTwice)
{
    LoopRun run = driver_.run(4, {});

    EXPECT_EQ(run.presentations, 1 + 2 * 4);
    for (const IterationSeen& seen : run.iterations) EXPECT_TRUE(seen.presentedTwiceAlike);
}

// G and Esc are tested after the handler in every state; Esc, tested last, wins.
TEST_F(MainLoopTest, GLeadsToPlayAndEscToANewFloorFromEveryState)
{
    struct Keys {
        std::vector<int> down;
        std::int32_t after;
    };
    const Keys cases[] = {
        {{kKeyG}, Playing},
        {{kKeyEscape}, FloorSetup},
        {{kKeyG, kKeyEscape}, FloorSetup},
    };
    for (std::int32_t state = FloorSetup; state <= Credits; ++state) {
        for (const Keys& keys : cases) {
            SCOPED_TRACE("state " + std::to_string(state) + ", " + std::to_string(keys.down.size()) + " keys");
            LoopRun run = driver_.run(1, [&](int) {
                gameState = state;
                holdKeys(keys.down);
            });
            ASSERT_EQ(run.iterations.size(), 1u);
            EXPECT_EQ(run.iterations[0].stateRun, state);
            EXPECT_EQ(run.iterations[0].stateAfter, keys.after);
            ASSERT_EQ(initKit(), 0);  // gameMain shut the kit down
        }
    }
}

// Esc held sets up a fresh floor in every iteration, and no play frame runs until it is let go.
TEST_F(MainLoopTest, HeldEscSetsUpAFloorInEveryIteration)
{
    LoopRun run = driver_.run(6, [](int iteration) {
        if (iteration == 3) holdKeys({kKeyEscape});
    });

    EXPECT_EQ(statesRun(run), (std::vector<std::int32_t>{NewGame, TitleMusic, Title, FloorSetup, FloorSetup, FloorSetup}));
    for (std::size_t i = 3; i < 6; ++i) EXPECT_EQ(callsOf(run.iterations[i], "openFile"), kRoomCount) << "iteration " << i + 1;
    EXPECT_EQ(timeCount, 0);
}

// Space held from the credits passes NewGame and TitleMusic; the title waits for Z.
TEST_F(MainLoopTest, SpaceHeldFromTheCreditsStopsAtTheTitle)
{
    LoopRun run = driver_.run(7, [](int iteration) {
        if (iteration == 1) {
            gameState = Credits;
            holdKeys({kKeySpace});
        }
        if (iteration == 6) holdKeys({kKeySpace, kKeyZ});
    });

    EXPECT_EQ(statesRun(run),
              (std::vector<std::int32_t>{Credits, NewGame, TitleMusic, Title, Title, Title, FloorSetup}));
}

// Z held from the game-over screen into the credits does not leave them: only Space does.
TEST_F(MainLoopTest, ZHeldIntoTheCreditsKeepsThem)
{
    LoopRun run = driver_.run(4, [](int iteration) {
        if (iteration == 1) {
            gameState = GameOver;
            holdKeys({kKeyZ});
        }
    });

    EXPECT_EQ(statesRun(run), (std::vector<std::int32_t>{GameOver, Credits, Credits, Credits}));
}

TEST_F(MainLoopTest, ClosingTheWindowEndsTheLoopBeforeTheNextHandler)
{
    // The window closes as iteration 2 asks for messages: the TitleMusic handler never runs.
    LoopRun run = driver_.run(1, {});

    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.messageCalls, 2);
    EXPECT_EQ(gameState, TitleMusic);
    EXPECT_EQ(run.presentations, 3);
    EXPECT_NE(presentFrame(), 0) << "the kit is shut down after the loop";
}

TEST_F(MainLoopTest, AWindowClosedAtTheLoopTestEndsTheLoop)
{
    int presentations = 0;
    headless::setPresentHook([&presentations](const std::uint32_t*) {
        if (++presentations == 3) headless::closeWindow();
    });
    int messageCalls = 0;
    headless::setMessageHook([&messageCalls] { ++messageCalls; });

    EXPECT_EQ(gameMain(), 0);
    EXPECT_EQ(messageCalls, 1);
    EXPECT_EQ(gameState, TitleMusic);
}

}  // namespace
