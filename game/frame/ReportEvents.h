#pragma once
// Analytics calls for buttons to bind in the scene data; levelNo goes out as
// its decimal text.
#include "engine/core/Behaviour.h"

namespace game {

class ReportEvents : public engine::Behaviour {
    TV_CLASS(ReportEvents, engine::Behaviour)

    int levelNo = 0;

    void PlayClicked();
    void LevelClicked(int levelNoSelected);
    void PauseClicked();
    void ResumeClicked();
    void Levelfailed();
    void LevelCleared();
    void GameplayStarted();
    void GameQuited();

    static void Reflect(engine::TypeBuilder<ReportEvents>& t);
};

}  // namespace game
