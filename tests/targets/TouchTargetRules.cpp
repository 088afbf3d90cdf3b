// Checks a touch-target report (tinyvet --targets FILE) against the sizes a
// small child's finger needs, on a screen of a given pixel density:
//   - a child's target is at least 10 mm on its short side, a grown-up's 7 mm;
//   - no two targets shown together overlap;
//   - a target under 12 mm keeps 2 mm from every other one;
//   - a child's target keeps 8 mm from every grown-up one.
// Every block of the report is a set that can be pressed at one moment.
//
// usage: touch_target_rules PPI REPORT...    exit 0 when every rule holds
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kChildMin = 10, kGrownUpMin = 7, kRoomyAbove = 12, kNeighbourGap = 2, kGrownUpGap = 8;

struct Target {
    std::string scene, path, kind, what;
    double x = 0, y = 0, w = 0, h = 0;
    bool child() const { return kind == "child"; }
};

// The places the rules do not hold on purpose. A rule is "size", "overlap", "gap" or
// "grown-up gap"; a path ending in * names a subtree or a numbered family.
struct Exception {
    const char* scene;
    const char* path;
    const char* other;  // the second target of a pair rule (any rule: "")
    const char* rule;
    const char* reason;
};
const Exception kDeliberate[] = {
    {"Bottling", "/Puzzle/Piece*", "/Puzzle/Piece*", "overlap",
     "the nine tiles of the picture puzzle lie edge to edge as one picture, 2.05 units apart (12 mm on the "
     "phone); a turned tile's box reaches over its neighbours, and a press goes to the tile whose own shape "
     "is under the finger"},
    {"Bottling", "/Puzzle/Piece*", "/Puzzle/Piece*", "gap", "the same tiles, edge to edge"},
};

bool matches(const char* pattern, const std::string& s) {
    std::string p = pattern;
    if (p.empty()) return false;
    if (p.back() == '*') return s.compare(0, p.size() - 1, p, 0, p.size() - 1) == 0;
    return p == s;
}

bool listed(const Exception& e, const std::string& rule, const Target& a, const Target* b) {
    if ((*e.rule && rule != e.rule) || (*e.scene && a.scene != e.scene)) return false;
    if (!b) return matches(e.path, a.path);
    if (!*e.other) return matches(e.path, a.path) || matches(e.path, b->path);
    return (matches(e.path, a.path) && matches(e.other, b->path)) || (matches(e.path, b->path) && matches(e.other, a.path));
}

bool excepted(const std::string& rule, const Target& a, const Target* b) {
    for (const Exception& e : kDeliberate)
        if (listed(e, rule, a, b)) return true;
    return false;
}

double gapBetween(const Target& a, const Target& b) {
    double dx = std::max({0.0, a.x - (b.x + b.w), b.x - (a.x + a.w)});
    double dy = std::max({0.0, a.y - (b.y + b.h), b.y - (a.y + a.h)});
    return std::hypot(dx, dy);
}

bool overlap(const Target& a, const Target& b) {
    return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x) > 0 && std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y) > 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: touch_target_rules PPI REPORT...\n");
        return 2;
    }
    const double ppi = std::atof(argv[1]);
    if (ppi <= 0) {
        std::fprintf(stderr, "touch_target_rules: PPI is a positive number, got '%s'\n", argv[1]);
        return 2;
    }
    auto mm = [&](double px) { return px / ppi * 25.4; };
    // One line per fault (the worst figure seen), in the order first seen.
    std::vector<std::string> order;
    std::map<std::string, double> worst;
    auto fault = [&](const std::string& key, double value, bool lowerIsWorse = true) {
        auto [it, fresh] = worst.emplace(key, value);
        if (fresh) order.push_back(key);
        else it->second = lowerIsWorse ? std::min(it->second, value) : std::max(it->second, value);
    };
    std::size_t blocks = 0, measured = 0;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i]);
        if (!in) {
            std::fprintf(stderr, "touch_target_rules: cannot read %s\n", argv[i]);
            return 2;
        }
        std::vector<Target> block;
        auto check = [&] {
            for (std::size_t a = 0; a < block.size(); ++a) {
                const Target& t = block[a];
                double side = mm(std::min(t.w, t.h));
                double least = t.child() ? kChildMin : kGrownUpMin;
                if (side < least - 1e-6 && !excepted("size", t, nullptr))
                    fault(t.scene + " " + t.path + " (" + t.kind + " " + t.what + "): short side under " +
                              std::to_string(static_cast<int>(least)) + " mm, mm:",
                          side);
                for (std::size_t b = a + 1; b < block.size(); ++b) {
                    const Target& u = block[b];
                    std::string pair = t.scene + " " + t.path + " (" + t.kind + ") and " + u.path + " (" + u.kind + ")";
                    if (overlap(t, u)) {
                        if (!excepted("overlap", t, &u)) fault(pair + " overlap", 0);
                        continue;
                    }
                    double gap = mm(gapBetween(t, u));
                    if (t.child() != u.child() && gap < kGrownUpGap - 1e-6) {
                        if (!excepted("grown-up gap", t, &u)) fault(pair + ": child and grown-up under 8 mm apart, mm:", gap);
                    } else if ((mm(std::min(t.w, t.h)) < kRoomyAbove || mm(std::min(u.w, u.h)) < kRoomyAbove) &&
                               gap < kNeighbourGap - 1e-6) {
                        if (!excepted("gap", t, &u)) fault(pair + ": under 2 mm apart, mm:", gap);
                    }
                }
            }
            measured += block.size();
            block.clear();
        };
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("# frame", 0) == 0) {
                check();
                ++blocks;
                continue;
            }
            if (line.empty() || line[0] == '#') continue;
            std::istringstream fields(line);
            Target t;
            std::string x, y, w, h;
            std::getline(fields, t.scene, '\t');
            std::getline(fields, t.path, '\t');
            std::getline(fields, t.kind, '\t');
            std::getline(fields, t.what, '\t');
            std::getline(fields, x, '\t');
            std::getline(fields, y, '\t');
            std::getline(fields, w, '\t');
            std::getline(fields, h, '\t');
            if (h.empty()) {
                std::fprintf(stderr, "touch_target_rules: %s: not a target line: %s\n", argv[i], line.c_str());
                return 2;
            }
            t.x = std::atof(x.c_str());
            t.y = std::atof(y.c_str());
            t.w = std::atof(w.c_str());
            t.h = std::atof(h.c_str());
            block.push_back(t);
        }
        check();
    }
    std::printf("touch targets: %zu sets, %zu targets measured at %.0f ppi\n", blocks, measured, ppi);
    for (const std::string& key : order) {
        if (key.back() == ':') std::printf("  %s %.1f\n", key.c_str(), worst[key]);
        else std::printf("  %s\n", key.c_str());
    }
    if (blocks == 0) {
        std::fprintf(stderr, "touch_target_rules: no target sets in the report\n");
        return 1;
    }
    return order.empty() ? 0 : 1;
}
