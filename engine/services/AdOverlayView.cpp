/*
 * Mirrors the state of the simulated ads network in a small tree of UI objects. The simulation
 * calls Sync at the end of each tick; Sync reads what should show, has build make the tree when a
 * part of it is gone, then sets visibility, position and texts. State flows one way, from
 * simulation to view, except for the Close button, which calls back into the simulation.
 */
#include "engine/services/AdOverlayView.h"

#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/services/AdsSimulation.h"
#include "engine/services/ServiceOverlay.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// An object already marked for destruction counts as gone although the reference still yields it,
// and a component also goes with its game object.
bool alive(const RefBase& r) {
    Object* o = r.getObject();
    if (!o) return false;
    if (auto* go = dynamic_cast<GameObject*>(o)) return !go->isDestroying();
    if (auto* c = dynamic_cast<Component*>(o)) return !c->isDestroying() && !c->gameObject().isDestroying();
    return true;
}

void setActive(GameObject& go, bool on) {
    if (go.activeSelf() != on) go.SetActive(on);
}

}  // namespace

bool AdOverlayView::intact() const {
    return alive(root_) && alive(banner_) && alive(fullScreen_) && alive(title_) && alive(countdown_);
}

void AdOverlayView::build() {
    GameObject& root = ServiceOverlay::MakeCanvas(kRootName);
    root_ = Ref<GameObject>(root);
    Transform& parent = root.transform();

    RectTransform& banner =
        ServiceOverlay::MakeRect("Banner", parent, {0, 1}, {1, 1}, {0.5f, 1}, {0, AdOverlayView::kBannerHeight});
    ServiceOverlay::AddImage(banner, Color{0.98f, 0.86f, 0.35f, 1}, false);
    ServiceOverlay::MakeLabel("Label", banner.transform(), "Test ad", 32, Color{0.2f, 0.2f, 0.2f, 1});
    banner_ = Ref<RectTransform>(banner);

    RectTransform& full = ServiceOverlay::MakeFill("FullScreen", parent);
    ServiceOverlay::AddImage(full, Color{0.12f, 0.12f, 0.18f, 1}, true);
    fullScreen_ = Ref<GameObject>(full.gameObject());
    title_ = Ref<Text>(ServiceOverlay::MakeLabel("Title", full.transform(), "Test ad", 72, Color::white()));
    RectTransform& countdown =
        ServiceOverlay::MakeRect("Countdown", full.transform(), {0, 1}, {0, 1}, {0, 1}, {320, 80}, {24, -24});
    Text& count = countdown.gameObject().AddComponent<Text>();
    count.fontSize = 40;
    count.color = Color::white();
    count.alignment = TextAnchor::MiddleLeft;
    countdown_ = Ref<Text>(count);
    // Big enough for a small child's finger (1.2 world units at the game's camera).
    ServiceOverlay::MakeButton("Close", full.transform(), {1, 1}, {88, 88}, {-24, -24}, "\xE2\x9C\x95", [] {
        // The simulation is looked up at the tap, not captured, so the button holds no pointer to
        // one that may have been replaced.
        if (AdsSimulation* sim = Services::adsSimulation()) sim->CloseOverlay();
    });

    setActive(banner.gameObject(), false);
    setActive(full.gameObject(), false);
}

void AdOverlayView::Sync(const AdsSimulation& sim) {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return;
    const bool wantBanner = sim.bannerShown();
    const bool wantFull = sim.overlayShown();
    if (!intact()) {
        if (!wantBanner && !wantFull) return;  // nothing to show: build nothing
        // The root can outlive a lost child. It is destroyed before build overwrites root_, or a
        // second canvas would stay behind.
        if (alive(root_)) rt->Destroy(root_.get());
        build();
    }
    ServiceOverlay::KeepInFront(*root_);

    RectTransform& banner = *banner_;
    // Anchors and pivot share one y, so the strip stays inside its edge: 1 hangs it down from the
    // top, 0 stands it up from the bottom.
    const bool top = sim.bannerPosition() == AdPosition::Top;
    banner.anchorMin = {0, top ? 1.0f : 0.0f};
    banner.anchorMax = {1, top ? 1.0f : 0.0f};
    banner.pivot = {0.5f, top ? 1.0f : 0.0f};
    setActive(banner.gameObject(), wantBanner);

    setActive(*fullScreen_, wantFull);
    if (wantFull) {
        const bool video = sim.overlayKind() == AdKind::Rewarded;
        title_->text = video ? "Test video" : "Test ad";
        // Rounded up, so 4.2 seconds reads 5 and 0.3 reads 1; 0 appears only when no time is left.
        const int left = static_cast<int>(std::ceil(sim.secondsLeft()));
        countdown_->text = (video ? "Reward in " : "Closes in ") + std::to_string(left);
    }
}

}  // namespace engine
