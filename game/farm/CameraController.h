#pragma once
// The farm view: the camera starts at the left edge of the wide farm picture;
// hints pulse on the cans; home goes back to the choice (unlocking the
// factory), next to the cow.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"

namespace game {

class CameraController : public engine::Behaviour {
    TV_CLASS(CameraController, engine::Behaviour)
public:
    static constexpr int kSelectionScene = 2;
    static constexpr int kCowScene = 6;

    engine::Ref<engine::Camera> myCamera;
    engine::Ref<engine::SpriteRenderer> bg;
    engine::Ref<engine::Transform> bgTransform;
    float minimum_CameraX = 0;
    engine::Ref<engine::GameObject> SoundOn;
    engine::Ref<engine::GameObject> SoundOff;
    engine::Ref<engine::GameObject> Home;
    engine::Ref<engine::Button> settingBtn;
    engine::List<engine::Ref<engine::GameObject>> cans;  // pulse as hints

    void Awake() override;
    void Start() override;

    void MusicBtnClicked();
    void SettingBtnClicked();
    void OnClickHome();
    void OnCLickNext();

    static void Reflect(engine::TypeBuilder<CameraController>& t);
};

}  // namespace game
