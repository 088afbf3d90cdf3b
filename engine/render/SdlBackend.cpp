#include "engine/render/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/render/FontSizes.h"
#include "engine/render/Sprites.h"
#include "engine/render/SvgBands.h"
#include "engine/render/SvgDashes.h"
#include "engine/render/TexelPerPixel.h"
#include "engine/render/TextureWrap.h"

namespace engine {
namespace {
Uint8 byte(float v) { return static_cast<Uint8>(std::lround(Mathf::Clamp01(v) * 255.0f)); }
SDL_Color sdlColor(Color c) { return {byte(c.r), byte(c.g), byte(c.b), byte(c.a)}; }

struct SpriteKey {
    std::string path;
    int w, h;
    bool operator<(const SpriteKey& o) const { return std::tie(path, w, h) < std::tie(o.path, o.w, o.h); }
};
struct TextKey {
    std::string text;
    int px, wrapWidth, align;
    bool bold;
    bool operator<(const TextKey& o) const {
        return std::tie(text, px, wrapWidth, align, bold) < std::tie(o.text, o.px, o.wrapWidth, o.align, o.bold);
    }
};
struct Texture {
    SDL_Texture* tex = nullptr;  // nullptr: could not be made, or still being rasterised
    int w = 0, h = 0;
    std::size_t bytes = 0;
    long long lastUsed = 0;
    bool pending = false;  // its raster is queued, running, or done but not picked up
    bool warm = false;     // warmed for a scene about to open: kept until drawn or the next warm-up
};

// What a worker made of one SVG file.
struct Raster {
    SDL_Surface* surface = nullptr;
    std::vector<SDL_Surface*> bands;  // a big picture's bands, top to bottom, instead of one surface
    bool missing = false;             // the file could not be opened
    std::string error;                // why the rasteriser gave nothing

    bool empty() const { return !surface && bands.empty(); }
    void free() {
        if (surface) SDL_FreeSurface(surface);
        for (SDL_Surface* b : bands) SDL_FreeSurface(b);
        surface = nullptr;
        bands.clear();
    }
};

// Only SDL calls that need no renderer and keep their state per call (or,
// for the error text, per thread) happen here.
Raster rasterise(const std::string& file, int w, int h) {
    Raster r;
    SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
    if (!rw) {
        r.missing = true;
        return r;
    }
    std::string text;
    const Sint64 size = SDL_RWsize(rw);
    bool read = false;
    if (size > 0 && size < (64 << 20)) {
        text.resize(static_cast<std::size_t>(size));
        read = SDL_RWread(rw, text.data(), 1, text.size()) == text.size();
    }
    if (!read) {
        // Not a size it can tell: SDL_image reads the file itself.
        SDL_RWseek(rw, 0, RW_SEEK_SET);
        SDL_Surface* surf = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        if (!surf || surf->w <= 0 || surf->h <= 0) {
            r.error = IMG_GetError();
            if (surf) SDL_FreeSurface(surf);
            return r;
        }
        r.surface = surf;
        return r;
    }
    SDL_RWclose(rw);
    // Dashed outlines need a clear copy before them to come out right (see SvgDashes.h).
    text = PrimeDashedStrokes(text);
    if (const int bands = SvgBandsFor(w, h); bands > 1) {
        // A big picture is drawn in bands on threads of their own, so that
        // the frame waiting for it waits a fraction as long.
        r.bands = RasteriseSvgBands(text, w, h, bands);
        if (!r.bands.empty()) return r;
    }
    SDL_RWops* mem = SDL_RWFromConstMem(text.data(), static_cast<int>(text.size()));
    SDL_Surface* surf = mem ? IMG_LoadSizedSVG_RW(mem, w, h) : nullptr;
    if (mem) SDL_RWclose(mem);
    if (!surf || surf->w <= 0 || surf->h <= 0) {
        r.error = IMG_GetError();
        if (surf) SDL_FreeSurface(surf);
        return r;
    }
    r.surface = surf;
    return r;
}

// Freed texture pixels worth handing back to the system at once.
constexpr std::size_t kTrimBytes = 4u << 20;

// Text textures kept while not drawn. A label is 4 bytes a pixel of its
// box, so a counter or a typed word at a big size leaves a few hundred KB
// behind at each change; past this, what the frame did not draw goes.
constexpr std::size_t kTextBytes = 1u << 20;

// The most a shown frame spends making warmed rasters into textures.
constexpr double kPickUpSeconds = 0.004;

int workerCount() {
#ifdef __EMSCRIPTEN__
    return 0;  // a page has no threads without cross-origin isolation: every raster is made when drawn
#endif
    unsigned hw = std::thread::hardware_concurrency();
    return std::clamp(static_cast<int>(hw) - 1, 1, 4);
}

// Rasterises sprites on worker threads, one job per (path, size). Every
// member is guarded by m_; a running job's entry stays put (only queued
// jobs are dropped, only finished ones taken), so its worker can fill it in
// after unlocking.
class RasterPool {
public:
    explicit RasterPool(int threads) : wanted_(threads) {}
    ~RasterPool() {
        {
            std::lock_guard<std::mutex> lock(m_);
            stop_ = true;
            dropLocked();
        }
        work_.notify_all();
        for (auto& t : threads_) t.join();
        for (auto& [key, job] : jobs_) job.result.free();
    }
    RasterPool(const RasterPool&) = delete;
    RasterPool& operator=(const RasterPool&) = delete;

    // Queues key's rasterisation unless it is already known; urgent work
    // (what a frame draws) goes before warming, and a queued job asked for
    // urgently moves up.
    void Queue(const SpriteKey& key, const std::string& file, bool urgent) {
        {
            std::lock_guard<std::mutex> lock(m_);
            auto [it, fresh] = jobs_.try_emplace(key);
            if (fresh) {
                it->second.file = file;
                (urgent ? urgent_ : normal_).push_back(key);
                while (static_cast<int>(threads_.size()) < wanted_)
                    threads_.emplace_back([this] {
                        worker();
                        SDL_TLSCleanup();  // an error text SDL kept for this thread; its own threads do this on exit
                    });
            } else if (urgent && it->second.stage == Stage::Queued && !it->second.urgent) {
                urgent_.push_back(key);  // the entry left in normal_ is skipped when reached
            } else {
                return;
            }
            it->second.urgent = it->second.urgent || urgent;
        }
        work_.notify_one();
    }

