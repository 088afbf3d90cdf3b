#pragma once
// One day's prize of the daily-reward calendar, as scene data gives it: what
// is won ("coins"), how much, and the picture shown for it.
#include <string>

#include "engine/core/Assets.h"

namespace engine {

struct Prize {
    std::string unit;
    int reward = 0;
    SpriteRef picture;
};

}  // namespace engine
