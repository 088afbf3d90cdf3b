/*
 * Registers Selectable and reflects its interactable flag as a field.
 */
#include "engine/ui/Selectable.h"

namespace engine {

TV_REGISTER(Selectable)

void Selectable::Reflect(TypeBuilder<Selectable>& t) { t.Field("interactable", &Selectable::interactable); }

}  // namespace engine
