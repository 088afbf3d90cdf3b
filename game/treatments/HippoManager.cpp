#include "game/treatments/HippoManager.h"

#include "engine/core/SceneManager.h"
#include "engine/tween/DOTween.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/treatments/CollisionHippo.h"
#include "game/treatments/SceneOps.h"

namespace game {

TV_REGISTER(HippoManager)

void HippoManager::Reflect(engine::TypeBuilder<HippoManager>& t) {
    using H = HippoManager;
    t.Field("tray", &H::tray)
        .Field("indicator", &H::indicator)
        .Field("dripStand", &H::dripStand)
        .Field("dripStandColl", &H::dripStandColl)
        .Field("dripCOll", &H::dripCOll)
        .Field("bandage", &H::bandage)
        .Field("dripLiquid", &H::dripLiquid)
        .Field("Scanner", &H::Scanner)
        .Field("puzzleMiniGame", &H::puzzleMiniGame)
        .Field("tears", &H::tears)
        .Field("dressingTray", &H::dressingTray)
        .Field("dressingColl", &H::dressingColl)
        .Field("leftFoot", &H::leftFoot)
        .Field("sadFace", &H::sadFace)
        .Field("smileFace", &H::smileFace)
        .Field("setBtn", &H::setBtn)
        .Field("nextBtn", &H::nextBtn)
        .Field("par1", &H::par1)
        .Field("par2", &H::par2)
        .Field("par3", &H::par3)
        .Handler("DelayTray", &H::DelayTray)
        .Handler("NextBtnPressed", &H::NextBtnPressed);
}

void HippoManager::Start() {
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                "Hippo Scene Started ");
    // The hippo never sets a reward of its own; without this the wallet would
    // be handed whatever coinAmount was left over (0 after any paid level).
    GameManager::coinAmount = GameManager::patientReward;
    // The count outlives the scene and the dressing adds one after the puzzle
    // has cleared it, so a second visit would end the puzzle a bone early.
    CollisionHippo::completedTask = 0;
    Invoke("DelayTray", kTrayDelay);
}

void HippoManager::DelayTray() { ops::slideIn(tray, kTrayIn, kTrayMove); }

void HippoManager::NextBtnPressed() {
    if (SettingHandler::isDrag) return;
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                "Hippo Scene Completed ");
    LoadingScene::sceneInd = kReportCheck;
    engine::SceneManager::LoadScene(kLoadingScene);
    ops::play("Next");
}

}  // namespace game
