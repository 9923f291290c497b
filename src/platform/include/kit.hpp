// The game kit: every operation the game calls to reach the window, the screen, sound, the
// keyboard, files and random numbers. Backends implement it (backend.hpp): the SDL one (the real
// game), the headless one (tests, the replay driver, benchmarks) and the null one (the template of
// a port). Colours are 0x00RRGGBB.
#pragma once

#include <cstdint>

// Key codes taken by isKeyDown.
inline constexpr int kKeyEscape = 1;
inline constexpr int kKeyG = 34;
inline constexpr int kKeyZ = 44;
inline constexpr int kKeySpace = 57;
inline constexpr int kKeyUp = 200;
inline constexpr int kKeyLeft = 203;
inline constexpr int kKeyRight = 205;
inline constexpr int kKeyDown = 208;

// Play modes of playSound.
inline constexpr int kPlayOnce = 1;
inline constexpr int kPlayLoop = 3;

// Drawing target of setDrawTarget.
inline constexpr int kBackBuffer = -2;

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

// presentFrame's pace: presentations a second.
inline constexpr int kPresentationRate = 60;

// Window mode before initKit (1: a window); returns 0.
int ChangeWindowMode(int windowed);
// Starts window (or headless stand-in), graphics, text, sound, keyboard and Log.txt; 0 on success, -1 on failure (already reported on stderr and in Log.txt).
int initKit();
// Releases every picture, sound and file and shuts the kit down; returns 0.
int endKit();
// Makes the back buffer the target of all drawing; returns 0.
int setDrawTarget(int target);
// Shows the back buffer (content kept) at kPresentationRate; 0 while running, non-zero when the kit is not running or the window was closed.
int presentFrame();
// Handles window messages (waits while the window is inactive); non-zero once the window has been closed.
int processMessages();
// Fills the whole back buffer with black; returns 0.
int clearScreen();

// Handles of pictures, masks and sounds are 1 or more; -1 (a failed load) and 0 are invalid.

// Loads a BMP, PNG or JPEG picture (a regular file within the limits of picture_header.hpp); its handle, or -1 (logged) when it cannot be loaded.
int loadPicture(const char* path, int option);
// Loads a picture and cuts it into count frames of width x height, across per row, left to right, into handles; 0, or -1 (logged, handles set to -1).
int loadDividedPicture(const char* path, int count, int across, int down, int width, int height, int* handles, int option);
// Loads a mask picture (first colour byte of each pixel); its mask handle, or -1 (logged).
int loadMaskPicture(const char* path);
// Draws a picture at (x, y), opaque (0) or leaving out its transparent parts (1); an invalid handle draws nothing; 0 or -1.
int drawPicture(int x, int y, int handle, int transparent);
// Draws a rectangle from (x1, y1) to (x2, y2), second corner exclusive, filled (1) or as a frame (0); returns 0.
int drawRectangle(int x1, int y1, int x2, int y2, unsigned color, int filled);
// Draws a circle of radius r around (x, y), filled (1) or as a ring (0); returns 0.
int drawCircleAt(int x, int y, int r, unsigned color, int filled);
// Formats like printf (UTF-8) and draws one line in the 16-pixel gothic, no smoothing, top-left at (x, y); 0, or -1 without a font.
int drawFormattedText(int x, int y, unsigned color, const char* format, ...) __attribute__((format(printf, 4, 5)));
// The colour value of a red, green, blue triple.
unsigned colorOf(int red, int green, int blue);

// Starts a window-sized mask screen, all clear, and switches masking on; returns 0.
int beginMaskScreen();
// ORs (mode 1) the mask picture's bytes into the mask screen at (x, y), clipped; an invalid handle does nothing; 0 or -1.
int combineMask(int x, int y, int maskHandle, int mode);
// Switches masking off and drops the mask screen; returns 0.
int endMaskScreen();

// Loads an Ogg Vorbis sound with up to buffers simultaneous playbacks; its handle, or -1 (logged).
int loadSound(const char* path, int buffers, int option);
// Plays a sound once (kPlayOnce) or looped (kPlayLoop), from its start (fromStart 1), on its next buffer; 0 or -1.
int playSound(int handle, int mode, int fromStart);
// Stops every playback of a sound; 0 or -1.
int stopSound(int handle);
// 1 while any playback of the sound sounds, else 0 (always 0 for an invalid handle).
int isSoundPlaying(int handle);

// 1 while the key with this code is down now, else 0.
int isKeyDown(int keyCode);

// Opens a regular file of at most 64 KiB for reading (folders separated by '\', names matched without regard to ASCII case); a handle > 0, 0 when it cannot be opened, -1 with no free handle (each file and reason logged once).
int openFileForReading(const char* path, int async);
// 1 at the end of the file, 0 before it, -1 for a handle that is no open file.
int isEndOfFile(int fileHandle);
// Reads the next line into buffer (NUL-ended, at most size - 1 bytes, CR LF not kept, Shift-JIS aware); 0, or -1 (buffer untouched).
int readFileLine(char* buffer, int size, int fileHandle);
// Closes a file; 0, or -1 for a handle that is no open file.
int closeFile(int fileHandle);

// 1 when a path (as openFileForReading takes it) names a folder, else 0; works before initKit.
int isFolder(const char* path);

// A uniform random integer from 0 to n inclusive from the kit's seeded generator (0 for n <= 0).
int randomUpTo(int n);

// Stops the program because the game cannot go on: the message goes to stderr and Log.txt, the kit shuts down, exit code 1.
[[noreturn]] void stopWithError(const char* message);
