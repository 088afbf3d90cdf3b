#pragma once
// An orthographic camera looking down -z at the world.
//
// The scene's play area is the rectangle centred on the camera's position,
// 2 × orthographicSize world units high and `aspect` (16:9 when unset) times
// that wide. It is fitted whole into the screen's content area (Screen.h) and
// the view extends on the long side ("expand"): a 4:3 screen sees more above
// and below, a 20:9 one more to the sides, and the play area is never cropped
// or stretched. The camera's centre sits at the content area's centre. The
// view is axis-aligned (the camera's rotation and scale do not turn or
// stretch it) and spans the whole screen.
#include "engine/core/Behaviour.h"
#include "engine/core/Math.h"
#include "engine/render/Screen.h"

namespace engine {

class Camera : public Behaviour {
    TV_CLASS(Camera, Behaviour)

    float orthographicSize = 5;
    float aspect = 0;  // the play area's width / height; 0: 16:9
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1};

    // The first enabled live camera tagged "MainCamera", else the first live
    // camera, else nullptr.
    static Camera* main();

    // The play area's aspect (aspect, or 16:9 when unset).
    float playAspect() const;
    // What the screen shows, in world units: its height, its width, and the
    // whole view as a rect (min corner, size).
    float worldHeight() const;
    float worldWidth() const;
    float effectiveAspect() const;  // of the view: the screen's
    struct WorldRect {
        float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    };
    WorldRect ViewRect() const;
    // Screen pixels per world unit.
    float pixelsPerUnit() const;

    // Screen pixels (origin bottom-left) ↔ world. screen.z is the distance in
    // front of the camera: world z = camera z + screen.z, and back.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    // Through the main camera, or the default view (a 16:9 play area 10 units
    // high at the origin) when there is none.
    static Vector3 ScreenToWorld(Vector3 screen);
    static Vector3 WorldToScreen(Vector3 world);

    static void Reflect(TypeBuilder<Camera>& t);

    // Cameras joining or leaving the live objects: main() looks again.
    void OnAttach() override;
    void OnDetach() override;

    // The mapping on a screen of w × h pixels (origin bottom-left): the point
    // `centre` (world) shows at pixel `anchor`, `ppu` pixels per world unit.
    struct View {
        Vector3 centre;
        float ppu = 1;
        Vector2 anchor;
        Vector3 ScreenToWorld(Vector3 screen) const;
        Vector3 WorldToScreen(Vector3 world) const;
    };
    static View Fit(Vector3 centre, float size, float playAspect, int w, int h);
    View view(int w, int h) const;
    // The default view (size 5, 16:9 play area at the origin) when there is no camera.
    static View DefaultView(int w, int h);
};

}  // namespace engine
