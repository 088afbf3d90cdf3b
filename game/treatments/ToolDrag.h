#pragma once
// The tool drag that the treatment managers run from their own per-frame
// handler: the manager, not the tool, decides what a press picks up, how the
// held tool follows the finger and what a release does. Every treatment
// scene drags the same way with small differences, chosen by ToolDrag::Style:
//
//   flow   OneOf: a frame runs exactly one of press, hold and release.
//          PressThenHold: press, hold and release each run in turn in the
//          same frame (a press frame also holds; a release is seen after).
//   grab   KeepOffset: the tool keeps where it was grabbed (offset is its
//          position minus the pointer's world point at the press).
//          Centred: the tool's centre sits on the pointer.
//   place  BeforeStep: the held tool is put at the pointer, then the
//          manager's step test runs. AfterStep: the step test runs first and
//          the tool is put at the pointer only if it is still held.
//
// Nothing at all is seen while the global input lock is set: no press, hold
// or release. The manager keeps its fields under its own names and lends
// them to the drag each frame through ToolDrag::Fields.
#include <initializer_list>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class ToolDrag {
public:
    enum class Flow { OneOf, PressThenHold };
    enum class Grab { KeepOffset, Centred };
    enum class Place { BeforeStep, AfterStep };

    struct Style {
        Flow flow = Flow::OneOf;
        Grab grab = Grab::KeepOffset;
        Place place = Place::BeforeStep;
    };

    struct Fields {
        engine::Ref<engine::GameObject>& DragObject;
        engine::Vector3& my_pos;
        engine::Vector3& location;
        engine::Vector3* offset = nullptr;          // needed for KeepOffset
        engine::Vector3* curScreenPoint = nullptr;  // refreshed on hold when given
    };

    // What the manager does at each moment.
    class Client {
    public:
        virtual ~Client() = default;
        // A press took tools[index]; DragObject, my_pos (and offset) are set.
        virtual void OnToolPicked(int index) = 0;
        // The button is down and DragObject is set: the tool's step test.
        virtual void OnToolHeld() = 0;
        // The button went up while DragObject was set (still set when called).
        virtual void OnToolReleased() = 0;
    };

    // One frame of dragging. The tools are tested in the order given; the
    // first whose 2D collider's bounds contain the pointer is taken (a tool
    // without a live, enabled collider can't be taken; a press on nothing
    // does nothing).
    static void Frame(const Fields& f, std::initializer_list<engine::Ref<engine::GameObject>> tools,
                      const Style& style, Client& client);

    // The index of the first tool whose collider bounds contain the point, or -1.
    static int PickAt(const engine::Vector3& point,
                      std::initializer_list<engine::Ref<engine::GameObject>> tools);

    // The pointer's world point (main camera) with z set to 0.
    static engine::Vector3 PointerWorld();
};

}  // namespace game
