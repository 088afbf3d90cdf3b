/*
 * Carries one scene from furnishing through a phone call to the next scene, each stage starting
 * from the callback that ends the one before. Button handlers reduce to a category number, which
 * category() turns into the bundle PickGrid works on; confirming a choice leads to afterPanelLeft,
 * which brings back the grid or makes the phone ring. The call is a loop: TextCalling takes a line
 * off speechText, TypeText shows it, and ActivityDecider goes back for another or ends in
 * callOver. The static choices and coinAmount live outside the object, while speechText and index
 * belong to this visit.
 */
#include "game/clinic/levelManager.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/physics/Collider2D.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Text.h"
#include "game/clinic/MiniGameSelection.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/LoadingScene.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/menus/SelectionManager.h"

namespace game {

TV_REGISTER(levelManager)
TV_RUN_STATE(levelManager::ResetStatics)
TV_STATIC(levelManager, floorPass)
TV_STATIC(levelManager, BGPass)
TV_STATIC(levelManager, TablePass)
TV_STATIC(levelManager, ChairPass)
TV_STATIC(levelManager, LampPass)
TV_STATIC(levelManager, CarpetPass)

namespace {
// The only scene loaded directly from here; the two numbers below are handed over in
// LoadingScene::sceneInd before it is loaded.
constexpr int kLoadingScene = 1;
constexpr int kBagPack = 3;
constexpr int kAmbulance = 5;
}  // namespace

// Start does not call this, so entering the scene again keeps the choices already made; they go
// back to variant 0 only when this runs.
void levelManager::ResetStatics() {
    floorPass = BGPass = TablePass = ChairPass = LampPass = CarpetPass = 0;
}

void levelManager::Reflect(engine::TypeBuilder<levelManager>& t) {
    // The strings matter apart from the member names: Start and callOver pass "DelayGrid" and
    // "NextBtn" to Invoke as text, so a rename has to be made there too or the compiler will not
    // notice the mismatch.
    t.Field("mainGrid", &levelManager::mainGrid)
        .Field("leftGrid", &levelManager::leftGrid)
        .Field("selectedObj", &levelManager::selectedObj)
        .Field("floors", &levelManager::floors)
        .Field("BG", &levelManager::BG)
        .Field("Table", &levelManager::Table)
        .Field("Chair", &levelManager::Chair)
        .Field("Lamp", &levelManager::Lamp)
        .Field("Carpet", &levelManager::Carpet)
        .Field("floorsMain", &levelManager::floorsMain)
        .Field("BGMain", &levelManager::BGMain)
        .Field("TableMain", &levelManager::TableMain)
        .Field("ChairMain", &levelManager::ChairMain)
        .Field("LampMain", &levelManager::LampMain)
        .Field("CarpetMain", &levelManager::CarpetMain)
        .Field("tickFloor", &levelManager::tickFloor)
        .Field("tickBG", &levelManager::tickBG)
        .Field("tickTable", &levelManager::tickTable)
        .Field("tickChair", &levelManager::tickChair)
        .Field("tickLamp", &levelManager::tickLamp)
        .Field("tickCarpet", &levelManager::tickCarpet)
        .Field("phone", &levelManager::phone)
        .Field("phoneRing", &levelManager::phoneRing)
        .Field("character", &levelManager::character)
        .Field("lowerHand", &levelManager::lowerHand)
        .Field("uperHand", &levelManager::uperHand)
        .Field("characterPas", &levelManager::characterPas)
        .Field("next", &levelManager::next)
        .Field("setBtn", &levelManager::setBtn)
        .Field("videoBtn", &levelManager::videoBtn)
        .Field("par1", &levelManager::par1)
        .Field("par2", &levelManager::par2)
        .Field("par3", &levelManager::par3)
        .Field("DecorPanel", &levelManager::DecorPanel)
        .Field("patientPictures", &levelManager::patientPictures)
        .Field("speechText", &levelManager::speechText)
        .Field("speechStopValue", &levelManager::speechStopValue)
        .Field("index", &levelManager::index)
        .Field("gameText", &levelManager::gameText)
        .Handler("FloorPressed", &levelManager::FloorPressed)
        .Handler("BackgroundPressed", &levelManager::BackgroundPressed)
        .Handler("TablePressed", &levelManager::TablePressed)
        .Handler("ChairPressed", &levelManager::ChairPressed)
        .Handler("LampPressed", &levelManager::LampPressed)
        .Handler("CarpetPressed", &levelManager::CarpetPressed)
        .Handler("floorSubPressed", &levelManager::floorSubPressed)
        .Handler("BGSubPressed", &levelManager::BGSubPressed)
        .Handler("TableSubPressed", &levelManager::TableSubPressed)
        .Handler("ChairSubPressed", &levelManager::ChairSubPressed)
        .Handler("LampSubPressed", &levelManager::LampSubPressed)
        .Handler("CarpetSubPressed", &levelManager::CarpetSubPressed)
        .Handler("FloorTicked", &levelManager::FloorTicked)
        .Handler("BGTicked", &levelManager::BGTicked)
        .Handler("TableTicked", &levelManager::TableTicked)
        .Handler("ChairTicked", &levelManager::ChairTicked)
        .Handler("LampTicked", &levelManager::LampTicked)
        .Handler("CarpetTicked", &levelManager::CarpetTicked)
        .Handler("PhonePressed", &levelManager::PhonePressed)
        .Handler("NextBtnPressed", &levelManager::NextBtnPressed)
        .Handler("WithoutDecoration", &levelManager::WithoutDecoration)
        .Handler("WithDefaultDecoration", &levelManager::WithDefaultDecoration)
        .Handler("DelayGrid", &levelManager::DelayGrid)
        .Handler("TextCalling", &levelManager::TextCalling)
        .Handler("NextBtn", &levelManager::NextBtn);
}

void levelManager::Start() {
    // Every visit passes here first: whatever the report check remembers of
    // an earlier visit (one left halfway through Home) is not this visit's.
    MiniGameSelection::NewVisit();
    // The reward waits here through the whole scene until callOver shows it and sets the amount
    // back to zero.
    GameManager::coinAmount = kReward;
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::GamePlayStartWithLevel,
                                "Colors Changings Scene Started ");
    // Exactly the picture whose position equals the patient index is switched on. An index outside
    // the list leaves them all off, and empty entries are skipped.
    for (int i = 0; i < patientPictures.Count(); ++i)
        if (patientPictures[i]) patientPictures[i]->SetActive(i == SelectionManager::selectedAnimal);
    // A key that was never stored reads as 0, so a fresh store takes the first-visit path below.
    const int handle = engine::PlayerPrefs::GetInt(kDecorationKey, 0);
    if (handle == 1) {
        // isDrag serves as the input lock while the panel is up: PhonePressed and NextBtnPressed
        // return early as long as it is set. Both of the panel's own handlers clear it, and so
        // must any further way of closing the panel.
        SettingHandler::isDrag = true;
        DecorPanel->SetActive(true);
    } else {
        // Only 0 and 1 are ever written; anything else (a damaged or edited
        // store) is taken as a first visit rather than leaving no way on.
        if (handle != 0)
            engine::Log::Warning("DecorationHandle holds " + std::to_string(handle) + "; taken as a first visit");
        Invoke("DelayGrid", kGridDelay);
    }
}

