/*
 * Runs the bag packing scene as one tool picking sequence followed by a packing step. The scene's
 * tap handlers each carry a fixed tool number; category() turns that number into the objects and
 * choice index for the tool, and PickGrid does the opening, choosing and confirming with them. A
 * tick also moves the chosen variant under objectToDrag, and once the panel has left,
 * afterPanelLeft() brings out the next tool's button, the second grid or, after the last tool, the
 * bag. Opening the bag makes what was gathered under objectToDrag draggable, and the next button
 * leaves through the loading scene. The choice indices are static, so they outlive this object and
 * go back to 0 through the run state reset, not in Start().
 */
#include "game/clinic/BagPackManager.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/RunState.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/physics/Collider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/DOTween.h"
#include "game/clinic/Drag_Items.h"
#include "game/clinic/levelManager.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"

namespace game {

// Each choice index is registered by name here and cleared in ResetStatics(); a new tool needs an
// entry in both places, or its choice would carry over from one run to the next.
TV_REGISTER(BagPackManager)
TV_RUN_STATE(BagPackManager::ResetStatics)
TV_STATIC(BagPackManager, registerPass)
TV_STATIC(BagPackManager, bandagesPass)
TV_STATIC(BagPackManager, RolePass)
TV_STATIC(BagPackManager, StethoScopePass)
TV_STATIC(BagPackManager, MaskPass)
TV_STATIC(BagPackManager, ThermometerPass)
TV_STATIC(BagPackManager, DropBottlePass)
TV_STATIC(BagPackManager, MachinePass)
TV_STATIC(BagPackManager, BottlePass)
TV_STATIC(BagPackManager, MagnifierPass)

namespace {
// Scene numbers: the first is passed to LoadScene, the second is left in LoadingScene::sceneInd as
// the place to go afterwards.
constexpr int kLoadingScene = 1;
constexpr int kAmbulance = 5;
// Tool numbers run through both grids in one sequence, so kTools - 1 is the last tool of the
// second grid and the one that brings the bag.
constexpr int kTools = 2 * BagPackManager::kToolsPerGrid;
}  // namespace

// Zero is a valid choice, the first entry of a tool's variant list, not a mark for "nothing
// chosen". A tick that finds the index still at 0 moves entry 0 to the tray.
void BagPackManager::ResetStatics() {
    registerPass = bandagesPass = RolePass = StethoScopePass = MaskPass = 0;
    ThermometerPass = DropBottlePass = MachinePass = BottlePass = MagnifierPass = 0;
}

// The strings are the names that scene data uses, so their uneven spelling ("BOttlePressed" beside
// "BottleTicked") has to match that data exactly. Renaming a C++ member is harmless as long as its
// string stays.
void BagPackManager::Reflect(engine::TypeBuilder<BagPackManager>& t) {
    using B = BagPackManager;
    // The member behind "register" has a trailing underscore because register is a reserved word
    // in C++; the scene name does without it.
    t.Field("floors", &B::floors)
        .Field("BG", &B::BG)
        .Field("Chair", &B::Chair)
        .Field("Table", &B::Table)
        .Field("mainGrid", &B::mainGrid)
        .Field("mainGrid2", &B::mainGrid2)
        .Field("leftGrid", &B::leftGrid)
        .Field("leftGrid2", &B::leftGrid2)
        .Field("selectedObj", &B::selectedObj)
        .Field("selectedObj2", &B::selectedObj2)
        .Field("register", &B::register_)
        .Field("Bandages", &B::Bandages)
        .Field("Role", &B::Role)
        .Field("StethoScope", &B::StethoScope)
        .Field("Mask", &B::Mask)
        .Field("Thermometer", &B::Thermometer)
        .Field("DropBottle", &B::DropBottle)
        .Field("Machine", &B::Machine)
        .Field("Bottle", &B::Bottle)
        .Field("Magnifier", &B::Magnifier)
        .Field("registerMain", &B::registerMain)
        .Field("BandagesMain", &B::BandagesMain)
        .Field("RoleMain", &B::RoleMain)
        .Field("StethoScopeMain", &B::StethoScopeMain)
        .Field("MaskMain", &B::MaskMain)
        .Field("ThermometerMain", &B::ThermometerMain)
        .Field("DropBottleMain", &B::DropBottleMain)
        .Field("MachineMain", &B::MachineMain)
        .Field("BottleMain", &B::BottleMain)
        .Field("MagnifierMain", &B::MagnifierMain)
        .Field("tickRegister", &B::tickRegister)
        .Field("tickBandage", &B::tickBandage)
        .Field("tickRole", &B::tickRole)
        .Field("tickStethoScope", &B::tickStethoScope)
        .Field("tickMask", &B::tickMask)
        .Field("tickThermometer", &B::tickThermometer)
        .Field("tickDropBottle", &B::tickDropBottle)
        .Field("tickMachine", &B::tickMachine)
        .Field("tickBottle", &B::tickBottle)
        .Field("tickMagnifier", &B::tickMagnifier)
        .Field("objectToDrag", &B::objectToDrag)
        .Field("box", &B::box)
        .Field("Openbox", &B::Openbox)
        .Field("objectToDragColl", &B::objectToDragColl)
        .Field("indicator", &B::indicator)
        .Field("animator", &B::animator)
        .Field("next", &B::next)
        .Field("setBtn", &B::setBtn)
        .Field("videoBtn", &B::videoBtn)
        .Field("par1", &B::par1)
        .Field("par2", &B::par2)
        .Field("par3", &B::par3)
        .Handler("RegisterPressed", &B::RegisterPressed)
        .Handler("BandagePressed", &B::BandagePressed)
        .Handler("RollPressed", &B::RollPressed)
        .Handler("StethoscopePressed", &B::StethoscopePressed)
        .Handler("MaskPressed", &B::MaskPressed)
        .Handler("ThermometerPressed", &B::ThermometerPressed)
        .Handler("DropBottlePressed", &B::DropBottlePressed)
        .Handler("MachinePressed", &B::MachinePressed)
        .Handler("BOttlePressed", &B::BOttlePressed)
        .Handler("MagnifierPressed", &B::MagnifierPressed)
        .Handler("RegisterSubPressed", &B::RegisterSubPressed)
        .Handler("BandageSubPressed", &B::BandageSubPressed)
        .Handler("RoleSubPressed", &B::RoleSubPressed)
        .Handler("StethoScopeSubPressed", &B::StethoScopeSubPressed)
        .Handler("MaskSubPressed", &B::MaskSubPressed)
        .Handler("ThermometerSubPressed", &B::ThermometerSubPressed)
        .Handler("DropBottleSubPressed", &B::DropBottleSubPressed)
        .Handler("MachineSubPressed", &B::MachineSubPressed)
        .Handler("BOttleSubPressed", &B::BOttleSubPressed)
        .Handler("MagnifierSubPressed", &B::MagnifierSubPressed)
        .Handler("RegisterTicked", &B::RegisterTicked)
        .Handler("BandageTicked", &B::BandageTicked)
        .Handler("RoleTicked", &B::RoleTicked)
        .Handler("StethoScopeTicked", &B::StethoScopeTicked)
        .Handler("MaskTicked", &B::MaskTicked)
        .Handler("ThermometerTicked", &B::ThermometerTicked)
        .Handler("DropBottleTicked", &B::DropBottleTicked)
        .Handler("MachineTicked", &B::MachineTicked)
        .Handler("BottleTicked", &B::BottleTicked)
        .Handler("MagnifierTicked", &B::MagnifierTicked)
        .Handler("BoxPressed", &B::BoxPressed)
        .Handler("NextBtnPressed", &B::NextBtnPressed);
}

void BagPackManager::Start() {
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                "Bag Pack  Scene Started ");
    // An assignment, not an addition: whatever amount was there before is replaced by this scene's
    // reward.
    GameManager::coinAmount = kReward;
    // The room is put together from indices held by levelManager, which must lie within these
    // arrays. The chosen pieces are switched on and nothing here switches the others off, so those
    // have to be inactive in the scene already.
    floors[levelManager::floorPass]->SetActive(true);
    BG[levelManager::BGPass]->SetActive(true);
    Chair[levelManager::ChairPass]->SetActive(true);
    Table[levelManager::TablePass]->SetActive(true);
    // Only the first grid is sent in, along with its first button. The second one waits for
    // afterPanelLeft() to bring it out after the first grid's last tool.
    PickGrid::Arrive(leftGrid, kGridRest, kFirstGridSeconds, mainGrid[0]);
}

