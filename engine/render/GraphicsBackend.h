#pragma once
// Where frames go: a window or an off-screen surface. A backend draws a
// sorted DrawList as it is; it knows nothing of objects or cameras.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class GraphicsBackend {
public:
    virtual ~GraphicsBackend() = default;

    // The drawing area in pixels.
    virtual int width() const = 0;
    virtual int height() const = 0;

    // Clears to background and draws the list, in order, into the frame,
    // with every sprite it shows (a screenshot or a pixel read follows).
    virtual void Draw(const DrawList& list, Color background) = 0;
    // A frame the player is shown. A backend may hold it (draw nothing, so
    // the previous frame stays up) while sprites it needs are still being
    // rasterised; false when it was held and must not be presented.
    virtual bool DrawFrame(const DrawList& list, Color background) {
        Draw(list, background);
        return true;
    }
    // Shows the frame (a window); nothing for an off-screen surface.
    virtual void Present() {}

    // The current frame as a PNG file; false (and logged) when it cannot be written.
    virtual bool SavePng(const std::string& path) = 0;
    // One pixel of the current frame (origin top-left), alpha 1; black outside.
    virtual Color ReadPixel(int x, int y) = 0;

    // Rasterises sprites at the given pixel sizes ahead of time, so the
    // frame that first shows them does not pay for it (a loading screen).
    // The work may go on after it returns.
    virtual void PrewarmSprites(const std::vector<std::pair<SpriteRef, Vector2>>& sprites) = 0;
    // True when everything PrewarmSprites was given is ready to draw. A
    // backend that draws synchronously waits for it first, so the answer
    // never depends on how fast the machine is.
    virtual bool SpritesWarm() { return true; }
    // Another scene has opened: what the next frame drawn does not show (and
    // nothing warmed) need not be kept after it.
    virtual void SceneOpened() {}
};

}  // namespace engine
