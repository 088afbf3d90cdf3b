#pragma once
// The game's executable: command line, content checks, the data directory,
// the window loop and the headless loop, scripts and screenshots.
namespace engine {

struct AppInfo {
    const char* title = "Tiny Vet";
};

// Runs the program; returns the exit status (0 done, 1 a script step failed,
// 2 bad usage or bad input).
int RunApp(int argc, char** argv, const AppInfo& info = {});

}  // namespace engine