// The first button takes taps once the grid rests: on its way in it passes
// under the gear.
void levelManager::DelayGrid() {
    // With no category buttons an empty reference is passed on instead of indexing element 0 of an
    // empty list.
    engine::Ref<engine::GameObject> first = mainGrid.empty() ? engine::Ref<engine::GameObject>{} : mainGrid[0];
    PickGrid::Arrive(leftGrid, kGridRest, PickGrid::kSlideSeconds, first);
}

// ---- the grid: one table row per category ---------------------------------------

PickGrid::Category levelManager::category(int i) {
    // The bundle points at this object's lists rather than copying them, so those pointers hold
    // only while the component lives; chosen points at a static and outlasts it. Build it afresh
    // for each use, as the callers do.
    PickGrid::Category c;
    c.grid = leftGrid;
    // Neither index is checked: both lists need an entry for each of the kCategories numbers, in
    // the same order as the cases below.
    c.button = mainGrid[i];
    c.panel = selectedObj[i];
    switch (i) {
        case 0: c.tick = tickFloor; c.variants = &floors; c.variantButtons = &floorsMain; c.chosen = &floorPass; break;
        case 1: c.tick = tickBG; c.variants = &BG; c.variantButtons = &BGMain; c.chosen = &BGPass; break;
        case 2: c.tick = tickTable; c.variants = &Table; c.variantButtons = &TableMain; c.chosen = &TablePass; break;
        case 3: c.tick = tickChair; c.variants = &Chair; c.variantButtons = &ChairMain; c.chosen = &ChairPass; break;
        case 4: c.tick = tickLamp; c.variants = &Lamp; c.variantButtons = &LampMain; c.chosen = &LampPass; break;
        // Category 5 lands here, and so would any other number the cases above do not name.
        default: c.tick = tickCarpet; c.variants = &Carpet; c.variantButtons = &CarpetMain; c.chosen = &CarpetPass; break;
    }
    return c;
}