// ---- the grid: one table row per tool ---------------------------------------------

PickGrid::Category BagPackManager::category(int tool) {
    // Splits the running number into a grid and a place in it. With five tools to a grid, tool 7
    // gives first = false and i = 2, hence mainGrid2[2] and selectedObj2[2].
    const bool first = tool < kToolsPerGrid;
    const int i = tool % kToolsPerGrid;
    PickGrid::Category c;
    c.grid = first ? leftGrid : leftGrid2;
    c.button = first ? mainGrid[i] : mainGrid2[i];
    c.panel = first ? selectedObj[i] : selectedObj2[i];
    // The case numbers must agree with the numbers in the handlers below and with the order of the
    // button and panel arrays; moving one row alone would pair a button with another tool's
    // variants. The default row serves tool 9, and any number outside 0 to 8 would land there too.
    switch (tool) {
        case 0: c.tick = tickRegister; c.variants = &register_; c.variantButtons = &registerMain; c.chosen = &registerPass; break;
        case 1: c.tick = tickBandage; c.variants = &Bandages; c.variantButtons = &BandagesMain; c.chosen = &bandagesPass; break;
        case 2: c.tick = tickRole; c.variants = &Role; c.variantButtons = &RoleMain; c.chosen = &RolePass; break;
        case 3: c.tick = tickStethoScope; c.variants = &StethoScope; c.variantButtons = &StethoScopeMain; c.chosen = &StethoScopePass; break;
        case 4: c.tick = tickMask; c.variants = &Mask; c.variantButtons = &MaskMain; c.chosen = &MaskPass; break;
        case 5: c.tick = tickThermometer; c.variants = &Thermometer; c.variantButtons = &ThermometerMain; c.chosen = &ThermometerPass; break;
        case 6: c.tick = tickDropBottle; c.variants = &DropBottle; c.variantButtons = &DropBottleMain; c.chosen = &DropBottlePass; break;
        case 7: c.tick = tickMachine; c.variants = &Machine; c.variantButtons = &MachineMain; c.chosen = &MachinePass; break;
        case 8: c.tick = tickBottle; c.variants = &Bottle; c.variantButtons = &BottleMain; c.chosen = &BottlePass; break;
        default: c.tick = tickMagnifier; c.variants = &Magnifier; c.variantButtons = &MagnifierMain; c.chosen = &MagnifierPass; break;
    }
    // Returned by value, but variants and variantButtons point into this object, so a Category
    // must not be kept longer than the manager lives. The chosen pointer leads to a static and has
    // no such limit.
    return c;
}

