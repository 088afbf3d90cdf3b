/*
 * Keeps the pop-up's state apart from its scene objects. Show, Rate and Later change shown_ and
 * then call Sync, which builds the objects if needed and shows or hides them to match. A frame
 * hook repeats Sync after rendering, so a pop-up whose objects were destroyed while it was up is
 * rebuilt. The buttons look the pop-up up through Services when pressed instead of holding a
 * pointer to it.
 */
#include "engine/services/RatePopup.h"

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/services/ServiceOverlay.h"
#include "engine/services/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

// Under the ad overlays, which cover everything.
constexpr int kOrderBelowAds = -10;

void syncHook(Runtime&) { Services::ratePopup().Sync(); }

// Registered during static initialisation; the comma expression only gives the constant a value.
[[maybe_unused]] const bool tv_rate_hook = (Runtime::AddFrameHook(Runtime::FramePhase::AfterRender, &syncHook), true);

// An object already being destroyed counts as gone, even if the Ref still resolves.
bool alive(const Ref<GameObject>& r) { return r && !r->isDestroying(); }

}  // namespace

// Calling this while the pop-up is up replaces the URL and counts as another showing.
void RatePopup::Show(std::string storeUrl) {
    storeUrl_ = std::move(storeUrl);
    shown_ = true;
    ++timesShown_;
    Sync();  // up at once, so that it takes the very next press
}

void RatePopup::Rate(int stars) {
    if (stars < 1 || stars > kStars) {
        Log::Error("rate pop-up: " + std::to_string(stars) + " stars is not a rating (1.." + std::to_string(kStars) +
                   ")");
        return;
    }
    // The first accepted press clears shown_, so a second one ends here and cannot report another
    // rating.
    if (!shown_) {
        Log::Warning("rate pop-up: rated while not shown");
        return;
    }
    // Hidden before any callback runs, so a callback that calls Show again is not undone
    // afterwards.
    shown_ = false;
    stars_ = stars;
    Sync();
    if (stars >= kStoreStars) {
        // Calls a copy, so the handler may replace onStoreWanted while it runs.
        if (auto fn = onStoreWanted)
            Guarded(nullptr, "rate pop-up onStoreWanted", [&] { fn(storeUrl_); });
        else
            Log::Warning("rate pop-up: nobody to ask for the store page; it stays closed");
    }
    if (auto fn = onRated) Guarded(nullptr, "rate pop-up onRated", [&] { fn(stars); });
}

void RatePopup::Later() {
    if (!shown_) return;
    shown_ = false;
    Sync();
    if (auto fn = onLater) Guarded(nullptr, "rate pop-up onLater", fn);
}

bool RatePopup::intact() const { return alive(root_) && alive(dim_); }

void RatePopup::build() {
    GameObject& root = ServiceOverlay::MakeCanvas(kRootName, kOrderBelowAds);
    root_ = Ref<GameObject>(root);
    RectTransform& dim = ServiceOverlay::MakeFill("Dim", root.transform());
    ServiceOverlay::AddImage(dim, Color{0, 0, 0, 0.6f}, true);
    dim_ = Ref<GameObject>(dim.gameObject());

    RectTransform& panel =
        ServiceOverlay::MakeRect("Panel", dim.transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {640, 380});
    ServiceOverlay::AddImage(panel, Color{1, 0.97f, 0.9f, 1}, true);
    RectTransform& title =
        ServiceOverlay::MakeRect("Title", panel.transform(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 120}, {0, -20});
    Text& t = title.gameObject().AddComponent<Text>();
    t.text = "Do you like the game?";
    t.fontSize = 44;
    t.bold = true;
    t.alignment = TextAnchor::MiddleCenter;

    // 120 apart: a star's touch area is wider than its 88-unit picture, and
    // neighbouring areas keep a finger's clearance between them.
    for (int i = 1; i <= kStars; ++i) {
        // Centres star 3: the stars sit at -240, -120, 0, 120 and 240, and the outer edges at 284
        // stay inside the panel's half width of 320.
        float x = (static_cast<float>(i) - 3.0f) * 120.0f;
        ServiceOverlay::MakeButton("Star" + std::to_string(i), panel.transform(), {0.5f, 0.5f}, {88, 88}, {x, 0},
                                   "\xE2\x98\x85", [i] { Services::ratePopup().Rate(i); });
    }
    ServiceOverlay::MakeButton("Later", panel.transform(), {0.5f, 0}, {220, 72}, {0, 70}, "Later",
                               [] { Services::ratePopup().Later(); });
}

void RatePopup::Sync() {
    Runtime* rt = Runtime::currentOrNull();
    if (!rt) return;
    if (!intact()) {
        // Nothing is built until the first Show.
        if (!shown_) return;
        // The root can outlive a destroyed Dim; it goes first so that two canvases never stay side
        // by side.
        if (alive(root_)) rt->Destroy(root_.get());
        build();
    }
    ServiceOverlay::KeepInFront(*root_, kOrderBelowAds);
    // Only Dim is switched; the root stays active and is reused by the next Show.
    if (dim_->activeSelf() != shown_) dim_->SetActive(shown_);
}

}  // namespace engine
