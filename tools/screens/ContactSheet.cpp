// tinyvet_contact_sheet: composes one PNG of labelled thumbnails from a play
// script's screenshots, so a whole run can be looked at in an image viewer.
//
//   tinyvet_contact_sheet --out SHEET.png --title TEXT [--note TEXT] [--failed TEXT]
//                         [--columns N] [--thumb WxH] [IMAGE.png LABEL]...
//
// Frames are laid out in the order given. A frame that cannot be read is drawn
// as a red "missing" box rather than dropped, so the sheet never hides a gap.
#include "tools/screens/Sheet.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Turns the command line into a list of frames, sizes a sheet from their count, paints it all into
// one ARGB surface in memory and saves that as a PNG. parse() fills Args, screens::Layout gives
// the places, and for each frame main() paints the card, the thumbnail, the outline and the label
// in that order, later paint covering earlier. Exit code 2 means a bad command line; 1 means that
// set-up or writing failed, or that an image could not be drawn.
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// Raw 0xAARRGGBB values, given to SDL_FillRect without SDL_MapRGB. This works only while the
// sheet's format is ARGB8888.
constexpr Uint32 kBackground = 0xFFF4F1EA;
constexpr Uint32 kCard = 0xFFFFFFFF;
constexpr Uint32 kFrame = 0xFFCFC8BA;
constexpr Uint32 kMissing = 0xFFF3C6C6;
constexpr Uint32 kPassBar = 0xFF6DBE7C;
constexpr Uint32 kFailBar = 0xFFD9534F;

struct Frame {
    std::string path, label;
};

struct Args {
    // Only out is required. A failed text that is not empty marks the run as failed and takes the
    // note's place in the header.
    std::string out, title, note, failed;
    int columns = 0;  // 0: the layout's own
    int thumbW = 0, thumbH = 0;  // 0: the layout's own
    std::vector<Frame> frames;
};

int usage(const char* why) {
    std::fprintf(stderr,
                 "tinyvet_contact_sheet: %s\n"
                 "usage: tinyvet_contact_sheet --out SHEET.png --title TEXT [--note TEXT] [--failed TEXT] "
                 "[--columns N] [--thumb WxH] [IMAGE.png LABEL]...\n",
                 why);
    return 2;
}

// On false, why holds the reason and a may be half filled. Switches may stand anywhere among the
// images, since the other words gather in rest and are paired only after the loop.
bool parse(int argc, char** argv, Args& a, std::string& why) {
    std::vector<std::string> rest;
    for (int i = 1; i < argc; ++i) {
        std::string s = argv[i];
        // Moves the loop's own i on to the value, so that it is not read again as an argument. The
        // next word is taken whatever it looks like, even another switch.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) {
                why = s + " needs a value";
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (s == "--out") {
            if (!value(a.out)) return false;
        } else if (s == "--title") {
            if (!value(a.title)) return false;
        } else if (s == "--note") {
            if (!value(a.note)) return false;
        } else if (s == "--failed") {
            if (!value(a.failed)) return false;
        } else if (s == "--thumb") {
            std::string t;
            if (!value(t)) return false;
            // Both sizes are set together or the run stops, so main() need test only thumbW.
            if (std::sscanf(t.c_str(), "%dx%d", &a.thumbW, &a.thumbH) != 2 || a.thumbW < 16 || a.thumbH < 16 ||
                a.thumbW > 4096 || a.thumbH > 4096) {
                why = "--thumb needs WxH from 16 to 4096, got '" + t + "'";
                return false;
            }
        } else if (s == "--columns") {
            std::string n;
            if (!value(n)) return false;
            a.columns = std::atoi(n.c_str());
            // atoi gives 0 for a word that is no number, so the lower bound refuses that too, and
            // 0 stays free to mean "not given".
            if (a.columns < 1 || a.columns > 40) {
                why = "--columns needs a number from 1 to 40, got '" + n + "'";
                return false;
            }
        } else {
            rest.push_back(s);
        }
    }
    if (a.out.empty()) {
        why = "--out is required";
        return false;
    }
    if (rest.size() % 2 != 0) {
        why = "images come in pairs: IMAGE.png LABEL";
        return false;
    }
    for (size_t i = 0; i < rest.size(); i += 2) a.frames.push_back({rest[i], rest[i + 1]});
    return true;
}

