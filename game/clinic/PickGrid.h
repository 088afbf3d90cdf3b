#pragma once
// The pick-and-confirm grid both clinic scenes are built from: a left grid of
// category buttons, one variant panel per category that slides in from the
// right, and a tick that confirms the variant last tapped.
//
// The scene managers keep their own fields (the scene data names them) and
// describe each category to the grid as a Category of references to those
// fields; every step here is one handler body shared by all sixteen
// categories of the two scenes. Every step returns at once while the input
// lock SettingHandler.isDrag is set.
//
// Only one category button is tappable at a time: Open disables its own
// button and Return enables the next one.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class PickGrid {
public:
    // Where the grid goes while a panel is in, and where the panels rest.
    static constexpr engine::Vector3 kGridOut{-13.94f, 0.0f, 0.0f};
    static constexpr engine::Vector3 kPanelIn{5.71f, -1.24f, 0.0f};
    static constexpr engine::Vector3 kPanelOut{15.28f, 0.0f, 0.0f};
    static constexpr float kSlideSeconds = 1.0f;

    // One category as the scene data wires it.
    struct Category {
        engine::Ref<engine::GameObject> grid;    // the left grid carrying the button
        engine::Ref<engine::GameObject> button;  // collider + animator (hint)
        engine::Ref<engine::GameObject> panel;   // the variant panel
        engine::Ref<engine::GameObject> tick;    // hidden until a variant is tapped
        engine::List<engine::Ref<engine::GameObject>>* variants = nullptr;        // one shown at a time
        engine::List<engine::Ref<engine::GameObject>>* variantButtons = nullptr;  // each with a collider
        int* chosen = nullptr;  // the class-wide chosen index
    };

    // What a confirmation celebrates with, in the frame of the tap.
    struct Celebration {
        std::function<void()> effect;
        std::vector<std::string> sounds;  // in play order
    };

    static bool Locked();

    // The category button is tapped: the grid slides out, then the panel in.
    static void Open(const Category& c);
    // A variant is tapped: its tick shows, it alone is shown, and it is the choice.
    static void Choose(const Category& c, int index);
    // The tick is tapped: celebrate, lock the panel's buttons and let it
    // leave; then runs afterPanelLeft. false (nothing done) while locked.
    static bool Confirm(const Category& c, const Celebration& celebration, std::function<void()> afterPanelLeft);
    // The grid slides back to rest; then next becomes the tappable button.
    static void Return(const engine::Ref<engine::GameObject>& grid, engine::Vector3 rest,
                       const engine::Ref<engine::GameObject>& next);
    // Slides grid to rest over seconds (the grid arriving); then first, when
    // given, becomes the tappable button. A button tapped while its grid is
    // still sliding in would send the grid out under the arriving tween,
    // which then pulls it back over the panel.
    static void Arrive(const engine::Ref<engine::GameObject>& grid, engine::Vector3 rest, float seconds,
                       const engine::Ref<engine::GameObject>& first = {});

    // The button's collider and hint animator together.
    static void SetTappable(engine::GameObject& button, bool on);
    static void PlaySound(const std::string& name);
};

}  // namespace game
