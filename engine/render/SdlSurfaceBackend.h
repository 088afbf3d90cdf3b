#pragma once
// The headless backend: frames drawn by SDL's software renderer into an
// off-screen surface of a fixed size. Needs no display and no video driver.
#include "engine/render/SdlBackend.h"

struct SDL_Surface;

namespace engine {

class SdlSurfaceBackend : public SdlBackend {
public:
    // A surface of width × height pixels; ok() is false (and the reason
    // logged) when it cannot be made.
    SdlSurfaceBackend(int width, int height);
    ~SdlSurfaceBackend() override;

    bool ok() const { return renderer_ != nullptr; }
    int width() const override { return width_; }
    int height() const override { return height_; }

private:
    int width_, height_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
};

}  // namespace engine
