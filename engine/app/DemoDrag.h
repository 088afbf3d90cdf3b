#pragma once
// The engine's sample scene: a bone the child drags to the dog's bowl, and a
// button that counts taps. It exercises sprites, text, a button, a draggable
// collider, a particle burst and sounds together.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class AudioSource;
class Collider2D;
class ParticleSystem;
class Text;

class DemoDrag : public Behaviour {
    TV_CLASS(DemoDrag, Behaviour)

    Ref<Collider2D> zone;        // where the bone belongs
    Ref<ParticleSystem> burst;   // plays when it lands there
    Ref<AudioSource> dropSound;
    Ref<Text> label;
    std::string doneText = "Yum! Thank you!";
    bool delivered = false;

    void Start() override;
    void OnMouseDown() override;
    void OnMouseDrag() override;
    void OnMouseUp() override;

    static void Reflect(TypeBuilder<DemoDrag>& t);

private:
    Vector3 home_;
    Vector3 grab_;  // position minus the pointer's world point at the press
};

class DemoCounter : public Behaviour {
    TV_CLASS(DemoCounter, Behaviour)

    Ref<Text> label;
    Ref<AudioSource> clickSound;
    int taps = 0;
    void Tapped();

    static void Reflect(TypeBuilder<DemoCounter>& t);
};

}  // namespace engine
