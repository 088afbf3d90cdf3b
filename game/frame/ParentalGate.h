#pragma once
// The grown-ups' gate: one question that a reading grown-up answers at once
// and a child who cannot read yet cannot ("Tap the number forty-seven",
// "What is six plus seven?"), with four big number buttons. Everything that
// leaves the game or changes a grown-ups' setting asks it first; only its
// right answer makes the engine::GatePass such a call takes, and hands it to
// the one action that asked.
//
// A wrong answer, the ✕ and the back key all close it with nothing done.
// Three wrong answers in a row close the gate for kLockSeconds of unscaled
// time (it keeps counting while the game is paused): asked meanwhile, it
// shows only a note and the ✕. While it is up it covers the whole screen,
// holds the input lock and keeps the back key from the exit pop-ups, and the
// ad banner is hidden; closing puts each back as it was.
//
// One per scene that has grown-up buttons (content/prefabs/ParentalGate.json);
// without one, an ask is logged and nothing opens.
#include <array>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/device/GatePass.h"

namespace engine {
class Text;
}

namespace game {

// One question and its four choices, the right one among them.
struct GateQuestion {
    std::string text;
    int answer = 0;
    std::array<int, 4> choices{};
};

class ParentalGate : public engine::Behaviour {
    TV_CLASS(ParentalGate, engine::Behaviour)
public:
    static constexpr int kAnswers = 4;
    static constexpr int kWrongInARow = 3;
    static constexpr double kLockSeconds = 30;

    static inline engine::Ref<ParentalGate> instance;
    // Wrong answers since the last right one, across scenes.
    static inline int wrongInARow = 0;
    // Unscaled time until which the gate stays closed; below 0: open to questions.
    static inline double lockedUntil = -1;

    engine::Ref<engine::GameObject> gatePanel;  // the whole-screen pop-up
    engine::Ref<engine::Text> questionText;
    engine::Ref<engine::Text> reasonText;
    engine::Ref<engine::GameObject> answerRow;  // hidden while the gate is closed for a while
    engine::Ref<engine::GameObject> waitNote;   // shown instead of the answers then
    engine::List<engine::Ref<engine::GameObject>> answerButtons;  // each with a "Label" child
    // While a question is up: the button of the right answer, and one of a
    // wrong answer (how scripts and tests answer either way).
    engine::Ref<engine::GameObject> rightAnswer;
    engine::Ref<engine::GameObject> wrongAnswer;
    int answer = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Puts the question to the grown-up; granted runs (guarded) with the pass
    // after the right answer, never otherwise. why says what the answer opens.
    static void Ask(const std::string& why, std::function<void(engine::GatePass)> granted);
    // The gate is up, or was closed by this frame's back key: the exit
    // pop-ups leave that key alone.
    static bool IsUp();
    static bool Locked();

    void AnswerPressed(int index);
    void ClosePressed();

    // A new question from the game's random numbers (seeded by --seed).
    static GateQuestion MakeQuestion();
    // 0..99 in English words: "seven", "forty-seven".
    static std::string NumberInWords(int n);

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<ParentalGate>& t);

private:
    void open(const std::string& why, std::function<void(engine::GatePass)> granted);
    void close(const char* how);
    bool shown() const;

    std::function<void(engine::GatePass)> granted_;
    bool up_ = false;
    bool heldDrag_ = false;     // the input lock as it was before the gate came up
    bool heldEscape_ = true;    // GameManager::stopEscacpe as it was
    bool escapePending_ = false;  // give stopEscacpe back once the back key is up
    long long closedFrame_ = -1;
};

}  // namespace game
