#pragma once
// A sprite (or, without one, a flat colour) filling its rect. Filled images
// show fillAmount of it: a horizontal or vertical band from fillOrigin, or a
// radial sweep about the centre. Sliced images keep the sprite's borders at
// their native size and stretch the middle: sliceBorder is the sprite's
// border in its own pixels (x left and right, y bottom and top), drawn at one
// canvas unit per pixel.
#include "engine/core/Assets.h"
#include "engine/ui/Graphic.h"

namespace engine {

TV_ENUM(ImageType, Simple, Sliced, Filled)
TV_ENUM(FillMethod, Horizontal, Vertical, Radial360)

class Image : public Graphic {
    TV_CLASS(Image, Graphic)

    SpriteRef sprite;
    // "type" is taken: by Object::type() here, by the component's class in scene files.
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
    // Radial360: where the sweep starts, 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    bool fillClockwise = true;  // Radial360
    bool preserveAspect = false;
    Vector2 sliceBorder;  // Sliced; zero draws as Simple

    // Always within 0..1, whatever was stored.
    float fillAmount() const { return Mathf::Clamp01(fillAmount_); }
    void SetFillAmount(float v) { fillAmount_ = Mathf::Clamp01(v); }

    // sizeDelta = the sprite's native pixels at one canvas unit per pixel,
    // with the anchors closed to a point so that the size is the whole size.
    void SetNativeSize();

    static void Reflect(TypeBuilder<Image>& t);

protected:
    void Populate(DrawContext& ctx, const RectTransform::Layout& layout, const DrawKey& key) const override;

private:
    float fillAmount_ = 1;
};

}  // namespace engine
