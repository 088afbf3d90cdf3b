// libFuzzer target: bytes as a scene file of a temporary content root, with
// every game class registered, so types, fields, handlers, sounds, sprites
// and the real prefabs all resolve. An input may carry a prefab of its own
// after a line "//prefab", written as prefabs/Fuzz.json, which the scene (or
// the prefab itself) can instance.
//
// A successful load builds the objects into a fresh runtime (their Awake and
// OnEnable run); TINYVET_FUZZ_FRAMES=n also plays n frames of the result,
// and TINYVET_FUZZ_VERBOSE=1 prints why an input was refused (for seeds).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/core/Runtime.h"
#include "engine/data/SceneLoader.h"
#include "engine/audio/SoundBank.h"
#include "fuzz/FuzzContent.h"

namespace {

constexpr std::string_view kPrefabMark = "\n//prefab\n";

int framesToPlay() {
    static const int frames = [] {
        const char* v = std::getenv("TINYVET_FUZZ_FRAMES");
        return v ? std::atoi(v) : 0;
    }();
    return frames;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::FuzzContent::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzContent& content = fuzz::FuzzContent::Get();
    fuzz::FuzzContent::ResetBetweenInputs();

    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::string_view scene = bytes;
    if (auto at = bytes.find(kPrefabMark); at != std::string_view::npos) {
        scene = bytes.substr(0, at);
        content.Write("prefabs/Fuzz.json", bytes.substr(at + kPrefabMark.size()));
    } else {
        content.Remove("prefabs/Fuzz.json");
    }
    content.Write("scenes/Fuzz.json", scene);

    engine::ContentRoot root(content.dir());
    root.soundExists = [](const std::string& n) { return engine::SoundBank::Main().Has(n); };
    engine::SceneLoader loader(root);
    engine::Runtime rt;
    if (loader.Load(rt, "scenes/Fuzz.json")) {
        if (int frames = framesToPlay(); frames > 0) rt.RunFrames(frames);
    } else if (loader.error().empty()) {
        // A refused file always says why.
        std::abort();
    } else if (std::getenv("TINYVET_FUZZ_VERBOSE")) {
        std::fprintf(stderr, "%s\n", loader.error().c_str());
    }
    return 0;
}
