/*
 * Works out world placement on demand by walking up the parent chain, so a moved parent shows in
 * its descendants at once and nothing needs refreshing. The x and y axes go through 2D matrices,
 * while z is carried separately as an offset and a scale. World setters convert back into local
 * values, the only placement stored. Reparenting edits both sides of the parent and child link,
 * then tells the runtime.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"

namespace engine {

TV_REGISTER(Transform)

Affine2D Affine2D::operator*(const Affine2D& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d,
            b * o.c + d * o.d, a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
}

Affine2D Affine2D::Inverse() const {
    float det = a * d - b * c;
    if (std::fabs(det) < 1e-12f) return {0, 0, 0, 0, 0, 0};  // a zero scale flattens everything
    float id = 1.0f / det;
    Affine2D r{d * id, -b * id, -c * id, a * id, 0, 0};
    // The offset is undone after the inverse scale and rotation: with scale 2 and tx 10, r.a is
    // 0.5 and r.tx is -5, so 14 maps back to 2.
    r.tx = -(r.a * tx + r.c * ty);
    r.ty = -(r.b * tx + r.d * ty);
    return r;
}

// Scales, then rotates, then translates. (a, b) is where the x axis lands: 90 degrees with scale
// (2, 3) gives about (0, 2), and (c, d) about (-3, 0).
Affine2D Affine2D::TRS(Vector2 t, float degrees, Vector2 s) {
    float r = degrees * Mathf::Deg2Rad;
    float cs = std::cos(r), sn = std::sin(r);
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
}

Transform::~Transform() = default;

Affine2D Transform::localToWorld() const {
    Affine2D m = Affine2D::TRS(localPosition_.xy(), localEulerZ_, localScale_.xy());
    return parent_ ? parent_->localToWorld() * m : m;
}

Vector3 Transform::position() const {
    if (!parent_) return localPosition_;
    Vector2 p = parent_->localToWorld().Apply(localPosition_.xy());
    return {p.x, p.y, parent_->position().z + localPosition_.z * parent_->lossyScale().z};
}

void Transform::SetPosition(Vector3 p) {
    if (!parent_) {
        localPosition_ = p;
        return;
    }
    Vector2 l = parent_->localToWorld().Inverse().Apply(p.xy());
    float sz = parent_->lossyScale().z;
    // With the parent at z 1 and z scale 2, a world z of 5 is stored as 2. A flat parent can't be
    // divided out, so 0 is stored.
    float lz = std::fabs(sz) < 1e-12f ? 0.0f : (p.z - parent_->position().z) / sz;
    localPosition_ = {l.x, l.y, lz};
}

float Transform::eulerZ() const { return parent_ ? parent_->eulerZ() + localEulerZ_ : localEulerZ_; }
void Transform::SetEulerZ(float deg) { localEulerZ_ = parent_ ? deg - parent_->eulerZ() : deg; }

Vector3 Transform::lossyScale() const {
    return parent_ ? Vector3::Scale(parent_->lossyScale(), localScale_) : localScale_;
}

Vector3 Transform::TransformPoint(Vector3 local) const {
    Vector2 p = localToWorld().Apply(local.xy());
    return {p.x, p.y, position().z + local.z * lossyScale().z};
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
    Vector2 p = localToWorld().Inverse().Apply(world.xy());
    float sz = lossyScale().z;
    return {p.x, p.y, std::fabs(sz) < 1e-12f ? 0.0f : (world.z - position().z) / sz};
}

// Unlinks both sides but keeps the local values and doesn't notify the runtime; SetParent does
// that once the new link is in place.
void Transform::detachFromParent() {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    parent_ = nullptr;
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    // This also refuses the transform itself as parent. A loop would make the recursive walks up
    // the chain endless.
    if (p && p->IsChildOf(*this)) return;  // a cycle; programmer error, refuse quietly
    // World values and the active state are read before relinking, because afterwards the chain
    // above is the new parent's.
    Vector3 worldPos = position();
    float worldRot = eulerZ();
    Vector3 worldScale = lossyScale();
    Transform* old = parent_;
    bool wasActive = gameObject().activeInHierarchy();
    detachFromParent();
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (worldPositionStays) {
        SetPosition(worldPos);
        SetEulerZ(worldRot);
        Vector3 ps = p ? p->lossyScale() : Vector3::one();
        // A world scale of 6 under a parent scale of 2 becomes 3 locally; a zero parent scale
        // gives 0 instead of infinity.
        auto div = [](float a, float b) { return std::fabs(b) < 1e-12f ? 0.0f : a / b; };
        localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
    }
    // Comes last, so the runtime sees the finished hierarchy and placement along with the old
    // parent and state.
    if (auto* rt = Runtime::currentOrNull()) rt->onParentChanged(*this, old, wasActive);
}

Transform& Transform::GetChild(int i) const {
    if (i < 0 || i >= childCount()) throw OutOfRange("children of \"" + gameObject().name + "\"", i, children_.size());
    return *children_[static_cast<std::size_t>(i)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int i) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    // The index counts places after removal: moving A to 1 in A, B, C gives B, A, C. Clamping here
    // also turns SetAsLastSibling's full count, 3, into 2, the end.
    i = std::clamp(i, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + i, this);
}

void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other) return true;
    return false;
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return *t;
}

// Each name is matched against direct children only, so a grandchild needs a path. When siblings
// share a name and the rest of the path fails under one, the search goes on to the next.
Transform* Transform::Find(std::string_view path) const {
    std::size_t slash = path.find('/');
    std::string_view head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject().name != head) continue;
        if (slash == std::string_view::npos) return c;
        if (Transform* deeper = c->Find(path.substr(slash + 1))) return deeper;
    }
    return nullptr;
}

}  // namespace engine
