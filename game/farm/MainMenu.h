#pragma once
// The farm's menu: play, privacy, store page, website, the exit pop-up and the
// settings strip with its sound switch. Also home of the sound switch and the
// settings strip the farm view and the cow scene share.
#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/schedule/Routine.h"
#include "engine/ui/Button.h"

namespace game {

class MainMenu : public engine::Behaviour {
    TV_CLASS(MainMenu, engine::Behaviour)
public:
    static constexpr const char* kSoundKey = "GameSound";
    static constexpr float kWaveDelay = 2.0f;
    static constexpr float kPopupSeconds = 0.5f;
    static constexpr float kStripSeconds = 0.3f;
    static constexpr int kSelectionScene = 2;

    // The exit pop-up is open (closed whenever the menu opens).
    static inline bool isPanelActive = false;

    engine::Ref<engine::GameObject> logo;
    engine::Ref<engine::GameObject> btn;  // play; carries an audio source
    engine::Ref<engine::GameObject> Privacy;
    engine::Ref<engine::GameObject> privacybtn;
    engine::Ref<engine::GameObject> exitPanel;  // first child: the pop-up body
    engine::Ref<engine::GameObject> SoundOn;
    engine::Ref<engine::GameObject> SoundOff;
    engine::Ref<engine::Button> settingBtn;

    void Start() override;
    void Update() override;

    void OnClickPlay();
    void OnPrivacy();
    void ClosePrivacy();
    void OpenUrl();
    void VisitWebsite();
    void ActivateExit();
    void NoExit();
    void AppExit();
    void MusicBtnClicked();
    void SettingBtnClicked();

    // The sound switch: flips between SoundOn and SoundOff, the listener
    // volume and the stored choice.
    static void ToggleSound(const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::GameObject>& off);
    // Opens the strip (shows the stored sound state, and home when given) or
    // closes it; the button stays locked until the strip has settled, then
    // done runs.
    static void ToggleStrip(const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::GameObject>& off,
                            const engine::Ref<engine::GameObject>& home, const engine::Ref<engine::Button>& button,
                            std::function<void()> done = {});

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<MainMenu>& t);

private:
    engine::Routine WaveLater();
};

}  // namespace game
