#pragma once
// A component that puts something on screen. Each frame the renderer walks
// live, active objects in hierarchy order and asks every enabled Drawable on
// them to submit its items; then the list is sorted and handed to the backend.
#include <optional>
#include <string_view>
#include <utility>

#include "engine/core/Math.h"
#include "engine/render/DrawList.h"

namespace engine {

class Camera;

struct DrawContext {
    DrawList* list = nullptr;
    int screenWidth = 1280, screenHeight = 720;
    const Camera* camera = nullptr;  // nullptr: the default view (size 5 at the origin)
    int sequence = 0;                // hierarchy position of the object now submitting

    // Takes the camera's view (or the default one) once, for every later
    // WorldToPixels and PixelsPerUnit: a renderer building a list calls it
    // first, since nothing moves the camera while items are submitted.
    void FixView();

    // World point → screen pixels, origin top-left, y down (the backend's space).
    Vector2 WorldToPixels(Vector3 world) const;
    // Pixels per world unit at the current screen size.
    float PixelsPerUnit() const;
    // Index of a sorting layer by name in content/config.json (unknown names: 0, logged once).
    static int LayerRank(std::string_view layerName);

    // A fresh item to fill and Add (its storage reused from an earlier frame).
    DrawItem NewItem() { return list ? list->NewItem() : DrawItem{}; }
    DrawItem& Add(DrawItem item) {
        if (item.key.sequence == 0) item.key.sequence = sequence;
        return list->Add(std::move(item));
    }

private:
    bool viewFixed_ = false;  // FixView was called: the view is the three below
    Vector3 viewCentre_;
    float viewPpu_ = 1;
    Vector2 viewAnchor_;
};

class Drawable {
public:
    virtual ~Drawable() = default;
    virtual void Submit(DrawContext& ctx) const = 0;
    // World renderers: (sorting layer rank, order in layer), by which pointer
    // hit testing ranks the object's colliders. Others: none.
    virtual std::optional<std::pair<int, int>> sortKey() const { return std::nullopt; }
};

}  // namespace engine
