// Milk cans into the truck's slots on the cow scene's real file: each can
// fills its slot, the third sends the truck to the factory, and a can of
// another tag stays where it was dropped.
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/clinic/Drag.h"
#include "game/farm/MainSceneCowFeeding.h"
#include "game/farm/PlacementOfCans.h"
#include "game/farm/UpDownCan.h"
#include "game/frame/ScaleBtnEffect.h"
#include "game/frame/ViberateObj.h"
#include "game/frame/fadeinout.h"
#include "tests/game/farm/FarmScenes.h"

namespace {

using engine::GameObject;
using game::PlacementOfCans;

// Cans and slots are numbered from 0 and looked up under the loading stage. Most tests move a can
// with the pointer through DropOn; the two about simultaneous contact place cans directly, because
// a drag cannot time that.
class CansTest : public farmtest::FarmTest {
protected:
    // The cow scene at its loading stage.
    void SetUp() override {
        FarmTest::SetUp();
        Show(farmtest::kCowScene);
        s = engine::FindObjectOfType<game::MainSceneCowFeeding>();
        ASSERT_NE(s, nullptr);
        // The counter is set to 3 by hand so that OnClickNextScene goes on to the loading stage
        // without the feeding being played. The ASSERT at the end stops a test whose stage did not
        // open.
        game::MainSceneCowFeeding::counter = 3;
        s->OnClickNextScene();
        Frames(1);
        ASSERT_TRUE(shown(s->MilkCanLoading));
    }
    GameObject& part(const char* path) {
        auto* t = s->MilkCanLoading->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t->gameObject();
    }
    GameObject& can(int i) { return part(("Can" + std::to_string(i)).c_str()); }
    GameObject& slot(int i) { return part(("Truck/Slot" + std::to_string(i)).c_str()); }
    // Drags can i onto slot j with the pointer.
    void DropOn(GameObject& c, GameObject& target) {
        // Both screen points are taken before the press, while the can still lies at its start.
        // The pointer then covers the way in six equal steps, one per frame, so k = 3 is halfway
        // and the drag follows as it would a finger.
        auto* cam = engine::Camera::main();
        engine::Vector3 from = cam->WorldToScreenPoint(c.transform().position());
        engine::Vector3 to = cam->WorldToScreenPoint(target.transform().position());
        engine::Input::InjectPointerDown({from.x, from.y});
        Frames(1);
        for (int k = 1; k <= 6; ++k) {
            engine::Input::InjectPointerMove({from.x + (to.x - from.x) * k / 6, from.y + (to.y - from.y) * k / 6});
            Frames(1);
        }
        engine::Input::InjectPointerUp({to.x, to.y});
        // Two frames let the contact and what it changes on can and slot take effect before a test
        // looks.
        Frames(2);
    }
    // Needs both signs: the slot's picture is on and its collider is gone. Without a collider the
    // slot cannot be touched by another can.
    static bool filled(GameObject& slot) {
        return slot.GetComponent<engine::SpriteRenderer>()->enabled() && !slot.GetComponent<engine::BoxCollider2D>();
    }
    engine::Vector3 truckAt() { return part("Truck").transform().position(); }

