#pragma once
// A throw-away content root for the fuzz targets: a temporary directory that
// borrows the real art, prefabs and scenes (by symlink) and takes the files
// under test as they are written, so the loaders see real names resolve.
#include <string>
#include <string_view>

namespace fuzz {

class FuzzContent {
public:
    // Creates the directory once per process and loads the real sound bank;
    // it is removed again at exit.
    static FuzzContent& Get();

    const std::string& dir() const { return dir_; }
    // Writes bytes to dir()/relative, replacing what was there.
    void Write(const std::string& relative, std::string_view bytes) const;
    void Remove(const std::string& relative) const;
    // Every cross-run cache a loader keeps (parsed files by path and time,
    // run state, kept log lines), so each input is judged on its own.
    static void ResetBetweenInputs();

private:
    FuzzContent();
    std::string dir_;
};

// The real content directory the targets were built against.
std::string SourceContent();

}  // namespace fuzz
