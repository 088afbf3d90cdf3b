/*
 * Drives the main menu: play, the exit pop-up, the gated privacy and web pages, and the sound
 * strip. Update sends the Escape key to ActivateExit or NoExit by the static isPanelActive flag.
 * The sound choice lives in one saved key, which ToggleSound writes, Start turns into a volume and
 * ToggleStrip turns into an icon. Closing animations hide their objects only when the tween
 * completes.
 */
#include "game/farm/MainMenu.h"

#include <string>

#include "engine/app/Config.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/RunState.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/tween/DOTween.h"
#include "game/farm/SpriteWave.h"
#include "game/frame/ParentalGate.h"

namespace game {

TV_REGISTER(MainMenu)
TV_RUN_STATE(MainMenu::ResetStatics)
TV_STATIC(MainMenu, isPanelActive)

namespace {

constexpr const char* kStorePage = "https://play.google.com/store/apps/details?id=";

// Sounds here are controlled by enabling the source, not by a play call. A missing object or
// source is ignored.
void SetAudio(const engine::Ref<engine::GameObject>& go, bool on) {
    if (!go) return;
    if (auto audio = go->GetComponent<engine::AudioSource>()) audio->SetEnabled(on);
}

void SetShown(const engine::Ref<engine::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

// Looks at the object's own flag, so a hidden parent does not make it count as hidden.
bool Shown(const engine::Ref<engine::GameObject>& go) { return go && go->activeSelf(); }

}  // namespace

void MainMenu::ResetStatics() { isPanelActive = false; }

void MainMenu::Reflect(engine::TypeBuilder<MainMenu>& t) {
    t.Field("logo", &MainMenu::logo)
        .Field("btn", &MainMenu::btn)
        .Field("Privacy", &MainMenu::Privacy)
        .Field("privacybtn", &MainMenu::privacybtn)
        .Field("exitPanel", &MainMenu::exitPanel)
        .Field("SoundOn", &MainMenu::SoundOn)
        .Field("SoundOff", &MainMenu::SoundOff)
        .Field("settingBtn", &MainMenu::settingBtn)
        .Handler("OnClickPlay", &MainMenu::OnClickPlay)
        .Handler("OnPrivacy", &MainMenu::OnPrivacy)
        .Handler("ClosePrivacy", &MainMenu::ClosePrivacy)
        .Handler("OpenUrl", &MainMenu::OpenUrl)
        .Handler("VisitWebsite", &MainMenu::VisitWebsite)
        .Handler("ActivateExit", &MainMenu::ActivateExit)
        .Handler("NoExit", &MainMenu::NoExit)
        .Handler("AppExit", &MainMenu::AppExit)
        .Handler("MusicBtnClicked", &MainMenu::MusicBtnClicked)
        .Handler("SettingBtnClicked", &MainMenu::SettingBtnClicked);
}

void MainMenu::Start() {
    // The exit pop-up is closed whenever the menu opens.
    isPanelActive = false;
    // Until the child first switches sound, the listener keeps its own volume.
    if (engine::PlayerPrefs::HasKey(kSoundKey))
        engine::AudioListener::volume = engine::PlayerPrefs::GetInt(kSoundKey) == 1 ? 1.0f : 0.0f;
    engine::Device::SetSleepTimeout(engine::SleepTimeout::NeverSleep);
    // The delivery race turns this on, so it has to be switched off again on each return to the
    // menu.
    engine::Input::multiTouchEnabled = false;
    StartCoroutine(WaveLater());
}

engine::Routine MainMenu::WaveLater() {
    co_await engine::WaitForSeconds(kWaveDelay);
    for (auto* go : {&logo, &btn})
        if (*go)
            if (auto wave = (*go)->GetComponent<SpriteWave>()) wave->SetEnabled(true);
}

void MainMenu::Update() {
    if (!engine::Input::GetKeyDown(engine::KeyCode::Escape)) return;
    if (ParentalGate::IsUp()) return;  // the key is the gate's
    if (isPanelActive) NoExit();
    else ActivateExit();
}

void MainMenu::OnClickPlay() {
    SetAudio(btn, true);
    engine::SceneManager::LoadScene(kSelectionScene);
}

// The shield, the star and the globe are for grown-ups: each asks the
// parental gate first.
void MainMenu::OnPrivacy() {
    // The answer may come after the menu is gone. The callback therefore holds a reference it can
    // test, not a bare `this`.
    engine::Ref<MainMenu> self(this);
    ParentalGate::Ask("Read the privacy policy", [self](engine::GatePass) {
        if (MainMenu* me = self.get()) {
            SetAudio(me->privacybtn, true);
            SetShown(me->Privacy, true);
        }
    });
}

void MainMenu::ClosePrivacy() {
    SetAudio(privacybtn, false);
    SetShown(Privacy, false);
}

void MainMenu::OpenUrl() {
    // Built before the question and captured by value, so the callback needs nothing from the
    // menu.
    std::string url = kStorePage + engine::Config::Setting("PackageName", "com.tinyvet.clinic");
    ParentalGate::Ask("Open the game's page in the store",
                      [url](engine::GatePass pass) { engine::Device::OpenURL(std::move(pass), url); });
}

void MainMenu::VisitWebsite() {
    ParentalGate::Ask("Visit our website", [](engine::GatePass pass) {
        engine::Device::OpenURL(std::move(pass), engine::Config::Url("website"));
    });
}

void MainMenu::ActivateExit() {
    // Set even when there is no panel, so the next Escape goes to NoExit.
    isPanelActive = true;
    if (!exitPanel) return;
    exitPanel->SetActive(true);
    if (exitPanel->transform().childCount() > 0) {
        engine::Transform& body = exitPanel->transform().GetChild(0);
        // Reopened while it shrinks away: the closing must not hide it after all.
        engine::DOKill(body);
        engine::DOScale(body, engine::Vector3{1, 1, 1}, kPopupSeconds);
    }
}

// The flag drops at once but the panel stays until it has shrunk, so an Escape in between opens it
// again.
void MainMenu::NoExit() {
    isPanelActive = false;
    if (exitPanel) {
        engine::Ref<engine::GameObject> panel = exitPanel;
        if (panel->transform().childCount() > 0) {
            engine::Transform& body = panel->transform().GetChild(0);
            // Stops an opening that is still running, so two tweens do not pull the scale in
            // different directions.
            engine::DOKill(body);
            // The body is left at 0.2, which is the size the next opening grows from.
            engine::DOScale(body, engine::Vector3{0.2f, 0.2f, 0}, kPopupSeconds).OnComplete([panel] {
                SetShown(panel, false);
            });
        } else
            panel->SetActive(false);
    }
    // Runs with or without an exit panel, so Escape on an open pop-up closes the privacy page too.
    SetShown(Privacy, false);
}

void MainMenu::AppExit() { engine::Device::Quit(); }

// The visible icon is the state: if `on` is showing, the sound goes off and 0 is saved; otherwise
// it goes on and 1 is saved.
void MainMenu::ToggleSound(const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::GameObject>& off) {
    if (Shown(on)) {
        SetShown(off, true);
        SetShown(on, false);
        engine::AudioListener::volume = 0;
        engine::PlayerPrefs::SetInt(kSoundKey, 0);
    } else {
        SetShown(off, false);
        SetShown(on, true);
        engine::AudioListener::volume = 1;
        engine::PlayerPrefs::SetInt(kSoundKey, 1);
    }
}

void MainMenu::ToggleStrip(const engine::Ref<engine::GameObject>& on, const engine::Ref<engine::GameObject>& off,
                           const engine::Ref<engine::GameObject>& home, const engine::Ref<engine::Button>& button,
                           std::function<void()> done) {
    // Locked until the tweens end, so a second press cannot catch the strip half open and misread
    // its state.
    if (button) button->interactable = false;
    // Captures copies because it runs after this call has returned.
    auto settle = [button, done] {
        if (button) button->interactable = true;
        if (done) done();
    };
    // The strip has no flag of its own: it counts as closed when neither sound icon is showing.
    const bool open = !Shown(on) && !Shown(off);
    if (open) {
        // A missing key reads as 0: the strip offers to switch sound on.
        if (engine::PlayerPrefs::GetInt(kSoundKey, 0) == 1) SetShown(on, true);
        else SetShown(off, true);
        SetShown(home, true);
    }
    const float to = open ? 1.0f : 0.0f;
    bool first = true;
    for (auto* go : {&on, &off, &home}) {
        if (!*go) continue;
        // Both sound icons are scaled, including the hidden one, so it already has the right size
        // when ToggleSound swaps them.
        auto tween = engine::DOScale((*go)->transform(), engine::Vector3{to, to, to}, kStripSeconds);
        // One of the tweens reports for all: they share their length.
        if (!first) continue;
        first = false;
        tween.OnComplete([on, off, open, settle] {
            // Hidden only after shrinking. This is also what makes the next press read the strip
            // as closed.
            if (!open) {
                SetShown(on, false);
                SetShown(off, false);
            }
            settle();
        });
    }
    // Still true only if there was nothing to scale; without this call the button would stay
    // locked.
    if (first) settle();
}

void MainMenu::MusicBtnClicked() { ToggleSound(SoundOn, SoundOff); }

void MainMenu::SettingBtnClicked() {
    engine::Ref<engine::GameObject> buttonObject;
    if (settingBtn) buttonObject = engine::Ref<engine::GameObject>(&settingBtn->gameObject());
    SetAudio(buttonObject, true);
    // The source is switched off when the strip settles, so the next press can enable it afresh.
    // The empty home entry is skipped.
    ToggleStrip(SoundOn, SoundOff, {}, settingBtn, [buttonObject] { SetAudio(buttonObject, false); });
}

}  // namespace game
