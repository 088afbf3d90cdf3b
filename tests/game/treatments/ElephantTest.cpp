// The elephant's eye scene on its real scene file: wiping the tears, drops in
// both eyes in either order, the stick on four different pimples, the buds
// and bandages on their own zones, the healed eyes, the coins and Next.
#include <cmath>
#include <string>

#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/frame/TextController.h"
#include "game/treatments/CollisionElephant.h"
#include "game/treatments/Drag_Elephant.h"
#include "game/treatments/ElephantManager.h"
#include "tests/game/treatments/TreatmentTest.h"

namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using game::CollisionElephant;
using game::ElephantManager;

// Used both as the key into files[] and as the index passed to Open, so the two must stay the same
// number.
constexpr int kElephant = 13;

// Start has to run before the other helpers, because they all reach the scene through m. ToStick
// and ToBuds play the earlier steps for real instead of setting counters, so a test that begins
// late in the scene also depends on the wiping, the drops and the timing before it.
class ElephantTest : public treattest::TreatmentTest {
protected:
    // The purse of 100 and the reward of 300 belong together: the healing test expects 100 + 300 =
    // 400 saved at the end. Change one and that sum has to follow.
    void SetUp() override {
        FrameTest::SetUp();
        rt->SetBuildTable(treattest::ClinicTable(14));
        files[kElephant] = "scenes/ElephantTreatment.json";
        engine::PlayerPrefs::SetInt("StarterCoinGiven", 1);
        engine::PlayerPrefs::SetInt("CurrentCoinAmount", 100);
        game::GameManager::patientReward = 300;
    }
    // One frame runs before the lookup, so the manager is looked up in a scene that has already
    // had a frame. Calling Start again opens the scene afresh and points m at the new manager, so
    // references kept from the earlier one must not be used afterwards.
    ElephantManager& Start() {
        Open(kElephant);
        Frames(1);
        m = engine::FindObjectOfType<ElephantManager>();
        return *m;
    }
    static float alpha(const Ref<GameObject>& go) { return go->GetComponent<engine::SpriteRenderer>()->color.a; }


    // Holds the cotton on each tear until it is gone, then one frame more.
    void WipeBothTears() {
        // The cotton's collider must already be on, so callers first wait until the first tray is
        // in.
        Press(at(m->cotton));
        for (int i = 0; i < 2; ++i) {
            Vector3 tear = at(m->tears[i]);
            // cottonCount moves from i to i + 1 when tear i is gone, which ends the inner loop.
            // The cap of 260 frames keeps a tear that never goes from hanging the test; the
            // caller's checks then fail instead.
            for (int f = 0; f < 260 && m->cottonCount == i; ++f) MoveTo(tear);
        }
        MoveTo(at(m->tears[1]));
        Release(at(m->tears[1]));
    }
    // Brings the dropper over the target until the random choice hits it.
    void DropInto(const Ref<GameObject>& target) {
        // The manager empties DragObject itself once the dropper hits, so the loop watches for
        // that with the pointer still down. The pointer is held half a unit above the target, not
        // on it.
        Press(at(m->dropper));
        Vector3 over = at(target) + Vector3{0, 0.5f, 0};
        for (int f = 0; f < 120 && m->DragObject; ++f) MoveTo(over);
        // ASSERT leaves only this helper, not the calling test, which is why the name of the
        // target goes into the message.
        ASSERT_FALSE(m->DragObject) << "the dropper never hit " << target->name;
        Release(over);
    }
    // Presses the stick on the pimple until it is taken; false if it never is.
    bool StickOn(const Ref<GameObject>& pimple) {
        Press(at(m->stick));
        // With its collider off, the stick can't be picked up. The pointer is still released
        // before returning, or the next press would start with a pointer already down.
        if (m->DragObject != m->stick) {
            Release(at(m->stick));
            return false;
        }
        for (int f = 0; f < 120 && m->DragObject; ++f) MoveTo(at(pimple));
        // Read before the release, so that letting go can't be mistaken for the pimple taking the
        // stick.
        bool taken = !m->DragObject;
        Release(at(pimple));
        return taken;
    }
    // The first wait covers the 3.5 s before the tray starts and about a second of sliding.
    // dropperColl[0] is named twice on purpose: a collider that was hit leaves the list, so the
    // second time index 0 is the other eye.
    void ToStick() {
        Seconds(4.6f);
        WipeBothTears();
        DropInto(m->dropperColl[0]);
        Seconds(9);
        DropInto(m->dropperColl[0]);
        Seconds(12);
        Seconds(6);  // the tray leaves, the hint, the stick's tray comes in
    }
    void ToBuds() {
        ToStick();
        // A treated pimple leaves the list during the wait, so index 0 is a new one on each pass
        // and the loop ends when the list is empty.
        while (m->pimples.Count() > 0) {
            Ref<GameObject> p = m->pimples[0];
            // A refused pimple would stay at index 0 for good, so this has to be an ASSERT: it
            // leaves the loop, where an EXPECT would repeat without end.
            ASSERT_TRUE(StickOn(p));
            Seconds(4.2f);
        }
        Seconds(2.2f);
    }
    // The start point is copied before the press, since the item moves and may get a new parent
    // during the drag. Ten equal steps bring it over whatever lies between: from x = 0 to x = 5 it
    // stops at 0.5, 1.0 and so on, and k = 10 lands exactly on the target.
    void DragTo(const Ref<GameObject>& item, Vector3 world) {
        const Vector3 from = at(item);
        Press(from);
        for (int k = 1; k <= 10; ++k) {
            const float f = k / 10.0f;
            MoveTo({from.x + (world.x - from.x) * f, from.y + (world.y - from.y) * f, 0});
        }
        Release(world);
    }
    // Not owned: the manager belongs to the open scene. Null until Start has run.
    ElephantManager* m = nullptr;
};

