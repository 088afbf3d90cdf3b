// The rate pop-up: which ratings go to the store, what the listeners hear,
// and the pop-up as UI that takes taps and blocks the game under it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/services/RatePopup.h"
#include "engine/services/Services.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {
namespace {

using engine::Device;
using engine::Services;

// Counts presses on its collider.
class PressProbe : public engine::Behaviour {
public:
    void OnMouseDown() override { ++presses; }
    int presses = 0;
};

const char* const kStore = "https://play.example.com/store/apps/details?id=tinyvet";

// Puts the pop-up's callbacks into plain vectors and a counter, so that a test can compare exactly
// what was heard. Opened holds requests made to the game, and launched holds URLs that got as far
// as the device hook.
class ServicesRatePopupTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Screen::width = 1280;
        engine::Screen::height = 720;
        // The allowed list is shared by the whole process, so the old one is kept here and put
        // back in TearDown. The store page is then put on the list, so an empty launched cannot be
        // explained by the URL being refused.
        savedAllowed = Device::allowedURLs();
        Device::SetAllowedURLs({kStore});
        Device::openURLHook = [this](const std::string& url) { launched.push_back(url); };
        popup().onStoreWanted = [this](const std::string& url) { opened.push_back(url); };
        popup().onRated = [this](int s) { rated.push_back(s); };
        popup().onLater = [this] { ++laters; };
    }
    void TearDown() override {
        Device::SetAllowedURLs(savedAllowed);
        EngineTest::TearDown();
    }
    engine::RatePopup& popup() { return Services::ratePopup(); }
    // Paths start below the pop-up's root, as in Dim/Panel/Star5. Gives null when the root or the
    // path does not exist.
    engine::GameObject* Child(const char* path) {
        auto root = popup().root();
        engine::Transform* t = root ? root->transform().Find(path) : nullptr;
        return t ? &t->gameObject() : nullptr;
    }
    void Tap(const char* path) {
        engine::GameObject* go = Child(path);
        // A failed assertion here leaves only this helper; the test that called it carries on.
        ASSERT_NE(go, nullptr) << "no pop-up object " << path;
        Tap(go->GetComponent<engine::RectTransform>()->ScreenCenter());
    }
    // Down and up are injected a frame apart, so the game runs one frame with the pointer held and
    // one after its release.
    void Tap(engine::Vector2 at) {
        engine::Input::InjectPointerDown(at);
        Frames(1);
        engine::Input::InjectPointerUp(at);
        Frames(1);
    }

    std::vector<std::string> savedAllowed;
    std::vector<std::string> opened;    // what the pop-up asked the game to open
    std::vector<std::string> launched;  // what reached the device: nothing, the engine holds no pass
    std::vector<int> rated;
    int laters = 0;
};

TEST_F(ServicesRatePopupTest, OnlyFourOrFiveStarsOpenTheStore) {
    for (int stars = 1; stars <= 5; ++stars) {
        // Each round starts with empty records, because the comparisons below are of whole
        // vectors. Three stars must leave opened empty, and four must leave exactly one store URL
        // in it.
        opened.clear();
        rated.clear();
        popup().Show(kStore);
        ASSERT_TRUE(popup().shown());
        popup().Rate(stars);
        EXPECT_FALSE(popup().shown()) << "a rating closes the pop-up";
        // The rating can still be read after the pop-up has closed.
        EXPECT_EQ(popup().stars(), stars);
        EXPECT_EQ(rated, std::vector<int>{stars});
        std::vector<std::string> expected;
        if (stars >= 4) expected.push_back(kStore);
        EXPECT_EQ(opened, expected) << stars << " stars";
    }
    EXPECT_EQ(laters, 0);
}

TEST_F(ServicesRatePopupTest, WithNobodyToAskTheStoreStaysClosed) {
    // With the callback gone, five stars still close the pop-up and are still reported through
    // onRated. The store request ends in a warning and does not fall back to opening the URL on
    // the device.
    popup().onStoreWanted = nullptr;
    popup().Show(kStore);
    popup().Rate(5);
    EXPECT_FALSE(popup().shown());
    EXPECT_EQ(rated, std::vector<int>{5});
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(Device::openedURLs().empty());
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Warning, "nobody to ask for the store page"));
}

TEST_F(ServicesRatePopupTest, LaterClosesWithoutOpeningAnything) {
    popup().Show(kStore);
    popup().Later();
    EXPECT_FALSE(popup().shown());
    EXPECT_EQ(laters, 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(rated.empty());
    // Later is not a rating, so the star count stays at 0 and onRated is not called.
    EXPECT_EQ(popup().stars(), 0);
}

TEST_F(ServicesRatePopupTest, BadRatingsAreLoggedAndIgnored) {
    popup().Show(kStore);
    for (int bad : {0, 6, -3}) {
        // Clearing the log each round makes sure the line found belongs to this rating, such as
        // "-3 stars", and not to an earlier one.
        engine::Log::ClearLines();
        popup().Rate(bad);
        EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, std::to_string(bad) + " stars")) << bad;
    }
    EXPECT_TRUE(popup().shown()) << "still waiting for a real rating";
    EXPECT_TRUE(rated.empty());
}

TEST_F(ServicesRatePopupTest, TheStarButtonsTakeTapsAndTheGameUnderItGetsNone) {
    // Something of the game in a corner, outside the panel but under the dimmed screen.
    engine::GameObject& thing = Make("Thing");
    thing.transform().SetPosition({-7, -4, 0});
    thing.AddComponent<engine::BoxCollider2D>();
    PressProbe& probe = thing.AddComponent<PressProbe>();
    // Worked out from the object's own world position, so the tap lands on its collider whatever
    // the camera's scale.
    const engine::Vector2 corner = engine::Camera::WorldToScreen({-7, -4, 0}).xy();

    popup().Show(kStore);
    Frames(1);
    Tap(corner);
    EXPECT_EQ(probe.presses, 0) << "the pop-up must block the game under it";
    EXPECT_TRUE(popup().shown()) << "a tap beside the panel does not close it";
    ASSERT_NE(Child("Dim"), nullptr);
    EXPECT_TRUE(Child("Dim")->activeInHierarchy());
    Tap("Dim/Panel/Star5");
    EXPECT_EQ(rated, std::vector<int>{5});
    EXPECT_EQ(opened, std::vector<std::string>{kStore});
    EXPECT_FALSE(Child("Dim")->activeInHierarchy()) << "hidden after the rating";
    // The same tap at the same point now counts. That proves the earlier zero came from the pop-up
    // blocking it and not from a tap that missed.
    Tap(corner);
    EXPECT_EQ(probe.presses, 1) << "the game takes presses again once the pop-up is gone";

    popup().Show(kStore);
    Frames(1);
    Tap("Dim/Panel/Later");
    EXPECT_EQ(laters, 1);
    // Two calls to Show in this test, one ended by a star and one by Later, and both are counted.
    EXPECT_EQ(popup().timesShown(), 2);
}

}  // namespace
}  // namespace enginetest
