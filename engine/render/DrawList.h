#pragma once
// What one frame draws, as plain data: world renderers and UI widgets submit
// items here; a graphics backend sorts nothing and knows nothing of objects,
// it just draws the sorted list. This keeps SDL out of every component.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// Where an item goes in the drawing order. Items are drawn in ascending key:
// the world first (by sorting layer rank, order in layer, then hierarchy
// order), then screen-space canvases (by their sorting layer rank and order,
// then hierarchy order inside the canvas).
struct DrawKey {
    int pass = 0;        // 0 world, 1 screen-space UI
    int layerRank = 0;   // index of the sorting layer in content/config.json
    int order = 0;       // order in layer (world) or canvas sorting order (UI)
    int canvas = 0;      // UI: which canvas (hierarchy order of the canvas)
    int sequence = 0;    // hierarchy order of the submitting object, then submission order
    bool operator<(const DrawKey& o) const {
        if (pass != o.pass) return pass < o.pass;
        if (layerRank != o.layerRank) return layerRank < o.layerRank;
        if (order != o.order) return order < o.order;
        if (canvas != o.canvas) return canvas < o.canvas;
        return sequence < o.sequence;
    }
};

// A vertex in screen pixels (origin top-left, y down), with colour and texture coordinates.
struct DrawVertex {
    Vector2 position;
    Color color;
    Vector2 uv;
};

struct DrawItem {
    enum class Kind { Triangles, Text };
    Kind kind = Kind::Triangles;
    DrawKey key;

    // Triangles: a textured (or, with an empty sprite path, flat) triangle list.
    std::string sprite;  // path under content/art, e.g. "lion/face.svg"; empty = untextured
    int rasterWidth = 0, rasterHeight = 0;  // the pixel size to rasterise the sprite at
    bool repeat = false;                    // uv outside 0..1 wraps (a scrolling road)
    std::vector<DrawVertex> vertices;
    std::vector<int> indices;  // empty: every three vertices are a triangle

    // Text.
    std::string text;
    float fontPixels = 0;
    Color textColor;
    Vector2 textMin, textMax;  // the box, screen pixels
    int alignX = 0, alignY = 0;  // -1 left/top, 0 centre, 1 right/bottom
    bool wrap = true;
    bool bold = false;
};

class DrawList {
public:
    std::vector<DrawItem> items;
    // Empties the list. The items' strings and vectors are kept (as many as
    // the list held) for NewItem: a frame like the last allocates nothing.
    void Clear();
    // A DrawItem with every field as a default one's, whose strings and
    // vectors reuse the storage of an item cleared earlier, if there is one.
    DrawItem NewItem();
    DrawItem& Add(DrawItem item) {
        items.push_back(std::move(item));
        return items.back();
    }
    // Stable: equal keys keep submission order.
    void Sort();

private:
    struct Slot {
        DrawKey key;
        std::uint32_t index;  // submission order
    };
    std::vector<DrawItem> spare_;  // cleared items, for NewItem
    std::vector<Slot> order_;      // Sort's scratch, kept between frames
    std::vector<DrawItem> sorted_;
};

}  // namespace engine
