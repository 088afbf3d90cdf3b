/*
 * Reaches the owning object through the back pointer that GameObject sets on attaching, so
 * transform and tag lookups need an attached component.
 */
#include "engine/core/Component.h"

#include <cassert>

#include "engine/core/GameObject.h"

namespace engine {

TV_REGISTER(Component)

GameObject& Component::gameObject() const {
    assert(gameObject_ && "component not attached");
    return *gameObject_;
}

Transform& Component::transform() const { return gameObject().transform(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }

}  // namespace engine