// Pairs an effect with the sound names for a tool's confirmation. The lambdas hold a bare this,
// unlike the guarded callback in ticked(), so they need the manager alive when they run.
PickGrid::Celebration BagPackManager::celebration(int tool) {
    const std::vector<std::string> tickFirst{"Tick Pressed", "Task Complete"};
    const std::vector<std::string> taskFirst{"Task Complete", "Tick Pressed"};
    auto sparkle1 = [this] { par1->Play(); };
    auto sparkle2 = [this] { par2->Play(); };
    // This effect is an object switched on, not a particle Play(), so it stays on until something
    // hides it. Tool 4 shows it, tool 6 hides it, tool 9 shows it again and BoxPressed() hides it
    // for good.
    auto party = [this] { par3->SetActive(true); };
    switch (tool) {
        case 0: return {sparkle1, tickFirst};
        case 1: return {sparkle2, tickFirst};
        case 2: return {sparkle1, taskFirst};
        case 3: return {sparkle2, taskFirst};
        case 4: return {party, taskFirst};
        case 5: return {sparkle1, taskFirst};
        // The one row with a single sound, and the one that also clears the effect left on by tool
        // 4.
        case 6: return {[this] { par2->Play(); par3->SetActive(false); }, {"Tick Pressed"}};
        case 7: return {sparkle1, tickFirst};
        case 8: return {sparkle2, tickFirst};
        default: return {party, taskFirst};
    }
}

