// Animator and SimpleAnimation: states change how an object is drawn, never
// its Transform; disabling freezes and removes the effect; controllers copy.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/anim/SimpleAnimation.h"
#include "engine/anim/VisualOffset.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/DrawList.h"
#include "engine/render/Drawable.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Sprites.h"
#include "tests/support/RenderDataFixture.h"

namespace {
using namespace engine;

// The drawn quad of a sprite, reduced to what the tests compare.
struct Drawn {
    // Width and centre are in world units with y pointing up, converted from the pixels in the
    // draw list.
    float width = 0, centreX = 0, centreY = 0, alpha = 0;
    std::string sprite;
};

// Tests what a sprite would look like on screen without a screen: Animated builds the object, the
// base fixture moves time on, and Draw reads the quad the renderer submits.
class AnimatorTest : public enginetest::RenderDataTest {
protected:
    // The text is assigned after the component has been added, so the Animator has to read it
    // later than its own construction. Tests may rely on the first state being the default.
    GameObject& Animated(const char* name, const char* states, Transform* parent = nullptr) {
        GameObject& go = Make(name, parent);
        go.AddComponent<SpriteRenderer>().sprite = SpriteRef{"white.svg"};
        go.AddComponent<Animator>().states = states;
        return go;
    }

    // 1280×720: 72 pixels per unit, origin at (640, 360).
    static Drawn Draw(const GameObject& go) {
        // Submit is called directly, so the drawing can be read at any moment without running a
        // frame. That is how the tests see an effect vanish at once when an Animator is disabled.
        DrawList list;
        DrawContext ctx;
        ctx.list = &list;
        go.GetComponent<SpriteRenderer>()->Submit(ctx);
        Drawn d;
        if (list.items.empty()) return d;
        const auto& v = list.items[0].vertices;
        float minX = 1e9f, maxX = -1e9f, sumY = 0;
        for (auto& p : v) {
            minX = std::min(minX, p.position.x);
            maxX = std::max(maxX, p.position.x);
            sumY += p.position.y;
        }
        // The width is that of the upright box round the quad, so a rotated sprite measures wider
        // than it is. Edges at x 604 and 676 give 72 / 72 = 1 unit, centred on 0.
        d.width = (maxX - minX) / 72;
        d.centreX = ((minX + maxX) / 2 - 640) / 72;
        // Screen y grows downwards, hence the subtraction from 360: a mean of 331.2 gives 28.8 /
        // 72 = 0.4 units up. The mean of the corners is the centre of a quad even when it is
        // turned.
        d.centreY = (360 - sumY / static_cast<float>(v.size())) / 72;
        d.alpha = v[0].color.a;
        d.sprite = list.items[0].sprite;
        return d;
    }
};

TEST_F(AnimatorTest, PlayChangesTheDrawingButNeverTheTransformOrCollider) {
    GameObject& go = Animated("Button", "idle:Idle; pulse:Hint speed=1 amp=0.5");
    auto& box = go.AddComponent<BoxCollider2D>();
    auto& anim = *go.GetComponent<Animator>();
    Frames(1);
    EXPECT_TRUE(anim.GetCurrentState().IsName("Idle")) << "starts in the first state";
    EXPECT_NEAR(Draw(go).width, 1, 1e-4);

    anim.Play("Hint");
    EXPECT_TRUE(anim.GetCurrentState().IsName("Hint"));
    Seconds(0.25f);  // a quarter cycle: the peak of the pulse
    EXPECT_NEAR(Draw(go).width, 1.5f, 0.01f) << "drawn half as big again";
    EXPECT_EQ(go.transform().localScale(), Vector3::one()) << "the Transform is untouched";
    EXPECT_NEAR(box.bounds().size().x, 1, 1e-5) << "the collider is untouched";
    EXPECT_NEAR(go.GetComponent<SpriteRenderer>()->bounds().size().x, 1.5f, 0.01f) << "the drawn box grows";

    anim.Play("Hint");  // already playing: carries on
    // A time near zero here would mean that the repeated Play had restarted the clip. Callers may
    // therefore ask for the same state again and again, and must pass a time to start it over.
    EXPECT_NEAR(anim.GetCurrentState().time, 0.25f, 0.01f);
    anim.Play("Hint", 0);  // explicit restart
    EXPECT_NEAR(anim.GetCurrentState().time, 0, 1e-6);
}

TEST_F(AnimatorTest, DisabledAnimatorFreezesAndDrawsWithNoOffset) {
    GameObject& go = Animated("Sign", "bob:Float speed=1 amp=0.4");
    auto& anim = *go.GetComponent<Animator>();
    Seconds(0.25f);
    EXPECT_NEAR(Draw(go).centreY, 0.4f, 0.02f);
    float frozenAt = anim.GetCurrentState().time;
    anim.SetEnabled(false);
    // No frame runs between disabling and drawing, so the offset has to go at once and not at the
    // next update.
    EXPECT_NEAR(Draw(go).centreY, 0, 1e-4) << "no offset while disabled";
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(anim.GetCurrentState().time, frozenAt) << "time does not pass while disabled";
    anim.SetEnabled(true);
    // Again no frame runs in between, so the height must come from the time kept while disabled.
    EXPECT_NEAR(Draw(go).centreY, 0.4f, 0.02f) << "picks up where it stopped";
}

TEST_F(AnimatorTest, ChildrenAreDrawnWithTheirParentsOffset) {
    // The two states move the child differently: the bob carries it along, the wobble swings it
    // round the parent.
    GameObject& parent = Animated("Card", "bob:Float speed=1 amp=0.5; wobble:Sway speed=1 amp=90");
    GameObject& child = Make("Badge", &parent.transform());
    child.transform().SetLocalPosition({1, 0, 0});
    child.AddComponent<SpriteRenderer>().sprite = SpriteRef{"white.svg"};
    Seconds(0.25f);
    EXPECT_NEAR(Draw(child).centreX, 1, 0.01f);
    EXPECT_NEAR(Draw(child).centreY, 0.5f, 0.02f) << "the parent's bob carries the child";
    parent.GetComponent<Animator>()->Play("Sway");
    // Play started Sway from zero, so a quarter second brings it to its peak of 90 degrees. The
    // child drawn at (1, 0) then turns about the parent to (0, 1).
    Seconds(0.25f);
    EXPECT_NEAR(Draw(child).centreX, 0, 0.03f) << "a quarter turn of the parent swings the child above it";
    EXPECT_NEAR(Draw(child).centreY, 1, 0.03f);
    // The parent's offset exists only in the drawing. Code that asks for the child's position
    // doesn't see it move.
    EXPECT_EQ(child.transform().position(), (Vector3{1, 0, 0}));
}

TEST_F(AnimatorTest, BlinkFadesAndFramesSwapTheSprite) {
    GameObject& go = Animated("Eye", "blink:Blink speed=1 amp=1; frames:Talk speed=2 frames=frame_a.svg,frame_b.svg");
    auto& anim = *go.GetComponent<Animator>();
    Seconds(0.5f);
    EXPECT_NEAR(Draw(go).alpha, 0, 0.02f) << "half a blink: faded out";
    anim.Play("Talk");
    // Two frames a second means frame_a lasts until 0.5 s. This single frame, added to the half
    // second below, lands just past the change and not right on it.
    Frames(1);
    EXPECT_EQ(Draw(go).sprite, "frame_a.svg");
    Seconds(0.5f);
    EXPECT_EQ(Draw(go).sprite, "frame_b.svg");
    EXPECT_EQ(go.GetComponent<SpriteRenderer>()->sprite.path, "white.svg") << "the renderer's own sprite is kept";
    anim.SetEnabled(false);
    EXPECT_EQ(Draw(go).sprite, "white.svg");
}

TEST_F(AnimatorTest, UnknownStateIsLoggedAndChangesNothing) {
    GameObject& go = Animated("Button", "idle:Idle; pulse:Hint");
    auto& anim = *go.GetComponent<Animator>();
    anim.Play("Hint");
    Seconds(0.1f);
    EXPECT_NO_THROW(anim.Play("Nope"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "no state \"Nope\"")) << "the unknown name is reported";
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "\"Button\"")) << "with the object's name";
    EXPECT_TRUE(anim.GetCurrentState().IsName("Hint"));
    // About 0.1 s has passed since Hint began, so a time still above 0.05 shows that the failed
    // Play didn't restart it either.
    EXPECT_GT(anim.GetCurrentState().time, 0.05f);
}

