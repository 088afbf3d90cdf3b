#pragma once
// What the treatment scenes' tests share: build tables for a patient's scene,
// where an object stands, whether its collider or animator is on, and a
// finger pressed, moved and lifted at world points through the main camera.
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace treattest {

// Scenes 0..index, empty but for the main menu, loading and the patient's.
inline std::vector<engine::SceneEntry> PatientTable(int index, const std::string& name) {
    std::vector<engine::SceneEntry> table;
    for (int i = 0; i <= index; ++i) table.push_back({i, "Scene" + std::to_string(i)});
    table[0].name = "MainMenu";
    table[1].name = "Loading";
    table[index].name = name;
    return table;
}

// The clinic's first `count` scenes under their own names.
inline std::vector<engine::SceneEntry> ClinicTable(int count) {
    static const char* const names[] = {"MainMenu",         "Loading",       "SelectionScene", "BagPack",
                                        "Drive",            "AmbulanceCutScene", "ReportCheck", "ClinicDecoration",
                                        "LionTreatment",    "LensSelection", "PandaTreatment", "MonkeyTreatment",
                                        "GermsRemoving",    "ElephantTreatment"};
    std::vector<engine::SceneEntry> table;
    for (int i = 0; i < count; ++i) table.push_back({i, names[i]});
    return table;
}

class TreatmentTest : public frametest::FrameTest {
protected:
    using GameObject = engine::GameObject;
    using Vector3 = engine::Vector3;
    template <class T>
    using Ref = engine::Ref<T>;

    static Vector3 at(const Ref<GameObject>& go) { return go->transform().position(); }
    static bool near(Vector3 a, Vector3 b, float eps = 1e-3f) {
        return std::abs(a.x - b.x) < eps && std::abs(a.y - b.y) < eps;
    }
    static bool colliderOn(const Ref<GameObject>& go) {
        auto c = go->GetComponent<engine::Collider2D>();
        return c && c->enabled();
    }
    static bool animatorOn(const Ref<GameObject>& go) {
        auto a = go->GetComponent<engine::Animator>();
        return a && a->enabled();
    }
    static engine::Vector2 screen(Vector3 world) {
        Vector3 s = engine::Camera::WorldToScreen(world);
        return {s.x, s.y};
    }
    void Press(Vector3 world) {
        engine::Input::InjectPointerDown(screen(world));
        Frames(1);
    }
    void MoveTo(Vector3 world, int frames = 1) {
        engine::Input::InjectPointerMove(screen(world));
        Frames(frames);
    }
    void Release(Vector3 world) {
        engine::Input::InjectPointerUp(screen(world));
        Frames(1);
    }
};

}  // namespace treattest
