/*
 * Tweens a graphic's colour, alpha or fill amount by pairing small accessors with TweenProperty.
 * The DO* functions pack the end value into floats, in the same order as the accessors read and
 * write them.
 */
#include "engine/ui/GraphicTweens.h"

#include "engine/tween/TweenProperty.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

// The cast is unchecked: it relies on the DO* functions below passing a Graphic.
Graphic& graphic(Object* o) { return *static_cast<Graphic*>(o); }

void getColor(Object* o, float* v) {
    Color c = graphic(o).color;
    v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
}
void setColor(Object* o, const float* v) { graphic(o).color = {v[0], v[1], v[2], v[3]}; }
void getAlpha(Object* o, float* v) { v[0] = graphic(o).color.a; }
// Touches alpha alone, so the other channels may change during a fade.
void setAlpha(Object* o, const float* v) { graphic(o).color.a = v[0]; }
void getFill(Object* o, float* v) { v[0] = static_cast<Image*>(o)->fillAmount(); }
void setFill(Object* o, const float* v) { static_cast<Image*>(o)->SetFillAmount(v[0]); }

}  // namespace

Tween DOColor(Graphic& g, Color to, float duration) {
    const float v[4] = {to.r, to.g, to.b, to.a};
    return TweenProperty(g, 4, &getColor, &setColor, v, duration);
}

Tween DOFade(Graphic& g, float alpha, float duration) {
    const float v[1] = {alpha};
    return TweenProperty(g, 1, &getAlpha, &setAlpha, v, duration);
}

Tween DOFillAmount(Image& image, float to, float duration) {
    // Clamped here too, so that asking for 1.5 eases all the way to 1 instead of sticking there
    // early.
    const float v[1] = {Mathf::Clamp01(to)};
    return TweenProperty(image, 1, &getFill, &setFill, v, duration);
}

}  // namespace engine
