#pragma once
// What a window can show before its first scene is open: the colour that
// scene's camera clears to, read from the scene file without building it.
#include <string>

#include "engine/core/Math.h"

namespace engine {

class ContentRoot;

// The background of the scene file (relative to the content root): its
// camera tagged MainCamera, else its first camera; a fresh camera's colour
// when the file names none or cannot be compiled.
Color SceneBackground(const ContentRoot& content, const std::string& file);

}  // namespace engine