void levelManager::pressed(int i) {
    // The same guard opens all three entry points, so a tap during a locked stretch is dropped
    // rather than queued.
    if (PickGrid::Locked()) return;
    PickGrid::Open(category(i));
}

void levelManager::variantPressed(int i, int variant) {
    if (PickGrid::Locked()) return;
    PickGrid::Choose(category(i), variant);
}

// Confirms the choice in category i. The sounds and the particle effect are handed to PickGrid
// together with the step to run afterwards, so this method itself does not wait for anything.
void levelManager::ticked(int i) {
    if (PickGrid::Locked()) return;
    PickGrid::Celebration party;
    party.sounds = {"Tick Pressed", "Task Complete"};
    // The last category (5) switches on par3; of the others the even ones (0, 2, 4) play par1 and
    // the odd ones (1, 3) play par2.
    if (i == kCategories - 1)
        party.effect = [this] { par3->SetActive(true); };
    else if (i % 2 == 0)
        party.effect = [this] { par1->Play(); };
    else
        party.effect = [this] { par2->Play(); };
    // The step runs later, when the scene may already be gone, so it holds a reference it can test
    // instead of relying on the raw pointer.
    engine::Ref<levelManager> self(this);
    PickGrid::Confirm(category(i), party, [self, i] {
        if (self) self->afterPanelLeft(i);
    });
}

void levelManager::afterPanelLeft(int i) {
    // This is what enforces the order of the categories: after floor (0) the grid comes back with
    // button 1, and so on up to lamp (4) with button 5. After carpet, 5 + 1 is not below 6 and the
    // phone rings instead.
    if (i + 1 < kCategories)
        PickGrid::Return(leftGrid, kGridRest, mainGrid[i + 1]);
    else
        phoneRings();
}

// Each handler fixes one category number. The numbers have to agree with the cases in category()
// and with the order of mainGrid and selectedObj; a wrong one would open one category's panel with
// another's button.
void levelManager::FloorPressed() { pressed(0); }
void levelManager::BackgroundPressed() { pressed(1); }
void levelManager::TablePressed() { pressed(2); }
void levelManager::ChairPressed() { pressed(3); }
void levelManager::LampPressed() { pressed(4); }
void levelManager::CarpetPressed() { pressed(5); }
void levelManager::floorSubPressed(int variant) { variantPressed(0, variant); }
void levelManager::BGSubPressed(int variant) { variantPressed(1, variant); }
void levelManager::TableSubPressed(int variant) { variantPressed(2, variant); }
void levelManager::ChairSubPressed(int variant) { variantPressed(3, variant); }
void levelManager::LampSubPressed(int variant) { variantPressed(4, variant); }
void levelManager::CarpetSubPressed(int variant) { variantPressed(5, variant); }
void levelManager::FloorTicked() { ticked(0); }
void levelManager::BGTicked() { ticked(1); }
void levelManager::TableTicked() { ticked(2); }
void levelManager::ChairTicked() { ticked(3); }
void levelManager::LampTicked() { ticked(4); }
void levelManager::CarpetTicked() { ticked(5); }

