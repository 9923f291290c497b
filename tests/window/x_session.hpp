// The real game under a private X server: an environment of our making for the programs it
// starts, a private Xvfb display and a scratch folder for each test, and what the tests ask of the
// display (its tools, the game's window, the close request a window manager sends). On Wayland,
// weston runs as a window of that X server and the game is its client: the X tools then see the
// game through weston's window.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "child_process.hpp"
#include "file_text.hpp"
#include "temp_folder.hpp"
#include "test_paths.hpp"

bool onPath(const std::string& tool);

// Runs a shell command; its standard output.
std::string capture(const std::string& command);

// Our environment without anything that picks a display, an audio driver, fonts or the lock's
// folder. The game's leak check is left out of a sanitizer build: the X, GL and audio drivers it
// loads keep memory to the end, and Mesa's software GL driver is unloaded before the check runs,
// so their stacks name no module and no suppression can reach them. Our own code's leaks are
// checked by the headless replay runs.
std::vector<std::string> baseEnvironment();

// Asks the window to close the way a window manager's close button does (WM_DELETE_WINDOW).
bool askWindowToClose(const std::string& display, unsigned long window);

// Where the game shows its window.
enum class Shell {
    X11,      // straight on the X server
    Wayland,  // in weston, itself a window of the X server
};

// A private Xvfb display (with weston on it for Wayland) and a scratch folder for the game; after
// each test the game is ended, the display stopped and the folder removed.
class XSessionTest : public ::testing::Test {
protected:
    // tools: what the test needs on the path, skipped without; purpose names the folder.
    XSessionTest(std::initializer_list<const char*> tools, const std::string& purpose, Shell shell = Shell::X11);

    void SetUp() override;
    void TearDown() override;

    // baseEnvironment() on our display (SDL told to use Wayland there), the lock in our folder.
    std::vector<std::string> gameEnvironment() const;

    // Runs an X tool on our display; none may take longer than 10 s.
    std::string onDisplay(const std::string& command) const;

    // The X window that shows the game once the game has shown its window, waiting up to 20 s; 0
    // when it did not appear. On X11 the game's own (by its exact title; only a shown one counts:
    // a window that the video setup makes and drops again may share the title); on Wayland
    // weston's, once the game says in Log.txt that its window is shown.
    unsigned long findWindow() const;

    std::string log() const;

    std::filesystem::path folder_;
    std::string display_;
    pid_t xvfb_ = -1;
    pid_t weston_ = -1;
    pid_t game_ = -1;
    Shell shell_;

private:
    // Xvfb picks a free display itself and writes its number to fd 3.
    void startXvfb();

    // weston on our display, its output the game's size, its socket in our folder.
    void startWeston();

    // After a failure: the game's output and Log.txt, and the X server's state and output.
    void reportWhatWasSaid();

    std::vector<const char*> tools_;
    std::string purpose_;
};
