#pragma once
// Building blocks of the services' own screens (ad overlays, rate pop-up):
// a canvas above everything the game draws, and the rects, images, labels
// and buttons laid out in it. The objects are kept across scene loads.
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;

class ServiceOverlay {
public:
    // Far above any canvas of the game, on the frontmost sorting layer.
    static constexpr int kSortingOrder = 30000;

    // A root object with a canvas drawn over everything, kept across loads.
    static GameObject& MakeCanvas(const std::string& name, int orderOffset = 0);
    // Keeps the canvas on the frontmost sorting layer as the layers change.
    static void KeepInFront(GameObject& canvasRoot, int orderOffset = 0);

    // A rect between anchorMin and anchorMax of the parent, grown by size,
    // its pivot at the anchors' pivot point moved by position.
    static RectTransform& MakeRect(const std::string& name, Transform& parent, Vector2 anchorMin, Vector2 anchorMax,
                                   Vector2 pivot, Vector2 size, Vector2 position = {});
    // A full-parent rect.
    static RectTransform& MakeFill(const std::string& name, Transform& parent);
    static Image& AddImage(RectTransform& rect, Color color, bool blocksInput);
    static Text& MakeLabel(const std::string& name, Transform& parent, const std::string& text, int fontSize,
                           Color color);
    // An image with a button and a centred label; onClick runs guarded.
    static Button& MakeButton(const std::string& name, Transform& parent, Vector2 anchor, Vector2 size,
                              Vector2 position, const std::string& label, std::function<void()> onClick);
};

}  // namespace engine