void fill(SDL_Surface* s, const screens::Rect& r, Uint32 argb) {
    SDL_Rect sr{r.x, r.y, r.w, r.h};
    SDL_FillRect(s, &sr, argb);
}

// Draws one pixel outside r, so no image pixel is covered. The top and bottom strips are two
// pixels wider than r to take in the corners.
void outline(SDL_Surface* s, const screens::Rect& r, Uint32 argb) {
    fill(s, {r.x - 1, r.y - 1, r.w + 2, 1}, argb);
    fill(s, {r.x - 1, r.y + r.h, r.w + 2, 1}, argb);
    fill(s, {r.x - 1, r.y, 1, r.h}, argb);
    fill(s, {r.x + r.w, r.y, 1, r.h}, argb);
}

// Draws text left-aligned at (x, y), cut with an ellipsis to maxW pixels.
void text(SDL_Surface* dst, TTF_Font* font, std::string s, int x, int y, int maxW, SDL_Color colour) {
    // A font that did not open arrives as null and its text is left out; main() relies on this to
    // go on without labels.
    if (!font || s.empty()) return;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, s.c_str(), &w, &h) == 0 && w > maxW) {
        while (!s.empty()) {
            // Drop one UTF-8 character from the end.
            do s.pop_back();
            while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80);
            if (!s.empty()) s.pop_back();
            std::string t = s + "…";
            if (TTF_SizeUTF8(font, t.c_str(), &w, &h) == 0 && w <= maxW) {
                s = t;
                break;
            }
        }
    }
    SDL_Surface* t = TTF_RenderUTF8_Blended(font, s.c_str(), colour);
    if (!t) return;
    // The blit takes only the position from this rectangle, so the zero size cuts nothing off.
    SDL_Rect at{x, y, 0, 0};
    SDL_BlitSurface(t, nullptr, dst, &at);
    SDL_FreeSurface(t);
}

// Loads an image as 32-bit ARGB, or nullptr.
SDL_Surface* loadArgb(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return nullptr;
    // Downscale() reads 0xAARRGGBB words, so whatever layout the file had is converted first. The
    // caller frees the result.
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    return argb;
}

