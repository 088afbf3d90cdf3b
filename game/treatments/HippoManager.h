#pragma once
// Scene 14, the hippo's cracked left foot: drip, bandage at the drip, the
// drip running empty, the stand sent away, the scan, a five-bone puzzle and
// the dressing; then the foot wiggles, the hippo smiles, the coins are paid
// and Next leads back to the report check.
//
// This behaviour only holds the scene's references, brings the first tray in
// and leaves the scene. The steps themselves run in the drop zones
// (CollisionHippo) and the draggable items (Drag_Hippo).
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "engine/core/Assets.h"

namespace game {

class HippoManager : public engine::Behaviour {
    TV_CLASS(HippoManager, engine::Behaviour)

    static constexpr float kTrayDelay = 4.5f;
    static constexpr engine::Vector3 kTrayIn{4.59f, -2.96f, 0.0f};
    static constexpr float kTrayMove = 1.0f;
    static constexpr int kReportCheck = 6;
    static constexpr int kLoadingScene = 1;

    engine::Ref<engine::GameObject> tray;           // the drip and the bandage item
    engine::Ref<engine::GameObject> indicator;      // shown while the drip or the bandage item is held
    engine::Ref<engine::GameObject> dripStand;
    engine::Ref<engine::GameObject> dripStandColl;  // tap target on the stand
    engine::Ref<engine::GameObject> dripCOll;       // drop zone of the bandage item
    engine::Ref<engine::GameObject> bandage;        // the bandage item
    engine::Ref<engine::GameObject> dripLiquid;
    engine::Ref<engine::GameObject> Scanner;
    engine::Ref<engine::GameObject> puzzleMiniGame;
    engine::List<engine::Ref<engine::GameObject>> tears;
    engine::Ref<engine::GameObject> dressingTray;
    engine::Ref<engine::GameObject> dressingColl;
    engine::Ref<engine::GameObject> leftFoot;
    engine::Ref<engine::GameObject> sadFace;
    engine::SpriteRef smileFace;
    engine::Ref<engine::GameObject> setBtn, nextBtn;
    engine::Ref<engine::ParticleSystem> par1, par2;
    engine::Ref<engine::GameObject> par3;

    void Start() override;

    void DelayTray();
    void NextBtnPressed();

    static void Reflect(engine::TypeBuilder<HippoManager>& t);
};

}  // namespace game
