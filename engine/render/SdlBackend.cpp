#include "engine/render/SdlBackend.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/render/Sprites.h"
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
    SDL_Texture* tex = nullptr;  // nullptr: could not be made
    int w = 0, h = 0;
    std::size_t bytes = 0;
    long long lastUsed = 0;
};
}  // namespace

struct SdlBackend::State {
    SDL_Renderer* renderer = nullptr;
    std::map<SpriteKey, Texture> sprites;
    std::set<std::string> brokenSprites;  // paths that failed to load here
    std::size_t spriteBytes = 0;
    std::map<TextKey, Texture> texts;
    std::map<std::pair<bool, int>, TTF_Font*> fonts;
    bool ttf = false;
    bool fontReported[2] = {false, false};
    bool geometryReported = false;
    long long frame = 0;
    int rasterisations = 0;
    std::vector<DrawVertex> wrapped;
    std::vector<SDL_Vertex> verts;

    void freeTextures() {
        for (auto& [k, t] : sprites)
            if (t.tex) SDL_DestroyTexture(t.tex);
        for (auto& [k, t] : texts)
            if (t.tex) SDL_DestroyTexture(t.tex);
        sprites.clear();
        texts.clear();
        spriteBytes = 0;
    }

    Texture* sprite(const std::string& path, int w, int h) {
        auto [it, fresh] = sprites.try_emplace(SpriteKey{path, w, h});
        Texture& t = it->second;
        t.lastUsed = frame;
        if (!fresh) return &t;
        if (brokenSprites.count(path)) return &t;
        // A file without a readable <svg> size never reaches the rasteriser
        // (which leaks on some of them); reading the size reports it once.
        Sprites::NativeSize(SpriteRef{path});
        if (Sprites::IsBroken(path)) {
            brokenSprites.insert(path);
            return &t;
        }
        std::string file = Sprites::FullPath(SpriteRef{path});
        SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
        if (!rw) {
            brokenSprites.insert(path);
            Sprites::ReportOnce(path, "sprite not found: " + path + " (looked for " + file + ")");
            return &t;
        }
        SDL_Surface* surf = IMG_LoadSizedSVG_RW(rw, w, h);
        SDL_RWclose(rw);
        ++rasterisations;
        if (!surf || surf->w <= 0 || surf->h <= 0) {
            brokenSprites.insert(path);
            Sprites::ReportOnce(path, "sprite " + path + " cannot be drawn: " + std::string(IMG_GetError()));
            if (surf) SDL_FreeSurface(surf);
            return &t;
        }
        t.tex = SDL_CreateTextureFromSurface(renderer, surf);
        t.w = surf->w;
        t.h = surf->h;
        SDL_FreeSurface(surf);
        if (!t.tex) {
            Log::Error("sprite " + path + ": no texture: " + std::string(SDL_GetError()));
            return &t;
        }
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        t.bytes = static_cast<std::size_t>(t.w) * static_cast<std::size_t>(t.h) * 4;
        spriteBytes += t.bytes;
        return &t;
    }

    // Drops the least recently used sprite textures while over budget; never
    // one drawn in the current frame.
    void evictSprites() {
        if (spriteBytes <= kTextureBudgetBytes) return;
        std::vector<std::map<SpriteKey, Texture>::iterator> old;
        for (auto it = sprites.begin(); it != sprites.end(); ++it)
            if (it->second.tex && it->second.lastUsed < frame) old.push_back(it);
        std::sort(old.begin(), old.end(), [](auto a, auto b) { return a->second.lastUsed < b->second.lastUsed; });
        for (auto it : old) {
            if (spriteBytes <= kTextureBudgetBytes) break;
            spriteBytes -= it->second.bytes;
            SDL_DestroyTexture(it->second.tex);
            sprites.erase(it);
        }
    }

