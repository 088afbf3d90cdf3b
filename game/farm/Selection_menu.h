#pragma once
// The farm / factory choice. The factory stays locked until the child has
// visited the farm view and come home from it.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

namespace game {

class Selection_menu : public engine::Behaviour {
    TV_CLASS(Selection_menu, engine::Behaviour)
public:
    static constexpr float kSlideSeconds = 0.3f;
    static constexpr float kSlideX = 1.0f;
    // Both choices can't reopen this scene: the farm opens the farm view and
    // the factory the truck's arrival at the factory.
    static constexpr int kFarmScene = 3;
    static constexpr int kFactoryScene = 5;

    // 1: the factory is unlocked.
    static inline int count = 0;

    engine::Ref<engine::GameObject> Lock;
    engine::Ref<engine::Button> Factory;     // carries an audio source
    engine::Ref<engine::GameObject> farm;    // carries an audio source
    engine::Ref<engine::GameObject> factory;
    engine::Ref<engine::GameObject> moveit;  // slides away before the scene changes

    void Start() override;
    void OnClickForm();
    void OnClickFactory();

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<Selection_menu>& t);

private:
    void Leave(engine::GameObject* soundOwner, int scene);
    bool leaving_ = false;
};

}  // namespace game
