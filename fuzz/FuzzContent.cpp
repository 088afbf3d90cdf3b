#include "fuzz/FuzzContent.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/audio/SoundBank.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/data/SceneFile.h"
#include "engine/render/Sprites.h"

namespace fs = std::filesystem;

namespace fuzz {
namespace {

void link(const fs::path& target, const fs::path& at) {
    std::error_code ec;
    fs::create_symlink(target, at, ec);
    if (ec) {
        std::fprintf(stderr, "fuzz: cannot link %s: %s\n", at.c_str(), ec.message().c_str());
        std::abort();
    }
}

void removeDir() {
    std::error_code ec;
    fs::remove_all(FuzzContent::Get().dir(), ec);
}

}  // namespace

std::string SourceContent() { return TINYVET_SOURCE_CONTENT; }

FuzzContent& FuzzContent::Get() {
    // Never destroyed: the exit handler that removes the directory runs after
    // static destructors would have.
    static FuzzContent* content = new FuzzContent;
    return *content;
}

FuzzContent::FuzzContent() {
    // Millions of rejected inputs would otherwise each print a line.
    engine::Log::SetStderr(false);

    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "tinyvet-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("fuzz: mkdtemp");
        std::abort();
    }
    dir_ = pattern;

    const fs::path src = SourceContent();
    const fs::path root = dir_;
    link(src / "art", root / "art");
    // Prefabs one by one, so a target can add its own next to the real ones.
    fs::create_directory(root / "prefabs");
    for (const auto& e : fs::directory_iterator(src / "prefabs")) link(e.path(), root / "prefabs" / e.path().filename());
    fs::create_directory(root / "scenes");
    for (const auto& e : fs::directory_iterator(src / "scenes")) link(e.path(), root / "scenes" / e.path().filename());

    std::string error;
    if (!engine::SoundBank::Main().Load((src / "sounds.json").string(), error)) {
        std::fprintf(stderr, "fuzz: %s\n", error.c_str());
        std::abort();
    }
    engine::Sprites::SetContentRoot(dir_);
    std::atexit(removeDir);
}

void FuzzContent::Write(const std::string& relative, std::string_view bytes) const {
    fs::path p = fs::path(dir_) / relative;
    std::error_code ec;
    fs::remove(p, ec);  // never write through a symlink into the real content
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", p.c_str());
        std::abort();
    }
}

void FuzzContent::Remove(const std::string& relative) const {
    std::error_code ec;
    fs::remove(fs::path(dir_) / relative, ec);
}

void FuzzContent::ResetBetweenInputs() {
    engine::SceneFile::ClearCache();
    engine::ResetRunState();
    engine::Log::ClearLines();
}

}  // namespace fuzz
