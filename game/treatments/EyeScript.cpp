/*
 * Blinks through two handlers that schedule each other: OpenEyeLid hides the lid and queues
 * CloseEyeLid, which shows it and queues OpenEyeLid. Start sets the loop going; a further call to
 * either handler would queue another call beside it.
 */
#include "game/treatments/EyeScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace game {

TV_REGISTER(EyeScript)

void EyeScript::Reflect(engine::TypeBuilder<EyeScript>& t) {
    t.Field("minDelay", &EyeScript::minDelay)
        .Field("maxDelay", &EyeScript::maxDelay)
        .Field("IsSpriteRendererBased", &EyeScript::IsSpriteRendererBased)
        .Field("IsImageBased", &EyeScript::IsImageBased)
        .Handler("OpenEyeLid", &EyeScript::OpenEyeLid)
        .Handler("CloseEyeLid", &EyeScript::CloseEyeLid);
}

void EyeScript::Start() { OpenEyeLid(); }

void EyeScript::showLid(bool shown) {
    if (IsSpriteRendererBased) {
        if (auto sprite = gameObject().GetComponent<engine::SpriteRenderer>()) sprite->SetEnabled(shown);
    } else if (IsImageBased) {
        if (auto image = gameObject().GetComponent<engine::Image>()) image->SetEnabled(shown);
    }
}

void EyeScript::OpenEyeLid() {
    showLid(false);
    // A new wait is drawn for each blink. With the defaults of 2 and 4 plus 0.25 s closed, a cycle
    // lasts 2.25 to 4.25 s.
    Invoke("CloseEyeLid", engine::Random::Range(minDelay, maxDelay));
}

void EyeScript::CloseEyeLid() {
    showLid(true);
    Invoke("OpenEyeLid", kClosedSeconds);
}

}  // namespace game
