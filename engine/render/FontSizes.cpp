/*
 * Keeps one font open per style, opened on first use and resized only when the requested pixel
 * size differs from the last.
 */
#include "engine/render/FontSizes.h"

#include <SDL_ttf.h>

#include "engine/render/SdlBackend.h"

namespace engine {

FontSizes::~FontSizes() { Close(); }

TTF_Font* FontSizes::Get(bool bold, int px) {
    if (px < 1) return nullptr;
    Slot& s = slots_[bold ? 1 : 0];
    if (!s.font) {
        if (s.tried) return nullptr;
        s.tried = true;
        s.font = TTF_OpenFont(bold ? SdlBackend::kBoldFontPath : SdlBackend::kFontPath, px);
        if (!s.font) return nullptr;
        s.px = px;
        return s.font;
    }
    // Callers share this font: asking for the style at another size also changes what an earlier
    // returned pointer draws.
    if (s.px != px) {
        if (TTF_SetFontSize(s.font, px) != 0) {
            s.px = 0;  // whatever size it is at now, set it again next time
            return nullptr;
        }
        s.px = px;
    }
    return s.font;
}

void FontSizes::Close() {
    for (Slot& s : slots_) {
        if (s.font) TTF_CloseFont(s.font);
        s = Slot{};
    }
}

}  // namespace engine
