/*
 * Ties a component to its owning object and caches which per-frame kinds it is, so later queries
 * need no casts.
 */
#include "engine/core/Component.h"

#include <cassert>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {

TV_REGISTER(Component)

GameObject& Component::gameObject() const {
    assert(gameObject_ && "component not attached");
    return *gameObject_;
}

Transform& Component::transform() const { return gameObject().transform(); }
bool Component::CompareTag(std::string_view tag) const { return gameObject().CompareTag(tag); }

namespace {
// Built on first use, so AddKindProbe also works during another translation unit's static
// initialisation.
std::vector<Component::KindProbe>& probes() {
    static std::vector<Component::KindProbe> all;
    return all;
}
}  // namespace

bool Component::AddKindProbe(KindProbe probe) {
    probes().push_back(probe);
    return true;
}

// Runs on the finished object, whose dynamic type the cast needs; a probe added later misses
// components already classified.
void Component::classify() {
    kinds_ = {};
    kinds_.behaviour = dynamic_cast<const Behaviour*>(this);
    for (KindProbe p : probes()) p(*this, kinds_);
}

}  // namespace engine
