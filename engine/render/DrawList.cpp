/*
 * Orders submitted items by DrawKey alone, so pass outranks every later field.
 */
#include "engine/render/DrawList.h"

#include <algorithm>

namespace engine {

void DrawList::Sort() {
    std::stable_sort(items.begin(), items.end(), [](const DrawItem& a, const DrawItem& b) { return a.key < b.key; });
}

}  // namespace engine
