#pragma once
// Every tween and sequence of one runtime: a pool of slots reused through a
// free list, stepped once per frame (Runtime::Frame, after routines).
//
// A tween is a position on its own timeline: [delay][loop 1][loop 2]...; a
// step moves that position on by the frame's delta and writes the values for
// the new position. A sequence is a tween whose "values" are its children:
// moving its playhead drives each child to its own local position, fires the
// callbacks it passes, and hands unused time on, so one long frame finishes
// several steps in timeline order.
//
// Game code does not use this class directly: it uses Tween and Sequence
// handles, the DO* shortcuts, DOTween:: and TweenProperty, which all come
// here through Runtime::current().tweens(). Every id passed in may be stale;
// a stale id is ignored.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"
#include "engine/tween/RotateMode.h"
#include "engine/tween/TweenId.h"

namespace engine {

// How a property tween reads and writes its target: `count` floats, through
// plain function pointers so that a tween costs no allocation.
using TweenGetter = void (*)(Object* target, float* out);
using TweenSetter = void (*)(Object* target, const float* in);

class TweenManager {
public:
    // The shape of the path from the start values to the end values.
    enum class Curve : std::uint8_t {
        Straight,  // each float from its start to its end, eased
        Angle,     // one angle in degrees; args[0] = target, args[1] = 1 for FastBeyond360
        Jump,      // 3 floats eased to the end, plus args[0] × numJumps arcs (args[1]) on y
        Shake,     // one angle shaken around its start: args = strength, swings a second, randomness 0–1
    };

    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The current runtime's manager; nullptr when there is no runtime (then
    // every handle operation does nothing).
    static TweenManager* current();

    // ---- creation -----------------------------------------------------------
    // A tween of count (1–4) floats of target towards to[] over duration seconds.
    TweenId CreateProperty(Object& target, int count, TweenGetter get, TweenSetter set, const float* to,
                           float duration, Curve curve = Curve::Straight, const float* args = nullptr);
    TweenId CreateFloat(float* value, float to, float duration);
    TweenId CreateFunction(std::function<float()> getter, std::function<void(float)> setter, float to,
                           float duration);
    TweenId CreateSequence();

    // ---- one tween ----------------------------------------------------------
    void SetEase(TweenId id, Ease ease);
    void SetDelay(TweenId id, float seconds);
    void SetLoops(TweenId id, int loops, LoopType type);
    void SetUpdate(TweenId id, bool ignoreTimeScale);
    void OnStart(TweenId id, std::function<void()> fn);
    void OnUpdate(TweenId id, std::function<void()> fn);
    void OnComplete(TweenId id, std::function<void()> fn);
    void Pause(TweenId id);
    void Play(TweenId id);
    // complete: first jump to the end values and fire OnComplete.
    void Kill(TweenId id, bool complete);
    // Jumps to the end values (an endless tween finishes its current loop),
    // fires OnComplete and ends. Inside a sequence only the child jumps.
    void Complete(TweenId id);
    bool IsActive(TweenId id) const;
    bool IsPlaying(TweenId id) const;
    // One loop, or all loops (infinity for endless ones); delays excluded.
    float Duration(TweenId id, bool includeLoops) const;

    // ---- sequences ----------------------------------------------------------
    // A sequence takes its children before it starts; a child belongs to one
    // sequence, is stepped by it only and ends with it.
    void Append(TweenId seq, TweenId child);
    void Join(TweenId seq, TweenId child);  // at the start of the last thing added
    void Prepend(TweenId seq, TweenId child);
    void Insert(TweenId seq, float at, TweenId child);
    void AppendCallback(TweenId seq, std::function<void()> fn);
    void PrependCallback(TweenId seq, std::function<void()> fn);
    void InsertCallback(TweenId seq, float at, std::function<void()> fn);
    void AppendInterval(TweenId seq, float seconds);
    void PrependInterval(TweenId seq, float seconds);

    // ---- all tweens -----------------------------------------------------------
    // Kills every tween (in a sequence or not) whose target is target; how many.
    int KillTarget(const Object& target, bool complete);
    int KillAll(bool complete);
    // Tweens and sequences not inside a sequence that are running and not paused.
    int TotalPlaying() const;
    // Live tweens and sequences, children included.
    int TotalActive() const;

    // The frame's tween step: scaled delta, and unscaled for SetUpdate(true) tweens.
    void Update(float scaledDt, float unscaledDt);
    // Drops everything without calling anything (the runtime is going away).
    void Clear();

private:
    enum class Kind : std::uint8_t { Property, Float, Function, Sequence };
    enum class State : std::uint8_t { Free, Active, Dead };