TEST_F(ElephantTest, OpensWithTheRewardReportedAndTheFirstTrayAfterThreeAndAHalfSeconds) {
    // Cleared first, so the 300 found below can only have been set by the opening scene.
    game::GameManager::coinAmount = 0;
    ElephantManager& em = Start();
    EXPECT_TRUE(reported("GamePlayStartWithLevel", "Elephant Scene Started "));
    EXPECT_EQ(game::GameManager::coinAmount, 300);
    // The two waits stand on either side of the start at 3.5 s: at 3.4 s nothing shows yet, and at
    // 4.6 s the slide of about a second is over.
    Seconds(3.4f);
    EXPECT_FALSE(em.fillingBar->activeSelf());
    Seconds(1.2f);
    EXPECT_TRUE(near(at(em.tray), ElephantManager::kTrayIn));
    EXPECT_TRUE(em.fillingBar->activeSelf());
    EXPECT_TRUE(colliderOn(em.cotton));
    EXPECT_FALSE(colliderOn(em.dropper));
}

// The cotton on its tray sliding in can't be caught on the way: its home
// would be a point in the air the tray has passed.
TEST_F(ElephantTest, TheCottonIsTakenOnlyOnceItsTrayIsIn) {
    ElephantManager& em = Start();
    // 0.6 s into a slide of about a second: far enough for the cotton to be on the screen where it
    // can be pressed, but short of the tray's resting place.
    Seconds(3.5f + 0.6f);
    ASSERT_LT(at(em.cotton).x, 8.0f) << "on the screen, still on its way";
    ASSERT_FALSE(near(at(em.tray), ElephantManager::kTrayIn));
    Press(at(em.cotton));
    EXPECT_FALSE(em.DragObject) << "caught on the way";
    Release(at(em.cotton));
    Seconds(0.6f);
    ASSERT_TRUE(near(at(em.tray), ElephantManager::kTrayIn));
    const Vector3 onTray = at(em.cotton);
    Press(onTray);
    EXPECT_TRUE(em.DragObject == em.cotton);
    Release(onTray);
    // The release sends the cotton back to where it was taken, which is a place on the tray only
    // because the tray had stopped.
    EXPECT_TRUE(near(at(em.cotton), onTray));
}

