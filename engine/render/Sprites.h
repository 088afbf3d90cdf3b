#pragma once
// Where sprites live and how big they are. A SpriteRef names an SVG under
// the content's art/ folder; its native size is the SVG's own width and
// height (or its viewBox), in pixels, at 100 pixels per world unit.
//
// A sprite that is missing or unreadable is reported once per path (by
// whoever notices first: this registry or the backend that rasterises it) and
// then treated as a placeholder of kPlaceholderSize.
#include <string>
#include <string_view>

#include "engine/core/Assets.h"
#include "engine/core/Math.h"

namespace engine {

class Sprites {
public:
    static constexpr float kPixelsPerUnit = 100.0f;
    static constexpr Vector2 kPlaceholderSize{100.0f, 100.0f};

    // The content folder (the one holding art/). Forgets cached sizes.
    static void SetContentRoot(const std::string& root);
    static const std::string& contentRoot();
    // The file a sprite names: <content root>/art/<path>.
    static std::string FullPath(const SpriteRef& sprite);

    // True when the sprite's file is there (nothing is logged).
    static bool Exists(const SpriteRef& sprite);
    // Native size in pixels; kPlaceholderSize (and one logged error) for a
    // missing or unreadable sprite, {0, 0} for an empty ref.
    static Vector2 NativeSize(const SpriteRef& sprite);
    // Native size in world units.
    static Vector2 WorldSize(const SpriteRef& sprite) { return NativeSize(sprite) / kPixelsPerUnit; }

    // The pixel size to rasterise a sprite of native pixel size at, to show
    // it onScreen pixels big: the native aspect, as big as it shows (the
    // larger scale decides), at most kMaxRaster. Which raster a sprite that
    // changes size reuses is the backend's choice.
    static constexpr int kMaxRaster = 4096;
    static void RasterSize(Vector2 native, Vector2 onScreen, int& width, int& height);

    // Reads the size from SVG text; false with a reason when it has none.
    static bool ParseSvgSize(std::string_view svg, Vector2& size, std::string& error);

    // Logs message as an error the first time it is said about path; true
    // when it was logged now.
    static bool ReportOnce(const std::string& path, const std::string& message);
    // True when a problem with path has been reported.
    static bool IsBroken(const std::string& path);
};

}  // namespace engine
