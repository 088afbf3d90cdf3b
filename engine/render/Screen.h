#pragma once
// The size of the game's view in pixels, and the areas inside it that layout
// keeps to. The app sets the size from the window (or --size) and the safe
// insets from the device (or --safe-area); everything that maps between
// screen and world reads them.
//
//   screen   the whole view; backgrounds and dimmers cover it
//   safe     the screen less the insets a notch or rounded corners take
//   banner   a strip at the top of the safe area kept for the ad banner
//   content  the safe area less the banner strip: the world's play area and
//            every canvas of the game lay out in it, so nothing a child must
//            touch is under a notch or under the banner
//
// Areas are in pixels with the origin bottom-left, y up (Input's space).
#include <algorithm>

#include "engine/core/Math.h"

namespace engine {

// Pixels the device keeps for itself on each edge.
struct ScreenInsets {
    float left = 0, top = 0, right = 0, bottom = 0;
};

// An area of the screen in pixels as x, y (min corner), w, h.
struct ScreenBox {
    float x = 0, y = 0, w = 0, h = 0;
    float xMax() const { return x + w; }
    float yMax() const { return y + h; }
    Vector2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

struct Screen {
    static inline int width = 1280;
    static inline int height = 720;

    using Insets = ScreenInsets;
    using Area = ScreenBox;
    static inline Insets safeInsets{};
    // Height of the banner strip in reference units (see ReferenceScale); 0: none kept.
    static inline float bannerStripUnits = 0;

    // What the game's layout is designed for: the canvases' reference resolution,
    // and the world's play area (10 units high at this aspect).
    static constexpr float kReferenceWidth = 1280, kReferenceHeight = 720;
    static constexpr float kPlayAspect = kReferenceWidth / kReferenceHeight;

    static float aspect() { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }

    static Area ScreenArea(int w, int h) { return {0, 0, static_cast<float>(w), static_cast<float>(h)}; }
    static Area SafeArea(int w, int h) {
        const Insets& i = safeInsets;
        float x0 = std::clamp(i.left, 0.0f, static_cast<float>(w) - 1);
        float y0 = std::clamp(i.bottom, 0.0f, static_cast<float>(h) - 1);
        float x1 = std::max(x0 + 1, static_cast<float>(w) - std::max(0.0f, i.right));
        float y1 = std::max(y0 + 1, static_cast<float>(h) - std::max(0.0f, i.top));
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // Pixels per reference unit when the reference resolution is fitted whole
    // into the area (the smaller of the two factors, so nothing designed is cropped).
    static float ReferenceScale(const Area& a) {
        if (a.w <= 0 || a.h <= 0) return 1;
        return std::min(a.w / kReferenceWidth, a.h / kReferenceHeight);
    }
    static float BannerStripPixels(int w, int h) { return bannerStripUnits * ReferenceScale(SafeArea(w, h)); }
    static Area BannerArea(int w, int h) {
        Area s = SafeArea(w, h);
        float strip = std::min(BannerStripPixels(w, h), s.h * 0.5f);
        return {s.x, s.yMax() - strip, s.w, strip};
    }
    static Area ContentArea(int w, int h) {
        Area s = SafeArea(w, h);
        float strip = std::min(BannerStripPixels(w, h), s.h * 0.5f);
        return {s.x, s.y, s.w, s.h - strip};
    }

    static Area screenArea() { return ScreenArea(width, height); }
    static Area safeArea() { return SafeArea(width, height); }
    static Area contentArea() { return ContentArea(width, height); }
};

}  // namespace engine
