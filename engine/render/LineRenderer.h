#pragma once
// A polyline drawn as a strip of quads, two vertices per point, mitred at
// the joins (with the mitre capped, so a sharp bend does not spike). Width
// and colour run from start to end by the fraction of the length travelled.
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/List.h"
#include "engine/render/Drawable.h"
#include "engine/render/Gradient.h"

namespace engine {

class LineRenderer : public Behaviour, public Drawable {
    TV_CLASS(LineRenderer, Behaviour)

    List<Vector3> positions;
    bool useWorldSpace = true;  // false: positions are in the object's space
    float startWidth = 0.1f, endWidth = 0.1f;  // world units
    Color startColor = Color::white(), endColor = Color::white();
    // When it has keys, the colour along the line instead of startColor..endColor.
    Gradient colorGradient;
    std::string sortingLayerName = "Default";
    int sortingOrder = 0;
    SpriteRef sprite;  // optional: stretched along the line

    int positionCount() const { return positions.Count(); }
    void SetPositionCount(int n);  // new points start at the origin
    void SetPosition(int index, Vector3 p);  // throws OutOfRange
    Vector3 GetPosition(int index) const;    // throws OutOfRange
    void SetPositions(const List<Vector3>& points) { positions = points; }

    float WidthAt(float t) const { return Mathf::LerpUnclamped(startWidth, endWidth, t); }
    Color ColorAt(float t) const;

    void Submit(DrawContext& ctx) const override;
    std::optional<std::pair<int, int>> sortKey() const override;
    void OnAttach() override;

    static void Reflect(TypeBuilder<LineRenderer>& t);
};

}  // namespace engine