// ---- the phone call -----------------------------------------------------------

void levelManager::phoneRings() {
    phoneRing->Play();
    PickGrid::PlaySound("Phone Ring");
    if (auto anim = phone->GetComponent<engine::Animator>()) anim->SetEnabled(true);
    // The completion callback needs nothing but the phone, so it captures this reference and
    // checks it, without touching the component.
    engine::Ref<engine::GameObject> ph = phone;
    // The phone's collider is switched on only when the one-second walk has ended, so the call is
    // not answered with the character still on its way.
    engine::DOMove(character->transform(), kCharacterIn, 1.0f)
        .OnStart([] { PickGrid::PlaySound("Dog In"); })
        .OnComplete([ph] {
            if (!ph) return;
            if (auto col = ph->GetComponent<engine::Collider2D>()) col->SetEnabled(true);
        });
}

void levelManager::PhonePressed() {
    // Ignored while the input lock is held, for instance by the decoration panel.
    if (SettingHandler::isDrag) return;
    if (AudioManager::instance) AudioManager::instance->Stop("Phone Ring");
    PickGrid::PlaySound("Phone Pick");
    // The collider that phoneRings switched on goes off again with the first accepted tap, so the
    // call is not started twice.
    if (auto col = phone->GetComponent<engine::Collider2D>()) col->SetEnabled(false);
    phone->SetActive(false);
    phoneRing->Stop();
    lowerHand->SetActive(false);
    uperHand->SetActive(true);
    engine::Ref<levelManager> self(this);
    // The first line waits until the caller panel has arrived; the bubble is one of its children
    // and would otherwise grow while sliding.
    engine::DOLocalMove(characterPas->transform(), kCallerPanelIn, 1.0f).OnComplete([self] {
        if (self) self->TextCalling();
    });
}

// Found by position in the hierarchy, with no check that the child exists: putting another object
// first under the panel, or first under the bubble, would make the call scale or type into the
// wrong one.
engine::GameObject& levelManager::bubble() const { return characterPas->transform().GetChild(0).gameObject(); }
engine::GameObject& levelManager::label() const { return bubble().transform().GetChild(0).gameObject(); }

// Starts one round of the call: the bubble grows to full size, then one line is moved out of
// speechText. ActivityDecider calls it again for the next round.
void levelManager::TextCalling() {
    engine::Ref<levelManager> self(this);
    engine::DOScale(bubble().transform(), 1.0f, 0.8f).OnComplete([self] {
        if (!self) return;
        if (self->speechText.empty()) {
            // Without a line to type the call could never end; end it now.
            engine::Log::Error("levelManager: the caller has no lines");
            self->callOver();
            return;
        }
        // The line is copied before it is erased. From here on speechText.size() is the number of
        // lines still to come, which is the number the stop value is compared with.
        self->gameText = self->speechText[0];
        self->speechText.erase(self->speechText.begin());
        self->StartCoroutine(self->TypeText());
    });
}

