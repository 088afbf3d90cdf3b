#pragma once
// A filling tap over one container: a tap opens it, the stream runs down,
// then the container fills. When the third one is full the row moves on to
// the next machine and the camera follows. Each kind of tap keeps its own
// count of the row's filled containers and knows how full its level gets.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace game {

class FillingTap : public engine::Behaviour {
    TV_CLASS(FillingTap, engine::Behaviour)

    static constexpr float kTapDegreesPerFrame = -5.0f;
    static constexpr float kStreamWidth = 0.52f, kStreamFull = 1.68f;
    static constexpr int kBottles = 3;
    static constexpr float kMoveSeconds = 1.5f;

    engine::Ref<engine::GameObject> layer;        // the stream, with its sound
    engine::Ref<engine::GameObject> bottlelayer;  // the level in the container
    engine::Ref<engine::GameObject> Bottles;      // the row
    engine::Ref<engine::Transform> Bottlespos, EndPos;
    engine::Ref<engine::GameObject> cap_button;
    bool layercompelete = false;       // the stream is running down
    bool bottleyaerCompelete = false;  // the container is filling

    void Start() override;
    void OnMouseDown() override;
    void Update() override;

    static void Reflect(engine::TypeBuilder<FillingTap>& t);

protected:
    // This kind's class-wide count of filled containers in the current row.
    virtual int& filledInRow() = 0;
    // The level sprite's width and its height when full.
    virtual engine::Vector2 fullLevel() const = 0;
    // The stream has run dry, just before it is hidden.
    virtual void streamDone() {}

private:
    void Filled();
};

}  // namespace game
