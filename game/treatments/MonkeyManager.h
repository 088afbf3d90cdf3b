#pragma once
// Scene 11: the monkey's infected ear. After a look at the patient and a
// short panel, the view zooms into the ear and three tools come in one after
// the other: tool1 sucks out the green dirt, a cotton bud (its head picked in
// a pop-up) wipes the germs, and the washer rinses the last patch. The
// manager drags the tools itself every frame (ToolDrag); each step is closed
// for good by hiding its tool and disabling its collider, so a step can't be
// repeated and the coins are awarded once.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "game/treatments/ToolDrag.h"

namespace game {

class MonkeyManager : public engine::Behaviour, public ToolDrag::Client {
    TV_CLASS(MonkeyManager, engine::Behaviour)
public:
    static constexpr float kZoomDelay = 1.5f;
    static constexpr float kPanelSeconds = 3.0f;
    static constexpr float kMoveSeconds = 1.0f;
    static constexpr float kBudsDelay = 1.0f;
    static constexpr float kNextDelay = 5.0f;
    static constexpr int kReportCheck = 6;
    static constexpr int kLoadingScene = 1;

    static constexpr engine::Vector3 kStandIn{-4.8f, 2.28f, 0};
    static constexpr engine::Vector3 kTool1In{5.39f, 2.63f, 0};
    static constexpr engine::Vector3 kWashingIn{4.65f, 3.24f, 0};
    static constexpr engine::Vector3 kToolOut{14.33f, 2.89f, 0};
    // Where a chosen bud head goes, in its own parent's space: onto the bud's tip.
    static constexpr engine::Vector3 kBudHeadOnBud{-22.63f, -3.17f, 0};

    // Alpha lost per working frame, and the bar's gain per frame that didn't finish an item.
    static constexpr float kDirtStep = 0.005f;
    static constexpr float kDirtGain = 0.0025f;
    static constexpr float kGermStep = 0.02f;
    static constexpr float kGermGain = 0.0066f;
    static constexpr float kWashStep = 0.009f;
    static constexpr float kWashGain = 0.009f;

    engine::Ref<engine::GameObject> mainScene;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> zoom;
    engine::Ref<engine::GameObject> stand;
    engine::Ref<engine::GameObject> light;
    engine::Ref<engine::GameObject> EarArea;

    engine::Ref<engine::GameObject> tool1;
    engine::Ref<engine::GameObject> tool1Coll;
    engine::List<engine::Ref<engine::GameObject>> greenDirt;
    engine::Ref<engine::ParticleSystem> fire;
    engine::Ref<engine::GameObject> progressBar;
    engine::Ref<engine::GameObject> filling;

    engine::Ref<engine::GameObject> earTap;
    engine::Ref<engine::GameObject> indicator;
    engine::Ref<engine::GameObject> budPopUp;
    engine::List<engine::Ref<engine::GameObject>> budsTick;
    engine::Ref<engine::GameObject> okBtn;
    engine::List<engine::Ref<engine::GameObject>> buds;
    int budPas = 0;

    engine::Ref<engine::GameObject> bud;
    engine::Ref<engine::GameObject> budColl;
    engine::List<engine::Ref<engine::GameObject>> budGerms;
    engine::Ref<engine::ParticleSystem> budParticle;
    engine::Ref<engine::GameObject> budProgressBar;
    engine::Ref<engine::GameObject> budFilling;

    engine::Ref<engine::GameObject> washing;
    engine::Ref<engine::GameObject> washingColl;
    engine::Ref<engine::GameObject> washingGerm;
    engine::Ref<engine::ParticleSystem> washParticle;
    engine::Ref<engine::GameObject> washingProgressBar;
    engine::Ref<engine::GameObject> washingFilling;

    engine::Ref<engine::ParticleSystem> par1;
    engine::Ref<engine::ParticleSystem> par2;
    engine::Ref<engine::GameObject> par3;
    engine::Ref<engine::GameObject> nextBtn;
    engine::Ref<engine::GameObject> setBtn;

    engine::Ref<engine::GameObject> DragObject;
    engine::Vector3 my_pos{};
    engine::Vector3 location{};
    int randomPoints = 0;
    int randomBuds = 0;

    void Start() override;
    void Update() override;

    void ZoomView();
    void OpenZoomView();
    void EarPressed();
    void BudsSelection(int index);
    void OkPressed();
    void budsDelay();
    void NextBtn();
    void NextButtonPressed();

    // ToolDrag::Client
    void OnToolPicked(int index) override;
    void OnToolHeld() override;
    void OnToolReleased() override;

    static void Reflect(engine::TypeBuilder<MonkeyManager>& t);

private:
    void holdTool1();
    void holdBud();
    void holdWashing();
    void endTool1();
    void endBud();
    void endWashing();
    // Puts the held tool home, closes it for good and lets go of it.
    void retireHeldTool();
    // The tools' debug lines are written once per press: the tip touches
    // every frame, and a line a frame buried the log.
    void sayOncePerPress(bool& said, const char* line);
    bool saidInside_ = false;
    bool saidEarSound_ = false;
};

}  // namespace game