void BagPackManager::pressed(int tool) {
    // Taps are dropped, not queued, while PickGrid is locked; the same test guards the variant and
    // tick handlers.
    if (PickGrid::Locked()) return;
    PickGrid::Open(category(tool));
}

void BagPackManager::variantPressed(int tool, int variant) {
    if (PickGrid::Locked()) return;
    // The variant number comes straight from the scene's binding and is not range checked here, so
    // it has to fit the tool's variant list.
    PickGrid::Choose(category(tool), variant);
}

void BagPackManager::ticked(int tool) {
    if (PickGrid::Locked()) return;
    const PickGrid::Category c = category(tool);
    // The callback runs once the panel has left, when the scene may already be gone, so it holds a
    // Ref and tests it instead of capturing this.
    engine::Ref<BagPackManager> self(this);
    PickGrid::Confirm(c, celebration(tool), [self, tool] {
        if (self) self->afterPanelLeft(tool);
    });
    // The tool as last tapped goes to the tray, where it stays in view.
    (*c.variants)[*c.chosen]->transform().SetParent(objectToDrag->transform(), true);
}

void BagPackManager::afterPanelLeft(int tool) {
    const int i = tool % kToolsPerGrid;
    // Last tool of the first grid: the second grid comes out with its first button.
    if (tool == kToolsPerGrid - 1) {
        PickGrid::Return(leftGrid2, kGridRest, mainGrid2[0]);  // the first grid stays out
    } else if (tool == kTools - 1) {
        // Last tool of all: there is no next button to show, so the bag comes in instead.
        bagArrives();
    } else {
        // Same grid, next button: with five tools to a grid, tool 2 leads to mainGrid[3] and tool
        // 7 to mainGrid2[3]. The last place of either grid was handled above, so i + 1 stays
        // inside the array.
        const bool first = tool < kToolsPerGrid;
        PickGrid::Return(first ? leftGrid : leftGrid2, kGridRest, first ? mainGrid[i + 1] : mainGrid2[i + 1]);
    }
}

void BagPackManager::bagArrives() {
    // Refs of their own, so the tween's end needs neither this manager nor both objects; each is
    // tested separately.
    engine::Ref<engine::GameObject> bag = box, hint = indicator;
    engine::DOMove(box->transform(), kBagIn, 1.0f)
        .OnStart([] { PickGrid::PlaySound("Bag In"); })
        .OnComplete([bag, hint] {
            // The collider is switched on only when the one second slide is over. With it off in
            // the scene, the bag cannot be tapped while still moving.
            if (bag)
                if (auto col = bag->GetComponent<engine::Collider2D>()) col->SetEnabled(true);
            if (hint) hint->SetActive(true);
        });
}

