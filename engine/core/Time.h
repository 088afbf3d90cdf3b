#pragma once
// Game time. The runtime writes these once per frame (and around each fixed
// step); everything else only reads them.
namespace engine {

struct Time {
    static inline float deltaTime = 0;           // frame time × timeScale (0.02 inside FixedUpdate)
    static inline float unscaledDeltaTime = 0;   // frame time, capped
    static inline float timeScale = 1;           // 0 pauses tweens, invokes, routines and fixed steps
    static inline float fixedDeltaTime = 0.02f;
    static inline double time = 0;               // scaled seconds since start
    static inline double unscaledTime = 0;
    static inline double timeSinceLevelLoad = 0;  // scaled, reset by each scene load
    static inline long long frameCount = 0;
    static inline float maximumDeltaTime = 0.1f;  // longer frames are cut to this

    static void Reset() {
        deltaTime = unscaledDeltaTime = 0;
        timeScale = 1;
        fixedDeltaTime = 0.02f;
        time = unscaledTime = timeSinceLevelLoad = 0;
        frameCount = 0;
        maximumDeltaTime = 0.1f;
    }
};

}  // namespace engine
