// The small feedback behaviours scenes attach to objects: the instruction
// banner, the pulse, the blink, the fade, the wiggle, and the sprite button.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/Script.h"
#include "engine/app/ScriptRunner.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Text.h"
#include "game/frame/BlinkingEffect.h"
#include "game/frame/MyButton.h"
#include "game/frame/ScaleBtnEffect.h"
#include "game/frame/TextController.h"
#include "game/frame/ViberateObj.h"
#include "game/frame/fadeinout.h"
#include "tests/game/frame/FrameFixture.h"

using engine::Vector3;

namespace frametest {

// What a sprite button's press arrives at.
class TapCounter : public engine::Behaviour {
    TV_CLASS(TapCounter, engine::Behaviour)

    int plain = 0;
    // Keeps the arguments in the order they came, so one comparison checks the number of calls as
    // well as their values.
    std::vector<int> variants;
    void Plain() { ++plain; }
    void Variant(int index) { variants.push_back(index); }

    // A button holds the class and the handler only as text, and these entries tie the handler
    // names to the methods. A method left out here could not be reached by a press.
    static void Reflect(engine::TypeBuilder<TapCounter>& t) {
        t.Handler("Plain", &TapCounter::Plain).Handler("Variant", &TapCounter::Variant);
    }
};
// Makes the type known by its name, which is how the buttons below refer to it in className.
TV_REGISTER(TapCounter)

namespace {

using UIBehavioursTest = enginetest::EngineTest;

// ---- TextController ------------------------------------------------------

class BannerTest : public UIBehavioursTest {
protected:
    void SetUp() override {
        UIBehavioursTest::SetUp();
        auto& panel = Make("Banner");
        panel.transform().SetLocalPosition({0, 900, 0});
        // The controller sits on the label, but what slides is the label's parent, so the tests
        // measure the height of the panel.
        auto& label = Make("Label", &panel.transform());
        label.AddComponent<engine::Text>();
        controller = &label.AddComponent<game::TextController>();
        controller->myString = "Hello!";
        banner = &panel.transform();
        // myText is not assigned here, so the controller has to find the Text beside it. After one
        // frame its opening string is up.
        Frames(1);
    }
    float y() const { return banner->localPosition().y; }

