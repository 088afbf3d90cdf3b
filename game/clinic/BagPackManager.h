#pragma once
// Scene 3: in the clinic as the child furnished it, the child picks a variant
// of each of ten doctor's tools over two grids with the pick-and-confirm grid;
// the confirmed tools gather in the tray. Then the closed bag slides in, a tap
// opens it and every tool becomes draggable (Drag_Items); the bag's drop zone
// (CollisionHandler) finishes the scene and shows Next, which stores
// "DecorationHandle" = 1 and leads on to the ambulance cut-scene.
//
// The bag's drop zone and the draggable tools use indicator, box, Openbox,
// next, setBtn, videoBtn, par2 and par3 of this behaviour.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"
#include "game/clinic/PickGrid.h"

namespace game {

class BagPackManager : public engine::Behaviour {
    TV_CLASS(BagPackManager, engine::Behaviour)

    static constexpr int kToolsPerGrid = 5;
    static constexpr int kReward = 250;
    static constexpr engine::Vector3 kGridRest{-5.86f, 0.0f, 0.0f};
    static constexpr float kFirstGridSeconds = 5.0f;
    static constexpr engine::Vector3 kBagIn{-5.36f, -0.88f, 0.0f};
    static constexpr const char* kDecorationKey = "DecorationHandle";

    // The variant last chosen for each tool; kept for the life of the process.
    static inline int registerPass = 0;
    static inline int bandagesPass = 0;
    static inline int RolePass = 0;
    static inline int StethoScopePass = 0;
    static inline int MaskPass = 0;
    static inline int ThermometerPass = 0;
    static inline int DropBottlePass = 0;
    static inline int MachinePass = 0;
    static inline int BottlePass = 0;
    static inline int MagnifierPass = 0;

    // The clinic, in the clinic decoration's variant order; all hidden at first.
    engine::List<engine::Ref<engine::GameObject>> floors, BG, Chair, Table;
    engine::List<engine::Ref<engine::GameObject>> mainGrid, mainGrid2;  // tool buttons
    engine::Ref<engine::GameObject> leftGrid, leftGrid2;
    engine::List<engine::Ref<engine::GameObject>> selectedObj, selectedObj2;  // variant panels
    // Each tool's variants as they show in the tray.
    engine::List<engine::Ref<engine::GameObject>> register_, Bandages, Role, StethoScope, Mask, Thermometer, DropBottle,
        Machine, Bottle, Magnifier;
    // Each tool's variant buttons.
    engine::List<engine::Ref<engine::GameObject>> registerMain, BandagesMain, RoleMain, StethoScopeMain, MaskMain,
        ThermometerMain, DropBottleMain, MachineMain, BottleMain, MagnifierMain;
    engine::Ref<engine::GameObject> tickRegister, tickBandage, tickRole, tickStethoScope, tickMask, tickThermometer,
        tickDropBottle, tickMachine, tickBottle, tickMagnifier;
    engine::Ref<engine::GameObject> objectToDrag;  // the tray
    engine::Ref<engine::GameObject> box;           // the closed bag (collider)
    engine::Ref<engine::GameObject> Openbox;
    engine::Ref<engine::GameObject> objectToDragColl;  // the bag's drop zone (CollisionHandler)
    engine::Ref<engine::GameObject> indicator;         // the hint at the bag
    engine::Ref<engine::GameObject> animator;          // its Animator's states go to every tool
    engine::Ref<engine::GameObject> next, setBtn, videoBtn;
    engine::Ref<engine::ParticleSystem> par1, par2;
    engine::Ref<engine::GameObject> par3;

    void Start() override;

    void RegisterPressed();
    void BandagePressed();
    void RollPressed();
    void StethoscopePressed();
    void MaskPressed();
    void ThermometerPressed();
    void DropBottlePressed();
    void MachinePressed();
    void BOttlePressed();
    void MagnifierPressed();
    void RegisterSubPressed(int index);
    void BandageSubPressed(int index);
    void RoleSubPressed(int index);
    void StethoScopeSubPressed(int index);
    void MaskSubPressed(int index);
    void ThermometerSubPressed(int index);
    void DropBottleSubPressed(int index);
    void MachineSubPressed(int index);
    void BOttleSubPressed(int index);
    void MagnifierSubPressed(int index);
    void RegisterTicked();
    void BandageTicked();
    void RoleTicked();
    void StethoScopeTicked();
    void MaskTicked();
    void ThermometerTicked();
    void DropBottleTicked();
    void MachineTicked();
    void BottleTicked();
    void MagnifierTicked();

    void BoxPressed();
    void NextBtnPressed();

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<BagPackManager>& t);

private:
    // Tools are numbered 0 to 9: grid 1 holds 0 to 4, grid 2 holds 5 to 9.
    PickGrid::Category category(int tool);
    PickGrid::Celebration celebration(int tool);
    void pressed(int tool);
    void variantPressed(int tool, int variant);
    void ticked(int tool);
    void afterPanelLeft(int tool);
    void bagArrives();
};

}  // namespace game
