#pragma once
// A window's events in the engine's terms, shared by every host that has a
// window (the desktop loop, the browser page): pixels from SDL's window
// coordinates (origin top-left) to the engine's screen (origin bottom-left,
// in drawable pixels), SDL's finger ids to ours, and keys to KeyCode.
#include <SDL.h>

#include <map>

#include "engine/core/Math.h"
#include "engine/input/Input.h"

namespace engine {

struct WindowInput {
    SDL_Window* window = nullptr;
    std::map<SDL_FingerID, int> fingers;  // SDL's finger ids → ours (0 is the primary)

    Vector2 fromWindow(int x, int y) const;
    // A finger's point, given normalised to the window (0..1, origin top-left).
    Vector2 fromTouch(float nx, float ny) const;
    // Ours for SDL's id: a new finger takes the lowest number free; -1 for a
    // finger that was never down.
    int finger(SDL_FingerID id, bool down);
    // A key, mouse or finger event, handed to the engine's input; other events
    // are left to the host.
    void Inject(const SDL_Event& e);
};

// KeyCode::None for keys the game does not use.
KeyCode KeyForSdl(SDL_Keycode k);

}  // namespace engine
