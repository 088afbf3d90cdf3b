#pragma once
// A little wiggle about z for as long as the object is enabled.
#include "engine/core/Behaviour.h"
#include "engine/tween/Tween.h"

namespace game {

class ViberateObj : public engine::Behaviour {
    TV_CLASS(ViberateObj, engine::Behaviour)

    static constexpr float kDegrees = 1;
    static constexpr float kPeriodSeconds = 1;

    ViberateObj() = default;
    // A copy shakes on its own once enabled; the original's shake is not its.
    ViberateObj(const ViberateObj& o) : engine::Behaviour(o) {}

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Tween shake_;
};

}  // namespace game
