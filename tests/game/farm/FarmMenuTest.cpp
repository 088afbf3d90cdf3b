// The farm's menu, its choice screen and the farm view on their real scene
// files: the sound switch and the settings strip the three share, the
// stored sound choice, and where each button leads.
#include <functional>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/services/RatePopup.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/farm/CameraController.h"
#include "game/farm/MainMenu.h"
#include "game/farm/MainSceneCowFeeding.h"
#include "game/farm/Selection_menu.h"
#include "tests/game/farm/FarmScenes.h"

namespace {

using engine::Ref;
using engine::GameObject;
using game::Selection_menu;

// The strip's parts in one of the three scenes that carry it.
struct Strip {
    // home stays empty for the menu, which has no such button in its strip, so the tests ask for
    // it before using it.
    Ref<GameObject> on, off, home, setting;
};

struct StripScene {
    const char* name;
    int index;
    // A function and not a ready Strip, because the objects exist only once the scene is open;
    // call it after Show.
    std::function<Strip()> parts;
};

Strip MenuStrip() {
    auto* m = engine::FindObjectOfType<game::MainMenu>();
    // settingBtn is a component, so its game object is wrapped to give Press and shown the same
    // kind of reference as the other parts.
    return {m->SoundOn, m->SoundOff, {}, Ref<GameObject>(&m->settingBtn->gameObject())};
}
Strip ViewStrip() {
    auto* c = engine::FindObjectOfType<game::CameraController>();
    return {c->SoundOn, c->SoundOff, c->Home, Ref<GameObject>(&c->settingBtn->gameObject())};
}
Strip CowStrip() {
    auto* c = engine::FindObjectOfType<game::MainSceneCowFeeding>();
    return {c->SoundOn, c->SoundOff, c->Home, Ref<GameObject>(&c->settingBtn->gameObject())};
}

class FarmMenuTest : public farmtest::FarmTest, public ::testing::WithParamInterface<StripScene> {
protected:
    static constexpr float kStripSettled = game::MainMenu::kStripSeconds + 0.1f;
    // Seconds become frames at 60 a second; the cast drops any fraction, so one frame is added to
    // avoid stopping short. The menu's strip time serves all three scenes.
    void Settle() { Frames(static_cast<int>(kStripSettled * 60) + 1); }
};

TEST_P(FarmMenuTest, StripNeverShowsBothSoundStates) {
    Show(GetParam().index);
    Strip s = GetParam().parts();
    ASSERT_TRUE(s.on && s.off && s.setting);
    // Closed, the strip shows neither icon. That both are hidden is right here; once open, exactly
    // one must be visible.
    EXPECT_FALSE(shown(s.on) || shown(s.off));

    // Never stored: the strip offers to switch sound on, and the volume is left alone.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("GameSound"));
    Press(s.setting);
    EXPECT_FALSE(s.setting->GetComponent<engine::Button>()->interactable) << "locked while the strip moves";
    Settle();
    EXPECT_TRUE(s.setting->GetComponent<engine::Button>()->interactable);
    EXPECT_TRUE(shown(s.off));
    EXPECT_FALSE(shown(s.on));
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 1.0f);
    if (s.home) {
        EXPECT_TRUE(shown(s.home));
    }

    for (int flip = 0; flip < 3; ++flip) {
        // Presses whichever icon is active. Starting from off, flip 0 turns sound on, flip 1 off
        // and flip 2 on again, which is why the stored value is 1 after the loop.
        Press(s.on->activeSelf() ? s.on : s.off);
        EXPECT_NE(shown(s.on), shown(s.off)) << "flip " << flip;
    }
    // Three flips from off: sound is on now.
    EXPECT_TRUE(shown(s.on));
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameSound"), 1);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 1.0f);

    Press(s.setting);
    Settle();
    // Closing hides both sound icons outright, while home stays active and is only scaled down.
    EXPECT_FALSE(shown(s.on) || shown(s.off));
    if (s.home) {
        EXPECT_TRUE(s.home->activeSelf()) << "home stays, shrunk away";
    }

    // Reopened, it shows the stored state only.
    Press(s.setting);
    Settle();
    EXPECT_TRUE(shown(s.on));
    EXPECT_FALSE(shown(s.off));
}

