#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Runtime.h"

namespace engine {
namespace {

// A position this close to an end is the end: sixty frames of 1/60 s add up
// to one second only approximately.
constexpr double kEpsilon = 1e-6;
constexpr double kForever = std::numeric_limits<double>::infinity();

// Exact at both ends (a finished tween sits exactly on its end value), unlike a + (b - a) * t.
float lerp(float a, float b, float t) { return a * (1.0f - t) + b * t; }

bool atOrPast(double pos, double end) {
    return end < kForever && (pos >= end || end - pos <= kEpsilon * std::max(1.0, end));
}

// Process-wide, so that an id kept across runtimes never matches a new tween.
std::uint32_t nextGeneration() {
    static std::uint32_t g = 0;
    if (++g == 0) ++g;
    return g;
}

std::uint32_t mix(std::uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
float unitHash(std::uint32_t seed, std::uint32_t k) {
    return static_cast<float>(mix(seed ^ (k * 0x9e3779b9U)) >> 8) * (1.0f / 16777216.0f);
}

double checkedSeconds(float seconds, const char* what) {
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    Log::Error(std::string(what) + ": " + std::to_string(seconds) + " is not a duration, using 0");
    return 0;
}

// The shake's offset at progress p: segment ends alternate in sign, shrink
// linearly to nothing, and are each cut down by up to `randomness` at random;
// both ends are 0 so that the shake starts and ends on the start value.
float shakeOffset(float strength, int segments, float randomness, std::uint32_t seed, float p) {
    auto peak = [&](int j) -> float {
        if (j <= 0 || j >= segments) return 0.0f;
        float decay = 1.0f - static_cast<float>(j) / static_cast<float>(segments);
        float amount = 1.0f - randomness * unitHash(seed, static_cast<std::uint32_t>(j));
        return strength * decay * amount * ((j & 1) ? 1.0f : -1.0f);
    };
    float x = p * static_cast<float>(segments);
    int k = static_cast<int>(std::floor(x));
    if (k >= segments) return 0.0f;
    if (k < 0) return 0.0f;
    float f = x - static_cast<float>(k);
    float s = f * f * (3.0f - 2.0f * f);
    float a = peak(k), b = peak(k + 1);
    return a + (b - a) * s;
}

}  // namespace

// Runs game code for tween i on behalf of creator: as that behaviour (so
// that tweens it makes are its own), inside the guard. A creator that is gone
// ends the whole tween instead, without running anything.
template <class F>
bool TweenManager::callGame(std::uint32_t i, Handle creator, F&& fn, const char* what) {
    Object* who = nullptr;
    if (creator.valid()) {
        who = HandleTable::Resolve(creator);
        if (!who) {
            killRoot(i);
            return false;
        }
    }
    Runtime* rt = Runtime::currentOrNull();
    if (auto* b = dynamic_cast<Behaviour*>(who); b && rt) {
        rt->CallGame(*b, what, fn);
        return true;
    }
    if (!who && hot(i).kind == Kind::Property) who = HandleTable::Resolve(hot(i).target);
    Guarded(who, what, fn);
    return true;
}

TweenManager::Busy::~Busy() {
    if (--m.busy_ == 0) m.releasePending();
}

TweenManager::TweenManager() {
    hotChunks_.push_back(std::make_unique<Hot[]>(kChunk));
    warmChunks_.push_back(std::make_unique<Warm[]>(kChunk));
    coldChunks_.push_back(std::make_unique<Cold[]>(kChunk));
    size_ = 1;  // slot 0 stays empty: an id of index 0 is none
}

TweenManager::~TweenManager() = default;

TweenManager* TweenManager::current() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? &rt->tweens() : nullptr;
}

// ---- slots ----------------------------------------------------------------------

TweenManager::Hot* TweenManager::live(TweenId id) {
    if (id.generation == 0 || id.index == 0 || id.index >= size_) return nullptr;
    Hot& e = hot(id.index);
    return e.generation == id.generation && e.state == State::Active ? &e : nullptr;
}

const TweenManager::Hot* TweenManager::live(TweenId id) const {
    return const_cast<TweenManager*>(this)->live(id);
}

TweenId TweenManager::allocate(Kind kind, double duration) {
    std::uint32_t i;
    if (!free_.empty()) {
        i = free_.back();
        free_.pop_back();
    } else {
        if ((size_ >> kChunkBits) >= hotChunks_.size()) {
            hotChunks_.push_back(std::make_unique<Hot[]>(kChunk));
            warmChunks_.push_back(std::make_unique<Warm[]>(kChunk));
            coldChunks_.push_back(std::make_unique<Cold[]>(kChunk));
        }
        i = size_++;
    }
    Hot& e = hot(i);
    e = Hot{};
    e.generation = nextGeneration();
    e.state = State::Active;
    e.kind = kind;
    e.duration = duration;
    e.invDuration = duration > 0 ? 1.0 / duration : 0.0;
    Warm& w = warm(i);
    w = Warm{};
    if (Runtime* rt = Runtime::currentOrNull()) w.creator = rt->currentCaller();
    Cold& c = cold(i);
    c.lastStart = 0;
    c.playLoop = 0;
    c.playLocal = 0;
    c.playFresh = true;
    roots_.push_back({i, e.generation});
    return {i, e.generation};
}

void TweenManager::kill(std::uint32_t i) {
    Hot& e = hot(i);
    if (e.state != State::Active) return;
    e.state = State::Dead;
    if (e.kind == Kind::Sequence)
        for (const SequenceItem& it : cold(i).items)
            if (it.child.valid() && live(it.child)) kill(it.child.index);
    if (!e.isChild) ++deadRoots_;
    if (busy_ > 0)
        pending_.push_back(i);
    else
        release(i);
}

void TweenManager::killRoot(std::uint32_t i) {
    while (warm(i).parent != 0) i = warm(i).parent - 1;
    kill(i);
}

void TweenManager::release(std::uint32_t i) {
    Cold& c = cold(i);
    c.onStart = nullptr;
    c.onUpdate = nullptr;
    c.onComplete = nullptr;
    c.getter = nullptr;
    c.setter = nullptr;
    c.items.clear();
    hot(i).state = State::Free;
    free_.push_back(i);
}

void TweenManager::releasePending() {
    while (!pending_.empty()) {
        std::uint32_t i = pending_.back();
        pending_.pop_back();
        release(i);
    }
}

void TweenManager::markGameCode(std::uint32_t i) {
    for (;;) {
        Hot& e = hot(i);
        e.gameCode = true;
        if (warm(i).parent == 0) return;
        i = warm(i).parent - 1;
    }
}

double TweenManager::fullDuration(const Hot& e) {
    int loops = loopsOf(e);
    if (loops < 0) return kForever;
    return e.delay + e.duration * loops;
}

bool TweenManager::creatorGone(std::uint32_t i) const {
    const Handle c = warmChunks_[i >> kChunkBits][i & (kChunk - 1)].creator;
    return c.valid() && !HandleTable::Resolve(c);
}

// ---- creation -------------------------------------------------------------------

TweenId TweenManager::CreateProperty(Object& target, int count, TweenGetter get, TweenSetter set, const float* to,
                                     float duration, Curve curve, const float* args) {
    assert(count >= 1 && count <= 4 && get && set && to);
    assert(curve != Curve::Jump || count == 3);
    if (count < 1 || count > 4 || !get || !set || !to) return {};
    TweenId id = allocate(Kind::Property, checkedSeconds(duration, "tween"));
    Hot& e = hot(id.index);
    e.target = target.handle();
    Warm& w = warm(id.index);
    w.count = static_cast<std::uint8_t>(count);
    w.get = get;
    w.set = set;
    w.curve = curve;
    std::copy(to, to + count, w.to);
    if (args) std::copy(args, args + 4, w.args);
    return id;
}

TweenId TweenManager::CreateFloat(float* value, float to, float duration) {
    assert(value);
    if (!value) return {};
    TweenId id = allocate(Kind::Float, checkedSeconds(duration, "tween"));
    Hot& e = hot(id.index);
    e.value = value;
    e.valueTo = to;
    // The float most likely lives in the behaviour that asked for the tween.
    if (warm(id.index).creator.valid()) e.gameCode = true;
    return id;
}

TweenId TweenManager::CreateFunction(std::function<float()> getter, std::function<void(float)> setter, float to,
                                     float duration) {
    assert(getter && setter);
    if (!getter || !setter) return {};
    TweenId id = allocate(Kind::Function, checkedSeconds(duration, "tween"));
    Hot& e = hot(id.index);
    e.valueTo = to;
    e.gameCode = true;
    Cold& c = cold(id.index);
    c.getter = std::move(getter);
    c.setter = std::move(setter);
    return id;
}

TweenId TweenManager::CreateSequence() { return allocate(Kind::Sequence, 0); }

// ---- one tween ------------------------------------------------------------------

void TweenManager::SetEase(TweenId id, Ease ease) {
    if (Hot* e = live(id)) e->ease = static_cast<std::uint8_t>(ease);
}

void TweenManager::SetDelay(TweenId id, float seconds) {
    Hot* e = live(id);
    if (!e || e->started) return;
    if (e->isChild) {
        Log::Error("SetDelay: a tween's delay is set before it joins a sequence");
        return;
    }
    e->delay = static_cast<float>(checkedSeconds(seconds, "SetDelay"));
}

void TweenManager::SetLoops(TweenId id, int loops, LoopType type) {
    Hot* e = live(id);
    if (!e) return;
    if (e->isChild) {
        Log::Error("SetLoops: a tween's loops are set before it joins a sequence");
        return;
    }
    e->loops = loops < 0 ? -1 : std::max(loops, 1);
    warm(id.index).loopType = type;
}

void TweenManager::SetUpdate(TweenId id, bool ignoreTimeScale) {
    if (Hot* e = live(id)) e->unscaled = ignoreTimeScale;
}

void TweenManager::OnStart(TweenId id, std::function<void()> fn) {
    Hot* e = live(id);
    if (!e) return;
    cold(id.index).onStart = std::move(fn);
    warm(id.index).hasStart = static_cast<bool>(cold(id.index).onStart);
    if (warm(id.index).hasStart) markGameCode(id.index);
}

void TweenManager::OnUpdate(TweenId id, std::function<void()> fn) {
    Hot* e = live(id);
    if (!e) return;
    cold(id.index).onUpdate = std::move(fn);
    e->hasUpdate = static_cast<bool>(cold(id.index).onUpdate);
    if (e->hasUpdate) markGameCode(id.index);
}

void TweenManager::OnComplete(TweenId id, std::function<void()> fn) {
    Hot* e = live(id);
    if (!e) return;
    cold(id.index).onComplete = std::move(fn);
    warm(id.index).hasComplete = static_cast<bool>(cold(id.index).onComplete);
    if (warm(id.index).hasComplete) markGameCode(id.index);
}

void TweenManager::Pause(TweenId id) {
    if (Hot* e = live(id)) e->paused = true;
}

void TweenManager::Play(TweenId id) {
    if (Hot* e = live(id)) e->paused = false;
}

void TweenManager::Kill(TweenId id, bool complete) {
    if (!live(id)) return;
    Busy busy(*this);
    if (complete) Complete(id);
    if (live(id)) kill(id.index);
}

void TweenManager::Complete(TweenId id) {
    Hot* e = live(id);
    if (!e) return;
    Busy busy(*this);
    if (loopsOf(*e) < 0) {
        // An endless tween finishes the loop it is in.
        std::int64_t loop = 0;
        if (e->kind == Kind::Sequence && e->started) {
            loop = cold(id.index).playLoop;
        } else if (e->duration > 0) {
            double lp = std::max(0.0, e->elapsed - e->delay - kEpsilon);
            loop = static_cast<std::int64_t>(std::floor(lp / e->duration));
        }
        e->loops = static_cast<int>(std::min<std::int64_t>(loop + 1, INT_MAX));
    }
    // Only this tween's own callbacks: what lies inside a sequence jumps quietly.
    moveTo(id.index, kForever, true, false);
    if (Hot* c = live(id); c && c->isChild) kill(id.index);
}

bool TweenManager::IsActive(TweenId id) const { return live(id) != nullptr; }

bool TweenManager::IsPlaying(TweenId id) const {
    const Hot* e = live(id);
    return e && !e->paused;
}

float TweenManager::Duration(TweenId id, bool includeLoops) const {
    const Hot* e = live(id);
    if (!e) return 0;
    if (!includeLoops) return static_cast<float>(e->duration);
    int loops = loopsOf(*e);
    return loops < 0 ? std::numeric_limits<float>::infinity() : static_cast<float>(e->duration * loops);
}

// ---- sequences ------------------------------------------------------------------

bool TweenManager::sequenceEditable(TweenId seq, const char* what) {
    Hot* e = live(seq);
    if (!e) return false;
    assert(e->kind == Kind::Sequence);
    if (e->kind != Kind::Sequence) return false;
    if (e->started || e->isChild) {
        Log::Error(std::string("Sequence.") + what + ": a sequence cannot change once it has started or joined another");
        return false;
    }
    return true;
}

void TweenManager::insertChild(TweenId seq, double at, TweenId child, bool prepend) {
    if (!sequenceEditable(seq, prepend ? "Prepend" : "Insert")) return;
    Hot* ce = live(child);
    if (!ce) return;
    if (child == seq) {
        Log::Error("Sequence: a sequence cannot contain itself");
        return;
    }
    if (ce->isChild) {
        Log::Error("Sequence: a tween belongs to one sequence only");
        return;
    }
    if (ce->started) {
        Log::Error("Sequence: a tween that has started cannot join a sequence");
        return;
    }
    if (ce->loops < 0) {
        Log::Warning("Sequence: an endless tween inside a sequence plays one loop");
        ce->loops = 1;
    }
    ce->isChild = true;
    warm(child.index).parent = seq.index + 1;
    ++deadRoots_;  // its top-level entry is stale now

    Hot& se = hot(seq.index);
    Cold& c = cold(seq.index);
    const double length = fullDuration(*ce);
    if (!(at >= 0)) at = 0;
    if (prepend) {
        for (SequenceItem& it : c.items) it.start += length;
        se.duration += length;
        at = 0;
    }
    SequenceItem item;
    item.start = at;
    item.length = length;
    item.child = child;
    if (prepend)
        c.items.insert(c.items.begin(), std::move(item));
    else
        c.items.push_back(std::move(item));
    c.lastStart = at;
    se.duration = std::max(se.duration, at + length);
    if (ce->gameCode) markGameCode(seq.index);
}

void TweenManager::insertCallback(TweenId seq, double at, std::function<void()> fn, bool atFront) {
    if (!sequenceEditable(seq, "InsertCallback")) return;
    if (!(at >= 0)) at = 0;
    Hot& se = hot(seq.index);
    Cold& c = cold(seq.index);
    SequenceItem item;
    item.start = at;
    item.creator = Runtime::currentOrNull() ? Runtime::current().currentCaller() : Handle{};
    item.callback = std::move(fn);
    const bool calls = static_cast<bool>(item.callback);
    if (atFront)
        c.items.insert(c.items.begin(), std::move(item));
    else
        c.items.push_back(std::move(item));
    c.lastStart = at;
    se.duration = std::max(se.duration, at);
    if (calls) markGameCode(seq.index);
}

void TweenManager::Append(TweenId seq, TweenId child) {
    if (Hot* e = live(seq)) insertChild(seq, e->duration, child, false);
}

void TweenManager::Join(TweenId seq, TweenId child) {
    if (live(seq)) insertChild(seq, cold(seq.index).lastStart, child, false);
}

void TweenManager::Prepend(TweenId seq, TweenId child) { insertChild(seq, 0, child, true); }

void TweenManager::Insert(TweenId seq, float at, TweenId child) { insertChild(seq, at, child, false); }

void TweenManager::AppendCallback(TweenId seq, std::function<void()> fn) {
    if (Hot* e = live(seq)) insertCallback(seq, e->duration, std::move(fn), false);
}

void TweenManager::PrependCallback(TweenId seq, std::function<void()> fn) {
    insertCallback(seq, 0, std::move(fn), true);
}

void TweenManager::InsertCallback(TweenId seq, float at, std::function<void()> fn) {
    insertCallback(seq, at, std::move(fn), false);
}

void TweenManager::AppendInterval(TweenId seq, float seconds) {
    if (!sequenceEditable(seq, "AppendInterval")) return;
    hot(seq.index).duration += checkedSeconds(seconds, "AppendInterval");
}

void TweenManager::PrependInterval(TweenId seq, float seconds) {
    if (!sequenceEditable(seq, "PrependInterval")) return;
    double s = checkedSeconds(seconds, "PrependInterval");
    Cold& c = cold(seq.index);
    for (SequenceItem& it : c.items) it.start += s;
    c.lastStart += s;
    hot(seq.index).duration += s;
}

// ---- all tweens -----------------------------------------------------------------

int TweenManager::KillTarget(const Object& target, bool complete) {
    Busy busy(*this);
    const Handle h = target.handle();
    auto matches = [&](const Hot& e) { return e.state == State::Active && e.kind == Kind::Property && e.target == h; };
    int n = 0;
    if (!complete) {
        for (std::uint32_t i = 1; i < size_; ++i)
            if (matches(hot(i))) {
                kill(i);
                ++n;
            }
        return n;
    }
    // Completing runs callbacks, which may start new tweens on the same
    // target: only the ones there now are completed.
    std::vector<TweenId> found;
    for (std::uint32_t i = 1; i < size_; ++i)
        if (matches(hot(i))) found.push_back({i, hot(i).generation});
    for (TweenId id : found)
        if (live(id)) {
            Kill(id, true);
            ++n;
        }
    return n;
}

int TweenManager::KillAll(bool complete) {
    Busy busy(*this);
    int n = 0;
    if (!complete) {
        for (const RootRef& r : roots_)
            if (alive(r.index, r.generation) && !hot(r.index).isChild) {
                kill(r.index);
                ++n;
            }
        return n;
    }
    std::vector<TweenId> found;
    for (const RootRef& r : roots_)
        if (alive(r.index, r.generation) && !hot(r.index).isChild) found.push_back({r.index, r.generation});
    for (TweenId id : found)
        if (live(id)) {
            Kill(id, true);
            ++n;
        }
    return n;
}

int TweenManager::TotalPlaying() const {
    int n = 0;
    for (const RootRef& r : roots_) {
        const Hot& e = hot(r.index);
        if (alive(r.index, r.generation) && !e.isChild && !e.paused) ++n;
    }
    return n;
}

int TweenManager::TotalActive() const {
    int n = 0;
    for (std::uint32_t i = 1; i < size_; ++i)
        if (hot(i).state == State::Active) ++n;
    return n;
}

void TweenManager::Clear() {
    if (busy_ > 0) {  // called from a callback: end everything, free later
        for (std::uint32_t i = 1; i < size_; ++i) kill(i);
        return;
    }
    free_.clear();
    for (std::uint32_t i = size_; i-- > 1;) {
        Hot& e = hot(i);
        if (e.state != State::Free) release(i);
        else free_.push_back(i);
    }
    pending_.clear();
    roots_.clear();
    deadRoots_ = 0;
}

// ---- the step -------------------------------------------------------------------

void TweenManager::Update(float scaledDt, float unscaledDt) {
    Busy busy(*this);
    // Tweens made by callbacks during this step wait for the next frame.
    const std::size_t n = roots_.size();
    for (std::size_t k = 0; k < n; ++k) {
        const RootRef r = roots_[k];
        Hot& e = hot(r.index);
        if (e.generation != r.generation || e.state != State::Active || e.isChild) continue;
        // Most steps of all: a started single-loop float tween the engine owns,
        // with nothing to call, well short of its end (what moveTo would do,
        // without its bookkeeping).
        if (e.kind == Kind::Float && e.started && !e.paused && !e.hasUpdate && !e.gameCode && e.loops == 1 &&
            e.duration > 0) {
            const float dt = e.unscaled ? unscaledDt : scaledDt;
            if (!(dt > 0)) continue;
            const double pos = e.elapsed + dt;
            const double q = (pos - e.delay) * e.invDuration;
            if (q < 0.999) {
                const float t = q > 0 ? static_cast<float>(q) : 0.0f;
                const float eased = e.ease == static_cast<std::uint8_t>(Ease::OutQuad) ? 1.0f - (1.0f - t) * (1.0f - t)
                                                                                       : EaseValue(static_cast<Ease>(e.ease), t);
                e.elapsed = pos;
                *e.value = lerp(e.valueFrom, e.valueTo, eased);
                continue;
            }
            moveTo(r.index, pos, true, true);
            continue;
        }
        Object* target = nullptr;
        if (e.kind == Kind::Property && !(target = HandleTable::Resolve(e.target))) {
            kill(r.index);  // its target is gone: nothing to say to anyone
            continue;
        }
        if (e.gameCode && creatorGone(r.index)) {
            kill(r.index);  // its callbacks would run on a destroyed behaviour
            continue;
        }
        if (e.paused) continue;
        const float dt = e.unscaled ? unscaledDt : scaledDt;
        if (!(dt > 0)) continue;
        const double pos = e.elapsed + dt;
        // Most steps: a started single-loop tween of a float or a plain
        // property, well short of its end, with nothing to call. Same result
        // as moveTo, without its bookkeeping; the last stretch goes through
        // moveTo, which decides exactly when the tween ends.
        if (e.started && e.loops == 1 && !e.hasUpdate && e.duration > 0) {
            const double q = (pos - e.delay) * e.invDuration;
            if (q < 0.999) {
                const float t = q > 0 ? static_cast<float>(q) : 0.0f;
                // The default ease, without the jump through every ease's case.
                const float eased = e.ease == static_cast<std::uint8_t>(Ease::OutQuad) ? 1.0f - (1.0f - t) * (1.0f - t)
                                                                                       : EaseValue(static_cast<Ease>(e.ease), t);
                if (e.kind == Kind::Float && !e.gameCode) {
                    e.elapsed = pos;
                    *e.value = lerp(e.valueFrom, e.valueTo, eased);
                    continue;
                }
                const Warm& w = warm(r.index);
                if (e.kind == Kind::Property && w.curve == Curve::Straight) {
                    e.elapsed = pos;
                    float v[4];
                    for (int j = 0; j < w.count; ++j) v[j] = lerp(w.from[j], w.to[j], eased);
                    w.set(target, v);
                    continue;
                }
            }
        }
        moveTo(r.index, pos, true, true);
    }
    if (deadRoots_ > 0) {
        std::erase_if(roots_, [this](const RootRef& r) {
            const Hot& e = hot(r.index);
            return e.generation != r.generation || e.state != State::Active || e.isChild;
        });
        deadRoots_ = 0;
    }
}

// Moves tween i to pos on its whole timeline (delay included), writing its
// values and firing what it passes. False when the tween is over afterwards
// or someone else moved it in the meantime (a callback completing it).
bool TweenManager::moveTo(std::uint32_t i, double pos, bool ownCallbacks, bool nestedCallbacks) {
    Hot& e = hot(i);  // slots never move; a dead one is not reused while busy
    Warm& w = warm(i);
    const std::uint32_t gen = e.generation;
    const std::uint32_t moves = ++w.moves;
    const double full = fullDuration(e);
    const bool finishing = atOrPast(pos, full);
    if (finishing) pos = full;
    if (pos < 0) pos = 0;
    e.elapsed = pos;
    auto interrupted = [&] { return !alive(i, gen) || w.moves != moves; };

    if (!e.started) {
        if (!finishing && pos < e.delay - kEpsilon) return true;
        e.started = true;
        if (!capture(i)) return false;
        if (ownCallbacks && w.hasStart) {
            fire(i, Fire::Start);
            if (interrupted()) return alive(i, gen);
        }
    }
    if (e.kind == Kind::Sequence) {
        if (!advanceSequence(i, pos, finishing, nestedCallbacks)) return alive(i, gen);
    } else if (!apply(i, pos, finishing)) {
        return false;
    }
    if (ownCallbacks && e.hasUpdate) {
        fire(i, Fire::Update);
        if (interrupted()) return alive(i, gen);
    }
    if (!finishing) return true;
    if (e.isChild) {
        // Its sequence owns it and may play it again (loops, yoyo).
        if (ownCallbacks && w.hasComplete) fire(i, Fire::Complete);
        return alive(i, gen);
    }
    kill(i);
    if (ownCallbacks && w.hasComplete) fire(i, Fire::Complete);
    return false;
}

// The target of property tween i, or nullptr after killing the tween
// silently when the target is gone.
Object* TweenManager::liveTarget(std::uint32_t i) {
    Object* obj = HandleTable::Resolve(hot(i).target);
    if (!obj) kill(i);
    return obj;
}

// The tween starts: its start values are what the target holds now.
bool TweenManager::capture(std::uint32_t i) {
    Hot& e = hot(i);
    switch (e.kind) {
        case Kind::Property: {
            Object* obj = liveTarget(i);
            if (!obj) return false;
            Warm& w = warm(i);
            w.get(obj, w.from);
            if (w.curve == Curve::Angle) {
                w.to[0] = w.args[1] != 0 ? w.args[0] : w.from[0] + Mathf::DeltaAngle(w.from[0], w.args[0]);
            } else if (w.curve == Curve::Shake) {
                w.seed = mix(nextSeed_++);
                double segments = std::round(static_cast<double>(w.args[1]) * e.duration);
                w.args[1] = static_cast<float>(std::clamp(segments, 2.0, 100000.0));
            }
            return true;
        }
        case Kind::Float:
            if (creatorGone(i)) {
                killRoot(i);
                return false;
            }
            e.valueFrom = *e.value;
            return true;
        case Kind::Function: {
            if (creatorGone(i)) {
                killRoot(i);
                return false;
            }
            const std::uint32_t gen = e.generation;
            float v = e.valueTo;
            Cold& c = cold(i);
            callGame(i, warm(i).creator, [&] { v = c.getter(); }, "tween getter");
            if (!alive(i, gen)) return false;
            e.valueFrom = v;
            return true;
        }
        case Kind::Sequence: {
            Cold& c = cold(i);
            c.playLoop = 0;
            c.playLocal = 0;
            c.playFresh = true;
            return true;
        }
    }
    return true;
}

// Writes the values of a non-sequence tween at pos.
bool TweenManager::apply(std::uint32_t i, double pos, bool finishing) {
    Hot& e = hot(i);
    std::int64_t loop = 0;
    float raw = 1.0f;
    if (finishing || e.duration <= 0) {
        loop = loopsOf(e) - 1;
    } else {
        double lp = pos - e.delay;
        if (lp < 0) lp = 0;
        double q = lp / e.duration;
        if (e.loops != 1) {
            double whole = std::floor(q);
            loop = static_cast<std::int64_t>(whole);
            q -= whole;
            // A loop's end belongs to that loop, as for sequences.
            if (loop > 0 && q * e.duration <= kEpsilon) {
                --loop;
                q = 1.0;
            }
        }
        raw = q < 1.0 ? static_cast<float>(q) : 1.0f;
    }
    if ((loop & 1) && warm(i).loopType == LoopType::Yoyo) raw = 1.0f - raw;
    return write(i, raw, EaseValue(static_cast<Ease>(e.ease), raw));
}

bool TweenManager::write(std::uint32_t i, float raw, float eased) {
    Hot& e = hot(i);
    switch (e.kind) {
        case Kind::Property: {
            Object* obj = liveTarget(i);
            if (!obj) return false;
            const Warm& w = warm(i);
            float v[4];
            switch (w.curve) {
                case Curve::Straight:
                    for (int k = 0; k < w.count; ++k) v[k] = lerp(w.from[k], w.to[k], eased);
                    break;
                case Curve::Angle:
                    // At the very end the angle reads exactly as asked for, not a turn away from it.
                    v[0] = raw >= 1.0f ? w.args[0] : lerp(w.from[0], w.to[0], eased);
                    break;
                case Curve::Jump: {
                    for (int k = 0; k < 3; ++k) v[k] = lerp(w.from[k], w.to[k], eased);
                    float x = raw * w.args[1];
                    float u = raw >= 1.0f ? 0.0f : x - std::floor(x);
                    v[1] += w.args[0] * 4.0f * u * (1.0f - u);
                    break;
                }
                case Curve::Shake:
                    v[0] = w.from[0] +
                           shakeOffset(w.args[0], static_cast<int>(w.args[1]), w.args[2], w.seed, eased);
                    break;
            }
            w.set(obj, v);
            return true;
        }
        case Kind::Float:
            if (e.gameCode && creatorGone(i)) {
                killRoot(i);
                return false;
            }
            *e.value = lerp(e.valueFrom, e.valueTo, eased);
            return true;
        case Kind::Function: {
            if (creatorGone(i)) {
                killRoot(i);
                return false;
            }
            const std::uint32_t gen = e.generation;
            const float v = lerp(e.valueFrom, e.valueTo, eased);
            Cold& c = cold(i);
            callGame(i, warm(i).creator, [&] { c.setter(v); }, "tween setter");
            return alive(i, gen);
        }
        case Kind::Sequence:
            break;
    }
    return true;
}

// Moves a sequence's playhead to the loop and place that pos stands for,
// one loop at a time so that every loop's callbacks fire in order.
bool TweenManager::advanceSequence(std::uint32_t i, double pos, bool finishing, bool callbacks) {
    Hot& e = hot(i);
    Cold& c = cold(i);
    const std::uint32_t gen = e.generation;
    const double length = e.duration;
    const int loops = loopsOf(e);

    std::int64_t toLoop = 0;
    double toLocal = 0;
    if (length <= 0) {
        toLoop = 0;
        toLocal = 0;
    } else if (finishing) {
        toLoop = loops - 1;
        toLocal = length;
    } else {
        double lp = std::max(0.0, pos - e.delay);
        double whole = std::floor(lp / length);
        toLoop = static_cast<std::int64_t>(whole);
        toLocal = std::clamp(lp - whole * length, 0.0, length);
        // A loop's end belongs to that loop: the next one is entered only when passed.
        if (toLoop > 0 && toLocal <= kEpsilon) {
            --toLoop;
            toLocal = length;
        }
        if (loops > 0 && toLoop >= loops) {
            toLoop = loops - 1;
            toLocal = length;
        }
    }
    const LoopType loopType = warm(i).loopType;
    auto mirrored = [&] { return loopType == LoopType::Yoyo && (c.playLoop & 1); };

    const bool forward = c.playLoop < toLoop || (c.playLoop == toLoop && c.playLocal < toLocal);
    if (forward || c.playFresh) {
        for (;;) {
            const bool last = c.playLoop >= toLoop;
            if (!playSpan(i, mirrored(), c.playLocal, last ? toLocal : length, callbacks)) return false;
            if (last) return true;
            ++c.playLoop;
            c.playLocal = 0;
            if (loopType == LoopType::Restart) {
                rewindItems(i);
                if (!alive(i, gen)) return false;
                c.playFresh = true;
            }
        }
    }
    // Backwards in time: this sequence sits inside a yoyo sequence.
    while (c.playLoop > toLoop || (c.playLoop == toLoop && c.playLocal > toLocal)) {
        const bool last = c.playLoop <= toLoop;
        if (!playSpan(i, mirrored(), c.playLocal, last ? toLocal : 0.0, callbacks)) return false;
        if (last) break;
        --c.playLoop;
        c.playLocal = length;
    }
    return true;
}

// Plays one stretch of the current loop, from and to in loop time (a
// mirrored loop runs the playhead backwards). The stretch is cut at every
// start and end of a child, so that what happens in it happens in timeline
// order; inside one cut, things go in the order they were added (reversed
// when going backwards). A callback fires when the playhead passes its time;
// the start point of a loop counts only for the first loop and after a restart.
bool TweenManager::playSpan(std::uint32_t i, bool mirrored, double from, double to, bool callbacks) {
    Hot& e = hot(i);
    Cold& c = cold(i);
    const std::uint32_t gen = e.generation;
    const std::uint32_t moves = warm(i).moves;
    const double length = e.duration;
    const bool includeStart = c.playFresh;
    c.playFresh = false;
    auto loopTime = [&](double playhead) { return mirrored ? length - playhead : playhead; };
    auto interrupted = [&] { return !alive(i, gen) || warm(i).moves != moves; };
    const double a = loopTime(from), b = loopTime(to);

    if (b >= a) {
        double cur = a;
        for (bool first = true;; first = false) {
            double next = b;
            for (const SequenceItem& it : c.items) {
                const double s = it.start, t = it.start + it.length;
                if (s > cur && s < next) next = s;
                if (t > cur && t < next) next = t;
            }
            c.playLocal = loopTime(next);
            const bool atStart = first && includeStart;
            for (std::size_t k = 0; k < c.items.size(); ++k) {
                SequenceItem& it = c.items[k];
                const double s = it.start, t = it.start + it.length;
                if (!it.child.valid()) {
                    if (callbacks && it.callback && (s > cur || (atStart && s == cur)) && s <= next) {
                        callGame(i, it.creator, it.callback, "sequence callback");
                        if (interrupted()) return false;
                    }
                    continue;
                }
                // A child that ended exactly at cur is driven again: drive() skips it when
                // it is there already, and brings it there when a callback cut the last cut short.
                if (s > next || t < cur) continue;
                if (!drive(i, gen, moves, it, next, callbacks)) return false;
            }
            if (next >= b) return true;
            cur = next;
        }
    }
    double cur = a;
    for (;;) {
        double next = b;
        for (const SequenceItem& it : c.items) {
            const double s = it.start, t = it.start + it.length;
            if (s < cur && s > next) next = s;
            if (t < cur && t > next) next = t;
        }
        c.playLocal = loopTime(next);
        for (std::size_t k = c.items.size(); k-- > 0;) {
            SequenceItem& it = c.items[k];
            const double s = it.start, t = it.start + it.length;
            if (!it.child.valid()) {
                if (callbacks && it.callback && s < cur && s >= next) {
                    callGame(i, it.creator, it.callback, "sequence callback");
                    if (interrupted()) return false;
                }
                continue;
            }
            if (t < next || s > cur) continue;
            if (!drive(i, gen, moves, it, next, callbacks)) return false;
        }
        if (next <= b) return true;
        cur = next;
    }
}

// Puts one child where the playhead says. False when the sequence itself
// ended or was moved by what the child called.
bool TweenManager::drive(std::uint32_t seq, std::uint32_t seqGeneration, std::uint32_t moves, SequenceItem& item,
                         double playhead, bool callbacks) {
    Hot* ce = live(item.child);
    if (!ce) return true;  // killed on its own: its stretch of the timeline stays empty
    const double local = std::clamp(playhead - item.start, 0.0, item.length);
    if (ce->started && ce->elapsed == local) return true;
    moveTo(item.child.index, local, callbacks, callbacks);
    return alive(seq, seqGeneration) && warm(seq).moves == moves;
}

// A restarting sequence puts its children back, last first, without a word.
void TweenManager::rewindItems(std::uint32_t i) {
    Cold& c = cold(i);
    for (std::size_t k = c.items.size(); k-- > 0;) {
        const SequenceItem& it = c.items[k];
        if (!it.child.valid()) continue;
        Hot* ce = live(it.child);
        if (ce && ce->started) rewind(it.child.index);
    }
}

void TweenManager::rewind(std::uint32_t i) {
    Hot& e = hot(i);
    e.elapsed = 0;
    ++warm(i).moves;
    if (e.kind == Kind::Sequence) {
        rewindItems(i);
        Cold& c = cold(i);
        c.playLoop = 0;
        c.playLocal = 0;
        c.playFresh = true;
    } else {
        apply(i, 0, false);
    }
}

bool TweenManager::fire(std::uint32_t i, Fire which) {
    Cold& c = cold(i);
    Hot& e = hot(i);
    std::function<void()>* slot = which == Fire::Start ? &c.onStart : which == Fire::Update ? &c.onUpdate : &c.onComplete;
    const char* what = which == Fire::Start ? "tween OnStart" : which == Fire::Update ? "tween OnUpdate" : "tween OnComplete";
    if (!*slot) return true;
    // The callback is moved out while it runs: it may set a new one, or end
    // the tween, without pulling itself from under its own feet.
    std::function<void()> fn = std::move(*slot);
    *slot = nullptr;
    const bool once = which == Fire::Start || (which == Fire::Complete && !e.isChild);
    const std::uint32_t gen = e.generation;
    bool ran = callGame(i, warm(i).creator, fn, what);
    if (!once && hot(i).generation == gen && !*slot) *slot = std::move(fn);
    return ran;
}

}  // namespace engine
