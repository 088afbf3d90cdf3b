/*
 * Puts a reading or adding question in front of actions meant for grown-ups and runs the action
 * only after the right answer. Ask finds the current gate and open shows the panel; an answer, the
 * back key, the cross or the end of the scene leads to close. While up, the gate borrows the drag
 * flag, the back-key flag and the banner, so each open needs exactly one close. The count of wrong
 * answers and the lock are static and outlast a change of scene.
 */
#include "game/frame/ParentalGate.h"

#include <algorithm>
#include <vector>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/Time.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/services/RatePopup.h"
#include "engine/services/Services.h"
#include "engine/ui/Text.h"
#include "game/frame/GameManager.h"
#include "game/frame/MobAdsNetwork.h"
#include "game/frame/SettingHandler.h"

namespace game {

TV_REGISTER(ParentalGate)
TV_RUN_STATE(ParentalGate::ResetStatics)

void ParentalGate::Reflect(engine::TypeBuilder<ParentalGate>& t) {
    t.Field("gatePanel", &ParentalGate::gatePanel)
        .Field("questionText", &ParentalGate::questionText)
        .Field("reasonText", &ParentalGate::reasonText)
        .Field("answerRow", &ParentalGate::answerRow)
        .Field("waitNote", &ParentalGate::waitNote)
        .Field("answerButtons", &ParentalGate::answerButtons)
        .Field("rightAnswer", &ParentalGate::rightAnswer)
        .Field("wrongAnswer", &ParentalGate::wrongAnswer)
        .Field("answer", &ParentalGate::answer)
        .Handler("AnswerPressed", &ParentalGate::AnswerPressed)
        .Handler("ClosePressed", &ParentalGate::ClosePressed);
}

void ParentalGate::ResetStatics() {
    instance = nullptr;
    wrongInARow = 0;
    lockedUntil = -1;
}

// ---- questions --------------------------------------------------------------------

std::string ParentalGate::NumberInWords(int n) {
    static const char* const ones[] = {"zero",    "one",     "two",       "three",    "four",
                                       "five",    "six",     "seven",     "eight",    "nine",
                                       "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                       "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char* const tens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (n < 0 || n > 99) return std::to_string(n);
    if (n < 20) return ones[n];
    // 42 gives "forty-two", while 40 has no remainder and stays "forty". The blanks at the head of
    // tens keep index and digit equal; numbers below 20 have returned already.
    std::string words = tens[n / 10];
    if (n % 10) words += std::string("-") + ones[n % 10];
    return words;
}

namespace {

// Three distinct wrong numbers from the candidates, in the order drawn.
std::vector<int> pickWrong(int answer, std::vector<int> candidates) {
    std::vector<int> wrong;
    while (wrong.size() < 3 && !candidates.empty()) {
        int i = engine::Random::Range(0, static_cast<int>(candidates.size()));
        int c = candidates[i];
        candidates.erase(candidates.begin() + i);
        // For the answer 98 the candidates are 89, 99, 97, 108, 88 and 93; 108 is dropped here, as
        // choices stay between 1 and 99.
        if (c < 1 || c > 99 || c == answer || std::find(wrong.begin(), wrong.end(), c) != wrong.end()) continue;
        wrong.push_back(c);
    }
    // The candidates always hold three usable numbers; this only keeps the
    // row full if that were ever untrue.
    for (int c = 1; wrong.size() < 3; ++c)
        if (c != answer && std::find(wrong.begin(), wrong.end(), c) == wrong.end()) wrong.push_back(c);
    return wrong;
}

}  // namespace

GateQuestion ParentalGate::MakeQuestion() {
    GateQuestion q;
    std::vector<int> candidates;
    if (engine::Random::Range(0, 2) == 0) {
        // A two-digit number whose digits differ, so that its mirror is a
        // choice too: a child who knows digits but cannot read still guesses.
        int tens = engine::Random::Range(2, 10), ones = engine::Random::Range(1, 10);
        // Equal digits would make the mirror the answer itself, so 55 becomes 56, and 99, whose
        // last digit cannot go up, becomes 91.
        if (ones == tens) ones = ones == 9 ? 1 : ones + 1;
        q.answer = tens * 10 + ones;
        q.text = "Tap the number " + NumberInWords(q.answer) + ".";
        // For 42 these are the mirror 24, then 43, 41, 52, 32, and 47 from (2 + 5) % 10.
        candidates = {ones * 10 + tens, q.answer + 1, q.answer - 1, q.answer + 10, q.answer - 10, tens * 10 + (ones + 5) % 10};
    } else {
        int a = engine::Random::Range(3, 10), b = engine::Random::Range(3, 10);
        q.answer = a + b;
        q.text = "What is " + NumberInWords(a) + " plus " + NumberInWords(b) + "?";
        // For three plus four the answer is 7 and the candidates are 8, 6, 9, 5, 17 and 34, the
        // last being both digits side by side.
        candidates = {q.answer + 1, q.answer - 1, q.answer + 2, q.answer - 2, q.answer + 10, a * 10 + b};
    }
    std::vector<int> all = pickWrong(q.answer, std::move(candidates));
    // Three wrong numbers and the answer make four, so kAnswers must not exceed four: a higher
    // position would lie beyond the end, and the copy below would read past it.
    all.insert(all.begin() + engine::Random::Range(0, kAnswers), q.answer);
    std::copy(all.begin(), all.begin() + kAnswers, q.choices.begin());
    return q;
}

// ---- life -------------------------------------------------------------------------

void ParentalGate::Awake() {
    instance = this;
    // The farm's rate pop-up is the engine's; its store page comes here.
    engine::Services::ratePopup().onStoreWanted = [](const std::string& url) {
        // Goes through the static Ask and captures no gate, so the callback can outlive this
        // object and serves whichever gate instance then names.
        Ask("Rate the game in the store", [url](engine::GatePass pass) { engine::Device::OpenURL(std::move(pass), url); });
    };
}

void ParentalGate::Start() {
    // An Ask may have opened the gate before Start ran; hiding the panel then would leave the gate
    // up with nothing on screen.
    if (gatePanel && !up_) gatePanel->SetActive(false);
}

void ParentalGate::OnDestroy() {
    if (shown()) close("the scene ended");
    if (instance.get() == this) instance = nullptr;
}

// Kept as a flag, not read off the panel: while the scene is torn down the
// panel may be gone before this behaviour, which must still give back what
// it holds.
bool ParentalGate::shown() const { return up_; }

bool ParentalGate::Locked() { return lockedUntil >= 0 && engine::Time::unscaledTime < lockedUntil; }

bool ParentalGate::IsUp() {
    ParentalGate* gate = instance.get();
    // The closing frame still counts as up, so code that asks later in that frame does not act on
    // the press that closed the gate.
    return gate && (gate->shown() || gate->closedFrame_ == engine::Time::frameCount);
}

// granted is called only after a right answer. With no gate, a question already up, a lock, or a
// question closed unanswered, it is dropped without a call.
void ParentalGate::Ask(const std::string& why, std::function<void(engine::GatePass)> granted) {
    ParentalGate* gate = instance.get();
    if (!gate || !gate->gatePanel) {
        engine::Log::Error("parental gate: none in this scene, so \"" + why + "\" stays closed");
        return;
    }
    if (gate->shown()) return;  // the question already up answers for the first ask
    gate->open(why, std::move(granted));
}

void ParentalGate::open(const std::string& why, std::function<void(engine::GatePass)> granted) {
    heldDrag_ = SettingHandler::isDrag;
    // Closed and reopened before the back key came up: the value to give
    // back is still the one from before the first opening.
    if (!escapePending_) heldEscape_ = GameManager::stopEscacpe;
    escapePending_ = false;
    SettingHandler::isDrag = true;
    GameManager::stopEscacpe = false;
    MobAdsNetwork::CoverBanner(true);
    up_ = true;
    gatePanel->SetActive(true);
    if (reasonText) reasonText->text = why;

    // Settled once per opening: if the lock runs out while the note is up, a question still comes
    // only with the next Ask.
    const bool locked = Locked();
    if (answerRow) answerRow->SetActive(!locked);
    if (waitNote) waitNote->SetActive(locked);
    rightAnswer = nullptr;
    wrongAnswer = nullptr;
    if (locked) {
        granted_ = nullptr;
        answer = 0;
        if (questionText) questionText->text = "Please try again later.";
        engine::Log::Info("parental gate: asked for \"" + why + "\" while closed after wrong answers");
        return;
    }
    granted_ = std::move(granted);
    GateQuestion q = MakeQuestion();
    answer = q.answer;
    if (questionText) questionText->text = q.text;
    for (int i = 0; i < answerButtons.Count() && i < kAnswers; ++i) {
        const engine::Ref<engine::GameObject>& button = answerButtons[i];
        if (!button) continue;
        if (engine::Transform* label = button->transform().Find("Label"))
            if (auto text = label->gameObject().GetComponent<engine::Text>()) text->text = std::to_string(q.choices[i]);
        if (q.choices[i] == q.answer) rightAnswer = button;
        else if (!wrongAnswer) wrongAnswer = button;
    }
    engine::Log::Info("parental gate: asked for \"" + why + "\"");
}

// Callers check shown first, because a second close would take one cover too many off the banner
// and could write an old drag value over a newer one.
void ParentalGate::close(const char* how) {
    granted_ = nullptr;
    rightAnswer = nullptr;
    wrongAnswer = nullptr;
    up_ = false;
    if (gatePanel) gatePanel->SetActive(false);
    SettingHandler::isDrag = heldDrag_;
    escapePending_ = true;  // Update gives the back key back once it is up
    MobAdsNetwork::CoverBanner(false);
    closedFrame_ = engine::Time::frameCount;
    engine::Log::Info(std::string("parental gate: closed (") + how + ")");
}

void ParentalGate::Update() {
    if (shown()) {
        if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) close("back key");
        return;
    }
    // The press that closed the gate may still be held, so stopEscacpe stays false until the key
    // is up and a later frame has come, then gets back the value kept by open.
    if (escapePending_ && !engine::Input::GetKey(engine::KeyCode::Escape) && closedFrame_ != engine::Time::frameCount) {
        escapePending_ = false;
        GameManager::stopEscacpe = heldEscape_;
    }
}

// ---- answers ----------------------------------------------------------------------

void ParentalGate::AnswerPressed(int index) {
    if (!shown() || !granted_) return;
    if (index < 0 || index >= answerButtons.Count()) {
        engine::Log::Error("parental gate: no answer button " + std::to_string(index));
        return;
    }
    // The first test matters: an unset button would equal an unset rightAnswer and pass as right.
    const bool right = answerButtons[index] && answerButtons[index] == rightAnswer;
    std::function<void(engine::GatePass)> granted = std::move(granted_);
    if (!right) {
        ++wrongInARow;
        engine::Log::Info("parental gate: wrong answer (" + std::to_string(wrongInARow) + " in a row)");
        if (wrongInARow >= kWrongInARow) {
            // Reset along with the lock, so the next lock needs a full row of wrong answers again.
            // Leaving by the cross or the back key keeps the count.
            wrongInARow = 0;
            lockedUntil = engine::Time::unscaledTime + kLockSeconds;
            engine::Log::Info("parental gate: closed for " + std::to_string(static_cast<int>(kLockSeconds)) + " s");
        }
        close("wrong answer");
        return;
    }
    wrongInARow = 0;
    engine::Log::Info("parental gate: right answer");
    close("right answer");
    // Comes after close, so the action finds the drag flag and the banner given back and may
    // itself call Ask, which is ignored while a question is up.
    Guarded(this, "ParentalGate granted", [&] { granted(engine::GatePass()); });
}

void ParentalGate::ClosePressed() {
    if (shown()) close("cross");
}

}  // namespace game
