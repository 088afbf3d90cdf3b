/*
 * Builds one error line for an escaped exception, prefixed with class, call and object name, or
 * with the call alone when who is null.
 */
#include "engine/core/Guard.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"

namespace engine {

void LogEscaped(const Object* who, const char* call, const char* what) {
    std::string line;
    // A component is reported under its object's name, so it must be attached.
    if (auto* c = dynamic_cast<const Component*>(who)) {
        line = c->type().name + "." + call + " on \"" + c->gameObject().name + "\": " + what;
    } else if (who) {
        line = who->type().name + "." + call + " on \"" + who->name + "\": " + what;
    } else {
        line = std::string(call) + ": " + what;
    }
    Log::Error(line);
}

}  // namespace engine