    // What the step of a running tween reads: one cache line, so that a
    // frame with thousands of tweens streams through as little memory as it can.
    struct Hot {
        double elapsed = 0;   // position on the whole timeline, delay included
        double duration = 0;  // one loop
        double invDuration = 0;
        float* value = nullptr;  // Float tweens
        Handle target{};         // Property tweens
        float delay = 0;
        int loops = 1;  // -1: endless
        std::uint32_t generation = 0;
        float valueFrom = 0, valueTo = 0;  // Float and Function tweens
        State state = State::Free;
        Kind kind = Kind::Property;
        std::uint8_t ease = static_cast<std::uint8_t>(Ease::OutQuad);
        bool started : 1 = false;
        bool paused : 1 = false;
        bool unscaled : 1 = false;
        bool isChild : 1 = false;
        bool hasUpdate : 1 = false;
        // Calls game code (callbacks, getter/setter, a float the game owns),
        // here or in a child: must die with its creator.
        bool gameCode : 1 = false;
    };
    static_assert(sizeof(Hot) <= 64);
    // The rest of a tween.
    struct Warm {
        Curve curve = Curve::Straight;
        LoopType loopType = LoopType::Restart;
        std::uint8_t count = 0;
        bool hasStart = false, hasComplete = false;
        std::uint32_t moves = 0;   // bumped by every move, so a move can tell a callback moved it again
        std::uint32_t parent = 0;  // owning sequence's index + 1; 0 for a top-level tween
        std::uint32_t seed = 0;
        Handle creator{};
        TweenGetter get = nullptr;
        TweenSetter set = nullptr;
        float from[4] = {};  // Property tweens
        float to[4] = {};
        float args[4] = {};  // of the curve
    };
    struct SequenceItem {
        double start = 0;
        double length = 0;              // the child's whole timeline: delay and loops
        TweenId child{};                // none: a callback
        Handle creator{};               // of the callback
        std::function<void()> callback;
    };
    // What only some tweens use.
    struct Cold {
        std::function<void()> onStart, onUpdate, onComplete;
        std::function<float()> getter;
        std::function<void(float)> setter;
        std::vector<SequenceItem> items;  // capacity kept when the slot is reused
        double lastStart = 0;             // where Join puts the next child
        std::int64_t playLoop = 0;        // the playhead: loop and position in it
        double playLocal = 0;
        bool playFresh = true;            // the playhead has not yet passed its loop's start point
    };
    struct RootRef {
        std::uint32_t index;
        std::uint32_t generation;
    };
    enum class Fire : std::uint8_t { Start, Update, Complete };

    static constexpr std::uint32_t kChunkBits = 10;
    static constexpr std::uint32_t kChunk = 1u << kChunkBits;

    Hot& hot(std::uint32_t i) { return hotChunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    const Hot& hot(std::uint32_t i) const { return hotChunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    Warm& warm(std::uint32_t i) { return warmChunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    Cold& cold(std::uint32_t i) { return coldChunks_[i >> kChunkBits][i & (kChunk - 1)]; }
    Hot* live(TweenId id);
    const Hot* live(TweenId id) const;
    bool alive(std::uint32_t i, std::uint32_t generation) const {
        const Hot& e = hot(i);
        return e.generation == generation && e.state == State::Active;
    }

    TweenId allocate(Kind kind, double duration);
    void kill(std::uint32_t i);  // silently, with its children
    void killRoot(std::uint32_t i);
    void release(std::uint32_t i);
    void releasePending();
    void markGameCode(std::uint32_t i);
    static int loopsOf(const Hot& e) { return e.duration > 0 ? e.loops : 1; }
    static double fullDuration(const Hot& e);
    bool sequenceEditable(TweenId seq, const char* what);
    void insertChild(TweenId seq, double at, TweenId child, bool prepend);
    void insertCallback(TweenId seq, double at, std::function<void()> fn, bool atFront);

    bool moveTo(std::uint32_t i, double pos, bool ownCallbacks, bool nestedCallbacks);
    Object* liveTarget(std::uint32_t i);
    bool capture(std::uint32_t i);
    bool apply(std::uint32_t i, double pos, bool finishing);
    bool write(std::uint32_t i, float raw, float eased);
    bool advanceSequence(std::uint32_t i, double pos, bool finishing, bool callbacks);
    bool playSpan(std::uint32_t i, bool mirrored, double from, double to, bool callbacks);
    bool drive(std::uint32_t seq, std::uint32_t seqGeneration, std::uint32_t moves, SequenceItem& item,
               double playhead, bool callbacks);
    void rewind(std::uint32_t i);
    void rewindItems(std::uint32_t i);
    bool fire(std::uint32_t i, Fire which);
    template <class F>
    bool callGame(std::uint32_t i, Handle creator, F&& fn, const char* what);
    bool creatorGone(std::uint32_t i) const;

    // Keeps freed slots from being reused while engine code above on the
    // stack may still look at them (a callback can kill or create tweens).
    struct Busy {
        TweenManager& m;
        explicit Busy(TweenManager& manager) : m(manager) { ++m.busy_; }
        ~Busy();
    };

    // Slots never move: a chunk, once made, stays until the manager goes.
    std::vector<std::unique_ptr<Hot[]>> hotChunks_;
    std::vector<std::unique_ptr<Warm[]>> warmChunks_;
    std::vector<std::unique_ptr<Cold[]>> coldChunks_;
    std::uint32_t size_ = 0;  // slots handed out so far (slot 0 is never used)
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> pending_;  // dead, released when not busy
    std::vector<RootRef> roots_;          // top-level tweens, creation order
    std::size_t deadRoots_ = 0;           // roots_ entries that may be stale
    int busy_ = 0;
    std::uint32_t nextSeed_ = 0x9e3779b9u;
};

}  // namespace engine
