// What a child sees move: every scene opened from its real file, and its
// animators, hints and particle effects read as the game will play them.
// A child learns what to touch from a hint that bobs and pulses, and that it
// worked from a burst; a state the code asks for by name must be there, or
// the animator logs and stands still.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/SimpleAnimation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/ParticleSystem.h"
#include "game/menus/LockScript.h"
#include "game/treatments/DogManager.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using engine::AnimationClip;
using engine::ClipKind;
using engine::GameObject;

std::vector<std::string> SceneFiles() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(frametest::kContent + "/scenes"))
        // The engine's sample scene is not the game's.
        if (e.path().extension() == ".json" && e.path().stem() != "Demo") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

void Walk(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (engine::Transform* c : o.transform().children()) Walk(c->gameObject(), out);
}

std::string PathOf(const GameObject& o) {
    std::string p = o.name;
    for (engine::Transform* t = o.transform().parent(); t; t = t->parent()) p = t->gameObject().name + "/" + p;
    return p;
}

// Why a clip would show nothing a child could notice; empty when it shows.
std::string Unseen(const AnimationClip& c) {
    if (c.kind == ClipKind::Idle) return "idle";
    if (c.speed <= 0) return "speed " + std::to_string(c.speed);
    if (c.kind == ClipKind::FrameSwap) {
        std::set<std::string> distinct;
        for (auto& f : c.frames) distinct.insert(f.path);
        return distinct.size() >= 2 ? "" : "fewer than two different frames";
    }
    // Too little is not seen; too much throws the object about the screen
    // (a shake or bob is in world units, not degrees).
    float least = 0, most = 1;
    switch (c.kind) {
        case ClipKind::Pulse: least = 0.04f, most = 0.4f; break;   // of the scale
        case ClipKind::Bob: least = 0.03f, most = 1.0f; break;     // world units
        case ClipKind::Wobble: least = 3.0f, most = 45.0f; break;  // degrees
        case ClipKind::Shake: least = 0.015f, most = 0.4f; break;  // world units
        case ClipKind::Blink: least = 0.3f, most = 1.0f; break;    // of the alpha
        default: break;
    }
    const float a = c.effectiveAmplitude();
    if (a < least) return "amplitude " + std::to_string(a) + " below " + std::to_string(least);
    if (a > most) return "amplitude " + std::to_string(a) + " above " + std::to_string(most);
    return "";
}

// The objects a behaviour's field holds (a reference or a list of them), by
// the field's registered name; "field/*" takes the children of each.
std::vector<GameObject*> Held(engine::Component& b, std::string field) {
    bool children = false;
    if (field.size() > 2 && field.ends_with("/*")) {
        children = true;
        field.resize(field.size() - 2);
    }
    std::vector<GameObject*> out;
    const engine::FieldInfo* f = b.type().FindField(field);
    if (!f) {
        ADD_FAILURE() << b.type().name << " has no field " << field;
        return out;
    }
    engine::ForEachRef(*f->type, f->address(b), [&](engine::RefBase& r) {
        engine::Object* o = r.getObject();
        GameObject* go = dynamic_cast<GameObject*>(o);
        if (auto* c = dynamic_cast<engine::Component*>(o)) go = &c->gameObject();
        if (!go) return;
        if (!children) out.push_back(go);
        else
            for (engine::Transform* t : go->transform().children()) out.push_back(&t->gameObject());
    });
    return out;
}

// The clips that play on an object while it is shown: the default state of
// its enabled animator and its enabled simple animations.
std::vector<AnimationClip> Playing(const GameObject& o) {
    std::vector<AnimationClip> clips;
    for (auto& a : o.GetComponents<engine::Animator>())
        if (a->enabled() && !a->runtimeAnimatorController().states.empty())
            clips.push_back(a->runtimeAnimatorController().states.front().clip);
    for (auto& s : o.GetComponents<engine::SimpleAnimation>())
        if (s->enabled() && s->playAutomatically) clips.push_back(s->clip());
    return clips;
}

float Saturation(engine::Color c) {
    float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b});
    return hi <= 0 ? 0 : (hi - lo) / hi;
}

class AnimationContentTest : public frametest::FrameTest, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        engine::SceneLoader loader(frametest::Content());
        const std::string file = "scenes/" + GetParam() + ".json";
        ASSERT_TRUE(loader.Load(*rt, file)) << loader.error();
        for (auto& root : loader.roots())
            if (root) Walk(*root, objects);
    }
    template <class T>
    std::vector<T*> all() const {
        std::vector<T*> out;
        for (GameObject* o : objects)
            for (auto& c : o->GetComponents<T>()) out.push_back(c.get());
        return out;
    }
    std::vector<GameObject*> objects;  // every object of the scene, shown or not
};

