#pragma once
// Opens scene files into the runtime, and checks content without opening it.
//
// ---- scene files: content/scenes/<name>.json ----------------------------------
//
//   {
//     "name": "SelectionScene",
//     "objects": [                                   // top objects, in hierarchy order
//       { "name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
//         "components": [ {"type": "Camera", "orthographicSize": 5} ] },
//       { "name": "Canvas", "components": [ {"type": "Canvas"} ], "children": [
//           { "name": "Next", "active": false,
//             "rect": {"anchorMin": [0.5, 0], "size": [200, 80], "position": [0, 60]},
//             "components": [ {"type": "Image", "sprite": "ui/next.svg"},
//                             {"type": "Button", "onClick": "BagPackManager.NextBtnPressed(3)"} ] } ] },
//       { "prefab": "SettingsPanel", "name": "Settings",
//         "overrides": { "Panel/Close": {"Image.color": "#ff8800", "name": "Shut"} } },
//       { "name": "Manager", "components": [ {"type": "BagPackManager",
//           "mainGrid": "Canvas/Grid", "coinText": "Canvas/Coins@Text", "carTemplates": ["prefab:Car"]} ] }
//     ]
//   }
//
// Comments (// and /* */) are allowed; a key given twice in one object is an error.
//
// Object keys (all optional):
//   name        string, default "GameObject" ("<prefab name>" for a prefab's root)
//   tag         string, default "Untagged"
//   active      bool, default true
//   position    local position, [x, y] or [x, y, z]
//   rotation    local euler z, degrees
//   scale       a number, [x, y] (z = 1) or [x, y, z]
//   rect        the RectTransform's fields by name, plus "size" for sizeDelta and
//               "position" for the anchored position (the Transform's local x, y);
//               adds a RectTransform when the object has none
//   components  [{"type": "Class", "enabled": false, "<field>": value, ...}]
//   children    [objects]
//   prefab      "Name": this object is an instance of content/prefabs/Name.json
//   overrides   with prefab: {"Path/In/Prefab": {"Component.field": value,
//               "Component.enabled": bool, "name" | "tag" | "active" | "position" |
//               "rotation" | "scale" | "rect": value}}; "." (or "") is the prefab's root
//
// Values written on an instance or in its overrides belong to the including
// file, so their paths are that file's ("Settings/Panel/Close" in a scene).
// On a prefab instance, the instance's own keys override the prefab root's:
// name, tag, active and the transform replace it; a component of a type the
// root already has sets fields on that component, any other is added; children
// are added after the prefab's own.
//
// ---- prefab files: content/prefabs/<name>.json --------------------------------
//
// One object, the prefab's root, with the keys above. A prefab may instance
// other prefabs, but never itself.
//
// ---- field values, by the field's kind ----------------------------------------
//
//   int, float, bool, string   JSON numbers (an int must be whole), true/false, strings
//   Vector2 / Vector3          [x, y] / [x, y] or [x, y, z]
//   Color                      "#rrggbb", "#rrggbbaa", or [r, g, b] / [r, g, b, a] in 0..1
//   enum                       the member's name: "Brush"
//   sprite                     a file path under art/: "lion/face.svg"; "" or null: none
//   sound                      a name of the sound bank: "Task Complete"; "" or null: none
//   reference                  an object path: "Canvas/Popup/Ok" (in a scene, from its top
//                              objects; in a prefab, from the prefab's root, "." being the root)
//                              "Canvas/Coins@Text": that component of the object
//                              "prefab:Car": the prefab held as a template (one per prefab per load)
//                              null: none
//                              A field of type Ref<SomeComponent> given a plain path takes the
//                              object's first SomeComponent. Paths may name objects further on.
//   list                       an array of values of the element's kind
//   handler binding            "Class.Handler", "Class.Handler(3)", or
//                              {"call": "Class.Handler", "arg": 3, "target": "Path"}; the argument
//                              must fit the handler (int, float, bool or string), the target (an
//                              object with a Class component) is optional; null: none
//
// ---- checking -------------------------------------------------------------------
//
// The whole file (with its prefabs) is checked before anything is created. The
// first mistake stops the load: nothing is created, the runtime is untouched,
// and error() holds one line naming the file, the object, the field and what
// is wrong:
//
//   content/scenes/Bag.json: object "Canvas/Next", Button.onClick: no handler "NextBtnPresed" on BagPackManager
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/data/ContentRoot.h"
#include "engine/data/ScenePlan.h"

namespace engine {

class GameObject;
class Runtime;

class SceneLoader {
public:
    explicit SceneLoader(ContentRoot content) : content_(std::move(content)) {}

    // Builds file (relative to the content root: "scenes/Bag.json") into the
    // active scene of rt, every field set before the first Awake. false, with
    // error() set and logged, when the file has a mistake; then nothing is created.
    bool Load(Runtime& rt, const std::string& file);
    // The top objects the last successful Load made.
    const std::vector<Ref<GameObject>>& roots() const { return roots_; }

    // The same checks as Load, creating nothing.
    bool Validate(const std::string& file);
    bool ValidatePrefab(const std::string& name);
    // Builds content/prefabs/<name>.json as a template (never live) for
    // Instantiate; none, with error() set and logged, when it has a mistake.
    Ref<GameObject> LoadTemplate(Runtime& rt, const std::string& name);

    const std::string& error() const { return error_; }
    const ContentRoot& content() const { return content_; }

    // Checks every scene and prefab file under the content root and every
    // chain of build.json; one line per bad file (empty: all good).
    static std::vector<std::string> ValidateAll(const ContentRoot& content);

    // Gives rt the build table of chain (from build.json) and a scene builder
    // that opens the chain's files. false, with error set, when the table is bad.
    static bool Install(Runtime& rt, const ContentRoot& content, std::string_view chain, std::string& error);

private:
    bool fail(std::string line);

    ContentRoot content_;
    std::string error_;
    std::vector<Ref<GameObject>> roots_;
};

}  // namespace engine
