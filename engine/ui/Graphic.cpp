/*
 * Settles what graphics share, the tinted colour and the draw key, and leaves the geometry to
 * Populate in the derived class. Populate runs only once a layout with an enabled canvas has been
 * found.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"

namespace engine {

TV_REGISTER(Graphic)

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
    t.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

Color Graphic::drawColor() const {
    // Asks the button for its present target, since tintedBy_ may name one that has moved on to
    // another image.
    auto targetsMe = [this](const Button* b) {
        return b && !b->isDestroying() && static_cast<const Graphic*>(b->targetImage()) == this;
    };
    const Button* tinter = tintedBy_.get();
    if (!targetsMe(tinter)) {
        tinter = nullptr;
        // With no valid claim, as in a fresh copy, the first button on this object that targets
        // the graphic is used.
        for (auto& c : gameObject().components())
            if (auto* b = dynamic_cast<const Button*>(c.get()); targetsMe(b)) {
                tinter = b;
                break;
            }
    }
    return tinter && tinter->isActiveAndEnabled() ? color * tinter->tint() : color;
}

void Graphic::Submit(DrawContext& ctx) const {
    if (!ctx.list || isDestroying() || !isActiveAndEnabled()) return;
    RectTransform::Layout layout = RectTransform::LayoutOf(gameObject());
    const Canvas* canvas = layout.canvas;
    if (!canvas || !canvas->isActiveAndEnabled()) return;
    DrawKey key;
    key.pass = 1;
    key.layerRank = canvas->layerRank();
    key.order = canvas->sortingOrder;
    key.canvas = canvas->drawPosition();
    Populate(ctx, layout, key);
}

}  // namespace engine
