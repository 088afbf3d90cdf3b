#include "engine/render/SdlWindowBackend.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<SdlWindowBackend> SdlWindowBackend::Open(const std::string& title, int width, int height,
                                                         std::string& error) {
    std::unique_ptr<SdlWindowBackend> b(new SdlWindowBackend());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    b->videoInit_ = true;
    // With no display SDL may fall back to a driver that shows nothing (a
    // framebuffer console, off-screen or dummy). A window nobody can see is no
    // window: only take such a driver when it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string d = driver ? driver : "";
    bool visible = d == "x11" || d == "wayland" || d == "cocoa" || d == "windows" || d == "android" ||
                   d == "emscripten";
    if (!visible && !(asked && *asked && d == asked)) {
        error = "no display to open a window on (video driver \"" + d + "\")";
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    b->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!b->renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    b->Attach(b->renderer_);
    return b;
}

SdlWindowBackend::~SdlWindowBackend() {
    Attach(nullptr);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlWindowBackend::width() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int SdlWindowBackend::height() const {
    int w = 0, h = 0;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void SdlWindowBackend::Draw(const DrawList& list, Color background) {
    last_ = list;
    lastBackground_ = background;
    DrawInto(list, background);
}

void SdlWindowBackend::Present() {
    if (renderer_) SDL_RenderPresent(renderer_);
}

template <class F>
auto SdlWindowBackend::withLastFrame(F&& read) -> decltype(read()) {
    // After a present the back buffer holds nothing reliable, so the frame is
    // drawn again into it and read there, before anything presents it: the
    // window keeps showing the frame it shows, and no off-screen target as
    // big as the window is made for a read.
    DrawInto(last_, lastBackground_);
    return read();
}

bool SdlWindowBackend::SavePng(const std::string& path) {
    return withLastFrame([&] { return SdlBackend::SavePng(path); });
}

Color SdlWindowBackend::ReadPixel(int x, int y) {
    return withLastFrame([&] { return SdlBackend::ReadPixel(x, y); });
}

void SdlWindowBackend::SetFullscreen(bool on) {
    if (!window_ || on == fullscreen_) return;
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        Log::Warning(std::string("fullscreen could not be changed: ") + SDL_GetError());
        return;
    }
    fullscreen_ = on;
}

void SdlWindowBackend::ShowPlainFrame(Color background) {
    last_ = DrawList{};
    lastBackground_ = background;
    DrawPlainFrame(background);
    Present();
}

std::string SdlWindowBackend::rendererName() const {
    SDL_RendererInfo info{};
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "none";
    return info.name;
}

void SdlWindowBackend::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace engine
