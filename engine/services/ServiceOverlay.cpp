/*
 * Builds user interface objects from code, without scene data. MakeCanvas creates the root,
 * MakeRect hangs a rect below a parent, and the fill, label and button builders all go through
 * MakeRect before adding their components. The class keeps no state: it returns references to
 * objects created in the current Runtime, so one must exist before anything is built. A caller
 * that needs an object later holds its own Ref, as RatePopup does.
 */
#include "engine/services/ServiceOverlay.h"

#include "engine/core/Runtime.h"
#include "engine/render/SortingLayers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

GameObject& ServiceOverlay::MakeCanvas(const std::string& name, int orderOffset) {
    Runtime& rt = Runtime::current();
    GameObject& root = rt.CreateObject(name);
    // The services' screens use the banner strip (the banner is one of them).
    root.AddComponent<Canvas>().area = CanvasArea::Safe;
    KeepInFront(root, orderOffset);
    rt.DontDestroyOnLoad(root);
    return root;
}

// Separate from MakeCanvas so that an owner can repeat it every frame. A root without a Canvas is
// left alone.
void ServiceOverlay::KeepInFront(GameObject& canvasRoot, int orderOffset) {
    auto canvas = canvasRoot.GetComponent<Canvas>();
    if (!canvas) return;
    const auto& layers = SortingLayers::Names();
    // The last name in the list is the frontmost layer; "Default" stands in while the list is
    // empty.
    canvas->sortingLayerName = layers.empty() ? std::string("Default") : layers.back();
    // The offset ranks the overlays among themselves: RatePopup's -10 gives 29990, just under an
    // overlay with offset 0.
    canvas->sortingOrder = kSortingOrder + orderOffset;
}

// With equal anchors, size is the rect's real size. With split anchors it is added to the stretch:
// RatePopup's title has width 0 and so is exactly as wide as its panel.
RectTransform& ServiceOverlay::MakeRect(const std::string& name, Transform& parent, Vector2 anchorMin,
                                        Vector2 anchorMax, Vector2 pivot, Vector2 size, Vector2 position) {
    GameObject& go = Runtime::current().CreateObject(name, &parent);
    auto& r = go.AddComponent<RectTransform>();
    r.anchorMin = anchorMin;
    r.anchorMax = anchorMax;
    r.pivot = pivot;
    r.sizeDelta = size;
    r.SetAnchoredPosition(position);
    return r;
}

RectTransform& ServiceOverlay::MakeFill(const std::string& name, Transform& parent) {
    return MakeRect(name, parent, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
}

Image& ServiceOverlay::AddImage(RectTransform& rect, Color color, bool blocksInput) {
    auto& img = rect.gameObject().AddComponent<Image>();
    img.color = color;
    img.raycastTarget = blocksInput;
    return img;
}

Text& ServiceOverlay::MakeLabel(const std::string& name, Transform& parent, const std::string& text, int fontSize,
                                Color color) {
    RectTransform& r = MakeFill(name, parent);
    auto& t = r.gameObject().AddComponent<Text>();
    t.text = text;
    t.fontSize = fontSize;
    t.color = color;
    t.alignment = TextAnchor::MiddleCenter;
    t.bold = true;
    return t;
}

// The anchor also serves as the pivot, so position is measured from the matching point of the
// button: {0.5, 0} with y 70 puts its bottom edge 70 above the parent's.
Button& ServiceOverlay::MakeButton(const std::string& name, Transform& parent, Vector2 anchor, Vector2 size,
                                   Vector2 position, const std::string& label, std::function<void()> onClick) {
    RectTransform& r = MakeRect(name, parent, anchor, anchor, anchor, size, position);
    AddImage(r, Color{1, 1, 1, 1}, true);
    auto& b = r.gameObject().AddComponent<Button>();
    b.AddListener(std::move(onClick));
    // The font size is half the button's height, cut to a whole number: 88 gives 44, 72 gives 36.
    MakeLabel("Label", r.transform(), label, static_cast<int>(size.y * 0.5f), Color{0.15f, 0.15f, 0.15f, 1});
    return b;
}

}  // namespace engine
