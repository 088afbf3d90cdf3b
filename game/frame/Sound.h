#pragma once
// One entry of the sound bank, as the scene data fills it in. The bank gives
// every entry its own audio source when it is created.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Assets.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"

namespace game {

struct Sound {
    std::string name;        // the key the game plays it by
    engine::SoundRef clip;
    float volum = 1;         // 0..1
    bool loop = false;
    bool playOnAwake = false;
    engine::Ref<engine::AudioSource> source;  // made by the bank, never scene data

    static void Reflect(engine::StructBuilder<Sound>& s);
};

}  // namespace game