    // Returns once key's job is done; one no worker has started yet is done
    // here and now, so waiting never depends on the workers' order.
    void Wait(const SpriteKey& key) {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            auto it = jobs_.find(key);
            if (it == jobs_.end() || it->second.stage == Stage::Done) return;
            if (it->second.stage == Stage::Queued) {
                run(it->first, it->second, lock);
                return;
            }
            done_.wait(lock);
        }
    }

    // Hands over key's finished raster; false when it is not finished.
    bool Take(const SpriteKey& key, Raster& out) {
        std::lock_guard<std::mutex> lock(m_);
        auto it = jobs_.find(key);
        if (it == jobs_.end() || it->second.stage != Stage::Done) return false;
        out = it->second.result;
        jobs_.erase(it);
        return true;
    }

    // Hands over any one finished raster; false when none is.
    bool TakeAny(SpriteKey& key, Raster& out) {
        std::lock_guard<std::mutex> lock(m_);
        for (auto it = jobs_.begin(); it != jobs_.end(); ++it) {
            if (it->second.stage != Stage::Done) continue;
            key = it->first;
            out = it->second.result;
            jobs_.erase(it);
            return true;
        }
        return false;
    }

    // Returns when nothing runs and nothing is queued (or the workers are paused).
    void WaitIdle() {
        std::unique_lock<std::mutex> lock(m_);
        done_.wait(lock, [&] { return running_ == 0 && (paused_ || queuedLocked() == 0); });
    }

    // Forgets queued and finished work; running jobs finish and are then unclaimed.
    void Drop() {
        std::lock_guard<std::mutex> lock(m_);
        dropLocked();
    }

    void Pause(bool paused) {
        {
            std::lock_guard<std::mutex> lock(m_);
            paused_ = paused;
        }
        work_.notify_all();
        done_.notify_all();
    }

    std::size_t pending() const {
        std::lock_guard<std::mutex> lock(m_);
        return jobs_.size();
    }

    int rasterisations() const { return rasterisations_.load(); }

private:
    enum class Stage { Queued, Running, Done };
    struct Job {
        Stage stage = Stage::Queued;
        bool urgent = false;
        std::string file;
        Raster result;
    };

    std::size_t queuedLocked() const {
        std::size_t n = 0;
        for (auto& [key, job] : jobs_) n += job.stage == Stage::Queued;
        return n;
    }

    void dropLocked() {
        for (auto it = jobs_.begin(); it != jobs_.end();) {
            if (it->second.stage == Stage::Running) {
                ++it;
                continue;
            }
            it->second.result.free();
            it = jobs_.erase(it);
        }
        urgent_.clear();
        normal_.clear();
    }

    // The next queued job, urgent first; stale entries (jobs started,
    // taken or dropped since) are passed over.
    Job* nextLocked(SpriteKey& key) {
        for (auto* q : {&urgent_, &normal_}) {
            while (!q->empty()) {
                key = q->front();
                q->pop_front();
                auto it = jobs_.find(key);
                if (it != jobs_.end() && it->second.stage == Stage::Queued) return &it->second;
            }
        }
        return nullptr;
    }

    // Runs a queued job with the lock released, on whichever thread holds it.
    void run(const SpriteKey& key, Job& job, std::unique_lock<std::mutex>& lock) {
        job.stage = Stage::Running;
        ++running_;
        const std::string file = job.file;
        const int w = key.w, h = key.h;
        lock.unlock();
        Raster r = rasterise(file, w, h);
        if (!r.missing) ++rasterisations_;
        lock.lock();
        job.result = r;
        job.stage = Stage::Done;
        --running_;
        done_.notify_all();
    }

    void worker() {
        std::unique_lock<std::mutex> lock(m_);
        for (;;) {
            work_.wait(lock, [&] { return stop_ || (!paused_ && (!urgent_.empty() || !normal_.empty())); });
            if (stop_) return;
            SpriteKey key;
            if (Job* job = nextLocked(key)) run(key, *job, lock);
            else done_.notify_all();  // only stale entries were left: someone may wait for idle
        }
    }

    mutable std::mutex m_;
    std::condition_variable work_, done_;
    std::map<SpriteKey, Job> jobs_;  // node-based: a running job's entry never moves
    std::deque<SpriteKey> urgent_, normal_;
    std::vector<std::thread> threads_;
    const int wanted_;
    int running_ = 0;
    bool stop_ = false, paused_ = false;
    std::atomic<int> rasterisations_{0};
};
}  // namespace

struct SdlBackend::State {
    SDL_Renderer* renderer = nullptr;
    std::map<SpriteKey, Texture> sprites;
    std::set<std::string> brokenSprites;  // paths that failed to load here
    std::size_t spriteBytes = 0;
    std::map<TextKey, Texture> texts;
    std::size_t textBytes = 0;
    FontSizes fonts;  // closed before TTF_Quit
    bool ttf = false;
    bool fontReported[2] = {false, false};
    bool geometryReported = false;
    SDL_ScaleMode madeFiltered = SDL_ScaleModeNearest;  // how the renderer filters the textures it makes

