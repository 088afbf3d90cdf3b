#pragma once
// The report carousel inside the report check's pop-up: six icons turn
// together through six slots with Next and Back; the icon in the middle slot
// is the only one that can be tapped. The check compares the slot of icon 1
// with the chosen patient, so the scene data lays the icons out such that
// whenever icon 1 stands in slot k, patient k's report is in the middle and
// its button carries that patient's treatment scene index.
//
// The sixth position (icon 1 in slot 5) brings up the dental check-up, the
// teeth scene that serves any patient. It is the wrong report on the first
// visit, so every child turns the carousel to their own patient's report;
// once that patient's own treatment has been done (the report check comes
// back after every treatment), the check-up is right too and ends the visit
// with a trip back to patient selection.
#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/schedule/Routine.h"

namespace game {

class ReportManager;

class MiniGameSelection : public engine::Behaviour {
    TV_CLASS(MiniGameSelection, engine::Behaviour)
public:
    struct SlotLook {
        int siblingIndex;
        float scale;
        bool tappable;
    };
    // By slot; slot 2 is the middle: drawn on top, largest, the only one tappable.
    static constexpr std::array<SlotLook, 6> kSlotTable{{
        {1, 1.0f, false},
        {2, 1.2f, false},
        {5, 1.5f, true},
        {4, 1.2f, false},
        {3, 1.0f, false},
        {0, 1.0f, false},
    }};
    static constexpr int kMiddleSlot = 2;
    static constexpr int kCheckedIcon = 1;
    static constexpr float kTurnSeconds = 0.3f;
    static constexpr float kLeaveDelay = 1.0f;
    static constexpr float kPanelSeconds = 1.0f;
    static constexpr float kOpenScaleY = 0.8f;
    static constexpr int kLoadingScene = 1;
    static constexpr int kCheckUpSlot = 5;

    // The patient whose own treatment the report check last sent them to;
    // -1 when none (a new run, or after the check-up was taken).
    static inline int treatedPatient = -1;

    engine::List<engine::Ref<engine::Transform>> positions;  // the slots
    engine::List<engine::Ref<engine::GameObject>> gamesIcon; // one per slot, siblings under one parent
    engine::List<int> currentPos;                            // each icon's slot
    engine::Ref<engine::GameObject> cross, tick;
    engine::Ref<engine::GameObject> next, back;
    engine::Ref<ReportManager> mainScript;  // found when the panel starts

    void Start() override;

    void NextBackBtnClicked(bool status);
    void GameIconClicked(int index);
    void LoadSelectedGame(int gameNumber);
    engine::Routine DelayLoad(int index);
    void ClosePanel();
    void ActivatePanel();

    // The report in the middle is the chosen patient's own, or the check-up
    // after the patient's own treatment.
    static bool isRightReport(int slotOfCheckedIcon);

    // A new visit begins (the clinic decoration opens): no treatment of it yet.
    static void NewVisit() { treatedPatient = -1; }
    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<MiniGameSelection>& t);

private:
    // The slot table's sibling index, scale and tappability; an icon beyond
    // the table keeps its sibling index and scale and cannot be tapped.
    void applySibling(int icon);
    void applyLook(int icon);
    int turns_ = 0;  // Next/Back presses so far: an arrival counts only for the latest turn
};

}  // namespace game
