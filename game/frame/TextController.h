#pragma once
// The instruction banner: its text sits in a panel that starts above the
// screen; DisplayText drops the panel in, keeps it 3 s and sends it back up.
#include <string>

#include "engine/core/Behaviour.h"

namespace engine {
class Text;
}

namespace game {

class TextController : public engine::Behaviour {
    TV_CLASS(TextController, engine::Behaviour)

    engine::Ref<engine::Text> myText;  // the Text on this object, found at start
    std::string myString;

    // Local y of the banner's panel on screen and off it (above the top), canvas units.
    static constexpr float kShownY = 200;
    static constexpr float kHiddenY = 700;
    static constexpr float kMoveSeconds = 1;
    static constexpr float kStaySeconds = 3;

    void Start() override;
    void DisplayText(const std::string& showText);

    static void Reflect(engine::TypeBuilder<TextController>& t);

private:
    engine::Transform& banner() const;
};

}  // namespace game