// An animator the code switches on plays its first state; whichever state it
// is in, the child must see it move. A resting idle first state is only for
// an animator whose other state the code plays on a tap.
TEST_P(AnimationContentTest, EveryAnimatorStateMovesVisibly) {
    for (engine::Animator* a : all<engine::Animator>()) {
        const std::string where = PathOf(a->gameObject());
        const auto& states = a->runtimeAnimatorController().states;
        ASSERT_FALSE(states.empty()) << where << ": no states (text \"" << a->states << "\")";
        for (std::size_t i = 0; i < states.size(); ++i) {
            const std::string why = Unseen(states[i].clip);
            if (i == 0 && why == "idle" && states.size() > 1) continue;
            EXPECT_EQ(why, "") << where << ", state " << states[i].name;
        }
    }
    for (engine::SimpleAnimation* s : all<engine::SimpleAnimation>())
        EXPECT_EQ(Unseen(s->clip()), "") << PathOf(s->gameObject());
}

// The states the game plays by name.
TEST_P(AnimationContentTest, TheStatesTheCodePlaysByNameExist) {
    for (game::LockScript* lock : all<game::LockScript>()) {
        auto a = lock->GetComponent<engine::Animator>();
        ASSERT_TRUE(a) << PathOf(lock->gameObject()) << ": a badge shakes when tapped";
        EXPECT_TRUE(a->HasState(game::LockScript::kClickState)) << PathOf(lock->gameObject());
    }
    for (game::DogManager* dog : all<game::DogManager>()) {
        ASSERT_TRUE(dog->gun);
        auto a = dog->gun->GetComponent<engine::Animator>();
        ASSERT_TRUE(a) << "the applicator works with its animator";
        EXPECT_TRUE(a->HasState("Gun Move"));
        EXPECT_EQ(Unseen(a->runtimeAnimatorController().Find("Gun Move")->clip), "");
    }
}

// Objects whose animator the code switches on (a tool ready to be picked, a
// button to tap, a spot to work on): each carries one.
struct Animated {
    const char* behaviour;
    std::vector<const char*> fields;
};
const Animated kSwitchedOn[] = {
    {"LionManager", {"gridBrush", "plierGrid", "pinGrid", "paste", "brush", "plier", "pilerTeeths", "pin", "greenDirt"}},
    {"PandaManager",
     {"gridBrush", "plierGrid", "pinGrid", "paste", "brush", "plier", "pin", "scanner", "injection", "greenDirt",
      "pimples", "pilerTeeths/*"}},
    {"MonkeyManager", {"greenDirt", "budGerms", "tool1", "bud", "okBtn", "washing"}},
    {"DogManager", {"plucker", "coldy", "gun"}},
    {"HippoManager", {"bandage", "dripStandColl"}},
    {"levelManager", {"phone", "mainGrid"}},
    {"BagPackManager", {"mainGrid", "mainGrid2", "animator"}},
    {"MainMenuManager", {"play"}},
    {"PlacementOfCans", {"Burner"}},
    {"MainSceneCowFeeding", {"Cow"}},
};

TEST_P(AnimationContentTest, WhatTheCodeSwitchesOnHasAnAnimatorThatMoves) {
    for (const Animated& want : kSwitchedOn) {
        const engine::TypeInfo* type = engine::TypeInfo::Find(want.behaviour);
        ASSERT_TRUE(type) << want.behaviour;
        for (GameObject* o : objects)
            for (auto& c : o->components()) {
                if (!c->type().IsA(*type)) continue;
                for (const char* field : want.fields) {
                    // Of a parent's children (a plier's jaws) only those with an animator move.
                    const bool children = std::string(field).ends_with("/*");
                    int animated = 0;
                    for (GameObject* target : Held(*c, field)) {
                        auto a = target->GetComponent<engine::Animator>();
                        if (!a) {
                            if (!children)
                                ADD_FAILURE() << want.behaviour << "." << field << " → " << PathOf(*target) << " has no animator";
                            continue;
                        }
                        ++animated;
                        ASSERT_FALSE(a->runtimeAnimatorController().states.empty()) << PathOf(*target);
                        EXPECT_EQ(Unseen(a->runtimeAnimatorController().states.front().clip), "")
                            << want.behaviour << "." << field << " → " << PathOf(*target);
                    }
                    if (children) {
                        EXPECT_GT(animated, 0) << want.behaviour << "." << field;
                    }
                }
            }
    }
}