TEST_F(ElephantTest, WipingAdvancesOnlyWhileTheCottonIsOnTheCurrentTear) {
    ElephantManager& em = Start();
    Seconds(4.6f);
    const Vector3 home = at(em.cotton);
    Press(home);
    MoveTo({0, -1.0f, 0}, 10);  // between the eyes, on neither tear
    EXPECT_FLOAT_EQ(alpha(em.tears[0]), 1.0f);
    MoveTo(at(em.tears[1]), 10);  // not the current tear
    EXPECT_FLOAT_EQ(alpha(em.tears[1]), 1.0f);
    // Only the tear at index cottonCount can be wiped, and that is still 0 here. Twenty frames
    // fade it partly, so the next checks see a tear that is neither whole nor gone.
    MoveTo(at(em.tears[0]), 20);
    const float wiped = alpha(em.tears[0]);
    EXPECT_LT(wiped, 1.0f);
    EXPECT_GT(em.filling->GetComponent<engine::Image>()->fillAmount(), 0.0f);
    Release(at(em.tears[0]));
    EXPECT_TRUE(near(at(em.cotton), home));
    // With the cotton let go the wiping must stand still but not be undone: the alpha keeps the
    // value it had, and the tear isn't counted.
    Frames(30);
    EXPECT_FLOAT_EQ(alpha(em.tears[0]), wiped);
    EXPECT_EQ(em.cottonCount, 0);
}

TEST_F(ElephantTest, AfterBothTearsTheCottonIsPutAwayAndTheDropperCanBePicked) {
    ElephantManager& em = Start();
    Seconds(4.6f);
    const Vector3 home = at(em.cotton);
    WipeBothTears();
    EXPECT_EQ(em.cottonCount, 2);
    EXPECT_TRUE(near(at(em.cotton), home));
    EXPECT_FALSE(colliderOn(em.cotton));
    EXPECT_TRUE(colliderOn(em.dropper));
    EXPECT_FALSE(em.fillingBar->activeSelf());
    EXPECT_TRUE(playing("Task Complete"));
    // The cotton still lies at its home, so this press lands right on it. It is the disabled
    // collider that keeps it from being picked up again.
    Press(home);
    EXPECT_FALSE(em.DragObject);
    Release(home);
    Press(at(em.dropper));
    EXPECT_EQ(em.DragObject, em.dropper);
    Release(at(em.dropper));
}

struct DropOrder {
    const char* first;
    const char* second;
    float firstSeconds;  // from the hit until the drops stop
};
// Each sum is the second that passes before the drops begin plus the time they run, which is 2 s
// when the right eye comes first and 5 s when the left one does.
const DropOrder kDropOrders[] = {{"right drop coll", "left drop coll", 1 + 2}, {"left drop coll", "right drop coll", 1 + 5}};

TEST_F(ElephantTest, DropsGoIntoBothEyesInEitherOrder) {
    for (const DropOrder order : kDropOrders) {
        SCOPED_TRACE(order.first);
        ElephantManager& em = Start();
        Seconds(4.6f);
        WipeBothTears();
        // Looks the eye up by name, so the test doesn't rest on the order of the list in the scene
        // file. An unknown name gives an empty Ref.
        auto byName = [&](const std::string& n) {
            for (auto& c : em.dropperColl)
                if (c->name == n) return c;
            return Ref<GameObject>();
        };
        DropInto(byName(order.first));
        EXPECT_FALSE(em.blink->activeSelf());
        EXPECT_FALSE(colliderOn(em.dropper));
        Seconds(1.1f);
        EXPECT_TRUE(em.drop->isEmitting());
        ASSERT_EQ(em.dropperColl.Count(), 1);
        EXPECT_EQ(em.dropperColl[0]->name, order.second);
        // Stops 0.2 s short of the expected end, and the next wait of 0.4 s goes 0.2 s past it.
        // For the right eye first that is 3 - 1.1 - 0.2 = 1.7 s, so the drops are checked at 2.8 s
        // and again at 3.2 s after the hit.
        Seconds(order.firstSeconds - 1.1f - 0.2f);
        EXPECT_TRUE(em.drop->isEmitting());
        Seconds(0.4f);
        EXPECT_FALSE(em.drop->isEmitting());
        Seconds(5.2f);  // back on the tray, then the collider again
        EXPECT_EQ(em.dropCounter, 1);
        EXPECT_TRUE(colliderOn(em.dropper));
        DropInto(em.dropperColl[0]);
        Seconds(12);
        EXPECT_EQ(em.dropCounter, 2);
        EXPECT_FALSE(colliderOn(em.dropper));
        EXPECT_TRUE(em.blink->activeSelf());
        EXPECT_TRUE(near(at(em.tray), ElephantManager::kTrayOut));
        auto text = engine::FindObjectOfType<game::TextController>();
        EXPECT_EQ(text->GetComponent<engine::Text>()->text, "Drag Stick to Pimples ");
        Seconds(5.2f);
        EXPECT_TRUE(near(at(em.newTray), ElephantManager::kTrayIn));
    }
}

