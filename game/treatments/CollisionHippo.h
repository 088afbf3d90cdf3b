#pragma once
// A drop zone of the hippo's scene. It takes items of its own kind and, by
// the kind of zone the item works on, plays the step that follows:
//   dripColl          the drip is hung; the stand slides in and the bandage
//                     item can be placed
//   bandageHippoColl  the bandage item sits at the drip; the drip runs empty
//                     over 12 s, then the stand can be tapped away
//                     (DripStandPressed), which brings the scanner in
//   scannerColl       the foot is scanned; the bone puzzle opens
//   bonesColl         a bone in its own slot; the fifth closes the puzzle
//   dressingColl      the dressing on its own slot; the foot wiggles, the
//                     hippo smiles, the coins are paid and Next shows
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/clinic/ItemType.h"

namespace engine {
class Routine;
class SpriteRenderer;
}  // namespace engine

namespace game {

class HippoManager;
class Drag_Hippo;

class CollisionHippo : public engine::Behaviour {
    TV_CLASS(CollisionHippo, engine::Behaviour)

    static constexpr int kBones = 5;
    static constexpr float kMove = 1.0f;
    static constexpr float kDripDestroy = 0.4f;
    static constexpr float kDripSeconds = 12.0f;
    static constexpr float kScannerDelay = 3.5f;
    static constexpr float kPuzzleDelay = 2.0f;
    static constexpr float kLeftFootDelay = 2.0f;
    static constexpr float kNextBtnDelay = 5.0f;
    static constexpr float kWiggleAngle = 10.0f;
    static constexpr engine::Vector3 kStandIn{-3.81f, -0.92f, 0.0f};
    static constexpr engine::Vector3 kStandGone{-15.6f, -0.92f, 0.0f};
    static constexpr engine::Vector3 kBandageAtDrip{-1.48f, -0.93f, 0.0f};
    static constexpr engine::Vector3 kTrayGone{13.9f, -2.96f, 0.0f};
    static constexpr engine::Vector3 kScannerAtFoot{-0.84f, -2.93f, 0.0f};
    static constexpr engine::Vector3 kScannerIn{4.7f, 0.91f, 0.0f};
    static constexpr engine::Vector3 kDressingTrayIn{4.67f, -2.96f, 0.0f};
    static constexpr engine::Vector3 kDressingTrayGone{13.82f, -2.96f, 0.0f};
    static constexpr const char* kScanHint = "Scan the Animal for Crack";

    // Bones placed in this visit; the dressing adds one too.
    static inline int completedTask = 0;

    ItemType itemType = ItemType::notDefine;
    engine::Ref<HippoManager> mainScript;  // found at start

    void Start() override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;

    void DripStandPressed();
    void DelayScanner();
    void PuzzleOpen();
    void ClosePuzzle();
    void LeftFoot();
    void NextBtn();

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<CollisionHippo>& t);

private:
    engine::Routine DestroyObject(engine::Ref<engine::GameObject> tempObj);
    engine::Routine ChangeLayer(engine::Ref<engine::SpriteRenderer> other, float tempTime);

    void dripHung(Drag_Hippo& item);
    void bandagePlaced(Drag_Hippo& item);
    void scanned(Drag_Hippo& item);
    void bonePlaced(Drag_Hippo& item);
    void dressingPlaced(Drag_Hippo& item);
    // Puts a bone or the dressing into this slot; onMoveStart runs as it starts moving in.
    void place(Drag_Hippo& item, const std::function<void()>& onMoveStart);
    void handOver(Drag_Hippo& item);
    void countTask();
};

}  // namespace game
