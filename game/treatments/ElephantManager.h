#pragma once
// Scene 13: the elephant's sore eyes, in five steps, each with its own tray
// that slides in and out: wipe two tears with the cotton, drop medicine into
// both eyes, press the stick on four pimples, then place two cotton buds and
// two bandages (Drag_Elephant items on CollisionElephant zones). The healed
// eyes show, the head shakes, the coins come and Next leads on to the lens
// selection (scene 9) through the loading scene.
//
// The manager drags the cotton, the dropper and the stick itself (ToolDrag:
// one of press, hold or release per frame, the tool centred on the finger,
// the step test before the tool follows). Steps open and close by enabling
// the tools' colliders: a tool with its collider off can't be picked.
#include <functional>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/render/ParticleSystem.h"
#include "game/treatments/ToolDrag.h"

namespace game {

class ElephantManager : public engine::Behaviour, public ToolDrag::Client {
    TV_CLASS(ElephantManager, engine::Behaviour)

    static constexpr engine::Vector3 kTrayIn{4.71f, -3.2f, 0.0f};
    static constexpr engine::Vector3 kTrayOut{14.79f, -3.2f, 0.0f};
    static constexpr float kTrayMove = 1.0f;
    static constexpr float kFirstTray = 3.5f;
    static constexpr int kTears = 2;
    static constexpr float kWipeAlpha = 0.005f;
    static constexpr float kWipeFill = 0.0025f;
    static constexpr int kDrops = 2;
    static constexpr engine::Vector3 kRightDropAt{-4.52f, 8.94f, 0.0f};
    static constexpr engine::Vector3 kLeftDropAt{-6.98f, 8.94f, 0.0f};
    static constexpr float kDropperMove = 1.0f;
    static constexpr float kRightDrops = 2.0f;
    static constexpr float kLeftDrops = 5.0f;
    static constexpr float kDropsSettle = 3.0f;
    static constexpr float kDropperRest = 2.0f;
    static constexpr float kPimpleTrayDelay = 4.0f;
    static constexpr int kPimples = 4;
    static constexpr float kPimpleFade = 4.0f;
    static constexpr const char* kRightDrop = "right drop coll";
    static constexpr const char* kLeftDrop = "left drop coll";

    engine::Ref<engine::GameObject> face;
    engine::Ref<engine::GameObject> tray, newTray, cottonBudTray, bandageTray;
    engine::Ref<engine::GameObject> cotton, dropper, stick;
    engine::Ref<engine::GameObject> stickColl;
    engine::Ref<engine::GameObject> filling;  // its Image's fill shows the wiping
    engine::Ref<engine::GameObject> fillingBar;
    engine::Ref<engine::GameObject> blink;
    engine::List<engine::Ref<engine::GameObject>> tears;
    engine::List<engine::Ref<engine::GameObject>> dropperColl;  // eye targets left to drop into
    engine::List<engine::Ref<engine::GameObject>> pimples;      // pimples left to treat
    engine::Ref<engine::ParticleSystem> drop;
    engine::Ref<engine::ParticleSystem> par1, par2;
    engine::Ref<engine::GameObject> par3;
    engine::List<engine::Ref<engine::GameObject>> cottonBud;
    engine::List<engine::Ref<engine::GameObject>> pinks;
    engine::List<engine::Ref<engine::GameObject>> whitebase;
    engine::SpriteRef eye;
    engine::List<engine::Ref<engine::GameObject>> bandages;
    engine::Ref<engine::GameObject> nextBtn, setBtn;

    engine::Vector3 location{0, 0, 0};
    engine::Vector3 my_pos{0, 0, 0};
    engine::Ref<engine::GameObject> DragObject;
    int cottonCount = 0;
    int dropCount = 0;
    int dropCounter = 0;
    int pimpleCount = 0;
    int stickCounter = 0;

    void Start() override;
    void Update() override;

    void DelayStart();
    void DelayStopDrops();
    void DelayPosition();
    void DelayCollider();
    void PimpleDelay();
    void NextBtnPressed();

    // Moves a tray to the stage ("in") or off it to the right ("out").
    static void MoveTray(const engine::Ref<engine::GameObject>& tray, bool in, std::function<void()> arrived = {});

    static void Reflect(engine::TypeBuilder<ElephantManager>& t);

    // ToolDrag::Client
    void OnToolPicked(int index) override;
    void OnToolHeld() override;
    void OnToolReleased() override;

private:
    void wipeTears();
    void dropIntoEyes();
    void treatPimples();
    void setDropperLayer(const char* layer);
    void pimpleTreated(engine::Ref<engine::GameObject> pimple);
};

}  // namespace game
