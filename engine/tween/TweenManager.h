#pragma once
// Stub: replaced by the tween library.
namespace engine {
class TweenManager {
public:
    void Update(float scaledDt, float unscaledDt);
    void Clear();
};
}  // namespace engine
