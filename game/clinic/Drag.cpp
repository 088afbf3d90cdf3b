/*
 * Moves a sprite with the pointer and puts it back on release, raising an event at each stage.
 * Start saves the home position and drawing order, OnMouseDown fixes the grab offset that
 * OnMouseDrag adds, and OnMouseUp restores what Start saved.
 */
#include "game/clinic/Drag.h"

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"

namespace game {

TV_REGISTER(Drag)

void Drag::Reflect(engine::TypeBuilder<Drag>& t) {
    t.Field("screenPoint", &Drag::screenPoint)
        .Field("offset", &Drag::offset)
        .Field("Temp", &Drag::Temp)
        .Field("posmop", &Drag::posmop);
}

// Ids only count up, so an old id can't remove a newer listener. An empty function gets an id but
// isn't stored, since calling it in Raise would throw.
Drag::Notification::Id Drag::Notification::Subscribe(std::function<void()> fn) {
    Id id = next_++;
    if (fn) listeners_.emplace_back(id, std::move(fn));
    return id;
}

void Drag::Notification::Unsubscribe(Id id) {
    std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// A listener removed during the round still runs in it; one added waits for the next.
void Drag::Notification::Raise() const {
    auto now = listeners_;
    for (auto& l : now) l.second();
}

engine::Vector3 Drag::PointerWorld(const engine::Vector3& screenPoint) {
    engine::Vector3 p = engine::Input::mousePosition();
    return engine::Camera::ScreenToWorld({p.x, p.y, screenPoint.z});
}

void Drag::Start() {
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) Temp = sprite->sortingOrder;
    posmop = transform().position();
}

void Drag::OnMouseDown() {
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = kHeldSortingOrder;
    // Keeps the grabbed spot under the finger: sprite at x 2, pointer at 3 gives -1, so a pointer
    // at 5 puts the sprite at 4.
    offset = transform().position() - PointerWorld(screenPoint);
    ActionDownEvent.Raise();
}

void Drag::OnMouseDrag() {
    engine::Vector3 p = PointerWorld(screenPoint) + offset;
    p.z = 0;
    transform().SetPosition(p);
    ActionMoveEvent.Raise();
}

void Drag::OnMouseUp() {
    if (auto sprite = GetComponent<engine::SpriteRenderer>()) sprite->sortingOrder = Temp;
    // The pointer is always visible on a touch screen: nothing to show again.
    transform().SetPosition(posmop);
    ActionUpEvent.Raise();
}

}  // namespace game
