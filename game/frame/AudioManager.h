#pragma once
// The one named sound bank of the clinic chain, alive for the whole run; a
// copy in a later scene removes itself. Positions 0 and 17 are the two
// background musics (every scene but the drive, and the drive), position 1
// stays audible while the settings panel silences the listener, and 2, 3, 7
// and 16 are the looping effects the panel pauses ("Main Menu Light Traffic"
// at 3, "Phone Ring" at 7, "Siren" at 16).
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/List.h"
#include "game/frame/Sound.h"

namespace game {

class AudioManager : public engine::Behaviour {
    TV_CLASS(AudioManager, engine::Behaviour)

    static constexpr int kMusic = 0;
    static constexpr int kAlwaysAudible = 1;
    static constexpr int kTraffic = 2;
    static constexpr int kLightTraffic = 3;
    static constexpr int kPhoneRing = 7;
    static constexpr int kSiren = 16;
    static constexpr int kDriveMusic = 17;
    static constexpr int kDriveScene = 4;

    static inline engine::Ref<AudioManager> instance;

    engine::List<Sound> sounds;
    bool isSoundMute = false;  // Play and PlayClick do nothing
    bool canVibrate = true;

    // Restarts the first entry called name, unless effects are muted.
    void Play(const std::string& name);
    void PlayClick(const std::string& name);
    // Stops the first entry called name, muted or not.
    void Stop(const std::string& name);
    // Whether the first entry called name is playing.
    bool IsPlaying(const std::string& name);
    // Music on: position 17 in the drive scene, position 0 elsewhere; off: both stop.
    void BgController(bool play);
    // One buzz of the device, logged once ("vibrate"). A buzz lasts
    // kBuzzSeconds: asks that come while it runs (a tool held in the ear asks
    // every frame) are part of it, not new vibrations.
    void Vibrate();
    static constexpr float kBuzzSeconds = 0.5f;
    void StopVibrate();
    // Stops every effect: all positions from 2 on except 17.
    void KillAllSounds();

    // The entry's source at position i; none when the bank is shorter.
    engine::Ref<engine::AudioSource> SourceAt(int i) const;
    bool IsPlayingAt(int i) const;

    void Awake() override;

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<AudioManager>& t);

private:
    double buzzStarted = -1e9;  // unscaled time of the running buzz
    Sound* find(const std::string& name);
    void startAt(int i);
    void stopAt(int i);
};

}  // namespace game