TEST_F(AnimatorTest, BadStatesTextIsLoggedOnceAndLeavesNoStates) {
    GameObject& go = Animated("Broken", "pulse:Hint speed=quick");
    // Several frames give a faulty text several chances to be read and reported again, which the
    // count below would reveal.
    Frames(3);
    auto& anim = *go.GetComponent<Animator>();
    EXPECT_EQ(anim.GetCurrentState().name, "");
    EXPECT_TRUE(anim.GetCurrentState().IsName(""));
    int said = 0;
    for (auto& l : Log::Lines()) said += l.text.find("speed \"quick\"") != std::string::npos;
    EXPECT_EQ(said, 1) << "a bad text is reported once";
    EXPECT_NEAR(Draw(go).width, 1, 1e-4) << "drawn plainly";
    // Assigning the text is enough: HasState must notice the change by itself, with no frame or
    // Rebind in between.
    anim.states = "pulse:Hint";
    EXPECT_TRUE(anim.HasState("Hint")) << "a corrected text is read again";
}

TEST_F(AnimatorTest, RebindGoesBackToTheDefaultStateAtTimeZero) {
    GameObject& go = Animated("Button", "idle:Idle; pulse:Hint");
    auto& anim = *go.GetComponent<Animator>();
    anim.Play("Hint");
    Seconds(0.3f);
    anim.Rebind();
    EXPECT_TRUE(anim.GetCurrentState().IsName("Idle"));
    EXPECT_FLOAT_EQ(anim.GetCurrentState().time, 0);
}

