// Platform: what differs between the systems the game runs on, each a file the build picks:
// the operating system's calls (PlatformPosix.cpp on Linux and in the browser,
// PlatformWindows.cpp on Windows), and the shell around the game (PlatformDesktop.cpp for a
// native program on Linux and Windows, PlatformWeb.cpp for a page in a browser).
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <cstdint>

struct SDL_Window;

// NOTE: Windows' file systems hold no sockets, and its C runtime has no S_ISSOCK.
#ifndef S_ISSOCK
#define S_ISSOCK(mode) 0
#endif

// ---- The operating system's calls.

// Call first thing in main. Makes standard output and standard error write exactly the bytes
// given, so every printed line is the same bytes on every system (Windows' C runtime would
// otherwise write "\r\n" for each "\n").
void initStandardStreams();

// stat(): the status of what path names, following symbolic links; 0, or -1 with errno set.
// A path ending in '/' names a directory or nothing, on Windows too.
int statPath(const char* path, struct stat* status);

// Opens path for reading raw bytes, not inherited by child processes and never waiting for a
// writer, even if the path was swapped for a FIFO since it was checked. Returns a file
// descriptor for read() and close(), or -1 with errno set.
int openFileForReading(const char* path);

// Makes reads from fd wait for data again; call it once fstat says fd is a regular file.
void setFileBlocking(int fd);

// read(): up to count bytes from fd into out; how many arrived, 0 at the end of the file, or -1
// with errno set. May return fewer than asked, as read() may.
long long readFromFile(int fd, void* out, std::size_t count);

// ---- The shell.

// The flags the platform adds to the game's window (SDL_WindowFlags).
std::uint32_t platformWindowFlags();

// How the GL 3.0 context is asked for: SDL's profile mask, and whether a legacy context may
// stand in when 3.0 cannot be had.
struct GLContextRequest {
    int profileMask;
    bool legacyFallback;
};
GLContextRequest platformGLContext();

// The drawable size the game starts with in a window just created at width x height: the
// size asked for, unless the platform's drawing buffer differs from the window's size.
void getStartingDrawableSize(SDL_Window* window, int& width, int& height);

// Switches the window between its size and the whole of its screen (without a change of the
// display's mode): natively as F11 or Alt+Enter ask. In a page the browser allows fullscreen
// only from the player's own key or click, so the page takes those itself and this does
// nothing.
void toggleFullscreen(SDL_Window* window);

// Shows caption and text in an error box and waits until the player dismisses it. False when
// no box could be shown. A quit signal while it waits (or before) ends the process with
// quitExitCode, where the platform has signals.
bool showErrorBox(const char* caption, const char* text, int quitExitCode);

// The frame loop, in the two shapes a host may want: run() until the window closes, or
// runOnce() per display frame (false once the window closed); state is the caller's.
struct MainLoop {
    void* state;
    void (*run)(void* state);
    bool (*runOnce)(void* state);
};
// Runs the loop to its end, or hands it to a host that owns the loop (a browser) and returns
// only if the host does.
void runMainLoop(const MainLoop& loop);
