// libFuzzer target: bytes as content/build.json of a temporary content root
// whose scenes/ holds the real scene files, read chain by chain.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/data/BuildTable.h"
#include "fuzz/FuzzContent.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::FuzzContent::Get();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzContent& content = fuzz::FuzzContent::Get();
    fuzz::FuzzContent::ResetBetweenInputs();
    content.Write("build.json", std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string path = content.dir() + "/build.json";

    std::string error;
    std::vector<std::string> chains = engine::BuildTable::Chains(path, error);
    for (const std::string& chain : chains) {
        auto table = engine::BuildTable::Load(path, chain, error);
        if (!table) {
            if (error.empty()) std::abort();
            continue;
        }
        for (const auto& e : table->entries()) {
            // What the table found it must find again by each of its keys.
            if (table->FindByIndex(e.index) == nullptr || table->FindByName(e.name) == nullptr) std::abort();
        }
        (void)table->SceneEntries();
    }
    return 0;
}
