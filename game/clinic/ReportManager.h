#pragma once
// Scene 6: the chosen patient walks into the clinic, then the report button
// lights up; pressing it opens the carousel of reports (MiniGameSelection).
// The button's collider is the step's gate: disabled until the patient has
// arrived, disabled again while the carousel is open.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"

namespace game {

class MiniGameSelection;

class ReportManager : public engine::Behaviour {
    TV_CLASS(ReportManager, engine::Behaviour)
public:
    static constexpr float kButtonDelay = 4.5f;
    static constexpr float kWalkSeconds = 1.0f;
    static constexpr float kColliderDelay = 1.5f;
    // The elephant (2) and the dog (4) stand lower, inside the door; the
    // others stop at the window.
    static constexpr engine::Vector3 kInsideTarget{-2.52f, -1.6f, 0};
    static constexpr engine::Vector3 kOutsideTarget{-2.52f, 1.0f, 0};

    // The patients, by patient index (SelectionManager::selectedAnimal).
    engine::List<engine::Ref<engine::GameObject>> Animals;
    engine::Ref<engine::GameObject> reportBtn;  // with a 2D collider that starts disabled
    engine::Ref<engine::GameObject> selectionPop;
    engine::Ref<engine::GameObject> indictor;
    engine::Ref<MiniGameSelection> mainScript;  // found when the scene starts

    void Start() override;
    void ReportBtnDelay();
    void ColliderDelay();
    void ReportButtonPressed();

    // Turns the report button's collider on or off (the carousel re-enables it when it closes).
    void SetReportButtonCollider(bool on);

    static void Reflect(engine::TypeBuilder<ReportManager>& t);
};

}  // namespace game