TEST_P(FarmMenuTest, SoundButtonStoresTheChoice) {
    Show(GetParam().index);
    Strip s = GetParam().parts();
    Press(s.setting);
    Settle();
    // The icon shows the present state and a press reverses it: pressing off stores 1 and pressing
    // on stores 0.
    Press(s.off);
    // The default of -1 keeps a key that was never written from passing as a stored 0.
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameSound", -1), 1);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 1.0f);
    Press(s.on);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("GameSound", -1), 0);
    EXPECT_FLOAT_EQ(engine::AudioListener::volume, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(FarmStrip, FarmMenuTest,
                         ::testing::Values(StripScene{"Menu", farmtest::kMenu, MenuStrip},
                                           StripScene{"FarmView", farmtest::kFarmView, ViewStrip},
                                           StripScene{"Cow", farmtest::kCowScene, CowStrip}),
                         [](const auto& info) { return std::string(info.param.name); });

using FarmMenuFlow = farmtest::FarmTest;

TEST_F(FarmMenuFlow, StoredSoundChoiceSetsTheVolumeAtTheMenu) {
    for (int stored : {0, 1}) {
        engine::PlayerPrefs::SetInt("GameSound", stored);
        // Half volume matches neither stored value, so a menu that left the volume alone would
        // fail in both rounds.
        engine::AudioListener::volume = 0.5f;
        Show(farmtest::kMenu);
        EXPECT_FLOAT_EQ(engine::AudioListener::volume, static_cast<float>(stored)) << stored;
    }
}

TEST_F(FarmMenuFlow, PlayOpensTheChoice) {
    Show(farmtest::kMenu);
    auto* m = engine::FindObjectOfType<game::MainMenu>();
    Press(m->btn);
    Frames(1);
    EXPECT_EQ(scene(), farmtest::kChoice);
}

TEST_F(FarmMenuFlow, BackKeyOpensAndClosesTheExitPopUp) {
    Show(farmtest::kMenu);
    auto* m = engine::FindObjectOfType<game::MainMenu>();
    engine::Input::InjectKeyDown(engine::KeyCode::Escape);
    Frames(1);
    // The key has to be released before it is pressed again, or the second press would not be a
    // new one.
    engine::Input::InjectKeyUp(engine::KeyCode::Escape);
    Frames(40);
    EXPECT_TRUE(game::MainMenu::isPanelActive);
    EXPECT_TRUE(shown(m->exitPanel));
    engine::Input::InjectKeyDown(engine::KeyCode::Escape);
    Frames(1);
    engine::Input::InjectKeyUp(engine::KeyCode::Escape);
    // The flag and the panel are both checked after the animation, because the panel stays visible
    // while it shrinks and goes at the end.
    Frames(40);
    EXPECT_FALSE(game::MainMenu::isPanelActive);
    EXPECT_FALSE(shown(m->exitPanel));
}

// A child pressing back again and again: the pop-up reopened while it
// shrinks away stays open, and closed while it grows it goes.
TEST_F(FarmMenuFlow, ExitPopUpFollowsTheLastBackPressEvenMidAnimation) {
    Show(farmtest::kMenu);
    auto* m = engine::FindObjectOfType<game::MainMenu>();
    auto back = [this] {
        engine::Input::InjectKeyDown(engine::KeyCode::Escape);
        Frames(1);
        engine::Input::InjectKeyUp(engine::KeyCode::Escape);
        Frames(1);
    };
    // The panel's first child is what grows and shrinks, so its scale tells whether the pop-up
    // finished opening.
    engine::Transform& body = m->exitPanel->transform().GetChild(0);
    back();
    Frames(40);
    back();  // closing
    Frames(10);
    back();  // open again before it has gone
    // Long enough for the interrupted closing to have run out as well; if its end still hid the
    // panel, the checks below would see it.
    Frames(60);
    EXPECT_TRUE(game::MainMenu::isPanelActive);
    EXPECT_TRUE(shown(m->exitPanel)) << "the pop-up the child opened stays";
    EXPECT_FLOAT_EQ(body.localScale().x, 1.0f);

    back();  // closing
    Frames(10);
    back();  // opening
    Frames(5);
    // Open, close, open left the pop-up showing; this press completes close, open, close, so the
    // last press must win in the other direction too.
    back();  // and closing again while it grows
    Frames(60);
    EXPECT_FALSE(game::MainMenu::isPanelActive);
    EXPECT_FALSE(shown(m->exitPanel));
}

TEST_F(FarmMenuFlow, ChoiceShowsTheRatePopUpAndFarmOpensTheFarmView) {
    Show(farmtest::kChoice);
    EXPECT_TRUE(engine::Services::ratePopup().shown());
    // The rate pop-up is put away first, so the choice is left on its own before the farm is
    // picked.
    engine::Services::ratePopup().Later();
    auto* sel = engine::FindObjectOfType<Selection_menu>();
    ASSERT_NE(sel, nullptr);
    sel->OnClickForm();
    // Called again with no frame between, while the first choice is still pending. The load count
    // of 2 below is the choice screen plus one farm view; 3 would mean both taps loaded it.
    sel->OnClickForm();  // a second tap while sliding away
    Frames(30);
    EXPECT_EQ(scene(), farmtest::kFarmView);
    EXPECT_EQ(rt->sceneLoads(), 2) << "the farm view opens once";
}

// The pop-up's parts by name, under the service's root.
engine::GameObject* RatePart(const std::string& path) {
    Ref<GameObject> root = engine::Services::ratePopup().root();
    if (!root) return nullptr;
    engine::Transform* t = root->transform().Find(path.empty() ? "Dim/Panel" : "Dim/Panel/" + path);
    return t ? &t->gameObject() : nullptr;
}

// A null object or one without an image gives an empty path, so the comparison fails with a
// readable message instead of crashing.
std::string SpriteOf(engine::GameObject* go) {
    auto image = go ? go->GetComponent<engine::Image>() : nullptr;
    return image ? image->sprite.path : "";
}

TEST_F(FarmMenuFlow, RatePopUpWearsTheFarmsLookEvenWhenBuiltAgain) {
    Show(farmtest::kChoice);
    // The first round checks the pop-up as the choice opened it and then destroys it; the second
    // checks the one the service made in its place.
    for (int rebuilt = 0; rebuilt < 2; ++rebuilt) {
        SCOPED_TRACE(rebuilt ? "built again" : "first build");
        EXPECT_EQ(SpriteOf(RatePart("")), "farm/rate_panel.svg");
        for (const char* star : {"Star1", "Star2", "Star3", "Star4", "Star5"}) {
            EXPECT_EQ(SpriteOf(RatePart(star)), "farm/rate_star.svg") << star;
            EXPECT_EQ(RatePart(std::string(star) + "/Label")->GetComponent<engine::Text>()->text, "") << star;
        }
        EXPECT_EQ(SpriteOf(RatePart("Later")), "farm/rate_close.svg");
        // Something tearing the pop-up down while it shows: the service builds it again.
        rt->Destroy(engine::Services::ratePopup().root().get());
        // Gives the destruction and the rebuilding time to happen before the parts are looked up
        // again by name.
        Frames(2);
    }
}

TEST_F(FarmMenuFlow, EveryRatePopUpButtonStillTakesATapAndCloses) {
    for (const char* button : {"Star1", "Star3", "Star5", "Later"}) {
        // The choice is opened anew for each button, since the tap before has closed the pop-up.
        Show(farmtest::kChoice);
        ASSERT_TRUE(engine::Services::ratePopup().shown()) << button;
        ASSERT_NE(RatePart(button), nullptr) << button;
        Tap(*RatePart(button));
        EXPECT_FALSE(engine::Services::ratePopup().shown()) << button;
        EXPECT_EQ(scene(), farmtest::kChoice) << button << ": the choice under it took no tap";
    }
}

TEST_F(FarmMenuFlow, FactoryIsLockedUntilTheFarmViewsHome) {
    Show(farmtest::kChoice);
    auto* sel = engine::FindObjectOfType<Selection_menu>();
    EXPECT_TRUE(shown(sel->Lock));
    EXPECT_FALSE(sel->Factory->interactable);
    // Called directly, past the disabled button, so the handler itself is shown to refuse while
    // the factory is locked.
    sel->OnClickFactory();
    Frames(30);
    EXPECT_EQ(scene(), farmtest::kChoice) << "locked";

    Show(farmtest::kFarmView);
    engine::FindObjectOfType<game::CameraController>()->OnClickHome();
    Frames(1);
    // Home in the farm view raises this static count, which outlives the scene change and is how
    // the next choice screen knows to unlock the factory.
    EXPECT_EQ(Selection_menu::count, 1);
    EXPECT_EQ(scene(), farmtest::kChoice);
    Frames(1);
    // Looked up again because the earlier pointer belonged to a choice screen that has since been
    // replaced.
    sel = engine::FindObjectOfType<Selection_menu>();
    EXPECT_FALSE(shown(sel->Lock));
    EXPECT_TRUE(sel->Factory->interactable);
    sel->OnClickFactory();
    Frames(30);
    EXPECT_EQ(scene(), farmtest::kFactoryArrival);
}

// The rate pop-up package's own count of the game's events, not analytics:
// the farm reports none.
TEST_F(FarmMenuFlow, EachFarmViewVisitCountsOneRatePopUpEvent) {
    EXPECT_EQ(engine::Services::ratePopup().customEvents(), 0);
    Show(farmtest::kFarmView);
    EXPECT_EQ(engine::Services::ratePopup().customEvents(), 1);
    Frames(30);
    EXPECT_EQ(engine::Services::ratePopup().customEvents(), 1) << "once per visit, not per frame";
    // Another scene in between makes the next Show a second visit, so the count goes from 1 to 2.
    Show(farmtest::kCowScene);
    Show(farmtest::kFarmView);
    EXPECT_EQ(engine::Services::ratePopup().customEvents(), 2);
    EXPECT_TRUE(analytics().events().empty());
}

TEST_F(FarmMenuFlow, FarmViewStartsAtTheLeftEdgeAndLeadsToTheCow) {
    Show(farmtest::kFarmView);
    auto* c = engine::FindObjectOfType<game::CameraController>();
    ASSERT_NE(c, nullptr);
    const float left = c->bg->bounds().min().x;
    // Half the view's width is the orthographic size times the screen's 1280/720; a size of 5
    // would give about 8.89 units.
    const float halfView = engine::Camera::main()->orthographicSize * 1280.0f / 720.0f;
    // The camera's position is the middle of the view, so its least x lies half a view right of
    // the background's edge. Any further left, the screen would show past the picture.
    EXPECT_NEAR(c->minimum_CameraX, left + halfView, 1e-3);
    EXPECT_NEAR(engine::Camera::main()->transform().position().x, c->minimum_CameraX, 1e-3);
    c->OnCLickNext();
    Frames(1);
    EXPECT_EQ(scene(), farmtest::kCowScene);
}

}  // namespace
