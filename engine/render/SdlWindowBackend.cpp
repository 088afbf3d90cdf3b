/*
 * Opens a window with an SDL renderer and draws frames into its back buffer, which Present then
 * puts on screen. Open builds the object in steps, and the destructor undoes whichever steps were
 * reached. Draw keeps a copy of the last list and background, and SavePng and ReadPixel draw that
 * copy again before reading pixels. ShowPlainFrame replaces the kept frame with an empty one,
 * shows a plain colour and then exercises the renderer behind it.
 */
#include "engine/render/SdlWindowBackend.h"

#include <SDL.h>

#include <string>

#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<SdlWindowBackend> SdlWindowBackend::Open(const std::string& title, int width, int height,
                                                         std::string& error) {
    // Plain new because the constructor is private and make_unique cannot reach it. On each early
    // return below, b's destructor releases what has been made so far.
    std::unique_ptr<SdlWindowBackend> b(new SdlWindowBackend());
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display: ") + SDL_GetError();
        return nullptr;
    }
    // Set only after the init succeeded, so the destructor's quit matches exactly one init.
    b->videoInit_ = true;
    // With no display SDL may fall back to a driver that shows nothing (a
    // framebuffer console, off-screen or dummy). A window nobody can see is no
    // window: only take such a driver when it was asked for by name.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    std::string d = driver ? driver : "";
    bool visible = d == "x11" || d == "wayland" || d == "cocoa" || d == "windows" || d == "android" ||
                   d == "emscripten";
    // For example, a fallback to "dummy" with SDL_VIDEODRIVER unset is refused, while
    // SDL_VIDEODRIVER=dummy gets through.
    if (!visible && !(asked && *asked && d == asked)) {
        error = "no display to open a window on (video driver \"" + d + "\")";
        return nullptr;
    }
    // Linear filtering; SDL reads this hint when a texture is created, so it has to be set before
    // the first one.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    b->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // The software fallback does not ask for vsync, so Present may then return without waiting for
    // the display.
    if (!b->renderer_) b->renderer_ = SDL_CreateRenderer(b->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!b->renderer_) {
        error = std::string("cannot draw in the window: ") + SDL_GetError();
        return nullptr;
    }
    b->Attach(b->renderer_);
    return b;
}

SdlWindowBackend::~SdlWindowBackend() {
    // Reverse order of Open: the base lets go of the renderer while it still exists, then the
    // renderer goes before its window, and the video subsystem last.
    Attach(nullptr);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (videoInit_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int SdlWindowBackend::width() const {
    int w = 0, h = 0;
    // Asks the renderer, not the window, for pixels: an 800-wide window at a display scale of 2
    // gives 1600. Without a renderer the result stays 0.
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
    // The base version is named explicitly; an unqualified call would come back to this override
    // and recurse without end.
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
    // Changed only once SDL has agreed, so after a failure isFullscreen() still tells the old
    // state and the same request can be tried again.
    fullscreen_ = on;
}

// The order matters: the plain frame is presented before the slow warm-up, and the second plain
// draw covers what the warm-up left in the back buffer. Emptying last_ makes a screenshot taken
// now show the plain colour, not an older scene.
void SdlWindowBackend::ShowPlainFrame(Color background) {
    last_ = DrawList{};
    lastBackground_ = background;
    DrawPlainFrame(background);
    Present();
    WarmUp();
    DrawPlainFrame(background);
}

void SdlWindowBackend::WarmUp() {
    if (!renderer_) return;
    // The pixel formats the game's textures come in: rasterised pictures and
    // rendered text.
    for (Uint32 format : {SDL_PIXELFORMAT_RGBA32, SDL_PIXELFORMAT_ARGB8888}) {
        SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, format);
        if (!surf) continue;
        SDL_FillRect(surf, nullptr, SDL_MapRGBA(surf->format, 200, 120, 60, 128));
        SDL_Texture* tex = SDL_CreateTextureFromSurface(renderer_, surf);
        // The texture has its own copy of the pixels, so the surface can go at once, even if
        // making the texture failed.
        SDL_FreeSurface(surf);
        if (!tex) continue;
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        for (SDL_ScaleMode mode : {SDL_ScaleModeLinear, SDL_ScaleModeNearest}) {
            SDL_SetTextureScaleMode(tex, mode);
            // 255 leaves colour and alpha as they are; 128 makes the renderer tint and fade.
            for (Uint8 mod : {Uint8{255}, Uint8{128}}) {
                SDL_SetTextureColorMod(tex, 255, mod, mod);
                SDL_SetTextureAlphaMod(tex, mod);
                // The first box matches the 4×4 texture; 7×5 forces it to be scaled.
                const SDL_FRect exact{0, 0, 4, 4}, scaled{0, 0, 7, 5};
                SDL_RenderCopyF(renderer_, tex, nullptr, &exact);
                SDL_RenderCopyF(renderer_, tex, nullptr, &scaled);
                SDL_RenderCopyExF(renderer_, tex, nullptr, &exact, 0, nullptr, SDL_FLIP_HORIZONTAL);
                const SDL_Vertex quad[4] = {{{0, 0}, {255, mod, 255, mod}, {0, 0}},
                                            {{6, 1}, {255, 255, mod, 255}, {1, 0}},
                                            {{6, 6}, {mod, 255, 255, mod}, {1, 1}},
                                            {{1, 6}, {255, 255, 255, 255}, {0, 1}}};
                const int corners[6] = {0, 1, 2, 0, 2, 3};
                SDL_RenderGeometry(renderer_, tex, quad, 4, corners, 6);
                SDL_RenderGeometry(renderer_, nullptr, quad, 4, corners, 6);
            }
            // SDL queues draws, while the scale mode is set on the texture itself. Flushing here
            // runs the queued draws under this mode before the loop changes it.
            SDL_RenderFlush(renderer_);
        }
        SDL_DestroyTexture(tex);
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    // With alpha 0 and blending the point changes nothing, yet it still takes the point-drawing
    // path.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderDrawPointF(renderer_, 0, 0);
    const SDL_FRect box{0, 0, 5, 5};
    SDL_SetRenderDrawColor(renderer_, 20, 40, 60, 100);
    SDL_RenderFillRectF(renderer_, &box);
    // A read waits until the driver has drawn all of it.
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
}

std::string SdlWindowBackend::rendererName() const {
    SDL_RendererInfo info{};
    // "none" stands for no renderer, a failed query and a missing name alike.
    if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0 || !info.name) return "none";
    return info.name;
}

void SdlWindowBackend::SetTitle(const std::string& title) {
    if (window_) SDL_SetWindowTitle(window_, title.c_str());
}

}  // namespace engine
