#pragma once
// Stub: replaced by the physics module.
namespace engine {
class Collider2D;
class Physics2D {
public:
    void Register(Collider2D& c);
    void Unregister(Collider2D& c);
    void CheckContacts();
    void Clear();
};
}  // namespace engine