// Every hint the code shows and hides bobs or pulses while it is shown; one
// that points (an arrow, a hand) does both, so that it reads as "here, touch".
struct Hint {
    const char* behaviour;
    const char* field;
    bool points;
};
const Hint kHints[] = {
    {"BagPackManager", "indicator", true}, {"ReportManager", "indictor", true},
    {"LionManager", "indicator", true},    {"LionManager", "upperIndi", true},
    {"LionManager", "indiMouth", true},    {"PandaManager", "indicator", true},
    {"PandaManager", "upperIndi", true},   {"PandaManager", "indiMouth", true},
    {"PandaManager", "arrowIndi", true},   {"MonkeyManager", "indicator", true},
    {"HippoManager", "indicator", true},   {"DogManager", "indicator", true},
    {"DogManager", "gunIndi", false},      {"DogManager", "circles", false},
    {"GermsManager", "weldingImages", false}, {"PlacementOfCans", "Ind", false},
    {"DailyRewardView", "dayGlows", false},
};

TEST_P(AnimationContentTest, EveryHintBobsOrPulsesAndAPointerDoesBoth) {
    for (const Hint& h : kHints) {
        const engine::TypeInfo* type = engine::TypeInfo::Find(h.behaviour);
        ASSERT_TRUE(type) << h.behaviour;
        for (GameObject* o : objects)
            for (auto& c : o->components()) {
                if (!c->type().IsA(*type)) continue;
                for (GameObject* hint : Held(*c, h.field)) {
                    const std::string where = std::string(h.behaviour) + "." + h.field + " → " + PathOf(*hint);
                    bool pulses = false, bobs = false;
                    for (const AnimationClip& clip : Playing(*hint)) {
                        if (!Unseen(clip).empty()) continue;
                        pulses = pulses || (clip.kind == ClipKind::Pulse && clip.effectiveAmplitude() >= 0.08f);
                        bobs = bobs || (clip.kind == ClipKind::Bob && clip.effectiveAmplitude() >= 0.1f);
                    }
                    EXPECT_TRUE(pulses || bobs) << where << " stands still";
                    if (h.points) {
                        EXPECT_TRUE(pulses && bobs) << where << " points: it should bob and pulse";
                    }
                }
            }
    }
}

// A burst says "well done": short, bright, big enough to see on the phone
// and spreading no further than the screen. A steady effect (foam, spray,
// drops) is short-lived and coloured too.
TEST_P(AnimationContentTest, EveryParticleEffectLooksLikeOne) {
    for (engine::ParticleSystem* ps : all<engine::ParticleSystem>()) {
        const std::string where = PathOf(ps->gameObject());
        EXPECT_GT(ps->startLifetime, 0.2f) << where;
        EXPECT_LE(ps->startLifetime, 3.0f) << where;
        EXPECT_GE(ps->startSize, 0.12f) << where << " (the screen is 10 units high)";
        EXPECT_LE(ps->startSize, 0.8f) << where;
        const float colour = std::max(Saturation(ps->startColor), ps->randomBetweenColors ? Saturation(ps->startColor2) : 0.0f);
        if (ps->loop) {
            EXPECT_TRUE(ps->rate > 0 || ps->burst > 0) << where << " never emits";
            EXPECT_GE(colour, 0.15f) << where << " is white";
            continue;
        }
        EXPECT_GE(ps->burst, 12) << where << ": a burst";
        EXPECT_LE(ps->duration, 2.0f) << where;
        EXPECT_GE(colour, 0.4f) << where << " is pale";
        // Every particle flies at the same speed: thrown from a single point
        // they draw a thin ring, from a disc they fill the burst.
        EXPECT_TRUE(ps->shape == engine::EmitterShape::Circle && ps->radius >= 0.3f) << where << " bursts as a ring";
        const float reach = ps->startSpeed * ps->startLifetime;
        EXPECT_GE(reach, 1.5f) << where << " stays a dot";
        EXPECT_LE(reach, 10.0f) << where << " leaves the screen";
        EXPECT_EQ(ps->sortingLayerName, "Effects") << where << " is drawn over what it celebrates";
    }
}

// Every particle system a behaviour plays is wired up in the scene.
TEST_P(AnimationContentTest, EveryParticleFieldIsSet) {
    for (GameObject* o : objects)
        for (auto& c : o->components())
            c->type().ForEachField([&](const engine::FieldInfo& f) {
                if (f.type->kind != engine::FieldKind::Ref || !f.type->refType) return;
                if (f.type->refType() != &engine::ParticleSystem::StaticType()) return;
                auto& r = *static_cast<engine::RefBase*>(f.address(*c));
                EXPECT_TRUE(r) << PathOf(*o) << ": " << c->type().name << "." << f.name << " is not set";
            });
}

INSTANTIATE_TEST_SUITE_P(Scenes, AnimationContentTest, ::testing::ValuesIn(SceneFiles()),
                         [](const auto& info) { return info.param; });

}  // namespace
