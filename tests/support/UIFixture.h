#pragma once
// An engine test with a 1280×720 screen, the UI sorting layer, and makers for
// canvases and the rects and images on them.
#include "engine/render/Screen.h"
#include "engine/render/SortingLayers.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "tests/support/EngineFixture.h"

namespace enginetest {

class UITest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::SortingLayers::Set({"Default", "UI_Layer"});
        SetScreen(1280, 720);
    }
    void TearDown() override {
        SetScreen(1280, 720);
        engine::SortingLayers::Set({});
        EngineTest::TearDown();
    }
    static void SetScreen(int w, int h) {
        engine::Screen::width = w;
        engine::Screen::height = h;
    }

    engine::GameObject& MakeCanvas(const char* name = "Canvas") {
        engine::GameObject& go = Make(name);
        go.AddComponent<engine::Canvas>();
        return go;
    }
    // A UI object with a RectTransform: centred point anchors unless told.
    engine::RectTransform& MakeRect(const char* name, engine::Transform& parent, engine::Vector2 size,
                                    engine::Vector2 pos = {}) {
        engine::GameObject& go = Make(name, &parent);
        auto& r = go.AddComponent<engine::RectTransform>();
        r.sizeDelta = size;
        r.SetAnchoredPosition(pos);
        return r;
    }
    engine::Image& MakeImage(const char* name, engine::Transform& parent, engine::Vector2 size,
                             engine::Vector2 pos = {}) {
        return MakeRect(name, parent, size, pos).gameObject().AddComponent<engine::Image>();
    }
};

}  // namespace enginetest
