#pragma once
// What the two draw-item tools (tinyvet_render_items, tinyvet_play_items)
// share: timing each item of a frame's draw list drawn alone, and one line
// describing an item.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "engine/render/DrawList.h"
#include "engine/render/GraphicsBackend.h"

namespace benchtools {

// This thread's CPU time in ms: steadier than the wall clock on a busy machine.
inline double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

struct ItemCost {
    double ms;
    const engine::DrawItem* item;
};

// The mean time of drawing `list` `runs` times, by the clock `nowMs`.
inline double DrawTime(engine::GraphicsBackend& backend, const engine::DrawList& list, engine::Color bg, int runs,
                       const std::function<double()>& nowMs) {
    const double t0 = nowMs();
    for (int i = 0; i < runs; ++i) backend.Draw(list, bg);
    return (nowMs() - t0) / runs;
}

// Each item of `list` drawn alone, less the cost of clearing, dearest first.
// The items point into `list`.
inline std::vector<ItemCost> CostOfEachItem(engine::GraphicsBackend& backend, const engine::DrawList& list,
                                            engine::Color bg, int runs, const std::function<double()>& nowMs) {
    const double clear = DrawTime(backend, engine::DrawList{}, bg, runs, nowMs);
    std::vector<ItemCost> costs;
    for (const engine::DrawItem& item : list.items) {
        engine::DrawList one;
        one.items.push_back(item);
        costs.push_back({DrawTime(backend, one, bg, runs, nowMs) - clear, &item});
    }
    std::sort(costs.begin(), costs.end(), [](const ItemCost& a, const ItemCost& b) { return a.ms > b.ms; });
    return costs;
}

// "tris ground.svg raster 841x303 on screen 853x259, 4 vertices, tinted" or "text \"Let's go\" ...".
inline std::string DescribeItem(const engine::DrawItem& it) {
    float minx = 1e9f, maxx = -1e9f, miny = 1e9f, maxy = -1e9f;
    bool tinted = false;
    for (auto& v : it.vertices) {
        minx = std::min(minx, v.position.x), maxx = std::max(maxx, v.position.x);
        miny = std::min(miny, v.position.y), maxy = std::max(maxy, v.position.y);
        tinted |= !(v.color.r == 1 && v.color.g == 1 && v.color.b == 1 && v.color.a == 1);
    }
    const bool text = it.kind == engine::DrawItem::Kind::Text;
    const std::string what = text ? "\"" + it.text.substr(0, 20) + "\""
                                  : (it.sprite.empty() ? std::string("(flat colour)") : it.sprite);
    char buf[512];
    std::snprintf(buf, sizeof buf, "%s %s raster %dx%d on screen %.0fx%.0f, %zu vertices%s%s", text ? "text" : "tris",
                  what.c_str(), it.rasterWidth, it.rasterHeight, maxx - minx, maxy - miny, it.vertices.size(),
                  tinted ? ", tinted" : "", it.repeat ? ", repeat" : "");
    return buf;
}

}  // namespace benchtools
