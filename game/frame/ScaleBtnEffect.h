#pragma once
// A gentle pulse on a button or an object that wants a tap: its scale
// breathes in and out for ever until stopGlide.
#include "engine/core/Behaviour.h"

namespace game {

class ScaleBtnEffect : public engine::Behaviour {
    TV_CLASS(ScaleBtnEffect, engine::Behaviour)

    float a = 0.5f;  // seconds of one pulse (in or out)

    void startTween();       // shrinks by 0.2 on x and y
    void startTween_dust();  // shrinks by 0.1
    void stopGlide();        // back to scale 1, whatever it was before

    static void Reflect(engine::TypeBuilder<ScaleBtnEffect>& t);

private:
    void pulse(float by);
};

}  // namespace game
