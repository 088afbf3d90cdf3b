#pragma once
// Tweens of UI graphics: colour, alpha and an image's fill amount. Like every
// property tween they hold the graphic by handle (destroying it drops them)
// and DOKill(graphic) stops them. UI moves, scales and turns with the
// Transform tweens (the anchored position is the local position).
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class Graphic;
class Image;

Tween DOColor(Graphic& g, Color to, float duration);
Tween DOFade(Graphic& g, float alpha, float duration);
// Ends within 0..1 whatever it is asked for: the fill amount is clamped.
Tween DOFillAmount(Image& image, float to, float duration);

}  // namespace engine