    // Belongs to the loaded scene, not to the fixture, so it must not be used once the truck has
    // taken the game to the factory.
    game::MainSceneCowFeeding* s = nullptr;
};

TEST_F(CansTest, FirstTwoCansOnlyFillTheirSlotsTheThirdSendsTheTruck) {
    const engine::Vector3 parked = truckAt();
    for (int i = 0; i < 2; ++i) {
        DropOn(can(i), slot(i));
        EXPECT_TRUE(filled(slot(i))) << i;
        EXPECT_FALSE(can(i).GetComponent<engine::SpriteRenderer>()->enabled()) << "the can stands in the slot now";
        EXPECT_FALSE(can(i).GetComponent<game::Drag>());
        EXPECT_FALSE(slot(i).GetComponent<game::fadeinout>());
        EXPECT_FALSE(game::UpDownCan::indicator.Contains(engine::Ref<GameObject>(&can(i))));
        EXPECT_EQ(PlacementOfCans::counter, i + 1);
    }
    // Three seconds at 60 frames a second, to give a truck that started too early time to show
    // itself.
    Frames(180);
    EXPECT_NEAR(truckAt().x, parked.x, 1e-3) << "two cans: the truck waits";
    EXPECT_EQ(scene(), farmtest::kCowScene);
    EXPECT_TRUE(shown(engine::Ref<GameObject>(&part("Hint"))));

    DropOn(can(2), slot(2));
    EXPECT_TRUE(filled(slot(2)));
    // The third can puts the static counter back to 0 instead of leaving it at 3, so the next
    // loading starts from an empty truck.
    EXPECT_EQ(PlacementOfCans::counter, 0);
    EXPECT_FALSE(part("Hint").activeSelf());
    EXPECT_TRUE(part("Truck").GetComponent<game::ViberateObj>()->enabled());
    EXPECT_TRUE(part("Truck").GetComponent<engine::AudioSource>()->enabled());
    // The cast drops a part of a frame and the three extra frames cover that and the scene change.
    // A drive of 2 s would give 123 frames.
    Frames(static_cast<int>(PlacementOfCans::kVehicleSeconds * 60) + 3);
    EXPECT_EQ(scene(), farmtest::kFactoryArrival);
}

TEST_F(CansTest, CanOfAnotherTagIsNotTaken) {
    const engine::Vector3 start = can(0).transform().position();
    can(0).tag = "Untagged";
    DropOn(can(0), slot(0));
    Frames(30);
    EXPECT_EQ(PlacementOfCans::counter, 0);
    EXPECT_FALSE(filled(slot(0)));
    EXPECT_TRUE(can(0).GetComponent<game::Drag>()) << "still draggable";
    EXPECT_TRUE(can(0).GetComponent<engine::SpriteRenderer>()->enabled());
    EXPECT_NEAR(can(0).transform().position().x, start.x, 1e-3) << "a dropped can goes back to the ground";

    // The same can and slot with just the tag put back: this shows that the tag, and not the drop
    // itself, was why the can was refused.
    can(0).tag = "MilkCan";
    DropOn(can(0), slot(0));
    EXPECT_TRUE(filled(slot(0))) << "the same can with the slot's tag goes in";
}

TEST_F(CansTest, SlotTakesOneCanEvenWhenTwoArriveTogether) {
    // Both land on slot 0 in the same frame, before the removed collider is gone.
    can(0).transform().SetPosition(slot(0).transform().position());
    // Setting positions skips the pointer, which could bring just one can at a time.
    can(1).transform().SetPosition(slot(0).transform().position());
    Frames(2);
    EXPECT_EQ(PlacementOfCans::counter, 1);
    // A hidden picture marks the can that was taken. Which of the two wins is left open; the test
    // asks that they differ.
    const bool first = !can(0).GetComponent<engine::SpriteRenderer>()->enabled();
    const bool second = !can(1).GetComponent<engine::SpriteRenderer>()->enabled();
    EXPECT_NE(first, second) << "exactly one can went in";
}

TEST_F(CansTest, CanDroppedBetweenTwoSlotsFillsOnlyOne) {
    // Brought down from above onto the gap between two slots: it touches both in the same step.
    engine::Vector3 a = slot(0).transform().position(), b = slot(1).transform().position();
    // Halfway between the slots in x and level with them: slots at 1 and 3 would put the can at 2.
    can(0).transform().SetPosition({(a.x + b.x) / 2, a.y, a.z});
    Frames(2);
    EXPECT_EQ(PlacementOfCans::counter, 1) << "one can, one count";
    EXPECT_NE(filled(slot(0)), filled(slot(1))) << "exactly one slot took it";
    // The second can goes to whichever slot is still empty, because the test does not fix which
    // one took the first.
    DropOn(can(1), filled(slot(0)) ? slot(1) : slot(0));
    EXPECT_TRUE(filled(slot(0)) && filled(slot(1)));
    // Had the first can counted twice, the second would have made three and the truck would be
    // gone by now.
    Frames(180);
    EXPECT_EQ(scene(), farmtest::kCowScene) << "two cans: the truck still waits for the third";
}

TEST_F(CansTest, HoldingACanGlowsItsSlotAndStopsTheHints) {
    Frames(20);
    EXPECT_NE(can(1).transform().localScale().x, 1.0f) << "cans pulse as hints";
    auto* cam = engine::Camera::main();
    engine::Vector3 at = cam->WorldToScreenPoint(can(0).transform().position());
    // The pointer goes down and does not move, so holding alone must bring the glow and stop the
    // pulse, on the two other cans as well.
    engine::Input::InjectPointerDown({at.x, at.y});
    Frames(20);
    EXPECT_LT(slot(0).GetComponent<engine::SpriteRenderer>()->color.a, 1.0f) << "its slot glows";
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(can(i).transform().localScale().x, 1.0f) << i;
    // Released where it was picked up, the can touches no slot, so the count stays 0 and the hints
    // start again.
    engine::Input::InjectPointerUp({at.x, at.y});
    Frames(20);
    EXPECT_NE(can(1).transform().localScale().x, 1.0f) << "the hints pulse again";
    EXPECT_EQ(PlacementOfCans::counter, 0);
}

}  // namespace
