// One font per style, resized at each use, draws exactly what a font opened
// at that size draws: the same surface size and the same pixels, whatever
// size it was at before (bigger, smaller, the other wrap width) and for
// both styles. Labels and their measured boxes depend on it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstring>
#include <string>

#include "engine/render/FontSizes.h"
#include "engine/render/SdlBackend.h"

namespace {
using namespace engine;

struct Ttf {
    Ttf() { ok = TTF_Init() == 0; }
    ~Ttf() {
        if (ok) TTF_Quit();
    }
    bool ok = false;
};

bool samePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h || a->format->format != b->format->format) return false;
    for (int y = 0; y < a->h; ++y)
        if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                        static_cast<const Uint8*>(b->pixels) + y * b->pitch, static_cast<std::size_t>(a->w) * 4) != 0)
            return false;
    return true;
}

SDL_Surface* draw(TTF_Font* f, const char* text, int wrap) {
    TTF_SetFontWrappedAlign(f, TTF_WRAPPED_ALIGN_CENTER);
    return TTF_RenderUTF8_Blended_Wrapped(f, text, SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
}

TEST(RenderFontSizesTest, AResizedFontDrawsWhatAFontOpenedAtThatSizeDraws) {
    Ttf ttf;
    ASSERT_TRUE(ttf.ok) << TTF_GetError();
    struct Case {
        bool bold;
        int px;
        int wrap;
        const char* text;
    };
    // In this order, so each size follows another one (up, down, far, near).
    const Case cases[] = {
        {false, 48, 0, "Play"},
        {false, 20, 0, "Play"},
        {false, 96, 0, "Well done, Lion!"},
        {false, 33, 300, "The clinic is ready: come and see the new room"},
        {false, 31, 300, "The clinic is ready: come and see the new room"},
        {true, 64, 0, "AVAWAY 1234"},
        {true, 12, 0, "AVAWAY 1234"},
        {true, 40, 180, "Which tool does the dog need?"},
        {false, 48, 0, "Play"},
    };
    FontSizes fonts;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.px) + (c.bold ? " bold" : ""));
        TTF_Font* fresh = TTF_OpenFont(c.bold ? SdlBackend::kBoldFontPath : SdlBackend::kFontPath, c.px);
        ASSERT_NE(fresh, nullptr) << TTF_GetError();
        TTF_Font* resized = fonts.Get(c.bold, c.px);
        ASSERT_NE(resized, nullptr);
        EXPECT_EQ(TTF_FontHeight(resized), TTF_FontHeight(fresh));
        EXPECT_EQ(TTF_FontAscent(resized), TTF_FontAscent(fresh));
        SDL_Surface* a = draw(fresh, c.text, c.wrap);
        SDL_Surface* b = draw(resized, c.text, c.wrap);
        EXPECT_TRUE(samePixels(a, b));
        SDL_FreeSurface(a);
        SDL_FreeSurface(b);
        TTF_CloseFont(fresh);
    }
    fonts.Close();
}

}  // namespace
