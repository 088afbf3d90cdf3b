#pragma once
// An orthographic camera looking down -z at the world. The view is centred on
// the camera's position, orthographicSize world units from the centre to the
// top edge, axis-aligned (the camera's rotation and scale do not turn or
// stretch it), and spans the whole screen.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"

namespace engine {

class Camera : public Behaviour {
    TV_CLASS(Camera, Behaviour)

    float orthographicSize = 5;
    float aspect = 0;  // width / height; 0 follows the screen
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    // The first enabled live camera tagged "MainCamera", else the first live
    // camera, else nullptr.
    static Camera* main();

    float worldHeight() const { return 2 * orthographicSize; }
    float worldWidth() const { return worldHeight() * effectiveAspect(); }
    float effectiveAspect() const;

    // Screen pixels (origin bottom-left) ↔ world. screen.z is the distance in
    // front of the camera: world z = camera z + screen.z, and back.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    // Through the main camera, or the default view (size 5 at the origin, the
    // screen's aspect) when there is none.
    static Vector3 ScreenToWorld(Vector3 screen);
    static Vector3 WorldToScreen(Vector3 world);

    static void Reflect(TypeBuilder<Camera>& t);

    // Cameras joining or leaving the live objects: main() looks again.
    void OnAttach() override;
    void OnDetach() override;

private:
    struct View {
        Vector3 position;
        float size;
        float aspect;
        Vector3 ScreenToWorld(Vector3 screen) const;
        Vector3 WorldToScreen(Vector3 world) const;
    };
    View view() const;
    static View defaultView();
};

}  // namespace engine