// Adds one char at a time and hands over to ActivityDecider when the label is as long as the line.
// That relies on the label being empty at the start, which ActivityDecider sees to between lines.
engine::Routine levelManager::TypeText() {
    auto text = label().GetComponent<engine::Text>();
    // The loop runs over its own copy of the line, because the coroutine is suspended between
    // letters and the member could change meanwhile.
    for (char ch : std::string(gameText)) {
        text->text += ch;
        // The wait comes after each letter but the last: a line of 10 takes 9 waits, about 0.63
        // seconds plus 9 frames, and then goes on at once.
        if (text->text.size() != gameText.size()) {
            co_await engine::NextFrame();
            co_await engine::WaitForSeconds(kLetterSeconds);
        } else {
            StartCoroutine(ActivityDecider());
            co_return;
        }
    }
    // An empty line (or a label that never matched its length) still closes the bubble.
    StartCoroutine(ActivityDecider());
}

// Leaves the full line readable for a quarter of a second, shrinks the bubble, and only then
// decides whether the call goes on.
engine::Routine levelManager::ActivityDecider() {
    co_await engine::WaitForSeconds(0.25f);
    engine::Ref<levelManager> self(this);
    engine::DOScale(bubble().transform(), 0.0f, 0.5f).OnComplete([self] {
        if (!self) return;
        // Cleared once the bubble has shrunk, so the text is not seen vanishing and the next
        // line's length test starts from zero.
        self->label().GetComponent<engine::Text>()->text = "";
        const int left = static_cast<int>(self->speechText.size());
        // Tested before the list is read, since index can equal its size when no stop value
        // remains.
        const bool hasStop = self->index < static_cast<int>(self->speechStopValue.size());
        // With 5 lines and a stop value of 2, lines one to three are shown; after the third, 2 are
        // left and the call ends with those unused.
        if (hasStop && left == self->speechStopValue[self->index]) {
            self->callOver();
        } else if (left > 0) {
            self->TextCalling();
        } else {
            // The lines ran out before the stop count: the child would be left
            // without a way on, so the call ends here.
            engine::Log::Error("levelManager: the call ran out of lines before its stop count");
            self->callOver();
        }
    });
}

// Every end of the call comes through here, the two error cases included, so the coins and the
// Next button follow in each of them.
void levelManager::callOver() {
    // Moves on to the next stop value but halts at the list's size, so the comparison in
    // ActivityDecider stays in range.
    if (index < static_cast<int>(speechStopValue.size())) ++index;
    // The amount is displayed before the next line zeroes it; the other way round would show 0.
    if (CoinCollectionSystem::instance) CoinCollectionSystem::instance->ShowOnDisplay(GameManager::coinAmount, true);
    GameManager::coinAmount = 0;
    // Five seconds are left for the coin display before Next appears.
    Invoke("NextBtn", kNextDelay);
}

void levelManager::NextBtn() {
    PickGrid::PlaySound("Task Complete");
    par3->SetActive(true);
    next->SetActive(true);
    setBtn->SetActive(false);
    videoBtn->SetActive(false);
}

void levelManager::NextBtnPressed() {
    if (SettingHandler::isDrag) return;
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                "Colors Changings Scene Completed ");
    PickGrid::PlaySound("Next");
    // The destination is stored before the loading scene is requested, so it is already in place
    // when that scene starts.
    LoadingScene::sceneInd = kBagPack;
    engine::SceneManager::LoadScene(kLoadingScene);
}

// ---- the returning child's panel (shown under the input lock) ------------------

void levelManager::WithoutDecoration() {
    // The lock is a static and would stay set in the next scene if it were not released before
    // leaving.
    SettingHandler::isDrag = false;
    PickGrid::PlaySound("Task Complete");
    par1->Play();
    LoadingScene::sceneInd = kAmbulance;
    engine::SceneManager::LoadScene(kLoadingScene);
    AnalyticsRelay::EventReport(analyticsScenes::GamePlay, analyticsGameEvents::LevelCompleted,
                                " Bag Pack Scene Completed ");
}

void levelManager::WithDefaultDecoration() {
    PickGrid::PlaySound("Task Complete");
    par1->Play();
    SettingHandler::isDrag = false;
    DecorPanel->SetActive(false);
    // Joins the first-visit path at the grid's arrival, without the 1.5 second wait that Start
    // puts before it.
    DelayGrid();
}

}  // namespace game
