#pragma once
// The privacy policy in a panel of the game: the text of the page shipped
// with the game (content/privacy_policy.txt) put into a label when the panel
// is made, and a link that opens the same policy outside the game (the
// address configured as "privacy") behind the parental gate.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"

namespace engine {
class Text;
}

namespace game {

class PolicyPage : public engine::Behaviour {
    TV_CLASS(PolicyPage, engine::Behaviour)
public:
    static constexpr const char* kUrlName = "privacy";

    engine::Ref<engine::Text> policyText;
    std::string file = "privacy_policy.txt";  // under the content folder

    void Awake() override;
    void OpenPolicyPage();

    // The policy's text, or "" (logged) when the file cannot be read.
    static std::string ReadPolicy(const std::string& file);
    static void Reflect(engine::TypeBuilder<PolicyPage>& t);
};

}  // namespace game