    // A texture drawn one texel to one pixel looks the same unfiltered, and a
    // software GL rasteriser shades it several times faster so; every other
    // draw keeps the filtering textures are made with (a headless surface
    // makes them unfiltered, so nothing changes there).
    void filterFor(SDL_Texture* tex, bool exact) {
        const SDL_ScaleMode want = exact ? SDL_ScaleModeNearest : madeFiltered;
        SDL_ScaleMode now = want;
        if (SDL_GetTextureScaleMode(tex, &now) != 0 || now == want) return;
        // The change reaches the driver at once: what is already queued must
        // draw first, with the filtering it was queued with.
        SDL_RenderFlush(renderer);
        SDL_SetTextureScaleMode(tex, want);
        // SDL's GL renderer turns texturing off behind its own state cache
        // when it changes a filter, and the fixed pipeline would then draw the
        // next sprites untextured. One untextured draw that leaves no mark (a
        // fully transparent point, blended) makes it turn texturing back on.
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_GetRenderDrawColor(renderer, &r, &g, &b, &a);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
        SDL_RenderDrawPointF(renderer, 0, 0);
        SDL_SetRenderDrawColor(renderer, r, g, b, a);
    }
    long long frame = 0;
    std::vector<DrawVertex> wrapped;
    std::vector<SDL_Vertex> verts;
    std::size_t budget = kTextureBudgetBytes;
    float screenScale = 1;         // screen pixels per native sprite pixel at the reference height
    bool releaseUnwarmed = false;  // a scene is being warmed: what the next frame does not draw goes
    RasterPool pool{workerCount()};

    bool holdOn = false;
    bool firstAtOnce = false;
    double holdBound = kHoldSeconds;
    std::function<double()> clock;
    std::optional<double> holdingSince;
    bool lastHeld = false;
    bool standIns = false;  // this draw may show another size of a sprite still on its way
    bool shownOnce = false;  // a first frame is waited for, never held: there is nothing to keep on screen
    long long heldFrames = 0;

    double now() const {
        if (clock) return clock();
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    void freeTextures() {
        for (auto& [k, t] : sprites)
            if (t.tex) SDL_DestroyTexture(t.tex);
        for (auto& [k, t] : texts)
            if (t.tex) SDL_DestroyTexture(t.tex);
        sprites.clear();
        texts.clear();
        spriteBytes = 0;
        textBytes = 0;
    }

    // The cache entry for key, its rasterisation queued when it is new
    // (and moved up when urgent). Broken paths are known here and never queued.
    Texture& request(const SpriteKey& key, bool urgent) {
        auto [it, fresh] = sprites.try_emplace(key);
        Texture& t = it->second;
        t.lastUsed = frame;
        t.warm = !urgent;
        if (!fresh) {
            if (t.pending && urgent) pool.Queue(key, Sprites::FullPath(SpriteRef{key.path}), true);
            return t;
        }
        if (brokenSprites.count(key.path)) return t;
        // A file without a readable <svg> size never reaches the rasteriser
        // (which leaks on some of them); reading the size reports it once.
        Sprites::NativeSize(SpriteRef{key.path});
        if (Sprites::IsBroken(key.path)) {
            brokenSprites.insert(key.path);
            return t;
        }
        t.pending = true;
        pool.Queue(key, Sprites::FullPath(SpriteRef{key.path}), urgent);
        return t;
    }

    // One texture filled band by band, each band freed once it is in (the
    // picture is not held twice over); falls back to joining them when the
    // renderer takes no texture of their format.
    SDL_Texture* textureFromBands(std::vector<SDL_Surface*>& bands, int& w, int& h) {
        w = bands[0]->w;
        h = 0;
        for (SDL_Surface* b : bands) h += b->h;
        SDL_Texture* tex = SDL_CreateTexture(renderer, bands[0]->format->format, SDL_TEXTUREACCESS_STATIC, w, h);
        if (tex) {
            int y = 0;
            bool ok = true;
            for (SDL_Surface*& b : bands) {
                SDL_Rect rect{0, y, b->w, b->h};
                y += b->h;
                if (SDL_UpdateTexture(tex, &rect, b->pixels, b->pitch) != 0) {
                    ok = false;
                    break;
                }
                SDL_FreeSurface(b);
                b = nullptr;
            }
            if (ok) return tex;
            SDL_DestroyTexture(tex);
            if (!bands[0]) return nullptr;  // a later band failed: the ones before it are gone
        }
        SDL_Surface* whole = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, bands[0]->format->format);
        if (!whole) return nullptr;
        int y = 0;
        for (SDL_Surface* b : bands) {
            SDL_Rect dst{0, y, b->w, b->h};
            SDL_SetSurfaceBlendMode(b, SDL_BLENDMODE_NONE);
            SDL_BlitSurface(b, nullptr, whole, &dst);
            y += b->h;
        }
        tex = SDL_CreateTextureFromSurface(renderer, whole);
        SDL_FreeSurface(whole);
        return tex;
    }