// Every pimple on the face is treated before the step ends: five are drawn,
// and the fourth leaves the fifth sore with the stick gone.
TEST_F(ElephantTest, TheStickNeedsEveryPimpleOnTheFace) {
    ElephantManager& em = Start();
    ToStick();
    ASSERT_TRUE(near(at(em.newTray), ElephantManager::kTrayIn));
    // Held by its own Ref because the pimple is taken off em.pimples once treated, and the checks
    // after that still need it.
    Ref<GameObject> first = em.pimples[0];
    const Vector3 home = at(em.stick);
    ASSERT_TRUE(StickOn(first));
    EXPECT_TRUE(near(at(em.stick), at(first)));
    Seconds(4.2f);
    EXPECT_TRUE(near(at(em.stick), home));
    EXPECT_FLOAT_EQ(alpha(first), 0.0f);
    // The pimple's first child is what remains to be seen: it is fully opaque once the pimple
    // itself has faded to nothing.
    EXPECT_FLOAT_EQ(first->transform().children().front()->gameObject().GetComponent<engine::SpriteRenderer>()->color.a, 1.0f);
    EXPECT_FALSE(em.pimples.Contains(first));
    EXPECT_EQ(em.stickCounter, 1);
    EXPECT_FALSE(StickOn(first));  // treated already
    EXPECT_EQ(em.stickCounter, 1);
    // Counted from the scene instead of fixed, so more pimples may be drawn. With five, one is
    // treated and four are left, drawn is 5, and the loop below runs until the counter is 4 and a
    // single pimple is still sore.
    const int drawn = em.stickCounter + em.pimples.Count();
    ASSERT_GE(drawn, 5);
    while (em.stickCounter < drawn - 1) {
        ASSERT_TRUE(StickOn(em.pimples[0]));
        Seconds(4.2f);
    }
    EXPECT_TRUE(colliderOn(em.stick)) << "a pimple is still sore";
    EXPECT_FALSE(em.par3->activeSelf());
    ASSERT_TRUE(StickOn(em.pimples[0]));
    Seconds(4.2f);
    EXPECT_EQ(em.stickCounter, drawn);
    EXPECT_EQ(em.pimples.Count(), 0);
    EXPECT_FALSE(colliderOn(em.stick));
    for (auto& left : em.pimples) EXPECT_FALSE(colliderOn(left));
    EXPECT_TRUE(em.par3->activeSelf());
    Seconds(2.2f);
    EXPECT_TRUE(near(at(em.cottonBudTray), ElephantManager::kTrayIn));
    for (auto& bud : em.cottonBud) EXPECT_TRUE(colliderOn(bud));
}

