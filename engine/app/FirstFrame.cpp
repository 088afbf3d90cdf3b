/*
 * Compiles a scene into a plan and scans its nodes for cameras in plan order, stopping at an
 * active, enabled main camera and otherwise falling back to the first camera met.
 */
#include "engine/app/FirstFrame.h"

#include "engine/core/TypeInfo.h"
#include "engine/data/SceneCompiler.h"
#include "engine/data/ScenePlan.h"
#include "engine/render/Camera.h"

namespace engine {

Color SceneBackground(const ContentRoot& content, const std::string& file) {
    const Color fresh = Camera{}.backgroundColor;
    const TypeInfo* camera = TypeInfo::Find("Camera");
    ScenePlan plan;
    std::string error;
    SceneCompiler compiler(content);
    if (!camera || !compiler.CompileScene(file, plan, error)) return fresh;
    const Color* first = nullptr;
    for (const ScenePlan::Node& node : plan.nodes) {
        if (node.isTemplate) continue;
        for (const ScenePlan::Component& c : node.components) {
            if (!c.type || !c.type->IsA(*camera)) continue;
            // A camera whose plan lists no backgroundColor field counts as having the default.
            const Color* colour = &fresh;
            for (const ScenePlan::Field& f : c.fields)
                if (f.info && f.info->name == "backgroundColor") colour = &f.value.c;
            if (node.tag == "MainCamera" && node.active && c.enabled) return *colour;
            // This fallback may be inactive or disabled. The pointer stays good because plan lives
            // until the colour is copied out.
            if (!first) first = colour;
        }
    }
    return first ? *first : fresh;
}

}  // namespace engine
