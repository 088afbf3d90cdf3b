// Contact-sheet geometry and thumbnail scaling, kept free of SDL so that the
// arithmetic can be checked on plain pixel buffers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace screens {

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Fixed thumbnail box; every frame is fitted into it with its aspect kept.
struct Layout {
    int thumbW = 320, thumbH = 180;
    int maxColumns = 6;
    int pad = 14;
    int labelH = 24;
    int headerH = 64;

    int Columns(int count) const { return std::clamp(count, 1, maxColumns); }
    int Rows(int count) const { return count <= 0 ? 1 : (count + maxColumns - 1) / maxColumns; }
    int CellH() const { return thumbH + labelH; }
    int Width(int count) const { return pad + Columns(count) * (thumbW + pad); }
    int Height(int count) const { return headerH + Rows(count) * (CellH() + pad) + pad; }

    // The box a thumbnail may fill, for the i-th frame of the sheet.
    Rect Cell(int i) const {
        int col = i % maxColumns, row = i / maxColumns;
        return {pad + col * (thumbW + pad), headerH + pad + row * (CellH() + pad), thumbW, thumbH};
    }
};

// The largest size with the source's aspect that fits the box (at least 1x1).
inline Rect Fit(int srcW, int srcH, const Rect& box) {
    if (srcW <= 0 || srcH <= 0) return {box.x, box.y, 0, 0};
    int w = box.w, h = static_cast<int>(static_cast<int64_t>(srcH) * box.w / srcW);
    if (h > box.h) {
        h = box.h;
        w = static_cast<int>(static_cast<int64_t>(srcW) * box.h / srcH);
    }
    w = std::max(w, 1);
    h = std::max(h, 1);
    return {box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
}

// Area-average downscale of 0xAARRGGBB pixels: every source pixel lands in exactly
// one destination pixel, so thin lines and text stay visible instead of being skipped
// as a nearest-neighbour blit would do at a quarter of the size.
inline std::vector<uint32_t> Downscale(const uint32_t* src, int srcW, int srcH, int srcPitchPx, int dstW, int dstH) {
    std::vector<uint32_t> out(static_cast<size_t>(std::max(dstW, 0)) * std::max(dstH, 0), 0xFF000000u);
    if (srcW <= 0 || srcH <= 0 || dstW <= 0 || dstH <= 0) return out;
    for (int y = 0; y < dstH; ++y) {
        int y0 = static_cast<int>(static_cast<int64_t>(y) * srcH / dstH);
        int y1 = std::max(y0 + 1, static_cast<int>(static_cast<int64_t>(y + 1) * srcH / dstH));
        for (int x = 0; x < dstW; ++x) {
            int x0 = static_cast<int>(static_cast<int64_t>(x) * srcW / dstW);
            int x1 = std::max(x0 + 1, static_cast<int>(static_cast<int64_t>(x + 1) * srcW / dstW));
            uint64_t a = 0, r = 0, g = 0, b = 0, n = 0;
            for (int sy = y0; sy < y1 && sy < srcH; ++sy) {
                const uint32_t* row = src + static_cast<size_t>(sy) * srcPitchPx;
                for (int sx = x0; sx < x1 && sx < srcW; ++sx) {
                    uint32_t p = row[sx];
                    a += p >> 24;
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                    ++n;
                }
            }
            auto avg = [n](uint64_t v) { return static_cast<uint32_t>((v + n / 2) / n); };
            out[static_cast<size_t>(y) * dstW + x] = avg(a) << 24 | avg(r) << 16 | avg(g) << 8 | avg(b);
        }
    }
    return out;
}

}  // namespace screens