bool drawThumb(SDL_Surface* sheet, const std::string& path, const screens::Rect& box) {
    SDL_Surface* img = loadArgb(path);
    if (!img) return false;
    screens::Rect at = screens::Fit(img->w, img->h, box);
    SDL_LockSurface(img);
    // SDL gives the pitch in bytes and Downscale() wants pixels, four bytes each.
    std::vector<uint32_t> px = screens::Downscale(static_cast<const uint32_t*>(img->pixels), img->w, img->h,
                                                  img->pitch / 4, at.w, at.h);
    SDL_UnlockSurface(img);
    SDL_FreeSurface(img);
    // The surface borrows px's memory instead of copying it, so px must live until the thumbnail
    // is freed.
    SDL_Surface* thumb = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), at.w, at.h, 32, at.w * 4,
                                                            SDL_PIXELFORMAT_ARGB8888);
    if (!thumb) return false;
    // Copies pixels as they are; blending would let the box colour show through transparent ones.
    SDL_SetSurfaceBlendMode(thumb, SDL_BLENDMODE_NONE);
    SDL_Rect dst{at.x, at.y, at.w, at.h};
    SDL_BlitSurface(thumb, nullptr, sheet, &dst);
    SDL_FreeSurface(thumb);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    Args a;
    std::string why;
    if (!parse(argc, argv, a, why)) return usage(why.c_str());

    // No subsystem is needed: the work is on surfaces in memory, without a window.
    if (SDL_Init(0) != 0) {
        std::fprintf(stderr, "tinyvet_contact_sheet: SDL: %s\n", SDL_GetError());
        return 1;
    }
    IMG_Init(IMG_INIT_PNG);
    TTF_Font* font = nullptr;
    TTF_Font* bold = nullptr;
    if (TTF_Init() == 0) {
        font = TTF_OpenFont(kFont, 15);
        bold = TTF_OpenFont(kBoldFont, 26);
    }
    // Labels help; a sheet without them is still worth having.
    if (!font || !bold) std::fprintf(stderr, "tinyvet_contact_sheet: fonts missing (fonts-dejavu-core); no labels\n");

    screens::Layout L;
    // The overrides must come before Width(), Height() and Cell(), which all compute from these
    // fields.
    if (a.columns > 0) L.maxColumns = a.columns;
    if (a.thumbW > 0) L.thumbW = a.thumbW, L.thumbH = a.thumbH;
    int n = static_cast<int>(a.frames.size());
    // With the default layout 7 frames take 6 columns and 2 rows: 14 + 6 * 334 = 2018 wide and 64
    // + 2 * 218 + 14 = 514 high.
    SDL_Surface* sheet = SDL_CreateRGBSurfaceWithFormat(0, L.Width(n), L.Height(n), 32, SDL_PIXELFORMAT_ARGB8888);
    if (!sheet) {
        std::fprintf(stderr, "tinyvet_contact_sheet: %s\n", SDL_GetError());
        return 1;
    }
    SDL_FillRect(sheet, nullptr, kBackground);

    // Header: a coloured bar says at a glance whether the script passed.
    bool failed = !a.failed.empty();
    fill(sheet, {0, 0, sheet->w, 6}, failed ? kFailBar : kPassBar);
    const SDL_Color ink{0x33, 0x2E, 0x28, 0xFF}, soft{0x7A, 0x72, 0x66, 0xFF}, red{0xB0, 0x24, 0x20, 0xFF};
    text(sheet, bold, a.title, L.pad, 14, sheet->w / 2, ink);
    int titleW = 0, titleH = 0;
    if (bold) TTF_SizeUTF8(bold, a.title.c_str(), &titleW, &titleH);
    // The title was cut to half the sheet, so its measured width is capped likewise, or a long one
    // would push the note too far right.
    titleW = std::min(titleW, sheet->w / 2);
    std::string note = failed ? "FAILED: " + a.failed : a.note;
    text(sheet, font, note, L.pad + titleW + 18, 24, sheet->w - titleW - 3 * L.pad - 18, failed ? red : soft);
    if (n == 0) text(sheet, font, "(this script takes no screenshots)", L.pad, L.headerH + L.pad + 8, sheet->w, soft);

    int missing = 0;
    for (int i = 0; i < n; ++i) {
        screens::Rect box = L.Cell(i);
        // The card reaches 6 pixels past the box on each side. At the default sizes it is 332 wide
        // in a step of 334, leaving 2 pixels of background between neighbours.
        fill(sheet, {box.x - 6, box.y - 6, box.w + 12, L.CellH() + 8}, kCard);
        fill(sheet, box, 0xFFE4DED2u);  // what a frame of another shape leaves uncovered; not black, which a frame could be
        if (!drawThumb(sheet, a.frames[i].path, box)) {
            ++missing;
            fill(sheet, box, kMissing);
            text(sheet, font, "missing: " + a.frames[i].path, box.x + 8, box.y + box.h / 2 - 8, box.w - 16, red);
        }
        outline(sheet, box, kFrame);
        text(sheet, font, a.frames[i].label, box.x, box.y + box.h + 4, box.w, ink);
    }

    int rc = 0;
    if (IMG_SavePNG(sheet, a.out.c_str()) != 0) {
        std::fprintf(stderr, "tinyvet_contact_sheet: cannot write %s: %s\n", a.out.c_str(), IMG_GetError());
        rc = 1;
    } else if (missing) {
        // The sheet is already saved here, with its missing boxes; the exit code still tells the
        // caller that it is incomplete.
        std::fprintf(stderr, "tinyvet_contact_sheet: %s: %d of %d images could not be read\n", a.out.c_str(),
                     missing, n);
        rc = 1;
    }
    SDL_FreeSurface(sheet);
    // Fonts must be closed before TTF_Quit() shuts the library down.
    if (font) TTF_CloseFont(font);
    if (bold) TTF_CloseFont(bold);
    TTF_Quit();
    IMG_Quit();
    SDL_Quit();
    return rc;
}