// From here on, plain forwarding: scene bindings need a named method per tool, and the literal is
// the tool's row in category() and celebration().
void BagPackManager::RegisterPressed() { pressed(0); }
void BagPackManager::BandagePressed() { pressed(1); }
void BagPackManager::RollPressed() { pressed(2); }
void BagPackManager::StethoscopePressed() { pressed(3); }
void BagPackManager::MaskPressed() { pressed(4); }
void BagPackManager::ThermometerPressed() { pressed(5); }
void BagPackManager::DropBottlePressed() { pressed(6); }
void BagPackManager::MachinePressed() { pressed(7); }
void BagPackManager::BOttlePressed() { pressed(8); }
void BagPackManager::MagnifierPressed() { pressed(9); }
// The int argument is the variant's position in the tool's list, supplied by the binding.
void BagPackManager::RegisterSubPressed(int variant) { variantPressed(0, variant); }
void BagPackManager::BandageSubPressed(int variant) { variantPressed(1, variant); }
void BagPackManager::RoleSubPressed(int variant) { variantPressed(2, variant); }
void BagPackManager::StethoScopeSubPressed(int variant) { variantPressed(3, variant); }
void BagPackManager::MaskSubPressed(int variant) { variantPressed(4, variant); }
void BagPackManager::ThermometerSubPressed(int variant) { variantPressed(5, variant); }
void BagPackManager::DropBottleSubPressed(int variant) { variantPressed(6, variant); }
void BagPackManager::MachineSubPressed(int variant) { variantPressed(7, variant); }
void BagPackManager::BOttleSubPressed(int variant) { variantPressed(8, variant); }
void BagPackManager::MagnifierSubPressed(int variant) { variantPressed(9, variant); }
void BagPackManager::RegisterTicked() { ticked(0); }
void BagPackManager::BandageTicked() { ticked(1); }
void BagPackManager::RoleTicked() { ticked(2); }
void BagPackManager::StethoScopeTicked() { ticked(3); }
void BagPackManager::MaskTicked() { ticked(4); }
void BagPackManager::ThermometerTicked() { ticked(5); }
void BagPackManager::DropBottleTicked() { ticked(6); }
void BagPackManager::MachineTicked() { ticked(7); }
void BagPackManager::BottleTicked() { ticked(8); }
void BagPackManager::MagnifierTicked() { ticked(9); }

// ---- the bag ------------------------------------------------------------------

void BagPackManager::BoxPressed() {
    // This tap and the next button are held back by SettingHandler::isDrag, where the tool
    // handlers ask PickGrid::Locked().
    if (SettingHandler::isDrag) return;
    PickGrid::PlaySound("Bag Open");
    if (auto col = box->GetComponent<engine::Collider2D>()) col->SetEnabled(false);
    box->SetActive(false);
    Openbox->SetActive(true);
    indicator->SetActive(false);
    par1->Play();
    par3->SetActive(false);

    // May be null; the tools then still get an Animator, but without a controller.
    auto source = animator->GetComponent<engine::Animator>();
    const std::vector<engine::Transform*> tools = objectToDrag->transform().children();
    // Goes over all children of the tray, which ticked() filled one by one, so a child placed
    // there in the scene would become draggable too. Drag_Items is added only now, which keeps the
    // tools from being dragged by it during the picking.
    for (engine::Transform* t : tools) {
        engine::GameObject& tool = t->gameObject();
        auto& drag = tool.AddComponent<Drag_Items>();
        drag.itemType = ItemType::items;
        drag.itemWorking = ItemWorking::itemsColl;
        auto& anim = tool.AddComponent<engine::Animator>();
        if (source) anim.SetController(source->runtimeAnimatorController());
    }
    // The target area's collider comes on last, after the tools have been given their drag
    // behaviour.
    if (auto zone = objectToDragColl->GetComponent<engine::Collider2D>()) zone->SetEnabled(true);
}

void BagPackManager::NextBtnPressed() {
    if (SettingHandler::isDrag) return;
    PickGrid::PlaySound("Task Complete");
    par2->Play();
    // Stored before the scene change is requested, so the flag is already set for whatever scene
    // comes next.
    engine::PlayerPrefs::SetInt(kDecorationKey, 1);
    PickGrid::PlaySound("Next");
    // Has to be set before the load call: the loading scene is the one being loaded, and this
    // number tells it where to go on to.
    LoadingScene::sceneInd = kAmbulance;
    engine::SceneManager::LoadScene(kLoadingScene);
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                " Bag Pack Scene Completed ");
}

}  // namespace game
