#pragma once
// The desktop backend: a resizable window with an accelerated, vsync'd
// renderer (software when there is none). Its event loop belongs to the app;
// this only draws, presents and changes the window.
#include <memory>
#include <string>

#include "engine/render/SdlBackend.h"

struct SDL_Window;

namespace engine {

class SdlWindowBackend : public SdlBackend {
public:
    // Opens the window; nullptr with a one-line reason when there is no
    // display or no renderer.
    static std::unique_ptr<SdlWindowBackend> Open(const std::string& title, int width, int height, std::string& error);
    ~SdlWindowBackend() override;

    // The drawable size in pixels (differs from the window's on high-DPI screens).
    int width() const override;
    int height() const override;

    // Keeps a copy of the list: screenshots of the window draw it again.
    void Draw(const DrawList& list, Color background) override;
    void Present() override;
    bool SavePng(const std::string& path) override;
    Color ReadPixel(int x, int y) override;

    void SetFullscreen(bool on);  // desktop-sized borderless
    bool isFullscreen() const { return fullscreen_; }
    void SetTitle(const std::string& title);
    // Clears the window to one colour and presents it at once (the window's
    // first frame, while the first scene is still being opened).
    void ShowPlainFrame(Color background);
    // SDL's name for the renderer drawing the window ("opengl", "software"...).
    std::string rendererName() const;
    SDL_Window* window() const { return window_; }

private:
    SdlWindowBackend() = default;
    // A GL driver makes the code for each way of drawing (filtering,
    // blending, tint, pixel format) the first time it is asked for; a
    // software one (llvmpipe) spends most of a frame on it. Each is used once
    // here, into the back buffer behind the plain frame already shown, so the
    // first scene's frames do not pay for it.
    void WarmUp();
    // Draws the last frame again into the back buffer and runs read on it.
    template <class F>
    auto withLastFrame(F&& read) -> decltype(read());

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool fullscreen_ = false;
    bool videoInit_ = false;
    DrawList last_;
    Color lastBackground_;
};

}  // namespace engine
