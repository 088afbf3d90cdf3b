#pragma once
// Scene 12, the dog's germ-removing game: the child holds the spray over the
// germ spots on the patient until each has faded away, while a bar fills.
// The manager drags the spray itself (ToolDrag); the tool sprays only while
// its object is named "Gun". weldingPoints and weldingImages are parallel:
// entry i of one belongs to entry i of the other and both lose it together.
// The game is won in a held frame that finds no spot left, never by the bar.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "game/treatments/ToolDrag.h"

namespace game {

class GermsManager : public engine::Behaviour, public ToolDrag::Client {
    TV_CLASS(GermsManager, engine::Behaviour)
public:
    static constexpr int kCoins = 100;
    static constexpr float kSlideSeconds = 1.0f;
    static constexpr engine::Vector3 kToolHome{4.48f, -3.36f, 0};
    static constexpr float kFadeStep = 0.05f;
    static constexpr float kFillStep = 0.0075f;
    static constexpr float kNextDelay = 5.0f;
    static constexpr int kLoadingScene = 1;
    static constexpr int kReportCheck = 6;

    engine::Ref<engine::GameObject> welder;
    engine::Ref<engine::GameObject> welderColl;
    engine::Ref<engine::GameObject> weldingArea;
    engine::List<engine::Ref<engine::GameObject>> weldingPoints;
    engine::List<engine::Ref<engine::GameObject>> weldingImages;
    engine::Ref<engine::ParticleSystem> fire;
    engine::Ref<engine::ParticleSystem> par2;
    engine::Ref<engine::GameObject> progressBar;
    engine::Ref<engine::GameObject> filling;
    engine::Ref<engine::GameObject> nextBtn;
    engine::Ref<engine::GameObject> setBtn;

    engine::Ref<engine::GameObject> DragObject;
    engine::Vector3 my_pos;
    engine::Vector3 location;
    int randomPoints = 0;

    void Start() override;
    void Update() override;
    void NextBtn();
    void NextButtonPressed();

    void OnToolPicked(int index) override;
    void OnToolHeld() override;
    void OnToolReleased() override;

    static void Reflect(engine::TypeBuilder<GermsManager>& t);

private:
    void spray();
    void won();
    void stopSpray();

    // The debug line goes once per press of the spray, not every held frame.
    bool insideLogged_ = false;
};

}  // namespace game
