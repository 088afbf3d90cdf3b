/*
 * Takes the tap that ends this floor: it quiets the twin roller, pans the main camera and then
 * loads the next scene through Leave.
 */
#include "game/farm/MoveRoller2.h"

#include "engine/core/SceneManager.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/tween/DOTween.h"
#include "game/frame/ScaleBtnEffect.h"

namespace game {

TV_REGISTER(MoveRoller2)

void MoveRoller2::Reflect(engine::TypeBuilder<MoveRoller2>& t) {
    t.Field("EndPos", &MoveRoller2::EndPos)
        .Field("screenfade", &MoveRoller2::screenfade)
        .Field("Otherroller", &MoveRoller2::Otherroller);
}

void MoveRoller2::OnMouseDown() {
    if (Otherroller) {
        if (auto pulse = Otherroller->GetComponent<ScaleBtnEffect>()) pulse->stopGlide();
        if (auto box = Otherroller->GetComponent<engine::BoxCollider2D>()) box->SetEnabled(false);
    }
    engine::Camera* cam = engine::Camera::main();
    // With no camera or no target there is nothing to pan, so the scene changes at once and the
    // tap still has its effect.
    if (!cam || !EndPos) return Leave();
    engine::Transform& c = cam->transform();
    engine::Vector3 l = c.localPosition();
    // The load waits for the 1.5 second pan to finish.
    engine::DOMove(c, {l.x, EndPos->position().y, l.z}, kPanSeconds).OnComplete([this] { Leave(); });
}

void MoveRoller2::Leave() {
    if (screenfade) screenfade->SetActive(true);
    engine::SceneManager::LoadScene(kBottling);
}

}  // namespace game
