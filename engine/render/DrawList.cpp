#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::Clear() {
    // At most as many as the list held, so that a list filled with items of
    // its own (not from NewItem) and cleared again and again stays bounded.
    for (DrawItem& item : items) {
        if (spare_.size() >= items.size()) break;
        spare_.push_back(std::move(item));
    }
    items.clear();
}

DrawItem DrawList::NewItem() {
    DrawItem item;
    if (spare_.empty()) return item;
    DrawItem& old = spare_.back();
    // Moving a string or vector hands over its storage; clear() keeps it.
    item.sprite = std::move(old.sprite);
    item.sprite.clear();
    item.vertices = std::move(old.vertices);
    item.vertices.clear();
    item.indices = std::move(old.indices);
    item.indices.clear();
    item.text = std::move(old.text);
    item.text.clear();
    spare_.pop_back();
    return item;
}

void DrawList::Sort() {
    // Keys with their submission index sort as a stable sort of the items
    // would, without moving whole items about: each moves once, if at all.
    const std::size_t n = items.size();
    order_.clear();
    order_.reserve(n);
    bool inOrder = true;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && items[i].key < items[i - 1].key) inOrder = false;
        order_.push_back({items[i].key, static_cast<std::uint32_t>(i)});
    }
    if (inOrder) return;
    std::sort(order_.begin(), order_.end(), [](const Slot& a, const Slot& b) {
        if (a.key < b.key) return true;
        if (b.key < a.key) return false;
        return a.index < b.index;
    });
    sorted_.clear();
    sorted_.reserve(n);
    for (const Slot& s : order_) sorted_.push_back(std::move(items[s.index]));
    items.swap(sorted_);
    sorted_.clear();
}

}  // namespace engine