TEST_F(ElephantTest, BudsAndBandagesGoOnTheirOwnZonesThenTheEyesHealAndNextLeadsToTheLenses) {
    ElephantManager& em = Start();
    ToBuds();
    Ref<GameObject> bud0 = em.cottonBud[0], bud1 = em.cottonBud[1];
    // The zones are read now because a bud loses its Drag_Elephant when it is placed, and
    // myMainObj goes with it.
    Ref<GameObject> zone0 = bud0->GetComponent<game::Drag_Elephant>()->myMainObj;
    Ref<GameObject> zone1 = bud1->GetComponent<game::Drag_Elephant>()->myMainObj;
    const Vector3 home1 = at(bud1);
    // Brought to the other bud's zone (below its own): not taken, glides home.
    Press(home1);
    // Goes round by way of two lower points, since a straight drag could touch the bud's own zone
    // first and be taken there.
    for (Vector3 p : {Vector3{2, -2.5f, 0}, Vector3{-2.66f, -2.5f, 0}, at(zone0)}) MoveTo(p, 2);
    Release(at(zone0));
    Seconds(0.6f);
    EXPECT_TRUE(near(at(bud1), home1));
    EXPECT_TRUE(bud1->GetComponent<game::Drag_Elephant>());
    EXPECT_EQ(CollisionElephant::completedTask, 0);
    EXPECT_FALSE(zone0->GetComponent<engine::Collider2D>()->enabled());

    DragTo(bud0, at(zone0));
    EXPECT_EQ(CollisionElephant::completedTask, 1);
    EXPECT_EQ(bud0->transform().parent(), &zone0->transform());
    EXPECT_FALSE(bud0->GetComponent<game::Drag_Elephant>());
    DragTo(bud1, at(zone1));
    // The second bud completes the pair and the count is cleared at once, so 0 here means
    // finished, while the 0 checked earlier meant nothing placed.
    EXPECT_EQ(CollisionElephant::completedTask, 0);  // the step is done
    Seconds(2.2f);
    EXPECT_TRUE(near(at(em.bandageTray), ElephantManager::kTrayIn));

    for (auto& bandage : em.bandages) {
        Ref<GameObject> zone = bandage->GetComponent<game::Drag_Elephant>()->myMainObj;
        DragTo(bandage, at(zone));
        auto& zoneBehaviour = *zone->GetComponent<CollisionElephant>();
        // The zone decides which picture the bandage turns into, and the zone's name tells which
        // of its two images to expect. The space at the end of the name is part of it.
        const auto want = zone->name == "Bandage " ? zoneBehaviour.image1 : zoneBehaviour.image2;
        EXPECT_EQ(bandage->GetComponent<engine::SpriteRenderer>()->sprite, want);
    }
    EXPECT_EQ(CollisionElephant::completedBandage, 0);
    Seconds(1.1f);
    for (auto& pink : em.pinks) EXPECT_FALSE(pink->activeSelf());
    for (auto& bud : em.cottonBud) EXPECT_FALSE(bud->activeSelf());
    for (auto& white : em.whitebase) EXPECT_EQ(white->GetComponent<engine::SpriteRenderer>()->sprite, em.eye);
    Seconds(3.5f);
    for (auto& bandage : em.bandages) EXPECT_FALSE(bandage->activeSelf());
    EXPECT_TRUE(em.blink->activeSelf());
    // The face swings to both sides, so only the size of the angle is checked.
    EXPECT_GT(std::abs(em.face->transform().localEulerZ()), 1.0f);  // shaking
    Seconds(5);
    EXPECT_NEAR(em.face->transform().localEulerZ(), 0.0f, 1e-3f);
    // coinAmount is emptied before the purse is checked: the reward has left the pending amount,
    // and the later check finds it added to the saved coins.
    EXPECT_EQ(game::GameManager::coinAmount, 0);
    Seconds(5.5f);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("CurrentCoinAmount"), 400);
    EXPECT_TRUE(em.nextBtn->activeSelf());
    EXPECT_FALSE(em.setBtn->activeSelf());

    // While isDrag is set the button must do nothing, so sceneInd still reads 0. Only the second
    // press, with the flag down, may report and leave.
    game::SettingHandler::isDrag = true;
    em.NextBtnPressed();
    EXPECT_EQ(game::LoadingScene::sceneInd, 0);
    game::SettingHandler::isDrag = false;
    em.NextBtnPressed();
    EXPECT_TRUE(reported("LevelCompleted", " Elephant Scene Completed "));
    // sceneInd holds the scene to go to afterwards; the scene that becomes active first is number
    // 1.
    EXPECT_EQ(game::LoadingScene::sceneInd, 9);
    Frames(1);
    EXPECT_EQ(rt->activeSceneIndex(), 1);
}

TEST_F(ElephantTest, AReloadInTheMiddleOfTheBudOrBandageStepCountsFromZero) {
    // Both counters are static and outlive the scene, so each opening has to clear them. Left at
    // 1, the next visit would finish that step one item early.
    for (int* count : {&CollisionElephant::completedTask, &CollisionElephant::completedBandage}) {
        Start();
        *count = 1;  // one placed when the child reloads
        Start();
        EXPECT_EQ(*count, 0);
    }
}

}  // namespace
