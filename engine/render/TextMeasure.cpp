#include "engine/render/TextMeasure.h"

#include <SDL_ttf.h>

#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "engine/render/FontSizes.h"

namespace engine {
namespace {

struct Key {
    std::string text;
    int px;
    bool bold;
    int wrap;
    bool operator<(const Key& o) const { return std::tie(text, px, bold, wrap) < std::tie(o.text, o.px, o.bold, o.wrap); }
};

struct State {
    std::mutex lock;
    bool tried = false, ttf = false;
    FontSizes fonts;
    std::map<Key, std::optional<Vector2>> sizes;

    // SDL_ttf counts its users, so our share of it goes with our fonts.
    ~State() {
        fonts.Close();
        if (ttf) TTF_Quit();
    }

    TTF_Font* font(bool bold, int px) {
        if (!tried) {
            tried = true;
            ttf = TTF_Init() == 0;
        }
        if (!ttf) return nullptr;
        return fonts.Get(bold, px);
    }
};

State& state() {
    static State s;
    return s;
}

}  // namespace

std::optional<Vector2> TextMeasure::Size(const std::string& text, int px, bool bold, int wrapWidth) {
    if (text.empty() || px < 1) return Vector2{0, 0};
    State& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    Key key{text, px, bold, wrapWidth};
    if (auto it = s.sizes.find(key); it != s.sizes.end()) return it->second;
    if (s.sizes.size() > 4096) s.sizes.clear();  // counters and typing make new texts all the time
    std::optional<Vector2> out;
    if (TTF_Font* f = s.font(bold, px)) {
        // Drawn the way the backend draws it, so the wrapping is the same.
        TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_LEFT);
        SDL_Surface* surf =
            TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrapWidth));
        if (surf) {
            out = Vector2{static_cast<float>(surf->w), static_cast<float>(surf->h)};
            SDL_FreeSurface(surf);
        }
    }
    s.sizes[key] = out;
    return out;
}

int TextMeasure::FitPixels(const std::string& text, int px, int minPx, bool bold, bool wrap, Vector2 box) {
    if (text.empty() || px <= 1) return px;
    minPx = std::max(1, std::min(minPx, px));
    const int wrapWidth = wrap ? std::max(1, static_cast<int>(box.x)) : 0;
    // Wrapping breaks between words; a word too long for the line would be cut
    // inside, so each word has to fit the width on its own too.
    std::vector<std::string> words;
    if (wrap) {
        std::string w;
        for (char ch : text) {
            if (ch == ' ' || ch == '\n') {
                if (!w.empty()) words.push_back(w);
                w.clear();
            } else {
                w += ch;
            }
        }
        if (!w.empty()) words.push_back(w);
    }
    for (int p = px; p >= minPx;) {
        auto size = Size(text, p, bold, wrapWidth);
        if (!size) return px;
        bool fits = size->x <= box.x + 0.5f && size->y <= box.y + 0.5f;
        for (std::size_t i = 0; fits && i < words.size(); ++i) {
            auto word = Size(words[i], p, bold, 0);
            fits = word && word->x <= box.x + 0.5f;
        }
        if (fits) return p;
        if (p == minPx) break;
        // About 6% a step: a few steps from any size to its half.
        p = std::max(minPx, std::min(p - 1, static_cast<int>(static_cast<float>(p) * 0.94f)));
    }
    return minPx;
}

void TextMeasure::Reset() {
    State& s = state();
    std::lock_guard<std::mutex> hold(s.lock);
    s.fonts.Close();
    s.sizes.clear();
}

}  // namespace engine
