#include "game/frame/LoadingScene.h"

#include <cmath>
#include <algorithm>
#include <set>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Statics.h"
#include "engine/core/Time.h"
#include "engine/data/ContentRoot.h"
#include "engine/data/SceneCompiler.h"
#include "engine/device/Device.h"
#include "engine/render/GraphicsBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprites.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/GraphicTweens.h"
#include "engine/ui/Image.h"
#include "game/frame/AnalyticsRelay.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/MobAdsNetwork.h"

namespace game {

TV_REGISTER(LoadingScene)
TV_RUN_STATE(LoadingScene::ResetStatics)
TV_STATIC(LoadingScene, sceneInd)

void LoadingScene::Reflect(engine::TypeBuilder<LoadingScene>& t) {
    t.Field("fillBar", &LoadingScene::fillBar)
        .Field("loading", &LoadingScene::loading)
        .Field("loadingAd", &LoadingScene::loadingAd);
}

void LoadingScene::ResetStatics() {
    sceneInd = 0;
    prewarmHook = nullptr;
    warmDoneHook = nullptr;
}

void LoadingScene::Start() {
    if (!GameManager::homeBtn) GameManager::Instance().ShowAdsOnScene();
    if (AudioManager::instance) AudioManager::instance->KillAllSounds();

    const bool online = engine::Device::internetReachability() != engine::NetworkReachability::NotReachable;
    if (online && (GameManager::homeBtn || GameManager::showAds))
        loadingAd->SetActive(true);
    else
        loading->SetActive(true);

    fillBar->SetFillAmount(0);
    engine::DOFillAmount(*fillBar, 0.5f, kHalfSeconds).SetEase(engine::Ease::Linear).OnComplete([this] {
        FirstHalfDone();
    });

    MobAdsNetwork::showBanner();
    AnalyticsRelay::EventReportAds(analyticsScenes::Loading, analyticsAdsEvents::Banner, "Show Banner");

    // All at once: the backend rasterises them off this thread while the bar fills.
    if (prewarmHook || engine::Renderer::installedBackend()) {
        auto sprites = SpritesOfScene(sceneInd);
        if (!sprites.empty()) {
            warming_ = true;
            if (prewarmHook)
                prewarmHook(sprites);
            else
                engine::Renderer::installedBackend()->PrewarmSprites(sprites);
        }
    }
}

void LoadingScene::FirstHalfDone() {
    engine::DOFillAmount(*fillBar, 1.0f, kHalfSeconds).SetEase(engine::Ease::Linear).OnComplete([this] { BarFull(); });
    if (GameManager::homeBtn) {
        MobAdsNetwork::ShowInterstitial();
        GameManager::homeBtn = false;
        AnalyticsRelay::EventReportAds(analyticsScenes::Loading, analyticsAdsEvents::Interstitial, "ShowInterstitial");
    } else if (GameManager::showAds) {
        engine::Log::Info("loading...");
        GameManager::showAds = false;
        MobAdsNetwork::ShowInterstitial();
        AnalyticsRelay::EventReportAds(analyticsScenes::Loading, analyticsAdsEvents::Interstitial, "Show InterStitial");
    }
}

void LoadingScene::BarFull() {
    barFull_ = true;
    if (WarmDone()) OpenStoredScene();
}

bool LoadingScene::WarmDone() const {
    if (!warming_) return true;
    if (warmDoneHook) return warmDoneHook();
    engine::GraphicsBackend* backend = engine::Renderer::installedBackend();
    return !backend || backend->SpritesWarm();
}

void LoadingScene::OpenStoredScene() {
    if (opened_) return;
    opened_ = true;
    int target = sceneInd;
    bool listed = false;
    for (auto& e : engine::Runtime::current().buildTable()) listed = listed || e.index == target;
    if (!listed) {
        // An empty scene would leave the child with nothing to tap.
        engine::Log::Error("LoadingScene: no scene " + std::to_string(target) +
                           " in the build table; opening the main menu");
        target = 0;
    }
    // The main menu keeps the banner; every other scene opens without it.
    if (target != 0) MobAdsNetwork::HideBanner();
    engine::SceneManager::LoadScene(target);
}

void LoadingScene::Update() {
    if (!barFull_ || opened_) return;
    // Bounded: a backend that never finishes must not keep the child on the bar.
    waited_ += engine::Time::unscaledDeltaTime;
    if (waited_ >= kWarmWaitSeconds || WarmDone()) OpenStoredScene();
}

namespace {

void collectSprites(const engine::ScenePlan::Value& v, std::vector<engine::SpriteRef>& out) {
    switch (v.kind) {
        case engine::FieldKind::Sprite:
            if (!v.s.empty()) out.push_back(engine::SpriteRef{v.s});
            break;
        case engine::FieldKind::List:
            for (auto& item : v.items) collectSprites(item, out);
            break;
        case engine::FieldKind::Struct:
            for (auto& [field, member] : v.members) collectSprites(member, out);
            break;
        default: break;
    }
}

const engine::ScenePlan::Field* fieldOf(const engine::ScenePlan::Component& c, const char* name) {
    for (auto& f : c.fields)
        if (f.info && f.info->name == name) return &f;
    return nullptr;
}

}  // namespace

std::vector<std::pair<engine::SpriteRef, engine::Vector2>> LoadingScene::SpritesOfScene(int buildIndex) {
    std::vector<std::pair<engine::SpriteRef, engine::Vector2>> out;
    engine::Runtime* rt = engine::Runtime::currentOrNull();
    if (!rt || engine::Sprites::contentRoot().empty()) return out;
    std::string name;
    for (auto& e : rt->buildTable())
        if (e.index == buildIndex) name = e.name;
    if (name.empty()) return out;

    engine::ContentRoot content(engine::Sprites::contentRoot());
    engine::SceneCompiler compiler(content);
    engine::ScenePlan plan;
    std::string error;
    if (!compiler.CompileScene("scenes/" + name + ".json", plan, error)) return out;  // its load will say why

    // World sprites are drawn at native size × world scale × the camera's
    // pixels per unit, rasterised in the same steps the renderer uses, so
    // warming at that size fills the very cache entry the first frame asks
    // for. UI images are sized by their rects at draw time and are left to it.
    float orthoSize = 5;
    for (auto& node : plan.nodes)
        for (auto& c : node.components)
            if (c.type && c.type->name == "Camera")
                if (auto* f = fieldOf(c, "orthographicSize"); f && f->value.f > 0) orthoSize = f->value.f;
    const float screenPerUnit = engine::Camera::Fit({}, orthoSize, 0, engine::Screen::width, engine::Screen::height).ppu;

    // Only what shows when the scene opens: the sprite of each enabled
    // renderer on an object active from the start. Hidden objects, held
    // prefabs and the lists behaviours swap sprites from are left to the
    // frame that first needs them (warming them all cost 26 MB for the
    // selection scene's five animals).
    std::vector<engine::Vector2> worldScale(plan.nodes.size(), engine::Vector2{1, 1});
    std::vector<char> shown(plan.nodes.size(), 0);
    std::set<std::pair<std::string, std::pair<long, long>>> seen;
    for (std::size_t i = 0; i < plan.nodes.size(); ++i) {
        const auto& node = plan.nodes[i];
        const bool hasParent = node.parent >= 0;
        const auto parentIndex = static_cast<std::size_t>(hasParent ? node.parent : 0);
        const engine::Vector2 parent = hasParent ? worldScale[parentIndex] : engine::Vector2{1, 1};
        worldScale[i] = {parent.x * std::fabs(node.scale.x), parent.y * std::fabs(node.scale.y)};
        shown[i] = node.active && !node.isTemplate && (!hasParent || shown[parentIndex]);
        if (!shown[i]) continue;

        const engine::ScenePlan::Component* renderer = nullptr;
        bool ui = false;
        for (auto& c : node.components) {
            if (!c.type) continue;
            if (c.type->name == "SpriteRenderer") renderer = &c;
            if (c.type->name == "RectTransform" || c.type->name == "Image") ui = true;
        }
        if (!renderer || !renderer->enabled || ui) continue;

        std::vector<engine::SpriteRef> sprites;
        if (auto* f = fieldOf(*renderer, "sprite")) collectSprites(f->value, sprites);
        for (auto& sprite : sprites) {
            if (!engine::Sprites::Exists(sprite)) continue;
            engine::Vector2 native = engine::Sprites::NativeSize(sprite);
            engine::Vector2 onScreen{native.x / engine::Sprites::kPixelsPerUnit * worldScale[i].x * screenPerUnit,
                                     native.y / engine::Sprites::kPixelsPerUnit * worldScale[i].y * screenPerUnit};
            if (onScreen.x <= 0 || onScreen.y <= 0) continue;
            auto key = std::make_pair(sprite.path, std::make_pair(std::lround(onScreen.x), std::lround(onScreen.y)));
            if (!seen.insert(key).second) continue;
            out.emplace_back(sprite, onScreen);
        }
    }
    return out;
}

}  // namespace game
