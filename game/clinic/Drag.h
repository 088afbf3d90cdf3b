#pragma once
// A plain draggable sprite: follows the finger while held and snaps straight
// back to where it started on release, wherever it was dropped. It ignores
// the global input lock.
//
// Also home of Drag::Notification, the argument-less event that every
// draggable behaviour raises at press, drag step and release.
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace game {

class Drag : public engine::Behaviour {
    TV_CLASS(Drag, engine::Behaviour)

    // Any number of listeners; each subscription has its own id so that one
    // listener can leave without disturbing the others. A copy of the owner
    // starts with no listeners: what they capture belongs to the original.
    class Notification {
    public:
        using Id = int;
        Notification() = default;
        Notification(const Notification&) {}
        Notification& operator=(const Notification&) { return *this; }

        Id Subscribe(std::function<void()> fn);
        void Unsubscribe(Id id);
        int count() const { return static_cast<int>(listeners_.size()); }
        // Over a copy, so a listener may subscribe or unsubscribe while it runs.
        void Raise() const;

    private:
        std::vector<std::pair<Id, std::function<void()>>> listeners_;
        Id next_ = 0;
    };

    static constexpr int kHeldSortingOrder = 50;

    engine::Vector3 screenPoint{0, 0, 0};  // depth of the pointer's world point
    engine::Vector3 offset{0, 0, 0};
    Notification ActionDownEvent, ActionMoveEvent, ActionUpEvent;
    int Temp = 0;               // the sprite's drawing order at start
    engine::Vector3 posmop{0, 0, 0};  // world position at start

    void Start() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    // The pointer's position as a world point at depth screenPoint.z.
    static engine::Vector3 PointerWorld(const engine::Vector3& screenPoint);

    static void Reflect(engine::TypeBuilder<Drag>& t);
};

}  // namespace game
