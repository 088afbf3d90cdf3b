/*
 * Start looks up the two controllers, and a contact with an object tagged as a car then puts the
 * drive in its failed state. The crash flags set here are polled by CarController and
 * M1GameController in their own updates, while the sounds, slider, road and pop-ups are switched
 * directly.
 */
#include "game/drive/Collision.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collision2D.h"
#include "engine/ui/Slider.h"
#include "game/drive/CarController.h"
#include "game/drive/M1GameController.h"
#include "game/drive/M1PlayerController.h"
#include "game/drive/ScrollBackGround.h"
#include "game/frame/AudioManager.h"

namespace game {

TV_REGISTER(Collision)

void Collision::Reflect(engine::TypeBuilder<Collision>& t) {
    t.Field("plane", &Collision::plane)
        .Field("vechicle", &Collision::vechicle)
        .Field("Restart", &Collision::Restart)
        .Field("effect", &Collision::effect)
        .Field("effect1", &Collision::effect1)
        .Field("Cars", &Collision::Cars)
        .Field("mainScript", &Collision::mainScript)
        .Field("mainHanlder", &Collision::mainHanlder);
}

void Collision::Start() {
    // The reference set through Reflect is replaced when the search finds an object, and kept
    // otherwise.
    if (auto* p = engine::FindObjectOfType<M1PlayerController>()) mainScript = p;
    if (auto* c = engine::FindObjectOfType<M1GameController>()) mainHanlder = c;
}

void Collision::OnCollisionEnter2D(engine::Collision2D& collision) {
    if (!collision.gameObject || !collision.gameObject->CompareTag(kCarTag)) return;
    if (auto own = GetComponent<engine::AudioSource>()) own->SetEnabled(true);
    if (auto driving = vechicle->GetComponent<engine::AudioSource>()) driving->SetEnabled(false);
    effect->SetActive(true);
    effect1->SetActive(true);
    // Two separate flags: this one stops the wheels of the traffic cars, the next one stops the
    // wheels M1GameController turns and makes its Survival return without paying.
    CarController::Crash = true;
    M1GameController::Crash = true;
    if (AudioManager::instance) {
        AudioManager::instance->Play("Crash");
        AudioManager::instance->Stop("Siren");
    }
    if (mainScript && mainScript->slider) mainScript->slider->interactable = false;
    mainHanlder->timerPop->SetActive(false);
    if (auto road = plane->GetComponent<ScrollBackGround>()) road->scrollSpeed = 0;
    mainHanlder->levelFailPOp->SetActive(true);
    mainHanlder->setBtn->SetActive(false);
    // The clock coroutine is not stopped here; isFinish keeps it from calling stopTimer, and so
    // from showing the completion pop-up, when it reaches 0:00.
    mainHanlder->isFinish = true;
    for (const auto& car : Cars)
        if (auto c = car->GetComponent<CarController>()) c->CanMove = false;
}

}  // namespace game
