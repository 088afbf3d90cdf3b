#pragma once
// The steps that the two dental scenes (LionManager, PandaManager) play
// alike: brushing the dirt spots, landing a pulled tooth and bringing the
// tray, scraping a green germ with the pin, shaking away a germ inside the
// mouth and ending the new-tooth step. Each manager keeps one DentalVisit;
// the steps read and move the manager's own fields (both managers name them
// the same), and the manager adds what its scene does differently around
// them (sounds, bursts, the progress bar).
//
// The visit also keeps what only this visit needs to know: the plier's open
// jaw angles and how many gaps the plier has made. Every pulled tooth leaves
// a gap, so the new-tooth step ends only when as many new teeth are in as
// teeth came out; the tray leaves with nothing left to place.
#include <functional>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/tween/DOTween.h"

namespace engine {
class Transform;
}  // namespace engine

namespace game {

class DentalVisit {
public:
    using Obj = engine::Ref<engine::GameObject>;

    // What differs between the scenes' layouts and sounds.
    struct Look {
        engine::Vector3 gridIn;   // where the tool grid slides back to
        engine::Vector3 trayIn;   // where the tray of new teeth comes to
        const char* brushSound;   // stopped when the brush leaves the mouth or is done
        const char* mouthSound;   // played every frame the brush is in the mouth, or null
        const char* sparkleSound; // played as the sparkle starts on a spot, or null
    };

    // One frame of the held brush, as far as the two scenes share it.
    enum class Scrub {
        Outside,    // the brush is outside the mouth: front look, no foam
        Foaming,    // in the mouth, away from the spot picked this frame
        Touched,    // the picked spot faded a step and is not clean yet
        SpotClean,  // the picked spot is clean; others are left
        AllClean,   // the last spot is clean; the brush has left
    };

    // The scene opens: a new visit with no gaps made and the jaws as the
    // scene has them.
    template <class M>
    void Begin(M& m, Look look);

    // The press reactions of the paste (0), the brush (1) and the pin (3);
    // false for any other tool, which the manager handles.
    template <class M>
    bool Picked(M& m, int index);
    // What every release of a held tool does: home at once, hints away,
    // the brush's front look, no sparkle, the germs stop wriggling.
    // DragObject is left for the manager to clear.
    template <class M>
    void Released(M& m);

    // The held brush: a random spot each frame fades while the brush's head
    // touches it inside the mouth; the last clean spot sends the brush away,
    // brings the grid back and opens the plier button.
    template <class M>
    Scrub BrushStep(M& m);

    // A pull begins: the plier at work can't be taken up again, even when
    // the settings panel has lifted the input lock; ToothLanded gives its
    // collider back.
    template <class M>
    static void PullBegins(M& m);
    // Appends a turn of the transform (or a pause of the same length when
    // the scene lacks it) to the sequence.
    static void AppendTurn(engine::Sequence& s, engine::Transform* t, float angle, float seconds);
    // The head rocks through five angles while a tooth comes out;
    // beforeThird runs as the third turn starts.
    static void Rock(engine::Transform& head, const float (&angles)[5], std::function<void()> beforeThird = {});
    // The pulled tooth has landed: it goes, the plier is home with its jaws
    // open and input is back. After the last one the plier leaves and the
    // tray of new teeth comes in.
    template <class M>
    void ToothLanded(M& m, Obj tooth);
    // A new tooth went into its gap. The step ends with the last gap filled:
    // the tray leaves, the pin button fades in and the grid comes back.
    template <class M>
    void NewToothPlaced(M& m);
    int gapsLeft() const { return pulled_ - placed_; }

    // The held pin: a random germ each frame; on contact the pin rocks on it
    // under the input lock (contactSound as it lands, rockSound at the
    // second, third and fourth rock; either may be null), the germ drops
    // and fades, and the pin stays the held tool. After the last germ the
    // pin leaves and pinGone runs when it is off screen; lastGerm runs first.
    template <class M>
    void PinStep(M& m, const char* contactSound, const char* rockSound, std::function<void()> lastGerm,
                 std::function<void()> pinGone);

    // Interior germ `index` shakes, drops, shrinks and fades; its collider
    // and animator go off at once.
    template <class M>
    static void ShakeAway(M& m, int index);

    // The fields the two managers share, under their own names.
    template <class M>
    static void Fields(engine::TypeBuilder<M>& t);

private:
    template <class M>
    void ScrapeGerm(M& m, Obj germ, const char* contactSound, const char* rockSound, std::function<void()> lastGerm,
                    std::function<void()> pinGone);
    template <class M>
    void GermScraped(M& m, Obj germ, std::function<void()> lastGerm, std::function<void()> pinGone);

    Look look_{{0, 0, 0}, {0, 0, 0}, "", nullptr, nullptr};
    float jawOpen_[2] = {0, 0};
    int pulled_ = 0;     // teeth the plier took out this visit: gaps made
    int placed_ = 0;     // new teeth put into gaps this visit
    bool trayDone_ = false;
};

}  // namespace game