    game::TextController* controller = nullptr;
    engine::Transform* banner = nullptr;
};

TEST_F(BannerTest, ShowsItsStringAtStart) {
    ASSERT_TRUE(controller->myText);
    EXPECT_EQ(controller->myText->text, "Hello!");
}

TEST_F(BannerTest, DropsInStaysThreeSecondsAndLeaves) {
    // The slide in takes 1 s, the stay 3 s and the slide out 1 s. The checks fall at 0.5 s on the
    // way from 900 to 200, at 1.05 s, at 3.95 s just before it leaves, and at 5.15 s. It comes to
    // rest at 700, not at the 900 it started from.
    controller->DisplayText("Drag Stick to Pimples ");
    EXPECT_EQ(controller->myText->text, "Drag Stick to Pimples ");
    Seconds(0.5f);
    EXPECT_LT(y(), 900.0f);
    EXPECT_GT(y(), 200.0f);
    Seconds(0.55f);
    EXPECT_FLOAT_EQ(y(), 200.0f) << "in after 1 s";
    Seconds(2.9f);
    EXPECT_FLOAT_EQ(y(), 200.0f) << "stays 3 s";
    Seconds(1.2f);
    EXPECT_FLOAT_EQ(y(), 700.0f) << "gone up after 1 s more";
}

TEST_F(BannerTest, ANewTextWhileOutDropsInAgainFromWhereTheBannerIs) {
    controller->DisplayText("first");
    Seconds(4.5f);  // half way up again
    float from = y();
    ASSERT_GT(from, 200.0f);
    ASSERT_LT(from, 700.0f);
    // The first text's climb would go on for another half second. It has to be cancelled here, or
    // two movements would pull at the same position.
    controller->DisplayText("Scan the Animal for Crack");
    Frames(1);
    EXPECT_LT(y(), from) << "back down from where it was";
    EXPECT_GT(y(), 200.0f);
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(y(), 200.0f);
    // This ends about 3.8 s after the second text, so the stay has to be counted from that text
    // and not from the first.
    Seconds(2.8f);
    EXPECT_FLOAT_EQ(y(), 200.0f) << "the first text's climb no longer pulls it away";
    Seconds(1.3f);
    EXPECT_FLOAT_EQ(y(), 700.0f);
    EXPECT_EQ(controller->myText->text, "Scan the Animal for Crack");
}

// ---- ScaleBtnEffect ------------------------------------------------------

TEST_F(UIBehavioursTest, PulseShrinksByItsStepAndComesBackForEver) {
    struct Case {
        const char* name;
        // The start function is held as a member pointer, so both kinds of pulse go through the
        // same checks with their own step.
        void (game::ScaleBtnEffect::*start)();
        float step;
        Vector3 scale;
    };
    for (Case c : {Case{"startTween", &game::ScaleBtnEffect::startTween, 0.2f, {1, 1, 1}},
                   Case{"startTween_dust", &game::ScaleBtnEffect::startTween_dust, 0.1f, {1, 1, 1}},
                   Case{"startTween from 1.5 x 1.2", &game::ScaleBtnEffect::startTween, 0.2f, {1.5f, 1.2f, 1}}}) {
        SCOPED_TRACE(c.name);
        auto& go = Make("Pulse");
        go.transform().SetLocalScale(c.scale);
        auto& fx = go.AddComponent<game::ScaleBtnEffect>();
        fx.a = 0.5f;
        (fx.*c.start)();
        Seconds(0.5f);
        // The step is taken off x and y as a fixed amount, not as a factor: 1.5 x 1.2 with a step
        // of 0.2 goes down to 1.3 x 1.0.
        EXPECT_NEAR(go.transform().localScale().x, c.scale.x - c.step, 1e-4f);
        EXPECT_NEAR(go.transform().localScale().y, c.scale.y - c.step, 1e-4f);
        // One leg takes half a second here: smallest at 0.5 s, back at the starting size at 1 s,
        // and partway in again at 1.25 s.
        Seconds(0.5f);
        EXPECT_NEAR(go.transform().localScale().x, c.scale.x, 1e-4f) << "yoyo: back out";
        Seconds(0.25f);
        EXPECT_LT(go.transform().localScale().x, c.scale.x - 0.01f) << "and in again";
        engine::Destroy(go);
        // The frame lets the destruction finish before the next case makes its own object.
        Frames(1);
    }
}

TEST_F(UIBehavioursTest, StopGlideLeavesScaleOneWhateverItWasBefore) {
    // Starting from 0.6 and 1.4 shows that the stop writes exactly 1 and does not go back to the
    // scale the pulse began with.
    for (float start : {1.0f, 0.6f, 1.4f}) {
        SCOPED_TRACE(start);
        auto& go = Make("Pulse");
        go.transform().SetLocalScale(start);
        auto& fx = go.AddComponent<game::ScaleBtnEffect>();
        fx.startTween();
        Seconds(0.3f);
        fx.stopGlide();
        // A tween that was still running would move the scale off 1 during this second.
        Seconds(1);
        Vector3 s = go.transform().localScale();
        EXPECT_EQ(s.x, 1.0f);
        EXPECT_EQ(s.y, 1.0f);
        EXPECT_EQ(s.z, 1.0f);
        engine::Destroy(go);
        Frames(1);
    }
}

// ---- BlinkingEffect ------------------------------------------------------

class BlinkTest : public UIBehavioursTest {
protected:
    // The caller chooses the enabled state because that is what the blink switches: a pair starts
    // in opposite states, and each swap turns both over.
    engine::SpriteRenderer& Sprite(const char* name, bool enabled) {
        auto& r = Make(name).AddComponent<engine::SpriteRenderer>();
        r.SetEnabled(enabled);
        return r;
    }
};

TEST_F(BlinkTest, SwapsTheTwoSpritesUntilStoppedThenRestsOnFirst) {
    auto& first = Sprite("First", true);
    auto& second = Sprite("Second", false);
    auto& blink = Make("Blink").AddComponent<game::BlinkingEffect>();
    blink.first = first;
    blink.second = second;
    blink.speed = 0.5f;

    // The first swap happens inside the call, before any time passes. Later ones follow every half
    // second, the value of speed.
    blink.PlayEffect();
    EXPECT_FALSE(first.enabled());
    EXPECT_TRUE(second.enabled());
    Seconds(0.5f);
    EXPECT_TRUE(first.enabled());
    EXPECT_FALSE(second.enabled());
    Seconds(0.5f);
    EXPECT_FALSE(first.enabled());
    EXPECT_TRUE(second.enabled());

    // Clearing the flag changes nothing at once. The next tick puts first on and second off, and
    // no further tick is scheduled.
    blink._playEffect = false;
    Seconds(0.5f);
    EXPECT_TRUE(first.enabled());
    EXPECT_FALSE(second.enabled());
    EXPECT_FALSE(blink.IsInvoking("PlayEffect")) << "it stops";
    Seconds(2);
    EXPECT_TRUE(first.enabled());
    EXPECT_FALSE(second.enabled());
}

TEST_F(BlinkTest, WithoutSecondFirstBlinksOnAndOff) {
    auto& first = Sprite("First", true);
    auto& blink = Make("Blink").AddComponent<game::BlinkingEffect>();
    blink.first = first;
    blink.speed = 0.25f;
    std::vector<bool> seen;
    blink.PlayEffect();
    for (int i = 0; i < 4; ++i) {
        // Read before the wait, so the first entry is the state right after PlayEffect: off, then
        // on at 0.25 s, off at 0.5 s and on at 0.75 s.
        seen.push_back(first.enabled());
        Seconds(0.25f);
    }
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true}));
    // The fourth wait has just switched the sprite off again, so finding it on afterwards shows
    // that the stop itself turns it on.
    blink._playEffect = false;
    Seconds(0.5f);
    EXPECT_TRUE(first.enabled());
}

