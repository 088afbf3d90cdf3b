#pragma once
// Scene 9, after the elephant's eye treatment: the child pages through the
// lenses one at a time and picks the right one (the button passing 2). A
// wrong pick shows the cross until the next page turn; the right one shows
// the tick, switches every lens button off, awards the coins and, a few
// seconds later, leads back to the report check by itself.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Ref.h"

namespace game {

class LensSelection : public engine::Behaviour {
    TV_CLASS(LensSelection, engine::Behaviour)
public:
    static constexpr int kCoins = 100;
    static constexpr int kRightLens = 2;
    static constexpr float kArrowsDelay = 3.5f;
    static constexpr float kLoadingDelay = 1.5f;
    static constexpr float kNextDelay = 5.0f;
    static constexpr int kLoadingScene = 1;
    static constexpr int kReportCheck = 6;

    int LevelIndex = 0;
    engine::Ref<engine::GameObject> right;
    engine::Ref<engine::GameObject> left;
    engine::List<engine::Ref<engine::GameObject>> allButtonsObjects;
    engine::Ref<engine::GameObject> cross;
    engine::Ref<engine::GameObject> tick;
    engine::Ref<engine::GameObject> setBtn;

    void Start() override;
    void NextLevelInterface(bool isIncrement);
    void LoadScene(int sceneIndex);
    void DelayText();
    void Loading();
    void NextBtn();

    static void Reflect(engine::TypeBuilder<LensSelection>& t);

private:
    static void setInteractable(const engine::Ref<engine::GameObject>& arrow, bool on);

    // The right lens is picked: the page, and the tick under its lens, stay
    // as they are until the scene leaves.
    bool chosen_ = false;
};

}  // namespace game
