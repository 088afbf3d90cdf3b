// content/config.json: a page shipped in the content folder is named
// "content:FILE" and reads back as that file's own file:// address, which the
// device then allows and opens exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Config.h"
#include "engine/device/Device.h"
#include "tests/support/GatePassMint.h"
#include "tests/support/TempDirFixture.h"

namespace {

using engine::Config;
using engine::Device;

// Writes a config into a temporary folder, loads it and follows an address from Config::Url
// through the list of allowed addresses to Device::OpenURL. Config and Device both keep static
// state, so TearDown empties the loaded config and the allowed list before the base class
// finishes.
class ConfigTest : public enginetest::TempDirTest {
protected:
    ConfigTest() : TempDirTest("tinyvet-config") {}
    void TearDown() override {
        Config::Clear();
        Device::SetAllowedURLs({});
        TempDirTest::TearDown();
    }
};

TEST_F(ConfigTest, AContentPageReadsBackAsTheFileAddressOfThatFile) {
    const std::string contentDir = dir + "/my content";
    write("my content/config.json",
          R"({"urls": {"web": "https://www.tinyvet.example/", "privacy": "content:privacy_policy.txt"}})");
    std::string error;
    ASSERT_TRUE(Config::Load(contentDir + "/config.json", error)) << error;
    EXPECT_EQ(Config::Url("web"), "https://www.tinyvet.example/") << "other addresses stay as written";
    const std::string page = Config::Url("privacy");
    EXPECT_EQ(page.rfind("file:///", 0), 0u) << page;
    EXPECT_NE(page.find("/my%20content/privacy_policy.txt"), std::string::npos) << "a space is encoded: " << page;

    // The list is filled with addresses as Config resolves them, so the raw "content:" form is not
    // on it and is refused below.
    std::vector<std::string> urls;
    for (auto& [name, url] : Config::urlsList()) urls.push_back(url);
    Device::SetAllowedURLs(urls);
    // Stands in for opening the page, so the result of OpenURL shows only whether the address was
    // accepted.
    Device::openURLHook = [](const std::string&) {};
    EXPECT_TRUE(Device::OpenURL(enginetest::Pass(), page));
    EXPECT_FALSE(Device::OpenURL(enginetest::Pass(), "content:privacy_policy.txt")) << "only the resolved address";
}

}  // namespace
