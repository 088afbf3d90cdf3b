#pragma once
// The first-launch privacy policy panel: open on the very first start, closed
// at once on every later one.
#include "engine/core/Behaviour.h"

namespace game {

class PrivacyPolicy : public engine::Behaviour {
    TV_CLASS(PrivacyPolicy, engine::Behaviour)

    static constexpr const char* kStartPolicyKey = "StartPolicy";

    static inline bool isFisrtTime = true;

    void Start() override;
    void OnDisablePolicy();
    void OnEnablePolicy();

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<PrivacyPolicy>& t);
};

}  // namespace game
