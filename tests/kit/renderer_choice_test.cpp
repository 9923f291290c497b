// The renderer the real game picks on described displays, since no GPU is at hand: the
// accelerated one wherever a GPU draws GL, at any refresh rate, with vsync only at whole
// multiples of 60 Hz; the software one where GL would be drawn in software, an X server far away
// included; whether a render node counts, told by opening it; and the other renderer when the
// chosen one cannot be made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <filesystem>
#include <fstream>

#include "case_names.hpp"
#include "sdl_renderer_choice.hpp"
#include "temp_folder.hpp"

namespace {

namespace fs = std::filesystem;
using sdl_renderer_choice::Renderer;
using sdl_renderer_choice::Setting;

// A desktop on this machine's X server, with a GPU it hands to its clients, at 60 Hz.
constexpr Setting kLocalDesktop{
    .videoDriver = "x11", .refreshRate = 60, .xDisplay = ":0", .gpuDevice = true, .serverPassesGpu = true};

// Takes the setting by value and changes only the copy, so each case differs from kLocalDesktop in
// just the field its lambda sets. A captureless lambda converts to the function pointer taken
// here.
Setting with(Setting setting, void (*change)(Setting&))
{
    change(setting);
    return setting;
}

// The defaults are the software renderer with no vsync, so the software cases need name only the
// setting.
struct ChoiceCase {
    const char* name = "";
    Setting setting{};
    Renderer renderer = Renderer::Software;
    bool vsync = false;
};

class RendererChoiceTest : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(RendererChoiceTest, FitsTheDisplay)
{
    // choose works from the described Setting alone, which is why these cases need no GPU.
    sdl_renderer_choice::Choice choice = sdl_renderer_choice::choose(GetParam().setting);
    EXPECT_EQ(choice.renderer, GetParam().renderer) << choice.why;
    EXPECT_EQ(choice.vsync, GetParam().vsync) << choice.why;
    // Every choice must carry a reason, and it is printed when either check fails.
    EXPECT_FALSE(choice.why.empty());
}

// Vsync is expected at 60, 120 and 240 Hz, and not at 144, 75 or an unknown rate of 0. A display
// is local only through a socket: ":0", "unix:0.0" or a socket path. "localhost:10.0", another
// host, a TCP name or no display at all give the software renderer. Setting alwaysSoftware to "1"
// or galliumDriver to "llvmpipe" forces software, while "0" or a GPU gallium driver does not. A
// named render driver gives AskedFor, and vsync still follows the rate rule.
const ChoiceCase kChoiceCases[] = {
    {.name = "GpuAt60Hz", .setting = kLocalDesktop, .renderer = Renderer::Accelerated, .vsync = true},
    {.name = "GpuAt120Hz",
     .setting = with(kLocalDesktop, [](Setting& s) { s.refreshRate = 120; }),
     .renderer = Renderer::Accelerated,
     .vsync = true},
    {.name = "GpuAt240Hz",
     .setting = with(kLocalDesktop, [](Setting& s) { s.refreshRate = 240; }),
     .renderer = Renderer::Accelerated,
     .vsync = true},
    {.name = "GpuAt144HzWithoutVsync",
     .setting = with(kLocalDesktop, [](Setting& s) { s.refreshRate = 144; }),
     .renderer = Renderer::Accelerated,
     .vsync = false},
    {.name = "GpuAt75HzWithoutVsync",
     .setting = with(kLocalDesktop, [](Setting& s) { s.refreshRate = 75; }),
     .renderer = Renderer::Accelerated,
     .vsync = false},
    {.name = "GpuAtAnUnknownRateWithoutVsync",
     .setting = with(kLocalDesktop, [](Setting& s) { s.refreshRate = 0; }),
     .renderer = Renderer::Accelerated,
     .vsync = false},
    {.name = "LocalSocketNamedUnix",
     .setting = with(kLocalDesktop, [](Setting& s) { s.xDisplay = "unix:0.0"; }),
     .renderer = Renderer::Accelerated,
     .vsync = true},
    {.name = "LocalSocketPath",
     .setting = with(kLocalDesktop, [](Setting& s) { s.xDisplay = "/private/tmp/launch-x/org.xquartz:0"; }),
     .renderer = Renderer::Accelerated,
     .vsync = true},
    {.name = "ForwardedOverSsh",
     .setting = with(kLocalDesktop, [](Setting& s) { s.xDisplay = "localhost:10.0"; }),
     .renderer = Renderer::Software},
    {.name = "AnotherHostsServer",
     .setting = with(kLocalDesktop, [](Setting& s) { s.xDisplay = "viewer:0"; }),
     .renderer = Renderer::Software},
    {.name = "TcpToThisMachine",
     .setting = with(kLocalDesktop, [](Setting& s) { s.xDisplay = "tcp/localhost:0"; }),
     .renderer = Renderer::Software},
    {.name = "NoDisplayNamed",
     .setting = with(kLocalDesktop, [](Setting& s) { s.xDisplay = nullptr; }),
     .renderer = Renderer::Software},
    {.name = "RenderNodeThatDoesNotOpen",
     .setting = with(kLocalDesktop, [](Setting& s) { s.gpuDevice = false; }),
     .renderer = Renderer::Software},
    {.name = "XServerWithoutDri",  // Xvfb, most remote desktops
     .setting = with(kLocalDesktop, [](Setting& s) { s.serverPassesGpu = false; }),
     .renderer = Renderer::Software},
    {.name = "WaylandWithAGpuAt60Hz",
     .setting = {.videoDriver = "wayland", .refreshRate = 60, .gpuDevice = true},
     .renderer = Renderer::Accelerated,
     .vsync = true},
    {.name = "WaylandWithAGpuAt144Hz",
     .setting = {.videoDriver = "wayland", .refreshRate = 144, .gpuDevice = true},
     .renderer = Renderer::Accelerated,
     .vsync = false},
    {.name = "WaylandWithoutAGpu",
     .setting = {.videoDriver = "wayland", .refreshRate = 60, .gpuDevice = false},
     .renderer = Renderer::Software},
    {.name = "KmsdrmWithAGpuAt120Hz",
     .setting = {.videoDriver = "kmsdrm", .refreshRate = 120, .gpuDevice = true},
     .renderer = Renderer::Accelerated,
     .vsync = true},
    {.name = "KmsdrmWithoutARenderNode",
     .setting = {.videoDriver = "kmsdrm", .refreshRate = 60, .gpuDevice = false},
     .renderer = Renderer::Software},
    {.name = "DummyDriver",
     .setting = {.videoDriver = "dummy", .refreshRate = 60, .gpuDevice = true},
     .renderer = Renderer::Software},
    {.name = "AskedForSoftwareGl",
     .setting = with(kLocalDesktop, [](Setting& s) { s.alwaysSoftware = "1"; }),
     .renderer = Renderer::Software},
    {.name = "SoftwareGlTurnedOff",
     .setting = with(kLocalDesktop, [](Setting& s) { s.alwaysSoftware = "0"; }),
     .renderer = Renderer::Accelerated,
     .vsync = true},
    {.name = "GalliumLlvmpipe",
     .setting = with(kLocalDesktop, [](Setting& s) { s.galliumDriver = "llvmpipe"; }),
     .renderer = Renderer::Software},
    {.name = "GalliumGpuDriver",
     .setting = with(kLocalDesktop, [](Setting& s) { s.galliumDriver = "radeonsi"; }),
     .renderer = Renderer::Accelerated,
     .vsync = true},
    {.name = "RenderDriverNamedAt120Hz",
     .setting = {.videoDriver = "x11", .refreshRate = 120, .xDisplay = ":0", .renderDriver = "opengl"},
     .renderer = Renderer::AskedFor,
     .vsync = true},
    {.name = "RenderDriverNamedAt144Hz",
     .setting = {.videoDriver = "x11", .refreshRate = 144, .xDisplay = ":0", .renderDriver = "opengl"},
     .renderer = Renderer::AskedFor,
     .vsync = false},
};

INSTANTIATE_TEST_SUITE_P(Displays, RendererChoiceTest, ::testing::ValuesIn(kChoiceCases), caseName);

// One display string and whether localXDisplay should count it as local.
struct DisplayNameCase {
    const char* name = "";
    const char* display = nullptr;
    bool local = false;
};

class LocalXDisplayTest : public ::testing::TestWithParam<DisplayNameCase> {};

TEST_P(LocalXDisplayTest, OnlyALocalSocketCounts)
{
    EXPECT_EQ(sdl_renderer_choice::localXDisplay(GetParam().display), GetParam().local) << GetParam().display;
}

// Only a display number reached by a local socket counts: ":N", ":N.S", "unix:N", "unix/:N" or an
// absolute socket path. Loopback names and addresses go over TCP and do not count. A DECnet
// "host::N", a name without a number, an empty string and no string at all do not count either.
const DisplayNameCase kDisplayNames[] = {
    {.name = "NumberAlone", .display = ":0", .local = true},
    {.name = "NumberAndScreen", .display = ":1.0", .local = true},
    {.name = "UnixHost", .display = "unix:0", .local = true},
    {.name = "UnixProtocol", .display = "unix/:0", .local = true},
    {.name = "SocketPath", .display = "/tmp/.X11-unix/X0", .local = true},
    {.name = "SshForwarding", .display = "localhost:10.0", .local = false},
    {.name = "LoopbackAddress", .display = "127.0.0.1:0", .local = false},
    {.name = "OtherHost", .display = "viewer.example:0", .local = false},
    {.name = "TcpProtocol", .display = "tcp/viewer:0", .local = false},
    {.name = "DecnetHost", .display = "viewer::0", .local = false},
    {.name = "NoNumber", .display = "unix:", .local = false},
    {.name = "Empty", .display = "", .local = false},
    {.name = "Unset", .display = nullptr, .local = false},
};

INSTANTIATE_TEST_SUITE_P(Names, LocalXDisplayTest, ::testing::ValuesIn(kDisplayNames), caseName);

// SDL's software renderer draws straight into the window's own framebuffer only where the driver
// has one: told so on Wayland, it cannot be made at all.
TEST(OwnFramebufferTest, OnlyDriversWithAWindowFramebufferOfTheirOwn)
{
    // The empty driver name is expected to be refused along with Wayland and kmsdrm.
    for (const char* driver : {"x11", "offscreen", "dummy"}) EXPECT_TRUE(sdl_renderer_choice::ownFramebuffer(driver)) << driver;
    for (const char* driver : {"wayland", "kmsdrm", ""}) EXPECT_FALSE(sdl_renderer_choice::ownFramebuffer(driver)) << driver;
}

// A folder standing for /dev/dri, filled by each case.
struct RenderNodeCase {
    const char* name = "";
    void (*fill)(const fs::path& folder) = nullptr;
    // Whether renderNodeOpens should report a node it could open for reading and writing.
    bool opens = false;
};

class RenderNodeTest : public ::testing::TestWithParam<RenderNodeCase> {};

TEST_P(RenderNodeTest, CountsOnlyWhenOneOpensForReadingAndWriting)
{
    // A fresh folder for each case, so nodes made by one case never reach another.
    TempDir devices("dri");
    GetParam().fill(devices.path);
    // GTEST_SKIP inside fill returns only from that lambda, so the test must check for the skip
    // itself and stop before asserting.
    if (IsSkipped()) return;
    EXPECT_EQ(sdl_renderer_choice::renderNodeOpens(devices.path), GetParam().opens);
}

// A link named renderD128 to /dev/null opens, so it counts. The same link named card0 does not
// count. A regular file named renderD128 and a link to nothing do not count either.
const RenderNodeCase kRenderNodes[] = {
    {.name = "NoneThere", .fill = [](const fs::path&) {}, .opens = false},
    {.name = "ACharacterDeviceThatOpens",
     .fill = [](const fs::path& folder) { fs::create_symlink("/dev/null", folder / "renderD128"); },
     .opens = true},
    {.name = "OnlyACardNode",
     .fill = [](const fs::path& folder) { fs::create_symlink("/dev/null", folder / "card0"); },
     .opens = false},
    {.name = "ARegularFile",
     .fill = [](const fs::path& folder) { std::ofstream(folder / "renderD128") << "not a device"; },
     .opens = false},
    {.name = "ALinkToNothing",
     .fill = [](const fs::path& folder) { fs::create_symlink(folder / "gone", folder / "renderD128"); },
     .opens = false},
    // A device node whose driver is not loaded: it is there, and it does not open (ENXIO).
    {.name = "ANodeWithoutItsDriver",
     .fill =
         [](const fs::path& folder) {
             // Making a character device node needs privileges, so the case is skipped rather than
             // failed when mknod is refused.
             if (mknod((folder / "renderD128").c_str(), S_IFCHR | 0666, makedev(226, 250)) != 0) {
                 GTEST_SKIP() << "making a device node needs root";
             }
         },
     .opens = false},
};

INSTANTIATE_TEST_SUITE_P(Folders, RenderNodeTest, ::testing::ValuesIn(kRenderNodes), caseName);

// A hidden window on SDL's dummy video driver, which has the software renderer and no other.
class MakeRendererTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hint must be set before the video subsystem starts, or SDL picks its usual driver.
        SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Hidden, so the test shows nothing on screen. The window is still needed as the target of
        // makeRenderer.
        window_ = SDL_CreateWindow("darkmaze", 0, 0, 640, 480, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window_, nullptr) << SDL_GetError();
    }

    void TearDown() override
    {
        // The renderer is destroyed before its window and both before the subsystem quits. Both
        // hints are then reset so neither carries over to later tests.
        if (made_.renderer != nullptr) SDL_DestroyRenderer(made_.renderer);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
        SDL_ResetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    }

    void make(Renderer chosen)
    {
        // Describes the same dummy driver the window was made on, at 60 Hz.
        Setting setting{.videoDriver = "dummy", .refreshRate = 60};
        // The why text passed here appears again in the first note makeRenderer returns.
        made_ = sdl_renderer_choice::makeRenderer(window_, {.renderer = chosen, .vsync = true, .why = "a test"}, setting);
    }

    SDL_Window* window_ = nullptr;
    // Kept in the fixture so TearDown destroys the renderer even when an assertion stops the test
    // partway.
    sdl_renderer_choice::Made made_;
};

TEST_F(MakeRendererTest, AnAcceleratedRendererThatCannotBeMadeGivesWayToTheSoftwareOneAndSaysWhy)
{
    // The dummy driver has only the software renderer, so asking for the accelerated one must fail
    // and fall back.
    make(Renderer::Accelerated);
    ASSERT_NE(made_.renderer, nullptr) << SDL_GetError();
    EXPECT_EQ(made_.kind, Renderer::Software);
    EXPECT_NE(made_.flags & SDL_RENDERER_SOFTWARE, 0u);
    // Exactly two notes are expected: the choice with its reason, then SDL's error in parentheses
    // followed by the fallback.
    ASSERT_EQ(made_.notes.size(), 2u);
    EXPECT_EQ(made_.notes[0], "renderer chosen: accelerated (a test)");
    EXPECT_TRUE(made_.notes[1].starts_with("the accelerated renderer could not be made (")) << made_.notes[1];
    EXPECT_TRUE(made_.notes[1].ends_with("): trying the software one")) << made_.notes[1];
}

}  // namespace
