/*
 * Translates SDL events into calls on the engine's Input, with Inject as the entry point. Mouse
 * and finger positions are first converted to screen pixels with y pointing up. The fingers map
 * carries state between events: a press adds an entry and the release removes it, so a finger
 * keeps one number throughout its drag.
 */
#include "engine/app/WindowInput.h"

#include <algorithm>

#include "engine/render/Screen.h"

namespace engine {

Vector2 WindowInput::fromWindow(int x, int y) const {
    // The starting 1 and the max below keep the divisions valid when the window reports a size of
    // zero.
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window, &ww, &wh);
    // Window units and drawable pixels can differ. With a 640x360 window and a 1280x720 screen,
    // the point (100, 50) becomes (200, 620).
    float sx = static_cast<float>(Screen::width) / static_cast<float>(std::max(ww, 1));
    float sy = static_cast<float>(Screen::height) / static_cast<float>(std::max(wh, 1));
    return {static_cast<float>(x) * sx, static_cast<float>(Screen::height) - static_cast<float>(y) * sy};
}

Vector2 WindowInput::fromTouch(float nx, float ny) const {
    return {nx * static_cast<float>(Screen::width), (1.0f - ny) * static_cast<float>(Screen::height)};
}

int WindowInput::finger(SDL_FingerID id, bool down) {
    auto it = fingers.find(id);
    if (it != fingers.end()) return it->second;
    if (!down) return -1;
    int n = 0;
    // Takes the smallest number no finger holds: with 0 and 1 down, lifting 0 lets the next finger
    // become 0 while 1 keeps its number.
    for (;; ++n) {
        bool used = false;
        for (auto& [k, v] : fingers) used |= v == n;
        if (!used) break;
    }
    fingers[id] = n;
    return n;
}

void WindowInput::Inject(const SDL_Event& e) {
    switch (e.type) {
        case SDL_KEYDOWN:
            // A held key repeats its down event; only the first is passed on.
            if (!e.key.repeat && KeyForSdl(e.key.keysym.sym) != KeyCode::None) Input::InjectKeyDown(KeyForSdl(e.key.keysym.sym));
            break;
        case SDL_KEYUP:
            if (KeyForSdl(e.key.keysym.sym) != KeyCode::None) Input::InjectKeyUp(KeyForSdl(e.key.keysym.sym));
            break;
        // A touch also arrives as a made-up mouse event; the finger event is the one taken.
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::InjectPointerDown(fromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                Input::InjectPointerUp(fromWindow(e.button.x, e.button.y));
            break;
        case SDL_MOUSEMOTION:
            if (e.motion.which != SDL_TOUCH_MOUSEID) Input::InjectPointerMove(fromWindow(e.motion.x, e.motion.y));
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            int f = finger(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            // A move or release without a recorded press has no number and is dropped.
            if (f < 0) break;
            Vector2 p = fromTouch(e.tfinger.x, e.tfinger.y);
            if (e.type == SDL_FINGERDOWN) Input::InjectPointerDown(p, f);
            else if (e.type == SDL_FINGERMOTION) Input::InjectPointerMove(p, f);
            else {
                Input::InjectPointerUp(p, f);
                // Frees the number only after the release has been sent with it.
                fingers.erase(e.tfinger.fingerId);
            }
            break;
        }
        default: break;
    }
}

KeyCode KeyForSdl(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE: case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_UP: return KeyCode::UpArrow;
        case SDLK_DOWN: return KeyCode::DownArrow;
        case SDLK_LEFT: return KeyCode::LeftArrow;
        case SDLK_RIGHT: return KeyCode::RightArrow;
        default: break;
    }
    // Relies on the letters being consecutive in both enums: SDLK_c is two past SDLK_a, so it maps
    // to A + 2.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (k - SDLK_a));
    return KeyCode::None;
}

}  // namespace engine
