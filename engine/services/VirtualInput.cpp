/*
 * Merges the on-screen controls with the keyboard at the moment of reading. The setters store an
 * axis value, a held flag and the frame of the last press; the getters combine these with the
 * keys. Each public call checks its name first, and an unknown one leaves the controls unchanged.
 */
#include "engine/services/VirtualInput.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace engine {
namespace {

// Keys exist only while a runtime does (tools and start-up have none).
bool key(KeyCode k) { return Runtime::currentOrNull() && Input::GetKey(k); }
bool keyDown(KeyCode k) { return Runtime::currentOrNull() && Input::GetKeyDown(k); }

}  // namespace

long long VirtualInput::frameOfNow() {
    Runtime* rt = Runtime::currentOrNull();
    // Between frames the count still names the finished frame, so a press after frame 41 is
    // stamped 42.
    return rt && rt->inFrame() ? Time::frameCount : Time::frameCount + 1;
}

bool VirtualInput::isAxis(std::string_view name) {
    if (name == kVertical) return true;
    // insert succeeds once per name, and the prefix keeps a wrong axis apart from a wrong button
    // of the same name.
    if (reported_.insert("axis:" + std::string(name)).second)
        Log::Error("virtual input: no axis named \"" + std::string(name) + "\"");
    return false;
}

bool VirtualInput::isButton(std::string_view name) {
    if (name == kRace) return true;
    if (reported_.insert("button:" + std::string(name)).second)
        Log::Error("virtual input: no button named \"" + std::string(name) + "\"");
    return false;
}

float VirtualInput::GetAxis(std::string_view name) {
    if (!isAxis(name)) return 0;
    float keys = (key(KeyCode::UpArrow) ? 1.0f : 0.0f) - (key(KeyCode::DownArrow) ? 1.0f : 0.0f);
    // Tests the keys rather than the sum: both held give 1 - 1 = 0, which must still win over the
    // on-screen value.
    if (key(KeyCode::UpArrow) || key(KeyCode::DownArrow)) return keys;
    return vertical_;
}

bool VirtualInput::GetButton(std::string_view name) {
    if (!isButton(name)) return false;
    return raceHeld_ || key(KeyCode::Space);
}

bool VirtualInput::GetButtonDown(std::string_view name) {
    if (!isButton(name)) return false;
    return raceDownFrame_ == Time::frameCount || keyDown(KeyCode::Space);
}

void VirtualInput::SetAxis(std::string_view name, float value) {
    if (isAxis(name)) vertical_ = std::clamp(value, -1.0f, 1.0f);
}

void VirtualInput::PressButton(std::string_view name) {
    if (!isButton(name)) return;
    // Repeated presses while held keep the first stamp, so they do not read as new presses.
    if (!raceHeld_) raceDownFrame_ = frameOfNow();
    raceHeld_ = true;
}

void VirtualInput::ReleaseButton(std::string_view name) {
    if (isButton(name)) raceHeld_ = false;
}

}  // namespace engine
