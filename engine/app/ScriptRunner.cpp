/*
 * Plays a parsed script against the running game: it resolves targets to objects, turns those into
 * screen points, injects pointer and key input there and lets the host run frames in between. Run
 * calls runBlock, which hands each step to runStep; repeat bodies go back through runBlock.
 * Targets are looked up when a step runs, so they follow the scene as it changes. pointer_ carries
 * the pointer position from step to step, which move, bring and release build on. Failures, quit
 * and a closed window travel as exceptions, and Run turns them into a Result.
 */
#include "engine/app/ScriptRunner.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

#include "engine/app/LayoutCheck.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/HandlerBinding.h"
#include "engine/core/Runtime.h"
#include "engine/core/Statics.h"
#include "engine/device/Device.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

namespace engine {
namespace {

// A step that cannot go on. `unavailable`: its target is missing, hidden or
// untappable (what `try` forgives).
struct StepFailure {
    std::string what;
    bool unavailable = false;
};
// Thrown, not returned, so that it leaves any depth of repeat and try: the handlers there catch
// StepFailure alone.
struct QuitScript {};
struct WindowClosed {};

bool isDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// The live component of a class: an active one first, else any.
Component* liveComponent(const TypeInfo& type) {
    Component* inactive = nullptr;
    for (GameObject* o : Runtime::current().HierarchyOrder())
        for (auto& c : o->components())
            if (!c->isDestroying() && c->type().IsA(type)) {
                if (o->activeInHierarchy()) return c.get();
                if (!inactive) inactive = c.get();
            }
    return inactive;
}

GameObject* objectOf(Object* o) {
    if (!o) return nullptr;
    if (auto* g = dynamic_cast<GameObject*>(o)) return g;
    if (auto* c = dynamic_cast<Component*>(o)) return &c->gameObject();
    return nullptr;
}

// Gives the text that VALUE in Class[field=VALUE] must equal exactly. Floats use %g, so 2.0 reads
// 2 and has to be written that way; a reference reads as the name of its object, or null. Kinds
// without a case, such as lists, read as empty text.
std::string fieldText(Object& obj, const FieldInfo& f) {
    void* a = f.address(obj);
    switch (f.type->kind) {
        case FieldKind::Int: return std::to_string(*static_cast<int*>(a));
        case FieldKind::Float: {
            char buf[32];
            std::snprintf(buf, sizeof buf, "%g", *static_cast<float*>(a));
            return buf;
        }
        case FieldKind::Bool: return *static_cast<bool*>(a) ? "true" : "false";
        case FieldKind::String: return *static_cast<std::string*>(a);
        case FieldKind::Enum: return f.type->enumInfo->NameOf(*static_cast<int*>(a));
        case FieldKind::Sprite: return static_cast<SpriteRef*>(a)->path;
        case FieldKind::Sound: return static_cast<SoundRef*>(a)->name;
        case FieldKind::Ref: {
            GameObject* g = objectOf(static_cast<RefBase*>(a)->getObject());
            return g ? g->name : "null";
        }
        default: return "";
    }
}

struct Cursor {
    GameObject* object = nullptr;
    std::string why;
};

// "Class.field" or "Class.field[i]" on the live Class.
Cursor fieldTarget(std::string_view text, Object* on, int* countOut = nullptr) {
    std::size_t dot = text.find('.');
    if (dot == std::string_view::npos) return {nullptr, "'" + std::string(text) + "' is not Class.field"};
    std::string cls(text.substr(0, dot));
    std::string field(text.substr(dot + 1));
    int index = -1;
    if (auto br = field.find('['); br != std::string::npos) {
        if (field.back() != ']' || !isDigits(std::string_view(field).substr(br + 1, field.size() - br - 2)))
            return {nullptr, "bad index in '" + std::string(text) + "'"};
        index = std::stoi(field.substr(br + 1));
        field.resize(br);
    }
    const TypeInfo* type = TypeInfo::Find(cls);
    if (!type) return {nullptr, "no class " + cls};
    Object* holder = nullptr;
    // An '@Class.field' suffix passes the object reached so far, and the class must then be found
    // on it; the first part of a target passes null and takes the live component.
    if (on) {
        auto* g = objectOf(on);
        if (g)
            for (auto& c : g->components())
                if (!c->isDestroying() && c->type().IsA(*type)) holder = c.get();
        if (!holder) return {nullptr, "no " + cls + " on \"" + (g ? g->name : "?") + "\""};
    } else {
        holder = liveComponent(*type);
        if (!holder) return {nullptr, "no live " + cls};
    }
    const FieldInfo* f = holder->type().FindField(field);
    if (!f) return {nullptr, cls + " has no field " + field};
    void* a = f->address(*holder);
    if (f->type->kind == FieldKind::List) {
        int n = static_cast<int>(f->type->listSize(a));
        // Reported before the index checks, because ScriptTargets::Count names a list without an
        // index and so gets an error along with the size it wants.
        if (countOut) *countOut = n;
        if (index < 0) return {nullptr, cls + "." + field + " is a list: give an index"};
        if (index >= n) return {nullptr, cls + "." + field + "[" + std::to_string(index) + "] is past its " + std::to_string(n) + " entries"};
        if (f->type->element->kind != FieldKind::Ref) return {nullptr, cls + "." + field + " does not hold objects"};
        GameObject* g = objectOf(static_cast<RefBase*>(f->type->listAt(a, index))->getObject());
        if (!g) return {nullptr, cls + "." + field + "[" + std::to_string(index) + "] is none"};
        return {g, ""};
    }
    if (index >= 0) return {nullptr, cls + "." + field + " is not a list"};
    if (f->type->kind != FieldKind::Ref) return {nullptr, cls + "." + field + " does not hold an object"};
    GameObject* g = objectOf(static_cast<RefBase*>(a)->getObject());
    if (!g) return {nullptr, cls + "." + field + " is none"};
    return {g, ""};
}

// "button:Class.Handler" or "button:Class.Handler(ARG)": the first shown,
// tappable object whose bound call is that one.
Cursor buttonTarget(std::string_view binding) {
    std::string call(binding), arg;
    bool hasArg = false;
    if (auto p = call.find('('); p != std::string::npos) {
        if (call.back() != ')') return {nullptr, "bad button target '" + call + "'"};
        arg = call.substr(p + 1, call.size() - p - 2);
        call.resize(p);
        hasArg = true;
    }
    bool sawHidden = false;
    for (GameObject* o : Runtime::current().HierarchyOrder())
        for (auto& c : o->components()) {
            bool match = false;
            // Any one handler field of the class or its bases is enough, so
            // the order they are looked at in does not matter.
            for (const TypeInfo* t = &c->type(); t && !match; t = t->base)
                for (const FieldInfo& f : t->fields) {
                    if (f.type->kind != FieldKind::Handler) continue;
                    auto* b = static_cast<HandlerBinding*>(f.address(*c));
                    // "Class.handler", compared in place: this runs for every handler field in the scene.
                    const std::string& cls = b->className;
                    // The length test comes first: for Shop.Buy it asks for 4 + 1 + 3 = 8
                    // characters, and after it the reads at cls.size() and beyond stay inside
                    // call.
                    if (call.size() != cls.size() + 1 + b->handler.size() || call.compare(0, cls.size(), cls) != 0 ||
                        call[cls.size()] != '.' || call.compare(cls.size() + 1, std::string::npos, b->handler) != 0)
                        continue;
                    // Without an argument in the target, a binding matches whatever argument it
                    // carries.
                    if (hasArg && b->text() != call + "(" + arg + ")") continue;
                    match = true;
                    break;
                }
            if (!match) continue;
            if (ScriptTargets::Tappable(*o)) return {o, ""};
            // A match that cannot be tapped does not end the search, as another button may make
            // the same call; it is remembered just to choose the error text.
            sawHidden = true;
        }
    return {nullptr, sawHidden ? "no shown, tappable button calls " + std::string(binding)
                               : "no button calls " + std::string(binding)};
}

// "Class[field=VALUE]": the first active Class whose field reads VALUE.
Cursor matchTarget(std::string_view text) {
    std::size_t br = text.find('[');
    std::string cls(text.substr(0, br));
    std::string inner(text.substr(br + 1, text.size() - br - 2));
    std::size_t eq = inner.find('=');
    if (text.back() != ']' || eq == std::string::npos) return {nullptr, "bad target '" + std::string(text) + "'"};
    std::string field = inner.substr(0, eq), value = inner.substr(eq + 1);
    const TypeInfo* type = TypeInfo::Find(cls);
    if (!type) return {nullptr, "no class " + cls};
    for (GameObject* o : Runtime::current().HierarchyOrder()) {
        if (!o->activeInHierarchy()) continue;
        for (auto& c : o->components()) {
            if (c->isDestroying() || !c->type().IsA(*type)) continue;
            const FieldInfo* f = c->type().FindField(field);
            if (!f) return {nullptr, cls + " has no field " + field};
            if (fieldText(*c, *f) == value) return {o, ""};
        }
    }
    return {nullptr, "no active " + cls + " with " + field + "=" + value};
}

// "/Root/Child/...": by names from a root; digit segments are child indices.
Cursor pathTarget(std::string_view path, std::size_t& used) {
    // For /A/B/0 the root is A; the loop steps to child B, stops at the digits and sets used to 4,
    // where Resolve goes on with /0. Names must come before the first index, since Resolve reads
    // just indices and '@' suffixes.
    std::size_t i = 1;
    std::size_t end = path.find_first_of("/@", i);
    std::string root(path.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
    GameObject* cur = nullptr;
    for (GameObject* o : Runtime::current().HierarchyOrder())
        if (!o->transform().parent() && o->name == root) {
            cur = o;
            break;
        }
    if (!cur) return {nullptr, "no root object \"" + root + "\""};
    i = end;
    while (i != std::string_view::npos && i < path.size() && path[i] == '/') {
        std::size_t e = path.find_first_of("/@", i + 1);
        std::string seg(path.substr(i + 1, e == std::string_view::npos ? std::string_view::npos : e - i - 1));
        if (isDigits(seg)) break;  // an index suffix: the caller takes it
        Transform* t = cur->transform().Find(seg);
        if (!t) return {nullptr, "\"" + cur->name + "\" has no child \"" + seg + "\""};
        cur = &t->gameObject();
        i = e;
    }
    used = i == std::string_view::npos ? path.size() : i;
    return {cur, ""};
}

}  // namespace

bool ScriptTargets::Shown(const GameObject& o) { return !o.isDestroying() && o.activeInHierarchy(); }

// An enabled collider is enough, or an enabled button that is also interactable. Whether something
// else covers the object is not looked at.
bool ScriptTargets::Tappable(const GameObject& o) {
    if (!Shown(o)) return false;
    for (auto& c : o.components()) {
        if (auto* col = dynamic_cast<Collider2D*>(c.get()); col && col->enabled()) return true;
        if (auto* b = dynamic_cast<Button*>(c.get()); b && b->enabled() && b->interactable) return true;
    }
    return false;
}

// A RectTransform gives its own screen centre and skips the camera. Otherwise the collider's
// offset is turned from local to world space, so the touch aims at the collider and not at the
// object's origin: with offset (0,1), an unrotated, unscaled object at (2,3) is touched at (2,4).
Vector2 ScriptTargets::ScreenPoint(const GameObject& o) {
    if (auto rt = o.GetComponent<RectTransform>()) return rt->ScreenCenterBottomLeft();
    Vector3 world = o.transform().position();
    if (auto col = o.GetComponent<Collider2D>()) world = o.transform().TransformPoint(Vector3(col->offset));
    Vector3 s = Camera::WorldToScreen(world);
    return {s.x, s.y};
}

ScriptTargets::Found ScriptTargets::Resolve(const std::string& target) {
    std::string_view t(target);
    Cursor cur;
    std::size_t rest = 0;
    if (t.rfind("button:", 0) == 0) {
        // The search for a suffix starts at the ')' so that a '/' or '@' inside the argument is
        // not taken for one. Without an argument it starts at 7, the length of 'button:'.
        std::size_t close = t.find(')');
        std::size_t end = t.find_first_of("/@", close == std::string_view::npos ? 7 : close);
        cur = buttonTarget(t.substr(7, end == std::string_view::npos ? std::string_view::npos : end - 7));
        rest = end == std::string_view::npos ? t.size() : end;
    } else if (!t.empty() && t[0] == '/') {
        cur = pathTarget(t, rest);
    } else {
        std::size_t br = t.find('[');
        std::size_t dot = t.find('.');
        std::size_t end;
        // A '[' before any '.' means Class[field=VALUE]: Tool[size=1.5] goes here, Tool.parts[1]
        // to the field form. This form ends at the ']' so that its value may hold '/' or '@'.
        if (br != std::string_view::npos && (dot == std::string_view::npos || br < dot)) {
            end = t.find(']', br);
            end = end == std::string_view::npos ? t.size() : end + 1;
            cur = matchTarget(t.substr(0, end));
        } else {
            end = t.find_first_of("/@");
            if (end == std::string_view::npos) end = t.size();
            cur = fieldTarget(t.substr(0, end), nullptr);
        }
        rest = end;
    }
    // Suffixes: /N (child N) and @Class.field (a field of a component on it).
    while (cur.object && rest < t.size()) {
        if (t[rest] == '/') {
            std::size_t e = t.find_first_of("/@", rest + 1);
            std::string seg(t.substr(rest + 1, e == std::string_view::npos ? std::string_view::npos : e - rest - 1));
            if (!isDigits(seg)) return {nullptr, "'" + seg + "' is not a child index in " + target};
            int n = std::stoi(seg);
            if (n >= cur.object->transform().childCount())
                return {nullptr, "\"" + cur.object->name + "\" has no child " + seg};
            cur.object = &cur.object->transform().GetChild(n).gameObject();
            rest = e == std::string_view::npos ? t.size() : e;
        } else if (t[rest] == '@') {
            std::size_t e = t.find_first_of("/@", rest + 1);
            // A failed lookup leaves no object, which ends the loop, so the reason in cur.why
            // reaches the return below.
            cur = fieldTarget(t.substr(rest + 1, e == std::string_view::npos ? std::string_view::npos : e - rest - 1),
                              cur.object);
            rest = e == std::string_view::npos ? t.size() : e;
        } else {
            return {nullptr, "cannot read '" + target + "'"};
        }
    }
    return {cur.object, cur.why};
}

int ScriptTargets::Count(const std::string& target, std::string& why) {
    int n = -1;
    // fieldTarget may return an error and still fill n, so the size decides and not the object. An
    // empty list gives 0; -1 stays for anything that is not a list, with the reason in why.
    Cursor c = fieldTarget(target, nullptr, &n);
    if (n < 0) why = c.why.empty() ? target + " is not a list" : c.why;
    return n;
}

// ---- running --------------------------------------------------------------------

void ScriptRunner::frames(int n) {
    for (int i = 0; i < n; ++i) {
        if (host_.Closed()) throw WindowClosed{};
        host_.Frame();
    }
}

Vector2 ScriptRunner::worldPoint(const ScriptStep&, float x, float y) {
    Vector3 s = Camera::WorldToScreen({x, y, 0});
    return {s.x, s.y};
}

Vector2 ScriptRunner::targetPoint(const ScriptStep&, const std::string& target) {
    auto found = ScriptTargets::Resolve(target);
    // Missing and hidden targets are both marked unavailable, so 'try' passes over them. Tappable
    // is not asked for here, because a move or drag may end on something that takes no touch.
    if (!found.object) throw StepFailure{"target " + target + ": " + found.why, true};
    if (!ScriptTargets::Shown(*found.object)) throw StepFailure{"target " + target + " is hidden", true};
    return ScriptTargets::ScreenPoint(*found.object);
}

static void onScreen(Vector2 p, const std::string& what) {
    if (p.x < 0 || p.y < 0 || p.x >= Screen::width || p.y >= Screen::height)
        throw StepFailure{what + " is outside the screen", true};
}

// For the points where a touch begins. A point off the screen is forgiven by 'try'; a complaint
// from LayoutCheck is not, because that failure leaves unavailable false.
void ScriptRunner::touchable(Vector2 p, const std::string& what) const {
    onScreen(p, what);
    if (checkLayout_)
        if (auto why = LayoutCheck::Touch(p, what)) throw StepFailure{*why};
}

void ScriptRunner::moveTo(Vector2 to, float seconds) {
    // Sixty steps per second, one frame each: 0.5 seconds gives 30 steps, so 60 pixels are covered
    // 2 at a time. The minimum of 1 lets a move of 0 seconds jump in one frame and keeps the
    // divisor below from being 0. The end is fixed at the start, so a target that moves meanwhile
    // is not followed.
    int n = std::max(1, static_cast<int>(std::lround(seconds * 60.0f)));
    Vector2 from = pointer_;
    for (int i = 1; i <= n; ++i) {
        pointer_ = from + (to - from) * (static_cast<float>(i) / static_cast<float>(n));
        Input::InjectPointerMove(pointer_);
        frames(1);
    }
}

bool ScriptRunner::holds(const ScriptCondition& c, const ScriptStep& s) {
    using K = ScriptCondition::Kind;
    if (c.kind == K::Scene) return Runtime::current().activeSceneIndex() == c.number;
    // Equality, not at least: once more addresses have been opened, the condition no longer holds.
    if (c.kind == K::Opened) return static_cast<int>(Device::openedURLs().size()) == c.number;
    if (c.kind == K::Count) {
        std::string why;
        int n = ScriptTargets::Count(c.target, why);
        // Not marked unavailable, so a count that cannot be read ends an 'until' at once and is
        // not forgiven by 'try'.
        if (n < 0) throw StepFailure{"count " + c.target + ": " + why};
        return n == c.number;
    }
    // A target that resolves to nothing counts as neither shown nor tappable, so 'hidden' and
    // 'untappable' also hold once the object is gone.
    auto found = ScriptTargets::Resolve(c.target);
    bool shown = found.object && ScriptTargets::Shown(*found.object);
    bool tappable = found.object && ScriptTargets::Tappable(*found.object);
    (void)s;
    switch (c.kind) {
        case K::Shown: return shown;
        case K::Hidden: return !shown;
        case K::Tappable: return tappable;
        case K::Untappable: return !tappable;
        default: return false;
    }
}

void ScriptRunner::runStep(const ScriptStep& s) {
    using K = ScriptStep::Kind;
    switch (s.kind) {
        case K::Wait: frames(static_cast<int>(std::lround(s.seconds * 60.0f))); break;
        case K::Frames: frames(s.count); break;
        case K::Tap: {
            Vector2 p = targetPoint(s, s.target);
            // targetPoint has already thrown for a missing object and no frame has run since, so
            // this second lookup finds one.
            auto found = ScriptTargets::Resolve(s.target);
            if (!ScriptTargets::Tappable(*found.object)) throw StepFailure{"target " + s.target + " is not tappable", true};
            touchable(p, s.target);
            pointer_ = p;
            Input::InjectPointerDown(p);
            // Down and up fall into separate frames, so the game gets to see the press before the
            // release.
            frames(1);
            Input::InjectPointerUp(p);
            frames(1);
            break;
        }
        case K::Press: {
            Vector2 p = s.hasPoint ? worldPoint(s, s.x, s.y) : targetPoint(s, s.target);
            touchable(p, s.hasPoint ? "the point" : s.target);
            pointer_ = p;
            pressed_ = true;
            Input::InjectPointerDown(p);
            frames(1);
            break;
        }
        case K::Move: {
            Vector2 p = s.hasPoint ? worldPoint(s, s.x, s.y) : targetPoint(s, s.target);
            moveTo(p, s.seconds);
            break;
        }
        case K::Bring: {
            Vector2 part = targetPoint(s, s.target);
            Vector2 onto = targetPoint(s, s.target2);
            // Moves by the distance from part to target, not to the target itself, because the
            // pointer may hold the part off its centre. With the pointer at (110,60), the part at
            // (100,50) and the target at (300,80), it goes to (310,90).
            moveTo(pointer_ + (onto - part), s.seconds);
            break;
        }
        case K::Release:
            pressed_ = false;
            Input::InjectPointerUp(pointer_);
            frames(1);
            break;
        case K::Drag: {
            Vector2 from = targetPoint(s, s.target);
            touchable(from, s.target);
            // Looked up before the press, so a missing or hidden end fails the step without
            // leaving the pointer down. Unlike the start, it is not checked against the screen.
            Vector2 to = targetPoint(s, s.target2);
            pointer_ = from;
            Input::InjectPointerDown(from);
            frames(1);
            moveTo(to, s.seconds);
            Input::InjectPointerUp(pointer_);
            frames(1);
            break;
        }
        case K::KeyBack:
            Input::InjectKeyDown(KeyCode::Escape);
            frames(1);
            Input::InjectKeyUp(KeyCode::Escape);
            frames(1);
            break;
        case K::Open: host_.Open(s.count); break;
        case K::Set: {
            const StaticField* f = FindStatic(s.name);
            // Parse has checked that the static exists; a value it does not accept shows up here,
            // and 'try' does not forgive it.
            if (!f || !f->Set(s.value)) throw StepFailure{"cannot set " + s.name + " to " + s.value};
            break;
        }
        case K::Until: {
            // The condition is tested before the first frame and once more after the last, so one
            // that already holds costs no frame. The default of 60 seconds allows 3600 frames.
            int limit = static_cast<int>(std::lround(s.seconds * 60.0f));
            for (int i = 0;; ++i) {
                if (holds(*s.condition, s)) break;
                if (i >= limit) throw StepFailure{"timed out waiting for " + s.condition->text()};
                frames(1);
            }
            break;
        }
        case K::Try:
            try {
                runStep(s.body.front());
            } catch (const StepFailure& f) {
                // Timeouts, refused values and layout complaints are rethrown; a missing, hidden,
                // untappable or off-screen target ends the step quietly.
                if (!f.unavailable) throw;
            }
            break;
        case K::Repeat:
            for (int i = 0; i < s.count; ++i) {
                // Tested before every pass, the first included, so the body may not run at all.
                // Using up the count while the condition is still false is no failure.
                if (s.condition && holds(*s.condition, s)) break;
                runBlock(s.body);
            }
            break;
        case K::Screenshot: {
            std::string err;
            // The picture is taken before the layout checks, so it is there to look at when one of
            // them fails.
            if (!host_.Screenshot(s.name, err)) throw StepFailure{"screenshot: " + err};
            if (checkLayout_)
                if (auto why = LayoutCheck::TextOverlaps(Runtime::current(), Screen::width, Screen::height))
                    throw StepFailure{"screenshot " + s.name + ": " + *why};
            if (checkLayout_)
                if (auto why = LayoutCheck::ShortDimmer(Runtime::current(), Screen::width, Screen::height))
                    throw StepFailure{"screenshot " + s.name + ": " + *why};
            break;
        }
        case K::Quit: throw QuitScript{};
    }
}

void ScriptRunner::runBlock(const std::vector<ScriptStep>& steps) {
    for (const ScriptStep& s : steps) {
        try {
            runStep(s);
        } catch (StepFailure& f) {
            if (f.what.rfind(script_.file, 0) != 0)  // name the innermost line once
                f.what = script_.file + ":" + std::to_string(s.line) + ": " + s.source + ": " + f.what;
            // Rethrows the same object, caught by non-const reference, so the new text goes with
            // it.
            throw;
        }
    }
}

// Done means the steps ran to the end of the list; error_ is filled for Failed alone.
ScriptRunner::Result ScriptRunner::Run() {
    try {
        runBlock(script_.steps);
    } catch (const StepFailure& f) {
        error_ = f.what;
        return Result::Failed;
    } catch (const QuitScript&) {
        return Result::Quit;
    } catch (const WindowClosed&) {
        return Result::Closed;
    }
    return Result::Done;
}

}  // namespace engine