// ---- fadeinout -----------------------------------------------------------

TEST_F(UIBehavioursTest, FadeRestartsForEverAndStopsOpaqueWhite) {
    auto& go = Make("Glow");
    auto& sprite = go.AddComponent<engine::SpriteRenderer>();
    // Off at first, so the check after StartGlide proves that the fade turns the sprite on.
    sprite.SetEnabled(false);
    sprite.color = {1, 0.8f, 0.2f, 1};
    auto& fade = go.AddComponent<game::fadeinout>();

    fade.StartGlide();
    EXPECT_TRUE(sprite.enabled());
    Seconds(0.4f);
    EXPECT_GT(sprite.color.a, 0.0f);
    EXPECT_LT(sprite.color.a, 1.0f);
    EXPECT_FLOAT_EQ(sprite.color.r, 1.0f);
    EXPECT_FLOAT_EQ(sprite.color.g, 0.8f) << "only the alpha fades";
    // 0.78 s in total, just before the 0.8 s cycle ends. The next 0.07 s lead to 0.85 s, where the
    // alpha has jumped back up and has only begun to fall again.
    Seconds(0.38f);
    EXPECT_LT(sprite.color.a, 0.05f) << "nearly gone at 0.8 s";
    Seconds(0.07f);
    EXPECT_GT(sprite.color.a, 0.8f) << "and back from the start";

    // Both ways of stopping end the fade and write plain white over the tint of (1, 0.8, 0.2).
    // Just_stop leaves the sprite showing, while StopGlide further down also turns it off.
    fade.Just_stop();
    Seconds(1);
    EXPECT_EQ(sprite.color, engine::Color::white());
    EXPECT_TRUE(sprite.enabled());

    fade.StartGlide();
    Seconds(0.4f);
    EXPECT_LT(sprite.color.a, 1.0f) << "a stopped fade can start again";
    fade.StopGlide();
    Seconds(1);
    EXPECT_EQ(sprite.color, engine::Color::white());
    EXPECT_FALSE(sprite.enabled());
}

TEST_F(UIBehavioursTest, StoppingACopysFadeLeavesTheOriginalFading) {
    auto& go = Make("Glow");
    auto& sprite = go.AddComponent<engine::SpriteRenderer>();
    go.AddComponent<game::fadeinout>().StartGlide();
    Seconds(0.2f);
    // The copy is made in mid-fade, when its component could carry over a link to the original's
    // running tween. A stop through the copy must not reach that tween.
    auto& copy = engine::Instantiate(go);
    copy.GetComponent<game::fadeinout>()->Just_stop();
    float before = sprite.color.a;
    // 0.4 s in total is still inside the first 0.8 s cycle, so a lower alpha means that the
    // original fades on, with no restart in between to confuse the comparison.
    Seconds(0.2f);
    EXPECT_LT(sprite.color.a, before);
}

// ---- ViberateObj ---------------------------------------------------------

TEST_F(UIBehavioursTest, WigglesAboutZWhileEnabledAndRestsFlatWhenDisabled) {
    auto& go = Make("Wiggle");
    auto& wiggle = go.AddComponent<game::ViberateObj>();
    float most = 0;
    // The angle is read every frame for 2.5 s and the largest swing to either side is kept, since
    // a single reading could catch it passing through 0.
    for (int i = 0; i < 150; ++i) {
        Frames(1);
        most = std::max(most, std::fabs(go.transform().localEulerZ()));
    }
    EXPECT_GT(most, 0.05f) << "it moves";
    EXPECT_LE(most, 1.0f + 1e-4f) << "by at most one degree";

    wiggle.SetEnabled(false);
    // Checked with no frame in between, so disabling has to put the angle back by itself.
    EXPECT_EQ(go.transform().localEulerZ(), 0.0f);
    Seconds(1);
    EXPECT_EQ(go.transform().localEulerZ(), 0.0f) << "the shake is over";

    wiggle.SetEnabled(true);
    // Sampling starts 1.5 s after enabling, so one short shake that had already died out would not
    // pass.
    Seconds(1.5f);
    most = 0;
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        most = std::max(most, std::fabs(go.transform().localEulerZ()));
    }
    EXPECT_GT(most, 0.0f) << "and again once enabled";
}

