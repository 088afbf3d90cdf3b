#pragma once
// Scene 15: the dog's hurt paw. The child pulls five splinters with the
// plucker, taps the paw to zoom in, cools the swelling with the cold pack and
// treats the cut with the applicator; then coins, and Next leads to the germ
// game (12). The manager drags the three tools itself; a step is opened or
// closed by enabling or disabling a tool's collider.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"
#include "game/treatments/ToolDrag.h"

namespace game {

class DogManager : public engine::Behaviour, public ToolDrag::Client {
    TV_CLASS(DogManager, engine::Behaviour)
public:
    static constexpr int kLoadingScene = 1;
    static constexpr int kGermsScene = 12;
    static constexpr int kSplintersToPull = 5;

    engine::Ref<engine::GameObject> plucker;      // "Plucker": child 0 closed, child 1 open
    engine::Ref<engine::GameObject> pluckerColl;  // the plucker's tip
    engine::List<engine::Ref<engine::GameObject>> splinters;
    engine::List<engine::Ref<engine::GameObject>> pimples;  // same order as splinters
    engine::List<engine::Ref<engine::GameObject>> circles;  // same order as splinters
    int splinterCount = 0;
    int splinterCounter = 0;
    engine::Ref<engine::GameObject> indicator;
    engine::Ref<engine::GameObject> handCollider;
    engine::Ref<engine::GameObject> panel;
    engine::Ref<engine::GameObject> mainScene;
    engine::Ref<engine::GameObject> zoomView;
    engine::Ref<engine::GameObject> tray;
    engine::Ref<engine::GameObject> coldy;  // "Coldy"
    engine::Ref<engine::GameObject> coldyColl;
    engine::Ref<engine::GameObject> swellTip;
    engine::Ref<engine::GameObject> gun;  // "Gun"
    engine::Ref<engine::GameObject> gunColl;
    engine::Ref<engine::GameObject> cut;
    engine::Ref<engine::GameObject> gunIndi;
    engine::Ref<engine::GameObject> nextBtn;
    engine::Ref<engine::GameObject> setBtn;
    engine::Ref<engine::ParticleSystem> par2;
    engine::Ref<engine::GameObject> par3;
    engine::Vector3 location{};
    engine::Vector3 my_pos{};
    engine::Ref<engine::GameObject> DragObject;

    void Start() override;
    void Update() override;

    void HandPressed();
    void NextBtnPressed();
    void DelayRotation();
    void PluckerDelay();
    void DelaySplinter();
    void ZoomView();
    void TrayComes();
    void NextBtn();

    // ToolDrag::Client
    void OnToolPicked(int index) override;
    void OnToolHeld() override;
    void OnToolReleased() override;

    static void Reflect(engine::TypeBuilder<DogManager>& t);

private:
    void PluckerStep();
    void ColdyStep();
    void GunStep();
    void SplinterOut();
    void ShowCircles(bool on);
    static void SetCollider(const engine::Ref<engine::GameObject>& go, bool on);
    static void SetAnimator(const engine::Ref<engine::GameObject>& go, bool on);
    static bool Overlap(const engine::Ref<engine::GameObject>& a, const engine::Ref<engine::GameObject>& b);
    static void Play(const std::string& sound);
};

}  // namespace game
