#include "game/frame/TouchAnswer.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/UI.h"
#include "game/frame/AudioManager.h"
#include "game/frame/SettingHandler.h"
#include "game/frame/TouchWobble.h"

namespace game {

TV_REGISTER(TouchAnswer)

void TouchAnswer::Reflect(engine::TypeBuilder<TouchAnswer>& t) { t.Field("soft", &TouchAnswer::soft); }

namespace {

// The shape test of a collider as if it were on (a switched-off collider
// contains no point for the engine).
bool shapeHolds(const engine::Collider2D& c, engine::Vector2 world) {
    engine::Vector3 local = c.transform().InverseTransformPoint({world.x, world.y, 0});
    float x = local.x - c.offset.x, y = local.y - c.offset.y;
    if (auto* box = dynamic_cast<const engine::BoxCollider2D*>(&c))
        return std::fabs(x) <= box->size.x * 0.5f && std::fabs(y) <= box->size.y * 0.5f;
    if (auto* circle = dynamic_cast<const engine::CircleCollider2D*>(&c))
        return x * x + y * y <= circle->radius * circle->radius;
    return false;
}

}  // namespace

engine::GameObject* TouchAnswer::IdleAt(engine::Vector2 world) {
    engine::Runtime& rt = engine::Runtime::current();
    engine::GameObject* idle = nullptr;
    for (engine::Collider2D* c : rt.physics().colliders()) {
        engine::GameObject& go = c->gameObject();
        if (go.isDestroying() || !go.activeInHierarchy()) continue;
        if (c->enabled()) {
            if (c->OverlapPoint(world)) return nullptr;  // it takes the press itself
            continue;
        }
        // Of several switched-off shapes under the finger the last one listed answers;
        // they rarely overlap (tools rest apart on their trays).
        if (shapeHolds(*c, world)) idle = &go;
    }
    return idle;
}

void TouchAnswer::Update() {
    if (!engine::Input::GetMouseButtonDown(0)) return;
    if (SettingHandler::isDrag || engine::Time::timeScale == 0) return;
    engine::Vector3 p = engine::Input::mousePosition();
    if (engine::UI::RaycastTop({p.x, p.y})) return;
    engine::Vector2 world = engine::Camera::ScreenToWorld(p).xy();
    engine::GameObject* idle = IdleAt(world);
    if (!idle) return;
    TouchWobble::On(*idle);
    bool muted = AudioManager::instance && AudioManager::instance->isSoundMute;
    if (soft && !muted) soft->Play();
}

}  // namespace game
