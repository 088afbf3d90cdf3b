/*
 * Makes an ARGB surface and a software renderer over it, hands that renderer to the base class,
 * which does the drawing, and undoes the steps in reverse order, with a pointer left null wherever
 * its step failed.
 */
#include "engine/render/SdlSurfaceBackend.h"

#include <SDL.h>

#include <cassert>

#include "engine/core/Log.h"

namespace engine {

SdlSurfaceBackend::SdlSurfaceBackend(int width, int height) : width_(width), height_(height) {
    assert(width > 0 && height > 0 && "a surface needs a size");
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface_) {
        Log::Error("headless frame of " + std::to_string(width) + "x" + std::to_string(height) +
                   " cannot be made: " + SDL_GetError());
        return;
    }
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!renderer_) {
        Log::Error("headless renderer cannot be made: " + std::string(SDL_GetError()));
        return;
    }
    Attach(renderer_);
}

SdlSurfaceBackend::~SdlSurfaceBackend() {
    Attach(nullptr);  // textures go before their renderer
    if (renderer_) SDL_DestroyRenderer(renderer_);
    // The renderer draws into this surface's pixels, so the surface is freed last.
    if (surface_) SDL_FreeSurface(surface_);
}

}  // namespace engine
