/*
 * Plays the steps shared by two dental scenes, written as templates that work directly on the
 * manager's own fields. Control runs as a chain: the last clean dust spot sends the brush off and
 * opens the plier button, the last pulled tooth brings the tray, the last filled gap opens the pin
 * button, and the last scraped germ sends the pin away. Between a contact and the next input,
 * tweens and their callbacks carry the work, so the manager and this object must outlive them.
 * DragObject, the tool colliders and SettingHandler::isDrag together decide whether the player can
 * act meanwhile. Begin has to run first, because later steps use the look, jaw angles and counts
 * it sets.
 */
#include "game/treatments/DentalVisit.h"

#include "engine/anim/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "game/frame/AudioManager.h"
#include "game/frame/SettingHandler.h"
#include "game/treatments/LionManager.h"
#include "game/treatments/PandaManager.h"
#include "game/treatments/SceneOps.h"

namespace game {

namespace {

using engine::Vector3;

// Where the tools and the tray glide, over 1 s, when their step is over: the tray goes to the
// left, the others to the right.
constexpr Vector3 kBrushGone{15.37f, 0.0f, 0.0f};
constexpr Vector3 kPlierGone{14.27f, -1.7f, 0.0f};
constexpr Vector3 kTrayGone{-16.0f, 0.0f, 0.0f};
constexpr Vector3 kPinGone{15.31f, -2.64f, 0.0f};

constexpr float kDustStep = 0.1f;
// Alpha left after the last scrub step; a spot is clean at 10 touches from 1.
constexpr float kCleanAlpha = 1e-4f;
// The pin takes 15 when it is picked up and 12 from its first contact with a germ; 12 then stays
// until Picked runs for the pin again.
constexpr int kPinHeldOrder = 15;
constexpr int kPinScrapeOrder = 12;

using ops::burst;
using ops::childOf;
using ops::halt;
using ops::overlap;
using ops::play;
using ops::setAnimator;
using ops::setCollider;
using ops::setOrder;
using ops::show;
using ops::stop;

// Looks at the first sound in the bank with this name. With no audio manager or no such sound the
// answer is false, so a caller that plays on false asks again on its next frame.
bool soundPlaying(const std::string& name) {
    if (!AudioManager::instance) return false;
    auto& bank = *AudioManager::instance;
    for (int i = 0; i < bank.sounds.Count(); ++i)
        if (bank.sounds[i].name == name) return bank.IsPlayingAt(i);
    return false;
}

}  // namespace

// The jaw angles are read from the scene as it stands, so this must run before a pull has turned
// the jaws; ToothLanded puts them back to these values. A jaw the plier lacks keeps the angle
// stored before, 0 in a new visit.
template <class M>
void DentalVisit::Begin(M& m, Look look) {
    look_ = look;
    for (int i = 0; i < 2; ++i)
        if (engine::Transform* jaw = childOf(m.plier, i)) jawOpen_[i] = jaw->localEulerZ();
    pulled_ = 0;
    placed_ = 0;
    trayDone_ = false;
}

// The animators switched off here come back on in Released for the paste and the brush, and in
// GermScraped for the pin. The germs' animators work the other way round: on while the pin is
// held, off at release.
template <class M>
bool DentalVisit::Picked(M& m, int index) {
    switch (index) {
        case 0:
            setAnimator(m.paste, false);
            show(m.indicator, true);
            return true;
        case 1:
            setAnimator(m.brush, false);
            show(m.upperIndi, true);
            return true;
        case 3:
            setOrder(m.pin, kPinHeldOrder);
            setAnimator(m.pin, false);
            for (auto& germ : m.greenDirt) setAnimator(germ, true);
            return true;
        default:
            return false;
    }
}

template <class M>
void DentalVisit::Released(M& m) {
    // Needs DragObject still set, since both the move home and the name test read it. The rest is
    // reset whichever tool was let go, except the brush's animator, which comes back only for an
    // object named "Brush".
    m.DragObject->transform().SetPosition(m.my_pos);
    setAnimator(m.paste, true);
    if (m.DragObject->name == "Brush") setAnimator(m.brush, true);
    show(m.upperIndi, false);
    show(m.indicator, false);
    show(m.frontBrush, true);
    show(m.backBrush, false);
    halt(m.brushParticles);
    for (auto& germ : m.greenDirt) setAnimator(germ, false);
}

// ---- brush -------------------------------------------------------------------------

template <class M>
DentalVisit::Scrub DentalVisit::BrushStep(M& m) {
    // Needs at least one spot in the list, as the index is used unchecked below. One random spot
    // is tested per frame, so a brush resting on one of 5 spots hits it in about 1 frame in 5: its
    // 10 touches take some 50 frames, and fewer as the list shrinks.
    m.randomDust = engine::Random::Range(0, m.dust.Count());
    if (!overlap(m.brushColl, m.mouthColl)) {
        show(m.frontBrush, true);
        show(m.backBrush, false);
        halt(m.brushParticles);
        stop(look_.brushSound);
        return Scrub::Outside;
    }
    burst(m.bubbles);
    // Restarting the scrub sound every frame would only ever sound its first
    // few milliseconds; it plays on while the brush stays in the mouth.
    if (look_.mouthSound && !soundPlaying(look_.mouthSound)) play(look_.mouthSound);
    show(m.frontBrush, false);
    show(m.backBrush, true);

    Obj spot = m.dust[m.randomDust];
    // The sparkle is not halted here. A frame that picks a spot away from the brush would
    // otherwise cut it off while another spot is being cleaned.
    if (!overlap(m.brushColl, spot)) return Scrub::Foaming;
    // Starting only when idle ties the sparkle sound to the start of the effect, not to each
    // touch.
    if (m.brushParticles && !m.brushParticles->isPlaying()) {
        m.brushParticles->Play();
        if (look_.sparkleSound) play(look_.sparkleSound);
    }
    auto sprite = spot->template GetComponent<engine::SpriteRenderer>();
    // A spot at alpha 1 goes to 0.9, 0.8 and so on; ten float subtractions need not end on exactly
    // 0, which is why the clamp below exists. A spot without a sprite counts as clean at its first
    // touch.
    float alpha = sprite ? sprite->color.a - kDustStep : 0.0f;
    if (alpha <= kCleanAlpha) alpha = 0.0f;
    // The colour is written whole, so a tint set on the spot is replaced by white at the first
    // touch.
    if (sprite) sprite->color = engine::Color{1, 1, 1, alpha};
    if (alpha > 0.0f) return Scrub::Touched;

    show(m.pasteCream, false);
    // Later spots move down one place, so randomDust no longer points at this spot; it is drawn
    // afresh at the start of the next step.
    m.dust.RemoveAt(m.randomDust);
    show(m.endParticles, false);
    if (m.dust.Count() > 0) return Scrub::SpotClean;

    // The hold ends before anything else moves the brush. It also keeps the next frame from
    // running this step on the list that has just become empty.
    m.DragObject = {};
    halt(m.bubbles);
    stop(look_.brushSound);
    play("Task Complete");
    show(m.endParticles, true);
    show(m.upperIndi, false);
    m.brush->transform().SetPosition(m.my_pos);
    setCollider(m.brush, false);
    show(m.frontBrush, true);
    show(m.backBrush, false);
    // The grid waits for the brush to be gone, so it is back 2 s after the last touch. gridIn is
    // copied into the callback, while the manager is held by reference.
    engine::DOMove(m.brush->transform(), kBrushGone, 1.0f).OnComplete([&m, gridIn = look_.gridIn] {
        engine::DOMove(m.grid->transform(), gridIn, 1.0f);
    });
    // Destroyed rather than switched off, so nothing can turn it on again; the brush is not needed
    // after this.
    if (auto anim = m.brush->template GetComponent<engine::Animator>()) engine::Destroy(*anim);
    ops::fade(m.plierGrid, 1.0f, 1.0f);
    setCollider(m.plierGrid, true);
    setAnimator(m.plierGrid, true);
    return Scrub::AllClean;
}

// ---- plier and the new teeth -------------------------------------------------------

template <class M>
void DentalVisit::PullBegins(M& m) {
    m.DragObject = {};
    show(m.upperIndi, false);
    setCollider(m.plier, false);
}

// The pause keeps later steps of the sequence at the same time whether or not the part exists: a
// turn of 0.3 s takes 0.3 s either way.
void DentalVisit::AppendTurn(engine::Sequence& s, engine::Transform* t, float angle, float seconds) {
    if (t) s.Append(engine::DOLocalRotate(*t, angle, seconds));
    else s.AppendInterval(seconds);
}

// Starts the rocking and returns at once, without telling the caller when it ends. The turns last
// 0.2, 0.3, 0.2, 0.8 and 0.2 s, 1.7 s in total, and beforeThird runs 0.5 s in.
void DentalVisit::Rock(engine::Transform& head, const float (&angles)[5], std::function<void()> beforeThird) {
    auto rock = engine::DOTween::Sequence();
    rock.Append(engine::DORotate(head, angles[0], 0.2f)).Append(engine::DORotate(head, angles[1], 0.3f));
    if (beforeThird) rock.AppendCallback(std::move(beforeThird));
    rock.Append(engine::DORotate(head, angles[2], 0.2f))
        .Append(engine::DORotate(head, angles[3], 0.8f))
        .Append(engine::DORotate(head, angles[4], 0.2f));
}

// A null tooth still brings the plier home, but counts as no gap.
template <class M>
void DentalVisit::ToothLanded(M& m, Obj tooth) {
    if (tooth) {
        show(tooth, false);
        setCollider(tooth, false);
        // Counting hangs on the removal: a tooth that is not in the list, or lands a second time,
        // adds no gap, and NewToothPlaced would otherwise wait for a new tooth that has no place
        // to go.
        if (m.damagedTeeths.Remove(tooth)) ++pulled_;
    }
    setCollider(m.plier, true);
    setAnimator(m.plier, true);
    m.plier->transform().SetPosition(m.my_pos);
    for (int i = 0; i < 2; ++i)
        if (engine::Transform* jaw = childOf(m.plier, i)) jaw->SetLocalEulerZ(jawOpen_[i]);

    SettingHandler::isDrag = false;
    show(m.endParticles, false);
    if (m.damagedTeeths.Count() > 0) return;

    show(m.endParticles, true);
    play("Task Complete");
    // The plier takes 1 s to leave and the tray 1 s to arrive, so the new teeth can be taken 2 s
    // after the last one landed.
    engine::DOMove(m.plier->transform(), kPlierGone, 1.0f).OnComplete([&m, trayIn = look_.trayIn] {
        setCollider(m.mouthColl, false);
        for (auto& spot : m.dust) setCollider(spot, false);
        // The new teeth can be taken once the tray is in: one caught on the
        // way would glide back to where the tray was when it was caught.
        ops::slideIn(m.Tray, trayIn, 1.0f, [&m] {
            if (m.trayColl)
                for (engine::Transform* child : m.trayColl->transform().children())
                    if (auto c = child->gameObject().template GetComponent<engine::Collider2D>()) c->SetEnabled(true);
        });
    });
}

// With 3 teeth pulled, the first two calls stop at 1 < 3 and 2 < 3, and the third ends the step.
// trayDone_ keeps a further tooth from ending it again and sending the tray off twice.
template <class M>
void DentalVisit::NewToothPlaced(M& m) {
    show(m.endParticles, false);
    ++placed_;
    // A tray brought in without a pull (nothing to count) ends at its first tooth.
    if (trayDone_ || placed_ < pulled_) return;
    trayDone_ = true;
    play("Task Complete");
    show(m.endParticles, true);
    // The pin button and the grid hang on the end of the tray's move, so without a tray the step
    // ends with its sound and particles alone.
    if (!m.Tray) return;
    engine::DOMove(m.Tray->transform(), kTrayGone, 1.0f).OnComplete([&m, gridIn = look_.gridIn] {
        ops::fade(m.pinGrid, 1.0f, 1.0f);
        setCollider(m.pinGrid, true);
        setAnimator(m.pinGrid, true);
        if (m.grid) engine::DOMove(m.grid->transform(), gridIn, 1.0f);
    });
}

// ---- pin ---------------------------------------------------------------------------

template <class M>
void DentalVisit::PinStep(M& m, const char* contactSound, const char* rockSound, std::function<void()> lastGerm,
                          std::function<void()> pinGone) {
    // The list is empty once the last germ is scraped; without this check the random index would
    // point at nothing. The two callbacks are handed on only at a contact.
    if (m.greenDirt.Count() == 0) return;
    m.randomGerms = engine::Random::Range(0, m.greenDirt.Count());
    Obj germ = m.greenDirt[m.randomGerms];
    if (overlap(m.pinColl, germ)) ScrapeGerm(m, germ, contactSound, rockSound, std::move(lastGerm), std::move(pinGone));
}

template <class M>
void DentalVisit::ScrapeGerm(M& m, Obj germ, const char* contactSound, const char* rockSound,
                             std::function<void()> lastGerm, std::function<void()> pinGone) {
    // The four rocks take 3.2 s, with rockSound at 0.8, 1.6 and 2.4 s. The germ then drops for 1
    // s, so GermScraped runs 4.2 s after the contact.
    setOrder(m.pin, kPinScrapeOrder);
    setAnimator(m.pin, false);
    m.DragObject = {};
    SettingHandler::isDrag = true;
    // The settings panel lifts the lock when it closes; the pin at work
    // still can't be taken up for a second scrape.
    setCollider(m.pin, false);

    if (contactSound) play(contactSound);
    Vector3 at = germ->transform().position();
    m.pin->transform().SetPosition({at.x, at.y, 1.0f});
    engine::Transform& p = m.pin->transform();
    auto rockSoundNow = [rockSound] {
        if (rockSound) play(rockSound);
    };
    auto s = engine::DOTween::Sequence();
    s.Append(engine::DORotate(p, 7.0f, 0.8f))
        .AppendCallback(rockSoundNow)
        .Append(engine::DORotate(p, -7.0f, 0.8f))
        .AppendCallback(rockSoundNow)
        .Append(engine::DORotate(p, 7.0f, 0.8f))
        .AppendCallback(rockSoundNow)
        .Append(engine::DORotate(p, -7.0f, 0.8f));
    s.AppendCallback([this, &m, germ, lastGerm = std::move(lastGerm), pinGone = std::move(pinGone)] {
        // The input lock ends here, at 3.2 s, but the pin's collider stays off until GermScraped,
        // so other things can be pressed while the germ falls.
        SettingHandler::isDrag = false;
        if (!germ) return;
        setCollider(germ, false);
        Vector3 g = germ->transform().position();
        engine::DOMove(germ->transform(), {g.x, g.y - 2.0f, 0.0f}, 1.0f).OnComplete([this, &m, germ, lastGerm, pinGone] {
            GermScraped(m, germ, lastGerm, pinGone);
        });
    });
}

template <class M>
void DentalVisit::GermScraped(M& m, Obj germ, std::function<void()> lastGerm, std::function<void()> pinGone) {
    ops::fade(germ, 0.0f, 0.8f);
    // The removal has to come before the count below, or the last germ would never be seen as the
    // last. The fade goes on for 0.8 s without the list.
    m.greenDirt.Remove(germ);
    m.pin->transform().SetPosition(m.my_pos);
    setAnimator(m.pin, true);
    setCollider(m.pin, true);
    // The pin stays the held tool: with the button still down it follows the
    // finger again, and a press anywhere picks it back up.
    m.DragObject = m.pin;
    show(m.endParticles, false);
    if (m.greenDirt.Count() > 0) return;

    if (lastGerm) lastGerm();
    play("Task Complete");
    // Takes back the hold given above, since no germ is left to scrape. With the collider off as
    // well, the pin can glide out undisturbed; pinGone follows 1 s later.
    m.DragObject = {};
    setCollider(m.pin, false);
    auto move = engine::DOMove(m.pin->transform(), kPinGone, 1.0f);
    if (pinGone) move.OnComplete(std::move(pinGone));
}

// ---- the germs inside the mouth -----------------------------------------------------

template <class M>
void DentalVisit::ShakeAway(M& m, int index) {
    // An index out of range or an empty slot is ignored. The germ stays in interiorGerms, so
    // indices keep their meaning and the caller has to count the germs it has shaken off.
    if (index < 0 || index >= m.interiorGerms.Count() || !m.interiorGerms[index]) return;
    Obj germ = m.interiorGerms[index];
    engine::Transform& t = germ->transform();
    auto shake = engine::DOTween::Sequence();
    // The tweens run side by side: the shake ends after 0.5 s, the drop and the shrinking after 1
    // s, the fade after 1.5 s.
    shake.Append(engine::DORotate(t, 10.0f, 0.1f))
        .Append(engine::DORotate(t, -10.0f, 0.1f))
        .Append(engine::DORotate(t, 10.0f, 0.1f))
        .Append(engine::DORotate(t, -10.0f, 0.1f))
        .Append(engine::DORotate(t, 10.0f, 0.1f));
    Vector3 g = t.position();
    engine::DOMove(t, {g.x, g.y - 2.0f, 0.0f}, 1.0f);
    engine::DOScale(t, 0.5f, 1.0f);
    ops::fade(germ, 0.0f, 1.5f);
    setCollider(germ, false);
    setAnimator(germ, false);
}

// ---- the shared fields ----------------------------------------------------------------

template <class M>
void DentalVisit::Fields(engine::TypeBuilder<M>& t) {
    // Both managers must have a member for each name below, as this is built for both; a field
    // that only one of them has belongs in that manager's own registration.
    t.Field("openMouth", &M::openMouth)
        .Field("grid", &M::grid)
        .Field("gridBrush", &M::gridBrush)
        .Field("plierGrid", &M::plierGrid)
        .Field("pinGrid", &M::pinGrid)
        .Field("paste", &M::paste)
        .Field("pasteColl", &M::pasteColl)
        .Field("pasteCream", &M::pasteCream)
        .Field("brush", &M::brush)
        .Field("brushColl", &M::brushColl)
        .Field("frontBrush", &M::frontBrush)
        .Field("backBrush", &M::backBrush)
        .Field("mouthColl", &M::mouthColl)
        .Field("dust", &M::dust)
        .Field("indicator", &M::indicator)
        .Field("upperIndi", &M::upperIndi)
        .Field("plier", &M::plier)
        .Field("pilerTeeths", &M::pilerTeeths)
        .Field("plierColl", &M::plierColl)
        .Field("damagedTeeths", &M::damagedTeeths)
        .Field("Tray", &M::Tray)
        .Field("trayColl", &M::trayColl)
        .Field("pin", &M::pin)
        .Field("pinColl", &M::pinColl)
        .Field("greenDirt", &M::greenDirt)
        .Field("openMouthBtn", &M::openMouthBtn)
        .Field("indiMouth", &M::indiMouth)
        .Field("mouthInterior", &M::mouthInterior)
        .Field("interiorGerms", &M::interiorGerms)
        .Field("nextBtn", &M::nextBtn)
        .Field("setBtn", &M::setBtn)
        .Field("endParticles", &M::endParticles)
        .Field("bubbles", &M::bubbles)
        .Field("brushParticles", &M::brushParticles)
        .Field("DragObject", &M::DragObject)
        .Field("offset", &M::offset)
        .Field("my_pos", &M::my_pos)
        .Field("location", &M::location)
        .Field("curScreenPoint", &M::curScreenPoint)
        .Field("randomDust", &M::randomDust)
        .Field("randomTeeth", &M::randomTeeth)
        .Field("randomGerms", &M::randomGerms)
        .Field("interiorgermsCount", &M::interiorgermsCount);
}

// The two dental scenes.
#define TV_DENTAL(M)                                                                                            \
    template void DentalVisit::Begin<M>(M&, Look);                                                                    \
    template bool DentalVisit::Picked<M>(M&, int);                                                              \
    template void DentalVisit::Released<M>(M&);                                                                 \
    template DentalVisit::Scrub DentalVisit::BrushStep<M>(M&);                                                  \
    template void DentalVisit::PullBegins<M>(M&);                                                               \
    template void DentalVisit::ToothLanded<M>(M&, Obj);                                                         \
    template void DentalVisit::NewToothPlaced<M>(M&);                                                           \
    template void DentalVisit::PinStep<M>(M&, const char*, const char*, std::function<void()>, std::function<void()>); \
    template void DentalVisit::ShakeAway<M>(M&, int);                                                           \
    template void DentalVisit::Fields<M>(engine::TypeBuilder<M>&);
// The template bodies live in this .cpp, so other sources can link only against what is
// instantiated here. A further manager needs its own line, and a new template method called from
// outside needs an entry in the macro.
TV_DENTAL(LionManager)
TV_DENTAL(PandaManager)
#undef TV_DENTAL

}  // namespace game
