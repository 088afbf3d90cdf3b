/*
 * Finds the UI object under the pointer and carries each press from down to release. Once a frame
 * ProcessPointer reads the mouse button, picks a control through RaycastTop and ControlFor, and
 * keeps it in the shared press state so that later drags and the release reach the same control
 * wherever the pointer goes. A press may pass once to an enclosing ScrollRect. Install must run
 * before any of this happens, and it also lets the input system ask whether UI covers a point.
 */
#include "engine/ui/UI.h"

#include <tuple>
#include <unordered_map>

#include "engine/core/GameObject.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/input/TouchArea.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

namespace engine {

namespace {

// The press in progress. Refs, so that a control destroyed mid-press (or a
// runtime torn down) simply reads as none.
struct PressState {
    Ref<Selectable> control;
    Vector2 start;
    bool handedOver = false;  // already passed to a scroll rect
};
PressState press;

TV_RUN_STATE(UI::Reset)

bool shownTarget(const GameObject& go) {
    for (auto& c : go.components())
        if (auto* g = dynamic_cast<const Graphic*>(c.get()); g && g->raycastTarget && !g->isDestroying() && g->enabled())
            return true;
    return false;
}

ScrollRect* enclosingScrollRect(const Selectable& from) {
    // Starts at the parent, so a ScrollRect never finds itself.
    for (Transform* t = from.transform().parent(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* s = dynamic_cast<ScrollRect*>(c.get()); s && !s->isDestroying() && s->isActiveAndEnabled())
                return s;
    return nullptr;
}

}  // namespace

GameObject* UI::RaycastTop(Vector2 screen) {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return nullptr;
    std::vector<GameObject*> order = rt->HierarchyOrder();
    std::unordered_map<const Canvas*, int> canvasPosition;
    using Key = std::tuple<int, int, int, int>;
    GameObject* best = nullptr;
    Key bestKey{};
    // The topmost control whose padded touch area (see TouchArea) holds the
    // point: it counts only where the finger is on no control's own shape,
    // and only over what it is drawn above.
    GameObject* padded = nullptr;
    Key paddedKey{};
    const bool padding = TouchArea::MinPixels() > 0;
    for (int i = 0; i < static_cast<int>(order.size()); ++i) {
        GameObject* go = order[i];
        // Recorded before the filters below, since the canvas object itself need not be a raycast
        // target.
        if (auto c = go->GetComponent<Canvas>()) canvasPosition.emplace(c.get(), i);
        if (!go->activeInHierarchy() || !shownTarget(*go)) continue;
        RectTransform::Layout layout = RectTransform::LayoutOf(*go);
        const Canvas* canvas = layout.canvas;
        if (!canvas || !canvas->isActiveAndEnabled()) continue;
        auto pos = canvasPosition.find(canvas);
        // Compared from left to right: layer rank, sorting order, the canvas's place in the
        // hierarchy, then the object's own. An object on a canvas with sortingOrder 5 beats one
        // with 0 on the same layer, however late the second comes.
        Key key{canvas->layerRank(), canvas->sortingOrder, pos == canvasPosition.end() ? 0 : pos->second, i};
        if (RectTransform::LayoutContains(layout, screen)) {
            if (!best || key > bestKey) {
                best = go;
                bestKey = key;
            }
        } else if (padding && (!padded || key > paddedKey) && ControlFor(*go)) {
            // A pop-in scaled to nothing takes no press until it has grown.
            Rect box = RectTransform::ScreenBox(layout);
            if (box.width >= 1 && box.height >= 1 && TouchArea::Grow(box).Contains(screen)) {
                padded = go;
                paddedKey = key;
            }
        }
    }
    // A padded hit wins only when nothing was hit directly, or when the direct hit leads to no
    // control and lies below the padded one. A control touched on its own shape therefore keeps
    // the press.
    if (padded && (!best || (!ControlFor(*best) && paddedKey > bestKey))) return padded;
    return best;
}

Selectable* UI::ControlFor(GameObject& hit) {
    // Begins at the hit object itself, so an image inside a button leads to that button.
    // Interactable is not tested here, but a disabled control is passed over in favour of one
    // further up.
    for (Transform* t = &hit.transform(); t; t = t->parent())
        for (auto& c : t->gameObject().components())
            if (auto* s = dynamic_cast<Selectable*>(c.get()); s && !s->isDestroying() && s->isActiveAndEnabled())
                return s;
    return nullptr;
}

Selectable* UI::ControlAt(Vector2 screen) {
    GameObject* hit = RaycastTop(screen);
    return hit ? ControlFor(*hit) : nullptr;
}

// Judges the object alone: a Button on a parent does not count, and being covered by something
// else is not noticed.
bool UI::IsTappable(const GameObject& object) {
    if (object.isDestroying() || !object.activeInHierarchy()) return false;
    for (auto& c : object.components())
        if (auto* b = dynamic_cast<const Button*>(c.get()); b && !b->isDestroying() && b->IsInteractable())
            return true;
    return false;
}

namespace {
bool blocksPointer(Vector2 screen) { return UI::RaycastTop(screen) != nullptr; }
}  // namespace

void UI::Install() {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        Runtime::AddFrameHook(Runtime::FramePhase::Pointer, &UI::ProcessPointer);
    }
    // Claimed again each time: whoever replaced the hook (a test) is done with it.
    InputSystem::uiBlocksPointer = &blocksPointer;
}

void UI::Reset() { press = PressState{}; }

void UI::ProcessPointer(Runtime& rt) {
    bool down = Input::GetMouseButtonDown(0);
    bool held = Input::GetMouseButton(0);
    bool up = Input::GetMouseButtonUp(0);
    Vector2 pos = Input::mousePosition().xy();

    if (down) {
        // A press that never saw its release (the pointer left the window) ends here.
        if (Selectable* old = press.control.get()) rt.CallGame(*old, "OnPointerCancel", [&] { old->OnPointerCancel(); });
        press = PressState{};
        press.start = pos;
        if (Selectable* s = ControlAt(pos)) {
            press.control = Ref<Selectable>(s);
            rt.CallGame(*s, "OnPointerDown", [&] { s->OnPointerDown(pos); });
        }
    } else if (held) {
        if (Selectable* s = press.control.get()) {
            // Without an enclosing scroll rect the control keeps its drags, and the search is
            // repeated on each held frame.
            if (!press.handedOver && !s->KeepsDrags() && Vector2::Distance(pos, press.start) > dragThreshold)
                if (ScrollRect* scroll = enclosingScrollRect(*s)) {
                    press.handedOver = true;
                    press.control = Ref<Selectable>(scroll);
                    // The old control is cancelled first, then the scroll rect gets its press at
                    // the original start point, so the drag below includes the distance already
                    // covered. Pressed at x 100 and now at 120, it sees a press at 100 and a drag
                    // to 120.
                    rt.CallGame(*s, "OnPointerCancel", [&] { s->OnPointerCancel(); });
                    Vector2 from = press.start;
                    rt.CallGame(*scroll, "OnPointerDown", [&] { scroll->OnPointerDown(from); });
                    s = scroll;
                }
            rt.CallGame(*s, "OnDrag", [&] { s->OnDrag(pos); });
        }
    }
    // Not part of the chain above, so a press and release seen in the same frame both arrive.
    if (up) {
        if (Selectable* s = press.control.get()) {
            // After a handover this is false when the release lands on a button inside the scroll
            // rect, because the button is the nearer control.
            bool over = ControlAt(pos) == s;
            rt.CallGame(*s, "OnPointerUp", [&] { s->OnPointerUp(pos, over); });
        }
        press = PressState{};
    }
}

}  // namespace engine
