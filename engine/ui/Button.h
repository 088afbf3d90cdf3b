#pragma once
// A tappable UI button. A click is a press and a release over the same
// button while it stays interactable and shown; it runs the onClick binding
// (scene data) and then the C++ listeners, each guarded. While pressed (and
// the pointer is over it) its target image is drawn tinted darker; while not
// interactable, at half alpha.
#include <functional>

#include "engine/core/HandlerBinding.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Image;

class Button : public Selectable {
    TV_CLASS(Button, Selectable)

    HandlerBinding onClick;
    Ref<Image> targetGraphic;  // none: the Image on the button's own object
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color disabledColor{1, 1, 1, 0.5f};

    void AddListener(std::function<void()> fn) { listeners_.Add(std::move(fn)); }
    void RemoveAllListeners() { listeners_.Clear(); }
    // Runs the binding and the listeners now, whatever the button's state.
    void Click();

    // The image the button tints, or nullptr.
    Image* targetImage() const;
    // What the target's colour is multiplied by now.
    Color tint() const;
    bool isPressed() const { return pressed_ && over_; }

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    void OnPointerDown(Vector2 screen) override;
    void OnDrag(Vector2 screen) override;
    void OnPointerUp(Vector2 screen, bool over) override;
    void OnPointerCancel() override;
    bool KeepsDrags() const override { return false; }

    static void Reflect(TypeBuilder<Button>& t);

private:
    void claimTarget();

    Listeners<> listeners_;
    bool pressed_ = false;
    bool over_ = false;
};

}  // namespace engine
