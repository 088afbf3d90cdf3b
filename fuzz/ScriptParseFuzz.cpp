// libFuzzer target: bytes as a play script, with every game static
// registered so `set` steps resolve against the real names.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/app/Script.h"
#include "engine/core/Log.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::Log::SetStderr(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    engine::Script script;
    std::string error;
    bool ok = engine::Script::Parse("fuzz.txt", text, script, error);
    // Either a script or one line saying where it went wrong, never both or neither.
    if (ok != error.empty()) std::abort();
    if (!ok && error.rfind("fuzz.txt:", 0) != 0) std::abort();
    return 0;
}
