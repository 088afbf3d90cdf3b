#include "engine/ui/Image.h"

#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Sprites.h"

namespace engine {

TV_REGISTER(Image)

void Image::Reflect(TypeBuilder<Image>& t) {
    t.Field("sprite", &Image::sprite)
        .Field("imageType", &Image::imageType)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Field("fillAmount", &Image::fillAmount_)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("sliceBorder", &Image::sliceBorder);
}

namespace {

// Builds one triangle list in the image's local space; every vertex takes its
// texture coordinate from where it lies in `full` (the whole sprite's rect).
//
// A quad's two triangles share its top-left/bottom-right diagonal, as a
// sprite's do: SDL's software renderer then draws the pair as one rectangle
// copy instead of two textured triangles (several times faster per pixel).
struct Mesh {
    const DrawContext& ctx;
    const Affine2D& toScreen;
    Rect full;
    Color color;
    DrawItem& item;

    int Add(Vector2 local) {
        Vector2 t{(local.x - full.x) / full.width, (local.y - full.y) / full.height};
        Vector2 s = toScreen.Apply(local);
        item.vertices.push_back({{s.x, static_cast<float>(ctx.screenHeight) - s.y}, color, {t.x, 1 - t.y}});
        return static_cast<int>(item.vertices.size()) - 1;
    }
    void Quad(const Rect& r) {
        int a = Add(r.min()), b = Add({r.xMax(), r.yMin()}), c = Add(r.max()), d = Add({r.xMin(), r.yMax()});
        item.indices.insert(item.indices.end(), {a, b, d, b, c, d});
    }
    // Nine quads: the corners keep `border` (canvas units), the edges stretch
    // one way and the middle both. Texture coordinates follow the sprite's
    // own borders, `uvBorder` (fractions of its size).
    void Sliced(const Rect& r, Vector2 border, Vector2 uvBorder) {
        // Borders wider than the rect shrink together so that the sides meet.
        float bx = std::min(border.x, r.width * 0.5f), by = std::min(border.y, r.height * 0.5f);
        float xs[4] = {r.xMin(), r.xMin() + bx, r.xMax() - bx, r.xMax()};
        float ys[4] = {r.yMin(), r.yMin() + by, r.yMax() - by, r.yMax()};
        float us[4] = {0, uvBorder.x, 1 - uvBorder.x, 1};
        float vs[4] = {0, uvBorder.y, 1 - uvBorder.y, 1};
        int at[4][4];
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) {
                Vector2 s = toScreen.Apply({xs[i], ys[j]});
                item.vertices.push_back({{s.x, static_cast<float>(ctx.screenHeight) - s.y}, color, {us[i], 1 - vs[j]}});
                at[j][i] = static_cast<int>(item.vertices.size()) - 1;
            }
        for (int j = 0; j < 3; ++j)
            for (int i = 0; i < 3; ++i) {
                if (xs[i + 1] <= xs[i] || ys[j + 1] <= ys[j]) continue;
                int a = at[j][i], b = at[j][i + 1], c = at[j + 1][i + 1], d = at[j + 1][i];
                item.indices.insert(item.indices.end(), {a, b, d, b, c, d});
            }
    }
};

// A point on the edge of r in the direction `degrees` from its centre,
// measured as if r were square (so the corners sit at 45° steps).
Vector2 radialEdge(const Rect& r, float degrees) {
    float rad = degrees * Mathf::Deg2Rad;
    float cs = std::cos(rad), sn = std::sin(rad);
    float m = std::max(std::fabs(cs), std::fabs(sn));
    Vector2 c = r.center();
    return {c.x + cs / m * r.width * 0.5f, c.y + sn / m * r.height * 0.5f};
}

void radialFan(Mesh& mesh, const Rect& r, float amount, int origin, bool clockwise) {
    static constexpr float kStart[4] = {-90, 0, 90, 180};  // bottom, right, top, left
    float start = kStart[((origin % 4) + 4) % 4];
    float sweep = amount * 360.0f;
    float dir = clockwise ? -1.0f : 1.0f;
    // The edge bends only at the corners: the sweep's ends plus every corner between them.
    std::vector<float> angles{start};
    float corner = start + dir * 45.0f;
    for (; (corner - start) * dir < sweep; corner += dir * 90.0f) angles.push_back(corner);
    angles.push_back(start + dir * sweep);
    int centre = mesh.Add(r.center());
    int prev = mesh.Add(radialEdge(r, angles[0]));
    for (std::size_t i = 1; i < angles.size(); ++i) {
        int next = mesh.Add(radialEdge(r, angles[i]));
        mesh.item.indices.insert(mesh.item.indices.end(), {centre, prev, next});
        prev = next;
    }
}

}  // namespace