    // Makes a finished raster the entry's texture (or reports why there is none).
    void pickUp(const SpriteKey& key, Texture& t, Raster& r) {
        t.pending = false;
        const std::string& path = key.path;
        if (r.missing) {
            brokenSprites.insert(path);
            Sprites::ReportOnce(path, "sprite not found: " + path + " (looked for " + Sprites::FullPath(SpriteRef{path}) + ")");
            return;
        }
        if (r.empty()) {
            brokenSprites.insert(path);
            Sprites::ReportOnce(path, "sprite " + path + " cannot be drawn: " + r.error);
            return;
        }
        // Room is made first, so the cache never holds the budget and a
        // scene's worth more while a new scene's sprites come in.
        std::size_t incoming = 0;
        if (r.surface) incoming = static_cast<std::size_t>(r.surface->w) * static_cast<std::size_t>(r.surface->h) * 4;
        for (SDL_Surface* b : r.bands) incoming += static_cast<std::size_t>(b->w) * static_cast<std::size_t>(b->h) * 4;
        evictSprites(false, incoming);
        if (!r.bands.empty()) {
            t.tex = textureFromBands(r.bands, t.w, t.h);
        } else {
            t.tex = SDL_CreateTextureFromSurface(renderer, r.surface);
            t.w = r.surface->w;
            t.h = r.surface->h;
        }
        r.free();
        if (!t.tex) {
            Log::Error("sprite " + path + ": no texture: " + std::string(SDL_GetError()));
            return;
        }
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        t.bytes = static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h) * 4;
        spriteBytes += t.bytes;
    }

    // Picks up the entry's raster if it is finished, or waits for it; false
    // when it is still on its way.
    bool resolve(const SpriteKey& key, Texture& t, bool wait) {
        if (!t.pending) return true;
        if (wait) pool.Wait(key);
        Raster r;
        if (!pool.Take(key, r)) return false;
        pickUp(key, t, r);
        return true;
    }

    // Finished rasters become textures, for up to `seconds` (each one is a
    // copy of its pixels); one nobody wants any more (its entry went with a
    // detach) is freed.
    void collectFinished(double seconds = 1e9) {
        const double start = now();
        SpriteKey key;
        Raster r;
        while (now() - start < seconds && pool.TakeAny(key, r)) {
            auto it = sprites.find(key);
            if (renderer && it != sprites.end() && it->second.pending)
                pickUp(key, it->second, r);
            else
                r.free();
        }
    }

    void finishAll() {
        for (auto& [key, t] : sprites) resolve(key, t, true);
        collectFinished();
    }

    // The raster a sprite drawn w×h pixels uses. Sprites are rasterised at
    // the size they are drawn; one that changes size (pulsing, scaling in)
    // keeps the raster it has while it stays within a few per cent above it
    // or below it (up to twice, or any amount from a raster no bigger than
    // native), and one growing past that jumps to its native
    // size (where scaling-in sprites come to rest) or to the size asked, so
    // one visit rasterises each sprite once or twice rather than at every
    // size on the way. A first ask much smaller than native (a sprite just
    // starting to scale in) is rasterised at a quarter of native.
    static constexpr float kUpscaleReuse = 1.12f;
    static constexpr float kDownscaleReuse = 2.0f;
    SpriteKey chooseKey(const std::string& path, int w, int h) {
        Vector2 n = Sprites::NativeSize(SpriteRef{path}) * screenScale;
        const float want = static_cast<float>(std::max(w, h));
        const float native = std::max(n.x, n.y);
        auto scaled = [&](float k) {
            return SpriteKey{path, std::clamp(static_cast<int>(std::ceil(static_cast<float>(w) * k - 1e-3f)), 1, Sprites::kMaxRaster),
                             std::clamp(static_cast<int>(std::ceil(static_cast<float>(h) * k - 1e-3f)), 1, Sprites::kMaxRaster)};
        };
        float floor = native / 4;
        SpriteKey target = want < floor && want > 0 ? scaled(floor / want) : SpriteKey{path, w, h};
        const float t = static_cast<float>(std::max(target.w, target.h));
        const SpriteKey* bestAbove = nullptr;
        const SpriteKey* bestBelow = nullptr;
        bool smaller = false;
        for (auto it = sprites.lower_bound(SpriteKey{path, 0, 0}); it != sprites.end() && it->first.path == path; ++it) {
            if (!it->second.tex && !it->second.pending) continue;
            const float r = static_cast<float>(std::max(it->first.w, it->first.h));
            if (r == t && it->first.w == target.w && it->first.h == target.h) return it->first;
            if (r >= t && (r <= t * kDownscaleReuse || r <= native + 0.5f)) {
                if (!bestAbove || r < static_cast<float>(std::max(bestAbove->w, bestAbove->h))) bestAbove = &it->first;
            } else if (r < t && r * kUpscaleReuse >= t) {
                if (!bestBelow || r > static_cast<float>(std::max(bestBelow->w, bestBelow->h))) bestBelow = &it->first;
            }
            smaller = smaller || r < t;
        }
        if (bestAbove) return *bestAbove;
        if (bestBelow) return *bestBelow;
        if (smaller && t < native && t > 0) return scaled(native / want);
        return target;
    }

    SpriteKey keyOf(const DrawItem& item) {
        int w = item.rasterWidth > 0 ? item.rasterWidth : 0;
        int h = item.rasterHeight > 0 ? item.rasterHeight : 0;
        if (w == 0 || h == 0) {
            Vector2 n = Sprites::NativeSize(SpriteRef{item.sprite});
            w = std::max(1, static_cast<int>(std::lround(n.x)));
            h = std::max(1, static_cast<int>(std::lround(n.y)));
        }
        return chooseKey(item.sprite, w, h);
    }

    // A texture of the same sprite at another size, the nearest one: what a
    // shown frame draws while the raster it asked for is on its way (a
    // sprite scaling in asks for a new size every few frames).
    Texture* standIn(const SpriteKey& key) {
        Texture* best = nullptr;
        int bestGap = 0;
        for (auto it = sprites.lower_bound(SpriteKey{key.path, 0, 0}); it != sprites.end() && it->first.path == key.path;
             ++it) {
            if (!it->second.tex) continue;
            int gap = std::abs(it->first.w - key.w) + std::abs(it->first.h - key.h);
            if (!best || gap < bestGap) best = &it->second, bestGap = gap;
        }
        if (best) best->lastUsed = frame;
        return best;
    }

    // Queues every sprite of the list that is not cached, all at once so
    // the workers share them; how many are still on their way (with
    // standIns, how many of those have no other size to show meanwhile).
    // Finished rasters are made textures for at most pickUpSeconds (each is a
    // copy of its pixels: a scene's worth at once is a long frame); the rest
    // count as still on their way.
    // Every sprite of the list (and its stand-in) is marked as this frame's
    // before any is picked up, so making room for one never drops another.
    int requestAll(const DrawList& list, bool withStandIns, double pickUpSeconds = 1e9) {
        int missing = 0;
        const double start = pickUpSeconds < 1e9 ? now() : 0;
        std::vector<std::pair<SpriteKey, Texture*>> waiting;
        for (const DrawItem& item : list.items) {
            if (item.kind == DrawItem::Kind::Text || item.sprite.empty() || item.vertices.empty()) continue;
            SpriteKey key = keyOf(item);
            Texture& t = request(key, true);
            if (!t.pending) continue;
            if (withStandIns) standIn(key);
            waiting.emplace_back(std::move(key), &t);
        }
        for (auto& [key, t] : waiting) {
            const bool mayPickUp = pickUpSeconds >= 1e9 || now() - start < pickUpSeconds;
            if (!(mayPickUp && resolve(key, *t, false)) && !(withStandIns && standIn(key))) ++missing;
        }
        return missing;
    }

    // Drops the least recently used sprite textures while over budget, or
    // while `incoming` more bytes would be (warmed ones last); never one
    // drawn in the current frame. With `all`, every texture neither drawn
    // this frame nor warmed goes.
    void evictSprites(bool all = false, std::size_t incoming = 0) {
        if (spriteBytes + incoming <= budget && !all) return;
        std::vector<std::map<SpriteKey, Texture>::iterator> old;
        for (auto it = sprites.begin(); it != sprites.end(); ++it)
            if (it->second.tex && it->second.lastUsed < frame && (!all || !it->second.warm)) old.push_back(it);
        std::sort(old.begin(), old.end(), [](auto a, auto b) {
            return std::make_pair(a->second.warm, a->second.lastUsed) < std::make_pair(b->second.warm, b->second.lastUsed);
        });
        std::size_t freed = 0;
        for (auto it : old) {
            if (spriteBytes + incoming <= budget && !all) break;
            spriteBytes -= it->second.bytes;
            freed += it->second.bytes;
            SDL_DestroyTexture(it->second.tex);
            sprites.erase(it);
        }
#ifdef __GLIBC__
        // A scene's worth of pixels freed at once goes back to the system,
        // rather than waiting in the heap for the next scene's to fit it.
        if (freed >= kTrimBytes) malloc_trim(0);
#endif
    }

    // Text changes (counters, typing, a label scaling in makes one texture
    // per pixel size on the way), so what was not shown this frame goes once
    // there are many texts or they hold more than a few frames' worth.
    void evictTexts() {
        if (texts.size() < 64 && textBytes <= kTextBytes) return;
        for (auto it = texts.begin(); it != texts.end();) {
            if (it->second.lastUsed < frame) {
                if (it->second.tex) SDL_DestroyTexture(it->second.tex);
                textBytes -= it->second.bytes;
                it = texts.erase(it);
            } else {
                ++it;
            }
        }
    }

    TTF_Font* font(bool bold, int px) {
        if (!ttf) {
            if (TTF_Init() != 0) {
                if (!fontReported[0]) Log::Error("text cannot be drawn: SDL_ttf: " + std::string(TTF_GetError()));
                fontReported[0] = fontReported[1] = true;
                return nullptr;
            }
            ttf = true;
        }
        TTF_Font* f = fonts.Get(bold, px);
        if (!f && fonts.Missing(bold) && !fontReported[bold]) {
            fontReported[bold] = true;
            Log::Error(std::string("font missing: ") + (bold ? kBoldFontPath : kFontPath) + " (" + TTF_GetError() +
                       "); text is not drawn. Install the DejaVu fonts (fonts-dejavu-core).");
        }
        return f;
    }

    Texture* text(const DrawItem& item, int px, int wrapWidth) {
        TextKey key{item.text, px, wrapWidth, item.alignX, item.bold};
        auto [it, fresh] = texts.try_emplace(key);
        Texture& t = it->second;
        t.lastUsed = frame;
        if (!fresh) return &t;
        TTF_Font* f = font(item.bold, px);
        if (!f) return &t;
        TTF_SetFontWrappedAlign(f, item.alignX < 0   ? TTF_WRAPPED_ALIGN_LEFT
                                   : item.alignX > 0 ? TTF_WRAPPED_ALIGN_RIGHT
                                                     : TTF_WRAPPED_ALIGN_CENTER);
        SDL_Surface* surf =
            TTF_RenderUTF8_Blended_Wrapped(f, item.text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
        if (!surf) {
            Log::Error("text \"" + item.text + "\" cannot be drawn: " + std::string(TTF_GetError()));
            return &t;
        }
        t.tex = SDL_CreateTextureFromSurface(renderer, surf);
        t.w = surf->w;
        t.h = surf->h;
        SDL_FreeSurface(surf);
        if (t.tex) {
            SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
            t.bytes = static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h) * 4;
            textBytes += t.bytes;
        }
        return &t;
    }

    // Four vertices in one colour, on the four corners of an upright
    // rectangle (x0,y0)-(x1,y1), drawn as two triangles that use all four:
    // the shape the copy paths below can draw as rectangle copies.
    static bool uprightQuad(const DrawItem& item, float& x0, float& y0, float& x1, float& y1) {
        const auto& v = item.vertices;
        if (v.size() != 4 || item.indices.size() != 6) return false;
        int used[4] = {0, 0, 0, 0};
        for (int i : item.indices) {
            if (i < 0 || i > 3) return false;
            ++used[i];
        }
        for (int n : used)
            if (n == 0) return false;
        x0 = x1 = v[0].position.x;
        y0 = y1 = v[0].position.y;
        for (auto& p : v) {
            x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
            y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
        }
        if (!(x1 > x0) || !(y1 > y0)) return false;
        int corners = 0;
        for (auto& p : v) {
            if (!(p.color.r == v[0].color.r && p.color.g == v[0].color.g && p.color.b == v[0].color.b &&
                  p.color.a == v[0].color.a))
                return false;
            const int cx = cornerOf(p.position.x, x0, x1), cy = cornerOf(p.position.y, y0, y1);
            if (cx < 0 || cy < 0) return false;
            corners |= 1 << (cx * 2 + cy);
        }
        return corners == 0xF;
    }
    // 0 at lo, 1 at hi, -1 between.
    static int cornerOf(float at, float lo, float hi) { return at == lo ? 0 : at == hi ? 1 : -1; }

    // A repeating sprite on an upright rectangle in one colour (a scrolling
    // road): one rectangle copy per tile it covers, which looks the same as
    // the wrapped triangles. SDL's software renderer draws textured triangles
    // pixel by pixel, several times slower than a copy. false (nothing drawn)
    // for any other shape.
    bool drawRepeatedRect(const DrawItem& item, const Texture& t) {
        if (t.w <= 0 || t.h <= 0) return false;
        float x0, y0, x1, y1;
        if (!uprightQuad(item, x0, y0, x1, y1)) return false;
        const auto& v = item.vertices;
        // u follows x alone, v follows y alone.
        float uAt[2] = {0, 0}, vAt[2] = {0, 0};
        bool seenU[2] = {false, false}, seenV[2] = {false, false};
        for (auto& p : v) {
            const int cx = cornerOf(p.position.x, x0, x1), cy = cornerOf(p.position.y, y0, y1);
            if (seenU[cx] && uAt[cx] != p.uv.x) return false;
            if (seenV[cy] && vAt[cy] != p.uv.y) return false;
            uAt[cx] = p.uv.x, seenU[cx] = true;
            vAt[cy] = p.uv.y, seenV[cy] = true;
        }
        if (uAt[0] == uAt[1] || vAt[0] == vAt[1]) return false;
        const float uLo = std::min(uAt[0], uAt[1]), uHi = std::max(uAt[0], uAt[1]);
        const float vLo = std::min(vAt[0], vAt[1]), vHi = std::max(vAt[0], vAt[1]);
        const float kuFirst = std::floor(uLo), kvFirst = std::floor(vLo);
        const float tilesU = std::ceil(uHi) - kuFirst, tilesV = std::ceil(vHi) - kvFirst;
        if (tilesU * tilesV > static_cast<float>(TextureWrap::kMaxTilesPerTriangle)) return false;

        // Tile edges are rounded to whole pixels, so neighbours meet without a seam.
        auto screenX = [&](float u) { return std::round(x0 + (u - uAt[0]) / (uAt[1] - uAt[0]) * (x1 - x0)); };
        auto screenY = [&](float w) { return std::round(y0 + (w - vAt[0]) / (vAt[1] - vAt[0]) * (y1 - y0)); };
        int flip = (uAt[1] < uAt[0] ? SDL_FLIP_HORIZONTAL : 0) | (vAt[1] < vAt[0] ? SDL_FLIP_VERTICAL : 0);
        SDL_Color c = sdlColor(v[0].color);
        SDL_SetTextureColorMod(t.tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t.tex, c.a);
        for (float ku = kuFirst; ku < uHi; ku += 1) {
            float a = std::max(uLo, ku), b = std::min(uHi, ku + 1);
            if (!(b > a)) continue;
            float sxa = screenX(a), sxb = screenX(b);
            for (float kv = kvFirst; kv < vHi; kv += 1) {
                float e = std::max(vLo, kv), f = std::min(vHi, kv + 1);
                if (!(f > e)) continue;
                float sya = screenY(e), syb = screenY(f);
                SDL_FRect dst{std::min(sxa, sxb), std::min(sya, syb), std::fabs(sxb - sxa), std::fabs(syb - sya)};
                if (dst.w <= 0 || dst.h <= 0) continue;
                int srcX = static_cast<int>(std::lround((a - ku) * static_cast<float>(t.w)));
                int srcY = static_cast<int>(std::lround((e - kv) * static_cast<float>(t.h)));
                SDL_Rect src{srcX, srcY,
                             std::max(1, static_cast<int>(std::lround((b - ku) * static_cast<float>(t.w))) - srcX),
                             std::max(1, static_cast<int>(std::lround((f - kv) * static_cast<float>(t.h))) - srcY)};
                if (flip)
                    SDL_RenderCopyExF(renderer, t.tex, &src, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
                else
                    SDL_RenderCopyF(renderer, t.tex, &src, &dst);
            }
        }
        SDL_SetTextureColorMod(t.tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(t.tex, 255);
        return true;
    }

    // A whole sprite on an upright quad drawn within a pixel of its raster's
    // own size (a raster is made at the drawn size rounded up). SDL's software
    // renderer scales such a sprite nearest-neighbour by that one pixel, pixel
    // by pixel, and one across the screen's edge (backgrounds overhang it)
    // whole into a temporary surface first. Drawn at the raster's size it is
    // one clipped copy, the same picture at most a pixel larger.
    bool drawAtRasterSize(const DrawItem& item, const Texture& t) {
        if (t.w <= 0 || t.h <= 0) return false;
        float x0, y0, x1, y1;
        if (!uprightQuad(item, x0, y0, x1, y1)) return false;
        const auto& v = item.vertices;
        const float w = x1 - x0, h = y1 - y0;
        if (!(std::fabs(w - static_cast<float>(t.w)) < 1.0f && std::fabs(h - static_cast<float>(t.h)) < 1.0f)) return false;
        // SDL copies a quad whose size truncates to the raster's 1:1 already.
        if (static_cast<int>(w) == t.w && static_cast<int>(h) == t.h) return false;
        // The texture's matching corner on every vertex, the same way up at all four.
        int flip = -1;
        for (auto& p : v) {
            const int cx = cornerOf(p.position.x, x0, x1), cy = cornerOf(p.position.y, y0, y1);
            if (!(p.uv.x == 0 || p.uv.x == 1) || !(p.uv.y == 0 || p.uv.y == 1)) return false;
            const int fu = (p.uv.x == 1) != (cx == 1), fv = (p.uv.y == 1) != (cy == 1);
            const int f = (fu ? SDL_FLIP_HORIZONTAL : 0) | (fv ? SDL_FLIP_VERTICAL : 0);
            if (flip >= 0 && f != flip) return false;
            flip = f;
        }
        SDL_Color c = sdlColor(v[0].color);
        SDL_SetTextureColorMod(t.tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t.tex, c.a);
        SDL_FRect dst{x0, y0, static_cast<float>(t.w), static_cast<float>(t.h)};
        if (flip)
            SDL_RenderCopyExF(renderer, t.tex, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
        else
            SDL_RenderCopyF(renderer, t.tex, nullptr, &dst);
        SDL_SetTextureColorMod(t.tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(t.tex, 255);
        return true;
    }

    void drawTriangles(const DrawItem& item) {
        if (item.vertices.empty()) return;
        SDL_Texture* tex = nullptr;
        int texW = 0, texH = 0;
        bool placeholder = false;
        if (!item.sprite.empty()) {
            SpriteKey key = keyOf(item);
            Texture* t = &request(key, true);
            if (!resolve(key, *t, !standIns)) {
                if (Texture* other = standIn(key)) t = other;
                else resolve(key, *t, true);
            }
            tex = t->tex;
            texW = t->w, texH = t->h;
            placeholder = tex == nullptr;
            if (tex && item.repeat && drawRepeatedRect(item, *t)) return;
            if (tex && !item.repeat && drawAtRasterSize(item, *t)) return;
        }

        const std::vector<DrawVertex>* src = &item.vertices;
        const int* indices = item.indices.empty() ? nullptr : item.indices.data();
        int indexCount = static_cast<int>(item.indices.size());
        if (tex && item.repeat) {
            wrapped.clear();
            TextureWrap::Split(item, wrapped);
            src = &wrapped;
            indices = nullptr;
            indexCount = 0;
        }
        verts.resize(src->size());
        for (std::size_t i = 0; i < src->size(); ++i) {
            const DrawVertex& v = (*src)[i];
            Color c = placeholder ? Color{kPlaceholderColor.r, kPlaceholderColor.g, kPlaceholderColor.b, v.color.a} : v.color;
            // Outside 0..1 only when not repeating; SDL refuses such coordinates.
            verts[i] = {{v.position.x, v.position.y}, sdlColor(c), {Mathf::Clamp01(v.uv.x), Mathf::Clamp01(v.uv.y)}};
        }
        if (tex) filterFor(tex, TexelPerPixel::OneToOne(verts.data(), static_cast<int>(verts.size()), texW, texH));
        // Said once: a bad item comes back every frame.
        if (SDL_RenderGeometry(renderer, tex, verts.data(), static_cast<int>(verts.size()), indices, indexCount) != 0 &&
            !geometryReported) {
            geometryReported = true;
            Log::Error("drawing failed (" + (item.sprite.empty() ? std::string("untextured") : item.sprite) +
                       "): " + std::string(SDL_GetError()));
        }
    }

    void drawText(const DrawItem& item) {
        if (item.text.empty() || item.textColor.a <= 0) return;
        int px = static_cast<int>(std::lround(item.fontPixels));
        if (px < 1) return;
        float boxW = item.textMax.x - item.textMin.x, boxH = item.textMax.y - item.textMin.y;
        int wrapWidth = item.wrap ? std::max(1, static_cast<int>(std::floor(boxW))) : 0;
        Texture* t = text(item, px, wrapWidth);
        if (!t->tex) return;
        SDL_Color c = sdlColor(item.textColor);
        SDL_SetTextureColorMod(t->tex, c.r, c.g, c.b);
        SDL_SetTextureAlphaMod(t->tex, c.a);
        float w = static_cast<float>(t->w), h = static_cast<float>(t->h);
        float x = item.alignX < 0 ? item.textMin.x : item.alignX > 0 ? item.textMax.x - w : item.textMin.x + (boxW - w) / 2;
        float y = item.alignY < 0 ? item.textMin.y : item.alignY > 0 ? item.textMax.y - h : item.textMin.y + (boxH - h) / 2;
        SDL_FRect dst{x, y, w, h};
        filterFor(t->tex, true);  // a text is drawn at the size it was made
        SDL_RenderCopyF(renderer, t->tex, nullptr, &dst);
    }
};

SdlBackend::SdlBackend() : s_(std::make_unique<State>()) {}

SdlBackend::~SdlBackend() {
    Attach(nullptr);
    s_->fonts.Close();
    if (s_->ttf) TTF_Quit();
}

void SdlBackend::Attach(SDL_Renderer* renderer) {
    s_->freeTextures();
    s_->pool.Drop();
    s_->brokenSprites.clear();
    s_->renderer = renderer;
    if (renderer) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    // Read as SDL reads it when it makes a texture.
    const char* quality = SDL_GetHint(SDL_HINT_RENDER_SCALE_QUALITY);
    const std::string q = quality ? quality : "0";
    s_->madeFiltered = q == "0" || q == "nearest" ? SDL_ScaleModeNearest
                       : q == "2" || q == "best"  ? SDL_ScaleModeBest
                                                  : SDL_ScaleModeLinear;
}

SDL_Renderer* SdlBackend::sdlRenderer() const { return s_->renderer; }

int SdlBackend::rasterisations() const { return s_->pool.rasterisations(); }
std::size_t SdlBackend::cachedTextBytes() const { return s_->textBytes; }
std::size_t SdlBackend::cachedSprites() const {
    std::size_t n = 0;
    for (auto& [k, t] : s_->sprites) n += t.tex != nullptr;
    return n;
}

void SdlBackend::DrawInto(const DrawList& list, Color background) {
    State& s = *s_;
    if (!s.renderer) return;
    ++s.frame;
    s.screenScale = height() > 0 ? static_cast<float>(height()) / 720.0f : 1.0f;
    s.requestAll(list, s.standIns);  // the workers start on all of them while the first is waited for
    if (!s.standIns) s.collectFinished();
    SDL_Color bg = sdlColor(background);
    SDL_SetRenderDrawColor(s.renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(s.renderer);
    SDL_SetRenderDrawBlendMode(s.renderer, SDL_BLENDMODE_BLEND);
    for (const DrawItem& item : list.items) {
        if (item.kind == DrawItem::Kind::Text)
            s.drawText(item);
        else
            s.drawTriangles(item);
    }
    s.evictSprites(s.releaseUnwarmed);
    s.releaseUnwarmed = false;
    s.evictTexts();
}

void SdlBackend::Draw(const DrawList& list, Color background) { DrawInto(list, background); }

bool SdlBackend::DrawFrame(const DrawList& list, Color background) {
    State& s = *s_;
    s.lastHeld = false;
    // What this frame asks for is told apart from what the frame on screen
    // drew, which a held frame does not need: room can be made from it.
    if (s.holdOn && s.renderer) ++s.frame;
    if (s.holdOn && s.firstAtOnce && s.renderer && !s.shownOnce && s.requestAll(list, false, kPickUpSeconds) > 0) {
        // Nothing on screen yet to keep: the first frame is the scene's
        // background at once, and the frames after it hold until its sprites are in.
        SDL_Color bg = sdlColor(background);
        SDL_SetRenderDrawColor(s.renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(s.renderer);
        s.shownOnce = true;
        return true;
    }
    if (s.holdOn && s.renderer && s.shownOnce) {
        // Finished rasters are made textures a few at a time, what this
        // frame draws first; a frame short of some is held.
        if (s.requestAll(list, true, kPickUpSeconds) > 0) {
            const double t = s.now();
            if (!s.holdingSince) s.holdingSince = t;
            if (t - *s.holdingSince < s.holdBound) {
                s.lastHeld = true;
                ++s.heldFrames;
                return false;
            }
        }
        s.collectFinished(kPickUpSeconds);  // warmed for the next scene
    }
    s.holdingSince.reset();
    s.standIns = s.holdOn && s.shownOnce;
    Draw(list, background);
    s.standIns = false;
    s.shownOnce = true;
    return true;
}

void SdlBackend::SetHolding(bool on, double holdSeconds) {
    s_->holdOn = on;
    s_->holdBound = holdSeconds;
    s_->holdingSince.reset();
}
bool SdlBackend::holding() const { return s_->holdOn; }
void SdlBackend::SceneOpened() { s_->releaseUnwarmed = true; }
void SdlBackend::SetFirstFrameAtOnce(bool on) { s_->firstAtOnce = on; }

void SdlBackend::DrawPlainFrame(Color background) {
    State& s = *s_;
    if (!s.renderer) return;
    SDL_Color bg = sdlColor(background);
    SDL_SetRenderDrawColor(s.renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(s.renderer);
    s.shownOnce = true;
}
void SdlBackend::SetClock(std::function<double()> now) { s_->clock = std::move(now); }
bool SdlBackend::lastFrameHeld() const { return s_->lastHeld; }
long long SdlBackend::heldFrames() const { return s_->heldFrames; }
void SdlBackend::SetTextureBudget(std::size_t bytes) { s_->budget = bytes; }

void SdlBackend::FinishRasterising() {
    if (s_->renderer) s_->finishAll();
}
void SdlBackend::WaitForWorkers() { s_->pool.WaitIdle(); }
void SdlBackend::PauseWorkers(bool paused) { s_->pool.Pause(paused); }
std::size_t SdlBackend::pendingSprites() const { return s_->pool.pending(); }

bool SdlBackend::SpritesWarm() {
    State& s = *s_;
    if (!s.renderer) return true;
    if (!s.holdOn) {
        s.finishAll();
        return true;
    }
    s.collectFinished(kPickUpSeconds);
    for (auto& [key, t] : s.sprites)
        if (t.pending) return false;
    return true;
}

Color SdlBackend::ReadPixel(int x, int y) {
    if (!s_->renderer || x < 0 || y < 0 || x >= width() || y >= height()) return Color::black();
    Uint32 p = 0;
    SDL_Rect r{x, y, 1, 1};
    if (SDL_RenderReadPixels(s_->renderer, &r, SDL_PIXELFORMAT_ARGB8888, &p, 4) != 0) return Color::black();
    auto ch = [&](int shift) { return static_cast<float>((p >> shift) & 0xFF) / 255.0f; };
    return {ch(16), ch(8), ch(0), 1};
}

bool SdlBackend::SavePng(const std::string& path) {
    int w = width(), h = height();
    if (!s_->renderer || w <= 0 || h <= 0) {
        Log::Error("screenshot " + path + ": nothing to read");
        return false;
    }
    SDL_Surface* surf = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surf) {
        Log::Error("screenshot " + path + ": " + std::string(SDL_GetError()));
        return false;
    }
    bool ok = SDL_RenderReadPixels(s_->renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surf->pixels, surf->pitch) == 0;
    if (ok) {
        // The frame is opaque; whatever alpha the readback carries is not.
        auto* px = static_cast<Uint32*>(surf->pixels);
        for (int yy = 0; yy < h; ++yy)
            for (int xx = 0; xx < w; ++xx) px[yy * (surf->pitch / 4) + xx] |= 0xFF000000u;
        ok = IMG_SavePNG(surf, path.c_str()) == 0;
    }
    if (!ok) Log::Error("screenshot " + path + " cannot be written: " + std::string(SDL_GetError()));
    SDL_FreeSurface(surf);
    return ok;
}

void SdlBackend::PrewarmSprites(const std::vector<std::pair<SpriteRef, Vector2>>& sprites) {
    if (!s_->renderer) return;
    State& s = *s_;
    s.collectFinished(s.holdOn ? kPickUpSeconds : 1e9);
    for (auto& [key, t] : s.sprites) t.warm = false;  // the scene they were warmed for has come and gone
    // The scene being left makes room for the next one's: what the last
    // frame did not draw goes now, and what the next frame does not draw
    // goes after it (warming starts as a loading screen opens, before it draws).
    s.screenScale = height() > 0 ? static_cast<float>(height()) / 720.0f : 1.0f;
    s.evictSprites(true);
    s.releaseUnwarmed = true;
    for (const auto& [ref, size] : sprites) {
        if (ref.empty()) continue;
        Vector2 native = Sprites::NativeSize(ref);
        Vector2 onScreen = size.x > 0 && size.y > 0 ? size : native;
        int w = 0, h = 0;
        Sprites::RasterSize(native, onScreen, w, h);
        s.request(s.chooseKey(ref.path, w, h), false);
    }
}

}  // namespace engine
