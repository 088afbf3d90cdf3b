#pragma once
// What UI draws and hits: a coloured thing in a RectTransform's rect under a
// canvas. Images and texts derive from it. A graphic is a raycast target when
// raycastTarget is set: a press on it, while it is shown, goes to the UI and
// never to the colliders under it.
#include "engine/core/Behaviour.h"
#include "engine/render/Drawable.h"
#include "engine/ui/RectTransform.h"

namespace engine {

class Button;

class Graphic : public Behaviour, public Drawable {
    TV_CLASS(Graphic, Behaviour)

    Graphic() = default;
    // The copy is tinted by whatever button targets it, not by the original's.
    Graphic(const Graphic& o) : Behaviour(o), Drawable(o), color(o.color), raycastTarget(o.raycastTarget) {}

    Color color = Color::white();
    bool raycastTarget = true;

    // color, times the tint of an enabled Button whose target this is (pressed, not interactable).
    Color drawColor() const;

    // Draws nothing unless the graphic is enabled on an active object under an enabled canvas.
    void Submit(DrawContext& ctx) const final;

    static void Reflect(TypeBuilder<Graphic>& t);

protected:
    // key: pass, layer, order and canvas of the canvas the graphic is under.
    virtual void Populate(DrawContext& ctx, const RectTransform::Layout& layout, const DrawKey& key) const = 0;
    // Input's screen space (y up) → the draw list's pixels (y down).
    static Vector2 ToPixels(const DrawContext& ctx, Vector2 screen) {
        return {screen.x, static_cast<float>(ctx.screenHeight) - screen.y};
    }

private:
    friend class Button;
    Ref<Button> tintedBy_;  // a button elsewhere that targets this graphic
};

}  // namespace engine
