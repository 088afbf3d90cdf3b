/*
 * Turns the mouse button's state into at most one press, hold and release per frame and passes
 * each to the client. The drag has no state of its own: a press writes the tool and its position
 * through the references in Fields, and later frames read them back. It sets DragObject but never
 * clears it, which is left to the client.
 */
#include "game/treatments/ToolDrag.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "game/frame/SettingHandler.h"

namespace game {

engine::Vector3 ToolDrag::PointerWorld() {
    engine::Vector3 p = engine::Input::mousePosition();
    engine::Vector3 w = engine::Camera::ScreenToWorld({p.x, p.y, 0});
    w.z = 0;
    return w;
}

// Two passes over the list: a point in the padding of tool 0 but inside the box of tool 1 returns
// 1.
int ToolDrag::PickAt(const engine::Vector3& point,
                     std::initializer_list<engine::Ref<engine::GameObject>> tools) {
    // A tool's own box first; its padded touch area only where no box is hit.
    for (bool padded : {false, true}) {
        int index = 0;
        for (const auto& tool : tools) {
            if (tool) {
                auto collider = tool->GetComponent<engine::Collider2D>();
                if (collider && (padded ? collider->hitBounds() : collider->bounds()).Contains(point)) return index;
            }
            // Counts empty Refs too, so the result matches the tool's place in the caller's list.
            ++index;
        }
    }
    return -1;
}

void ToolDrag::Frame(const Fields& f, std::initializer_list<engine::Ref<engine::GameObject>> tools,
                     const Style& style, Client& client) {
    if (SettingHandler::isDrag) return;
    const engine::Vector3 pointer = PointerWorld();
    f.location = pointer;

    auto press = [&] {
        int index = PickAt(f.location, tools);
        if (index < 0) return;
        const auto& tool = *(tools.begin() + index);
        f.DragObject = tool;
        f.my_pos = tool->transform().position();
        // With the tool at x = 5 and the pointer at 3 the offset is 2; a later hold at 4 puts the
        // tool at 6.
        if (style.grab == Grab::KeepOffset && f.offset) *f.offset = f.my_pos - pointer;
        client.OnToolPicked(index);
    };
    auto placeHeld = [&] {
        // Tested again because in AfterStep order the client may have dropped the tool during its
        // step.
        if (f.DragObject) f.DragObject->transform().SetPosition(f.location);
    };
    auto hold = [&] {
        engine::Vector3 screen = engine::Input::mousePosition();
        if (f.curScreenPoint) *f.curScreenPoint = {screen.x, screen.y, 0};
        f.location = pointer;
        if (style.grab == Grab::KeepOffset && f.offset) f.location = f.location + *f.offset;
        f.location.z = 0;
        if (!f.DragObject) return;
        if (style.place == Place::BeforeStep) {
            placeHeld();
            client.OnToolHeld();
        } else {
            client.OnToolHeld();
            placeHeld();
        }
    };
    auto release = [&] {
        if (f.DragObject) client.OnToolReleased();
    };

    const bool down = engine::Input::GetMouseButtonDown(0);
    const bool held = engine::Input::GetMouseButton(0);
    const bool up = engine::Input::GetMouseButtonUp(0);
    if (style.flow == Flow::OneOf) {
        // The first true state wins, so a press frame doesn't also hold.
        if (down) press();
        else if (held) hold();
        else if (up) release();
        return;
    }
    if (down) press();
    if (held) hold();
    if (up) release();
}

}  // namespace game
