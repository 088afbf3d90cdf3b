#pragma once
// Scene 2: the child pages through the patients one at a time with a left and
// a right arrow and picks one. The choice stays in selectedAnimal for the
// whole chain (the report check and the patient-showing treatments read it),
// the patient's coin reward goes into GameManager.coinAmount, and the chain
// goes on to the clinic decoration through the loading scene.
//
// The arrow logic is built for five patients, indices 0 to 4: an end arrow
// is made not interactable at its end, so paging never leaves that range.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"

namespace game {

class SelectionManager : public engine::Behaviour {
    TV_CLASS(SelectionManager, engine::Behaviour)

    static constexpr int kFirstPatient = 0;
    static constexpr int kLastPatient = 4;
    static constexpr int kClinicDecoration = 7;
    static constexpr int kLoadingScene = 1;

    // The chosen patient; kept through every later scene until the next choice.
    static inline int selectedAnimal = 0;

    int LevelIndex = 0;  // the patient on show
    // One card per patient, in patient order; the card's object name names
    // the patient in analytics.
    engine::List<engine::Ref<engine::GameObject>> allButtonsObjects;
    engine::Ref<engine::GameObject> left, right;  // the paging arrows (with a Button)
    engine::Ref<engine::GameObject> setBtn;       // hidden once a patient is chosen
    // Coins the chain awards for each patient, by patient index.
    engine::List<int> coinRewardedOnCompletion;

    void Start() override;

    // Bound to the arrows: true for right, false for left.
    void NextLevelInterface(bool isIncrement);
    // Bound to each card with its patient index.
    void LoadScene(int sceneIndex);

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<SelectionManager>& t);

private:
    static void setInteractable(const engine::Ref<engine::GameObject>& arrow, bool on);
};

}  // namespace game
