#include "engine/physics/Physics2D.h"
namespace engine {
void Physics2D::Register(Collider2D&) {}
void Physics2D::Unregister(Collider2D&) {}
void Physics2D::CheckContacts() {}
void Physics2D::Clear() {}
}  // namespace engine