// ---- MyButton ------------------------------------------------------------

class MyButtonTest : public UIBehavioursTest {
protected:
    void SetUp() override {
        UIBehavioursTest::SetUp();
        auto& cam = Make("Main Camera");
        // Taps land on the screen while sprite buttons stand in the world, so a camera is needed
        // to turn one into the other. It is set back on z to have the buttons in front of it.
        cam.tag = "MainCamera";
        cam.transform().SetLocalPosition({0, 0, -10});
        cam.AddComponent<engine::Camera>();
        // Two receivers live at once, so a press that reaches the wrong one is noticed.
        a = &Make("A").AddComponent<TapCounter>();
        b = &Make("B").AddComponent<TapCounter>();
    }
    // A sprite button at x, its fields set before it wakes (as scene data sets them).
    game::MyButton& Button(float x, const char* handler, int parameterInt, engine::GameObject* target,
                           engine::HandlerArg arg = {}) {
        // The scope ends at the return, and the button wakes then. The name a script finds it by
        // is settled at that moment, so the handler and its argument have to be filled in before.
        engine::Runtime::BuildScope scope(*rt);
        auto& go = Make(("Button " + std::string(handler) + " " + std::to_string(parameterInt)).c_str());
        go.transform().SetLocalPosition({x, 0, 0});
        // One unit wide, so buttons placed two units apart do not overlap and a tap hits just one
        // of them.
        go.AddComponent<engine::BoxCollider2D>().size = {1, 1};
        auto& button = go.AddComponent<game::MyButton>();
        button.methodName.className = "TapCounter";
        button.methodName.handler = handler;
        button.methodName.arg = arg;
        button.parameterInt = parameterInt;
        button.targetObject = target;
        return button;
    }
    void Play(const std::string& text) { PlayScript(*rt, text); }

    TapCounter* a = nullptr;
    TapCounter* b = nullptr;
};

TEST_F(MyButtonTest, APressCallsTheNamedHandlerWithItsArgument) {
    Button(-4, "Plain", game::MyButton::kNoArgument, nullptr);
    Button(-2, "Variant", 3, &b->gameObject());
    // kNoArgument leaves the argument stored in the call in charge, so 5 arrives. The button
    // before it has a parameterInt of 3, and that is what it passes.
    Button(0, "Variant", game::MyButton::kNoArgument, &a->gameObject(), engine::HandlerArg::Int(5));
    Frames(1);
    Play("tap button:TapCounter.Plain\n"
         "tap button:TapCounter.Variant(3)\n"
         "tap button:TapCounter.Variant(5)\n");
    EXPECT_EQ(a->plain, 1) << "no target: the first live TapCounter";
    EXPECT_EQ(b->plain, 0);
    EXPECT_EQ(b->variants, (std::vector<int>{3})) << "targetObject's behaviour, parameterInt as the argument";
    EXPECT_EQ(a->variants, (std::vector<int>{5})) << "an argument written into the call";
}

TEST_F(MyButtonTest, TheArgumentIsReadWhenPressed) {
    auto& button = Button(0, "Variant", 1, &a->gameObject());
    Frames(1);
    button.parameterInt = 4;  // a scene that numbers copies of one button
    Play("tap button:TapCounter.Variant(1)\n");  // found by the argument it woke with
    // One call with 4, and none with the 1 that still stands in the button's script name.
    EXPECT_EQ(a->variants, (std::vector<int>{4}));
}

TEST_F(MyButtonTest, AMissingReceiverIsLoggedAndNothingElseHappens) {
    // A target is set but carries no TapCounter. Unlike a null target, it must not lead to a
    // search for a live TapCounter elsewhere in the scene.
    auto& empty = Make("Empty");
    Button(0, "Variant", 2, &empty);
    Frames(1);
    Play("tap button:TapCounter.Variant(2)\n");
    EXPECT_TRUE(engine::Log::Contains(engine::LogLevel::Error, "no TapCounter to call Variant on"));
    EXPECT_TRUE(a->variants.empty());
    EXPECT_TRUE(b->variants.empty());
}

}  // namespace
}  // namespace frametest
