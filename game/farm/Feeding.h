#pragma once
// A food the cow can be given: tapped (once the bubble asks for it), its piece
// flies to the cow's mouth and is eaten; after all four foods, Next shows.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"

namespace game {

class Feeding : public engine::Behaviour {
    TV_CLASS(Feeding, engine::Behaviour)
public:
    static constexpr float kFlySeconds = 1.0f;
    static constexpr float kEatSeconds = 1.0f;
    static constexpr int kFoods = 4;

    // Names of the foods eaten so far in this visit (the cow scene clears it
    // when it opens).
    static inline engine::List<std::string> temp;

    engine::Ref<engine::Transform> position_Mouth;
    engine::Ref<engine::GameObject> MindGlow;
    engine::Ref<engine::GameObject> Head;  // carries fadeinout
    engine::Ref<engine::GameObject> Next;
    engine::Ref<engine::AudioSource> eat;
    engine::Vector3 Pos{0, 0, 0};  // the piece's start position

    void Start() override;
    void OnMouseDown() override;

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<Feeding>& t);

private:
    engine::Ref<engine::GameObject> piece() const;
};

}  // namespace game