    // Text changes (counters, typing), so what was not shown this frame goes.
    void evictTexts() {
        if (texts.size() < 64) return;
        for (auto it = texts.begin(); it != texts.end();) {
            if (it->second.lastUsed < frame) {
                if (it->second.tex) SDL_DestroyTexture(it->second.tex);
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
        auto key = std::make_pair(bold, px);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        const char* path = bold ? kBoldFontPath : kFontPath;
        TTF_Font* f = TTF_OpenFont(path, px);
        if (!f && !fontReported[bold]) {
            fontReported[bold] = true;
            Log::Error(std::string("font missing: ") + path + " (" + TTF_GetError() +
                       "); text is not drawn. Install the DejaVu fonts (fonts-dejavu-core).");
        }
        fonts[key] = f;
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
        if (t.tex) SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        return &t;
    }

    // A repeating sprite on an upright rectangle in one colour (a scrolling
    // road): one rectangle copy per tile it covers, which looks the same as
    // the wrapped triangles. SDL's software renderer draws textured triangles
    // pixel by pixel, several times slower than a copy. false (nothing drawn)
    // for any other shape.
    bool drawRepeatedRect(const DrawItem& item, const Texture& t) {
        const auto& v = item.vertices;
        if (v.size() != 4 || item.indices.size() != 6 || t.w <= 0 || t.h <= 0) return false;
        int used[4] = {0, 0, 0, 0};
        for (int i : item.indices) {
            if (i < 0 || i > 3) return false;
            ++used[i];
        }
        for (int n : used)
            if (n == 0) return false;
        float x0 = v[0].position.x, x1 = x0, y0 = v[0].position.y, y1 = y0;
        for (auto& p : v) {
            x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
            y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
        }
        if (!(x1 > x0) || !(y1 > y0)) return false;
        // Every vertex on a corner, one per corner; u follows x alone, v follows y alone.
        float uAt[2] = {0, 0}, vAt[2] = {0, 0};
        bool seenU[2] = {false, false}, seenV[2] = {false, false};
        int corners = 0;
        for (auto& p : v) {
            if (!(p.color.r == v[0].color.r && p.color.g == v[0].color.g && p.color.b == v[0].color.b &&
                  p.color.a == v[0].color.a))
                return false;
            int cx = p.position.x == x0 ? 0 : p.position.x == x1 ? 1 : -1;
            int cy = p.position.y == y0 ? 0 : p.position.y == y1 ? 1 : -1;
            if (cx < 0 || cy < 0) return false;
            corners |= 1 << (cx * 2 + cy);
            if (seenU[cx] && uAt[cx] != p.uv.x) return false;
            if (seenV[cy] && vAt[cy] != p.uv.y) return false;
            uAt[cx] = p.uv.x, seenU[cx] = true;
            vAt[cy] = p.uv.y, seenV[cy] = true;
        }
        if (corners != 0xF || uAt[0] == uAt[1] || vAt[0] == vAt[1]) return false;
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

    void drawTriangles(const DrawItem& item) {
        if (item.vertices.empty()) return;
        SDL_Texture* tex = nullptr;
        bool placeholder = false;
        if (!item.sprite.empty()) {
            int w = item.rasterWidth > 0 ? item.rasterWidth : 0;
            int h = item.rasterHeight > 0 ? item.rasterHeight : 0;
            if (w == 0 || h == 0) {
                Vector2 n = Sprites::NativeSize(SpriteRef{item.sprite});
                w = std::max(1, static_cast<int>(std::lround(n.x)));
                h = std::max(1, static_cast<int>(std::lround(n.y)));
            }
            Texture* t = sprite(item.sprite, w, h);
            tex = t->tex;
            placeholder = tex == nullptr;
            if (tex && item.repeat && drawRepeatedRect(item, *t)) return;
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
        SDL_RenderCopyF(renderer, t->tex, nullptr, &dst);
    }
};

SdlBackend::SdlBackend() : s_(std::make_unique<State>()) {}

SdlBackend::~SdlBackend() {
    Attach(nullptr);
    for (auto& [k, f] : s_->fonts)
        if (f) TTF_CloseFont(f);
    if (s_->ttf) TTF_Quit();
}

void SdlBackend::Attach(SDL_Renderer* renderer) {
    s_->freeTextures();
    s_->brokenSprites.clear();
    s_->renderer = renderer;
    if (renderer) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
}

SDL_Renderer* SdlBackend::sdlRenderer() const { return s_->renderer; }

int SdlBackend::rasterisations() const { return s_->rasterisations; }
std::size_t SdlBackend::cachedSprites() const {
    std::size_t n = 0;
    for (auto& [k, t] : s_->sprites) n += t.tex != nullptr;
    return n;
}

void SdlBackend::DrawInto(const DrawList& list, Color background) {
    State& s = *s_;
    if (!s.renderer) return;
    ++s.frame;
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
    s.evictSprites();
    s.evictTexts();
}

void SdlBackend::Draw(const DrawList& list, Color background) { DrawInto(list, background); }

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
    for (const auto& [ref, size] : sprites) {
        if (ref.empty()) continue;
        Vector2 native = Sprites::NativeSize(ref);
        Vector2 onScreen = size.x > 0 && size.y > 0 ? size : native;
        int w = 0, h = 0;
        Sprites::RasterSize(native, onScreen, w, h);
        s_->sprite(ref.path, w, h);
    }
}

}  // namespace engine
