#pragma once
// Position, rotation about z and scale, relative to a parent; the parent and
// the ordered children (sibling order is drawing and hit order for UI).
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// x' = a·x + c·y + tx ; y' = b·x + d·y + ty
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    Vector2 Apply(Vector2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Vector2 ApplyVector(Vector2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
    Affine2D operator*(const Affine2D& o) const;
    Affine2D Inverse() const;
    static Affine2D TRS(Vector2 t, float degrees, Vector2 s);
};

class Transform : public Component {
    TV_CLASS(Transform, Component)

    Transform() = default;
    // A copy takes the local placement only; hierarchy is rebuilt by whoever copies.
    Transform(const Transform& o)
        : Component(o), localPosition_(o.localPosition_), localEulerZ_(o.localEulerZ_), localScale_(o.localScale_) {}
    ~Transform() override;

    Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p) { localPosition_ = p; }
    Vector3 position() const;
    void SetPosition(Vector3 p);

    // Euler rotation about z in degrees, as last set (not folded into [0, 360)).
    float localEulerZ() const { return localEulerZ_; }
    void SetLocalEulerZ(float deg) { localEulerZ_ = deg; }
    float eulerZ() const;
    void SetEulerZ(float deg);

    Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s) { localScale_ = s; }
    void SetLocalScale(float s) { localScale_ = {s, s, s}; }
    Vector3 lossyScale() const;

    Transform* parent() const { return parent_; }
    // worldPositionStays keeps world position, rotation and scale; otherwise
    // the local values are kept and the object moves with its new parent.
    void SetParent(Transform* p, bool worldPositionStays = true);
    void SetParent(Transform& p, bool worldPositionStays = true) { SetParent(&p, worldPositionStays); }

    int childCount() const { return static_cast<int>(children_.size()); }
    Transform& GetChild(int i) const;  // throws OutOfRange
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    bool IsChildOf(const Transform& other) const;  // true for itself too
    Transform& root();
    // A descendant by name, or a path of names ("Popup/Ok"); nullptr when absent.
    Transform* Find(std::string_view path) const;

    Affine2D localToWorld() const;
    Vector3 TransformPoint(Vector3 local) const;
    Vector3 InverseTransformPoint(Vector3 world) const;

private:
    friend class Runtime;
    friend class GameObject;
    void detachFromParent();

    Vector3 localPosition_{};
    float localEulerZ_ = 0;
    Vector3 localScale_{1, 1, 1};
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
};

}  // namespace engine
