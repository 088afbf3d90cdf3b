#pragma once
// One open font per style (regular, bold), set to the pixel size asked for at
// each use. A font opened once per size keeps its own FreeType face and its
// own HarfBuzz copy of the face's tables, a few hundred KB each, and labels
// that shrink to fit their box try a dozen sizes: one font per style costs a
// tenth of that. Resizing draws the same pixels as a font opened at the size.
//
// Not thread-safe: each user keeps its own and uses it from one thread (or
// under its own lock). TTF_Init must have succeeded before Get.
struct _TTF_Font;

namespace engine {

class FontSizes {
public:
    FontSizes() = default;
    ~FontSizes();
    FontSizes(const FontSizes&) = delete;
    FontSizes& operator=(const FontSizes&) = delete;

    // The style's font at px pixels; nullptr when its file cannot be opened
    // (tried once per style) or the size cannot be set.
    _TTF_Font* Get(bool bold, int px);
    // True when the style's file was tried and could not be opened.
    bool Missing(bool bold) const { return slots_[bold].tried && !slots_[bold].font; }
    // Closes both fonts; the next Get opens them again.
    void Close();

private:
    struct Slot {
        _TTF_Font* font = nullptr;
        int px = 0;
        bool tried = false;
    };
    Slot slots_[2];
};

}  // namespace engine
