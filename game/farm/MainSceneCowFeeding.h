#pragma once
// The cow scene, on its main camera: the cow walks in and thinks of a food;
// once she has eaten all four foods the child milks her, sees the milk, and
// loads the cans onto the vehicle.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/schedule/Routine.h"
#include "engine/ui/Button.h"

namespace game {

class MainSceneCowFeeding : public engine::Behaviour {
    TV_CLASS(MainSceneCowFeeding, engine::Behaviour)
public:
    static constexpr float kWalkSeconds = 3.0f;
    static constexpr engine::Vector3 kCowSpot{0, 0, 0};
    // Milking and the milk pop-up are watched, not played: Next comes up
    // once the child has had time to see them.
    static constexpr float kNextDelay = 3.0f;
    static constexpr int kMenuScene = 0;

    // The stage: 0 walk-in, 1 feeding, 2 milking, 3 pop-up and loading.
    static inline int counter = 0;

    engine::Ref<engine::GameObject> CowFeeding, CowMilk, CowMilkPopUp, MilkCanLoading;
    engine::Ref<engine::GameObject> Cow;
    engine::Ref<engine::GameObject> MindGlow;  // first child: CustumSpriteAnimation
    engine::Ref<engine::GameObject> Next;
    // The foods, in this order: corn, leaves, wheat, carrot.
    engine::List<engine::Ref<engine::BoxCollider2D>> items;
    engine::Ref<engine::AudioSource> bell;
    engine::Ref<engine::GameObject> SoundOn, SoundOff, Home;
    engine::Ref<engine::Button> settingBtn;

    void Start() override;

    void OnClickNextScene();
    void MusicBtnClicked();
    void SettingBtnClicked();
    void OnClickHome();
    // Makes the food the bubble shows tappable.
    void ItemsBoxColliders(const std::string& name);

    // Restarts the thought bubble under MindGlow.
    static void StartBubble(const engine::Ref<engine::GameObject>& mindGlow);

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<MainSceneCowFeeding>& t);

private:
    engine::Routine ShowNextLater();
    void PulseCans();
};

}  // namespace game