void Image::SetNativeSize() {
    if (sprite.empty()) return;
    Vector2 size = Sprites::NativeSize(sprite);
    if (size.x <= 0 || size.y <= 0) {
        Log::Error("\"" + gameObject().name + "\": no native size for sprite \"" + sprite.path + "\"");
        return;
    }
    auto rt = GetComponent<RectTransform>();
    if (!rt) {
        Log::Error("\"" + gameObject().name + "\": SetNativeSize needs a RectTransform");
        return;
    }
    rt->anchorMax = rt->anchorMin;
    rt->sizeDelta = size;
}

void Image::Populate(DrawContext& ctx, const RectTransform::Layout& layout, const DrawKey& key) const {
    Color c = drawColor();
    Rect r = layout.rect;
    if (c.a <= 0 || r.width <= 0 || r.height <= 0) return;
    if (preserveAspect && !sprite.empty() && imageType != ImageType::Sliced) {
        Vector2 n = Sprites::NativeSize(sprite);
        if (n.x > 0 && n.y > 0) {
            // Shrink to the sprite's aspect, keeping the pivot where it is.
            Vector2 pivot{-r.x / r.width, -r.y / r.height};
            float aspect = n.x / n.y;
            if (r.width / r.height > aspect) {
                float w = r.height * aspect;
                r.x += (r.width - w) * pivot.x;
                r.width = w;
            } else {
                float h = r.width / aspect;
                r.y += (r.height - h) * pivot.y;
                r.height = h;
            }
        }
    }

    DrawItem item = ctx.NewItem();
    item.key = key;
    item.sprite = sprite.path;
    if (!sprite.empty()) {
        const Affine2D& m = layout.toScreen;
        float sx = std::sqrt(m.a * m.a + m.b * m.b), sy = std::sqrt(m.c * m.c + m.d * m.d);
        item.rasterWidth = std::max(1, static_cast<int>(std::lround(r.width * sx)));
        item.rasterHeight = std::max(1, static_cast<int>(std::lround(r.height * sy)));
    }
    Mesh mesh{ctx, layout.toScreen, r, c, item};

    if (imageType == ImageType::Filled) {
        float f = fillAmount();
        if (f <= 0) return;
        if (f >= 1) {
            mesh.Quad(r);
        } else if (fillMethod == FillMethod::Horizontal) {
            float w = r.width * f;
            mesh.Quad({fillOrigin == 1 ? r.xMax() - w : r.x, r.y, w, r.height});
        } else if (fillMethod == FillMethod::Vertical) {
            float h = r.height * f;
            mesh.Quad({r.x, fillOrigin == 1 ? r.yMax() - h : r.y, r.width, h});
        } else {
            radialFan(mesh, r, f, fillOrigin, fillClockwise);
        }
    } else if (imageType == ImageType::Sliced && (sliceBorder.x > 0 || sliceBorder.y > 0) && !sprite.empty()) {
        Vector2 n = Sprites::NativeSize(sprite);
        Vector2 uv{n.x > 0 ? Mathf::Clamp(sliceBorder.x / n.x, 0, 0.5f) : 0,
                   n.y > 0 ? Mathf::Clamp(sliceBorder.y / n.y, 0, 0.5f) : 0};
        mesh.Sliced(r, sliceBorder, uv);
    } else {
        mesh.Quad(r);
    }
    ctx.Add(std::move(item));
}

}  // namespace engine