TEST_F(AnimatorTest, ControllerCopiesOntoAnotherAnimatorAndWithInstantiate) {
    GameObject& a = Animated("Lion", "idle:Idle; wobble:Happy speed=2 amp=12");
    GameObject& b = Animated("Hippo", "bob:Other");
    auto& animA = *a.GetComponent<Animator>();
    auto& animB = *b.GetComponent<Animator>();
    // The old controller is in use when it is replaced, so a current state left over from it would
    // show in the checks below.
    animB.Play("Other");
    animB.SetController(animA.runtimeAnimatorController());
    EXPECT_EQ(animB.runtimeAnimatorController(), animA.runtimeAnimatorController());
    EXPECT_TRUE(animB.GetCurrentState().IsName("Idle")) << "a new controller starts in its default state";
    EXPECT_FALSE(animB.HasState("Other"));
    animB.Play("Happy");
    // At speed 2 a cycle takes half a second, so 0.125 s is a quarter of it, where the wobble
    // peaks at 12 degrees.
    Seconds(0.125f);
    EXPECT_NEAR(animB.visualOffset().rotation, 12, 0.5f);
    EXPECT_TRUE(animA.GetCurrentState().IsName("Idle")) << "the source animator is not affected";

    // b is part way through Happy at this point. The copy must take the controller but not the
    // state being played or its time.
    GameObject& copy = Instantiate(b);
    auto& animC = *copy.GetComponent<Animator>();
    EXPECT_EQ(animC.runtimeAnimatorController(), animA.runtimeAnimatorController()) << "a copy keeps the states";
    EXPECT_TRUE(animC.GetCurrentState().IsName("Idle")) << "and starts over in the default state";
    EXPECT_FLOAT_EQ(animC.GetCurrentState().time, 0);
}

TEST_F(AnimatorTest, AdvancesInScaledTime) {
    GameObject& go = Animated("Button", "pulse:Hint");
    auto& anim = *go.GetComponent<Animator>();
    // The time is measured after a first frame instead of being taken as zero, and the later
    // checks use the difference from it.
    Frames(1);
    float t0 = anim.GetCurrentState().time;
    Time::timeScale = 0;
    Seconds(1.0f);
    EXPECT_FLOAT_EQ(anim.GetCurrentState().time, t0) << "frozen at time scale 0";
    // The time scale is global, so it must go back to 1 before more time is measured. With the
    // animator's speed at 2, half a second then adds 0.5 * 2 = 1 second of clip time.
    Time::timeScale = 1;
    anim.speed = 2;
    Seconds(0.5f);
    EXPECT_NEAR(anim.GetCurrentState().time - t0, 1.0f, 0.02f) << "the animator's speed multiplies";
}

TEST_F(AnimatorTest, SimpleAnimationPlaysOnEnableAndStops) {
    GameObject& go = Make("Coin");
    // The object is inactive while it is set up, so play begins on activation with the kind,
    // amplitude and loop already chosen.
    go.SetActive(false);
    go.AddComponent<SpriteRenderer>().sprite = SpriteRef{"white.svg"};
    auto& sa = go.AddComponent<SimpleAnimation>();
    sa.kind = ClipKind::Pulse;
    sa.amplitude = 0.5f;
    sa.loop = false;
    EXPECT_FALSE(sa.isPlaying());
    go.SetActive(true);
    EXPECT_TRUE(sa.isPlaying()) << "plays on enable";
    Seconds(0.25f);
    EXPECT_NEAR(Draw(go).width, 1.5f, 0.01f);
    // With the 0.25 s before it this makes 1.25 s, beyond the end of a cycle whose peak came at
    // 0.25.
    Seconds(1.0f);
    EXPECT_FALSE(sa.isPlaying()) << "a single play ends";
    EXPECT_NEAR(Draw(go).width, 1, 0.01f) << "and rests";

    sa.loop = true;
    sa.Play();
    Seconds(0.25f);
    EXPECT_TRUE(sa.isPlaying());
    // Stopped at the peak of the pulse, where an offset left behind would be largest. The drawing
    // below is read without another frame.
    sa.Stop();
    EXPECT_FALSE(sa.isPlaying());
    EXPECT_NEAR(Draw(go).width, 1, 1e-4) << "stopped: back to rest";
    EXPECT_EQ(go.transform().localScale(), Vector3::one());
}

}  // namespace
