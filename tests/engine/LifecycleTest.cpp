// Lifecycle order, frame order, deferred destroy, none-handles, instantiate,
// scene loads and the guard around game code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "tests/support/EngineFixture.h"

using namespace engine;
using enginetest::EngineTest;

namespace {

// Runs a real Runtime frame by frame and checks when behaviours are called, when objects die and
// what a copy or a scene load carries over. Recorder behaviours append each call to this shared
// journal, and the tests compare it whole where the exact sequence matters, or count and locate
// entries where other calls may lie between. Small helper behaviours cause events from inside
// Update, because destruction and scene loads asked for there take effect only at the end of the
// frame. The journal is global, so the fixture empties it before each test, and tests clear it
// again to drop set-up calls.
std::vector<std::string> journal;

// Writes every lifecycle call to the journal as "<object>.<call>".
class Recorder : public Behaviour {
    TV_CLASS(Recorder, Behaviour)
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    // Off unless a test asks for it, because the number of fixed steps varies from frame to frame
    // and would upset the tests that compare the whole journal.
    void FixedUpdate() override { if (logFixed) note("FixedUpdate"); }
    void Update() override {
        note("Update");
        // Thrown after the note, so a failing Update still shows in the journal and can be
        // counted.
        if (throwInUpdate) throw std::runtime_error("boom");
    }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    // The name is read at the time of the call, so a copy writes as "Card(Clone)" and not under
    // its template's name.
    void note(const char* what) { journal.push_back(gameObject().name + "." + what); }

    bool logFixed = false;
    bool throwInUpdate = false;
    Ref<GameObject> target;  // a reference Instantiate must remap
    List<Ref<GameObject>> targets;
    int hits = 0;
    void Hit() { ++hits; }
    // The two reference fields are listed so that Instantiate can find and remap them, and Hit is
    // listed so that a button can call it by name. hits is not listed, yet the copy test expects
    // its value to be carried over.
    static void Reflect(TypeBuilder<Recorder>& t) {
        t.Field("target", &Recorder::target).Field("targets", &Recorder::targets).Handler("Hit", &Recorder::Hit);
    }
};
TV_REGISTER(Recorder)

// Destroys another object from Update.
class Killer : public Behaviour {
    TV_CLASS(Killer, Behaviour)
    Ref<GameObject> victim;
    void Update() override {
        // Once the victim is gone the reference turns none, so later frames skip the call.
        if (victim) Destroy(victim);
    }
};
TV_REGISTER(Killer)

// Looks at its reference in Awake.
class Checker : public Behaviour {
    TV_CLASS(Checker, Behaviour)
    Ref<GameObject> other;
    bool sawOther = false;
    // Keeps what Awake saw at that moment; setting other afterwards does not change the answer.
    void Awake() override { sawOther = static_cast<bool>(other); }
};
TV_REGISTER(Checker)

// Asks for a scene by name from Update.
class Loader : public Behaviour {
    TV_CLASS(Loader, Behaviour)
    void Update() override { SceneManager::LoadScene("Loading"); }
};
TV_REGISTER(Loader)

class LifecycleTest : public EngineTest {
protected:
    // The journal is cleared after the base set-up, so each test starts from an empty one.
    void SetUp() override {
        EngineTest::SetUp();
        journal.clear();
    }
};

}  // namespace

TEST_F(LifecycleTest, AwakeAndOnEnableAtAddStartBeforeFirstUpdate) {
    GameObject& a = Make("A");
    a.AddComponent<Recorder>();
    // Both calls happen inside AddComponent, before any frame has run. Start waits for the first
    // frame and comes once, however many frames follow.
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    Frames(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable", "A.Start", "A.Update", "A.LateUpdate",
                                                 "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectWaitsForActivationDisabledBehaviourForEnable) {
    GameObject& a = Make("A");
    // Deactivated before the behaviour is added, so even Awake is held back until SetActive(true).
    a.SetActive(false);
    auto& r = a.AddComponent<Recorder>();
    Frames(1);
    EXPECT_TRUE(journal.empty()) << "an inactive object gets no calls";
    a.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.Awake", "A.OnEnable"}));
    journal.clear();
    // Disabled before any frame ran with the object active, so Start is still owed. It comes in
    // the first frame after enabling, following a second OnEnable but no second Awake.
    r.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.OnDisable"})) << "disabled: no Start, no Update";
    journal.clear();
    r.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndReactivationDoesNotAwakeAgain) {
    GameObject& p = Make("P");
    GameObject& c = Make("C", &p.transform());
    c.AddComponent<Recorder>();
    journal.clear();
    p.SetActive(false);
    // The child's own switch stays on while its parent's is off. That is why turning the parent on
    // again brings the child back without touching it.
    EXPECT_FALSE(c.activeInHierarchy());
    EXPECT_TRUE(c.activeSelf());
    EXPECT_EQ(journal, (std::vector<std::string>{"C.OnDisable"}));
    journal.clear();
    p.SetActive(true);
    EXPECT_EQ(journal, (std::vector<std::string>{"C.OnEnable"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    GameObject& a = Make("A");
    a.AddComponent<Recorder>().logFixed = true;
    Frames(1);  // Start frame
    journal.clear();
    // A frame of 1/60 s is shorter than a 0.02 s step, so leftover time has to carry over between
    // frames: 60 frames hold 50 steps, and some frames have none.
    Frames(60);  // one second: fifty 0.02 s steps
    auto fixed = std::count(journal.begin(), journal.end(), "A.FixedUpdate");
    EXPECT_EQ(fixed, 50);
    journal.clear();
    Time::timeScale = 0;
    Frames(30);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.FixedUpdate"), 0) << "no fixed steps at time scale 0";
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "A.Update"), 30) << "Update still runs at time scale 0";
}

TEST_F(LifecycleTest, FrameTimeIsCappedAndScaled) {
    // A long frame of 0.5 s is cut to 0.1 s, and this shows even in the unscaled time. The second
    // frame is under the cap, so only the scale acts on it: 0.05 * 0.5 = 0.025.
    rt->Frame(0.5f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime, 0.1f);
    Time::timeScale = 0.5f;
    rt->Frame(0.05f);
    EXPECT_FLOAT_EQ(Time::deltaTime, 0.025f);
}

TEST_F(LifecycleTest, DestroyIsDeferredToTheEndOfTheFrameAndRefsTurnNone) {
    GameObject& victim = Make("V");
    GameObject& child = Make("VC", &victim.transform());
    child.AddComponent<Recorder>();
    victim.AddComponent<Recorder>();
    // References are taken while the objects live. After the frame the plain C++ references victim
    // and child are dangling, and only these can be asked.
    Ref<GameObject> vref(victim), cref(child);
    Ref<Recorder> rref = victim.GetComponent<Recorder>();
    // The killer is made last, so V has had its own Update in this frame before it is marked.
    Make("K").AddComponent<Killer>().victim = vref;
    Frames(1);
    EXPECT_FALSE(vref) << "destroyed at the end of the frame";
    EXPECT_FALSE(cref) << "children go with their parent";
    EXPECT_FALSE(rref);
    // Going through a none reference throws instead of touching a destroyed object.
    EXPECT_THROW(rref->hits++, NullRef);
    EXPECT_THROW(vref->SetActive(false), NullRef);
    // Marked in the killer's Update: no further calls that frame but the goodbyes, at its end.
    auto pos = [](const std::string& s) { return std::find(journal.begin(), journal.end(), s) - journal.begin(); };
    // pos gives the index of the first matching entry, or the journal's size when there is none.
    // An entry that never came therefore sorts after every real one, and these checks fail if the
    // earlier call is absent.
    EXPECT_LT(pos("V.Update"), pos("V.OnDestroy"));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "V.LateUpdate"), 0);
    EXPECT_LT(pos("V.OnDisable"), pos("V.OnDestroy"));
    EXPECT_LT(pos("VC.OnDisable"), pos("VC.OnDestroy"));
    // Only the killer's object is left; V and its child are both gone.
    EXPECT_EQ(rt->objectCount(), 1u);
}

TEST_F(LifecycleTest, DestroyWithDelayAndDestroyingAComponent) {
    GameObject& a = Make("A");
    auto& r = a.AddComponent<Recorder>();
    Ref<Recorder> rref(r);
    // Half a second is 30 frames of 1/60 s. The object is still there after 29, and the check
    // after 31 leaves a frame to spare for rounding.
    Destroy(a, 0.5f);
    Frames(29);
    EXPECT_TRUE(Ref<GameObject>(a));
    Frames(2);
    EXPECT_FALSE(rref);

    GameObject& b = Make("B");
    auto& rb = b.AddComponent<Recorder>();
    Ref<Recorder> rbref(rb);
    // Given a component, Destroy removes just that component and leaves its object and the
    // object's other parts alone.
    Destroy(rb);
    EXPECT_TRUE(rbref) << "still there until the end of the frame";
    Frames(1);
    EXPECT_FALSE(rbref);
    EXPECT_TRUE(Ref<GameObject>(b)) << "the object stays";
    EXPECT_FALSE(b.GetComponent<Recorder>());
}

TEST_F(LifecycleTest, RefOfNeverSetFieldThrowsNullRefNamingTheType) {
    Ref<Recorder> none;
    try {
        // A default-built Ref is none, and the type name in the message comes from the Ref's own
        // type, as there is no object to ask.
        none->hits = 1;
        FAIL() << "expected NullRef";
    } catch (const NullRef& e) {
        EXPECT_NE(std::string(e.what()).find("Recorder"), std::string::npos) << e.what();
    }
}

TEST_F(LifecycleTest, ExceptionInUpdateIsLoggedAndTheNextFrameRuns) {
    GameObject& a = Make("Boomer");
    a.AddComponent<Recorder>().throwInUpdate = true;
    Make("B").AddComponent<Recorder>();
    Frames(2);
    // The message names the class, the call and the object, followed by the exception's text.
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Recorder.Update on \"Boomer\": boom"));
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "B.Update"), 2) << "other behaviours go on";
    // The guard is around the single call: the thrower is neither disabled nor cut off from the
    // rest of its frame, and it is called again in the next one.
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "Boomer.LateUpdate"), 2) << "and so does the thrower";
}

TEST_F(LifecycleTest, InstantiateCopiesTreeFieldsAndRemapsInternalReferences) {
    GameObject& outside = Make("Outside");
    GameObject& tmpl = rt->CreateTemplate("Card");
    GameObject& icon = rt->CreateTemplate("Icon", &tmpl.transform());
    icon.transform().SetLocalPosition({1, 2, 0});
    auto& r = tmpl.AddComponent<Recorder>();
    r.target = Ref<GameObject>(icon);
    // One reference points into the template's tree and one out of it, so the two rules for
    // copying references are tested in the same list.
    r.targets = {Ref<GameObject>(icon), Ref<GameObject>(outside)};
    r.hits = 7;
    Frames(1);
    EXPECT_TRUE(journal.empty()) << "a template is never live";
    EXPECT_EQ(rt->Find("Card"), nullptr);

    GameObject& copy = rt->Instantiate(tmpl, Vector3{5, 0, 0});
    // The copy is awake before Instantiate returns, with no frame in between, so fields set on the
    // copy afterwards come too late for its Awake.
    EXPECT_EQ(journal, (std::vector<std::string>{"Card(Clone).Awake", "Card(Clone).OnEnable"}));
    auto cr = copy.GetComponent<Recorder>();
    ASSERT_TRUE(cr);
    EXPECT_EQ(cr->hits, 7);
    ASSERT_EQ(copy.transform().childCount(), 1);
    GameObject& copiedIcon = copy.transform().GetChild(0).gameObject();
    EXPECT_EQ(cr->target.get(), &copiedIcon) << "a reference into the copied tree points at the copy";
    EXPECT_EQ(cr->targets[0].get(), &copiedIcon);
    EXPECT_EQ(cr->targets[1].get(), &outside) << "a reference outside the tree is kept";
    // The root was placed at (5, 0, 0) and the icon keeps its local (1, 2, 0), which adds up to
    // (6, 2, 0).
    EXPECT_EQ(copiedIcon.transform().position(), (Vector3{6, 2, 0}));
}

TEST_F(LifecycleTest, InstantiatePointsACopiedButtonsBindingAtTheCopy) {
    GameObject& outside = Make("Outside");
    auto& outsideRecorder = outside.AddComponent<Recorder>();
    GameObject& tmpl = rt->CreateTemplate("Gear");
    auto& tmplRecorder = tmpl.AddComponent<Recorder>();
    GameObject& own = rt->CreateTemplate("Own", &tmpl.transform());
    auto& ownButton = own.AddComponent<Button>();
    // A binding is made of names plus a target: the class and handler names say what to call, and
    // the target says on which object. Hit can be found because Recorder registers it in Reflect.
    ownButton.onClick.className = "Recorder";
    ownButton.onClick.handler = "Hit";
    ownButton.onClick.target = Ref<GameObject>(tmpl);
    GameObject& away = rt->CreateTemplate("Away", &tmpl.transform());
    auto& awayButton = away.AddComponent<Button>();
    awayButton.onClick.className = "Recorder";
    awayButton.onClick.handler = "Hit";
    awayButton.onClick.target = Ref<GameObject>(outside);

    GameObject& copy = rt->Instantiate(tmpl);
    auto copyRecorder = copy.GetComponent<Recorder>();
    ASSERT_TRUE(copyRecorder);
    // Children are copied in the order they were made, so index 0 is Own and index 1 is Away.
    auto copyOwn = copy.transform().GetChild(0).gameObject().GetComponent<Button>();
    auto copyAway = copy.transform().GetChild(1).gameObject().GetComponent<Button>();
    ASSERT_TRUE(copyOwn && copyAway);
    EXPECT_EQ(copyOwn->onClick.target.get(), &copy) << "a binding into the copied tree calls the copy";
    copyOwn->Click();
    EXPECT_EQ(copyRecorder->hits, 1) << "the copy's own behaviour got the click";
    // The template has a Recorder with the same handler, so a binding left unmapped would still
    // work but would count its click here.
    EXPECT_EQ(tmplRecorder.hits, 0) << "the template's behaviour was called instead of the copy's";
    copyAway->Click();
    EXPECT_EQ(outsideRecorder.hits, 1) << "a binding to an object outside the tree is kept";
}

TEST_F(LifecycleTest, BuildScopeDelaysAwakeUntilEveryFieldIsSet) {
    // Held by pointer so that the test can end the scope with delete and look at the result
    // afterwards.
    Runtime::BuildScope* scope = new Runtime::BuildScope(*rt);
    GameObject& a = Make("A");
    auto& c = a.AddComponent<Checker>();
    GameObject& b = Make("B");
    // Set after AddComponent, which would normally have run Awake already. Had it done so,
    // sawOther would have stayed false for good; only an Awake put off to the end of the scope can
    // see the reference.
    c.other = Ref<GameObject>(b);
    EXPECT_FALSE(c.sawOther);
    delete scope;
    EXPECT_TRUE(c.sawOther);
}

TEST_F(LifecycleTest, FindByNameTagAndType) {
    GameObject& a = Make("Alpha");
    a.tag = "Player";
    a.AddComponent<Recorder>();
    GameObject& hidden = Make("Hidden");
    hidden.tag = "Player";
    hidden.AddComponent<Recorder>();
    // Hidden carries the same tag and behaviour as Alpha, so each count below shows whether
    // inactive objects were taken in. Only the search called with true finds both.
    hidden.SetActive(false);
    EXPECT_EQ(rt->Find("Alpha"), &a);
    EXPECT_EQ(rt->Find("Hidden"), nullptr) << "inactive objects are not found";
    EXPECT_EQ(rt->FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 1u);
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 2u);
}

TEST_F(LifecycleTest, SceneLoadAtEndOfFrameKeepsDontDestroyOnLoad) {
    rt->SetBuildTable({{0, "Menu"}, {1, "Loading"}});
    std::vector<int> built;
    // Called with a scene's index to fill it. The index is noted each time, so the test can tell
    // that no scene was built twice.
    rt->sceneBuilder = [&](int index) {
        built.push_back(index);
        Make(index == 0 ? "MenuRoot" : "LoadingRoot").AddComponent<Recorder>();
        return true;
    };
    // Builds the scene on the spot, unlike a load asked for from a behaviour: MenuRoot can be
    // found a few lines down with no frame run.
    rt->LoadNow(0);
    GameObject& keeper = Make("Keeper");
    keeper.AddComponent<Recorder>();
    DontDestroyOnLoad(keeper);
    Ref<GameObject> menuRoot(rt->Find("MenuRoot"));
    // Gets the Start calls out of the way, so the journal cleared next holds only the frame of the
    // scene change.
    Frames(1);
    journal.clear();

    // The request comes from an Update on MenuRoot itself, an object of the scene about to go. It
    // must still finish its frame, LateUpdate included, before it is destroyed.
    rt->Find("MenuRoot")->AddComponent<Loader>();
    Frames(1);
    EXPECT_EQ(rt->activeSceneIndex(), 1);
    EXPECT_EQ(rt->activeSceneName(), "Loading");
    EXPECT_FALSE(menuRoot);
    EXPECT_NE(rt->Find("Keeper"), nullptr);
    EXPECT_NE(rt->Find("LoadingRoot"), nullptr);
    // The old scene finished its frame before it went.
    auto pos = [](const std::string& s) { return std::find(journal.begin(), journal.end(), s) - journal.begin(); };
    EXPECT_LT(pos("MenuRoot.LateUpdate"), pos("MenuRoot.OnDestroy"));
    // The old scene is torn down before the new one is built, so objects of the two never live
    // side by side; Keeper is the exception, being marked to survive.
    EXPECT_LT(pos("MenuRoot.OnDestroy"), pos("LoadingRoot.Awake"));
    EXPECT_EQ(built, (std::vector<int>{0, 1}));
    // A name outside the build table is refused with false and an error that quotes it.
    EXPECT_FALSE(rt->RequestLoad("Nowhere"));
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Nowhere"));
}

TEST_F(LifecycleTest, TransformHierarchyKeepsWorldPlacementWhenAsked) {
    GameObject& p = Make("P");
    // The parent is moved, turned and scaled together, so a conversion that leaves out one of the
    // three or applies them in the wrong order gives a wrong position.
    p.transform().SetPosition({2, 0, 0});
    p.transform().SetLocalEulerZ(90);
    p.transform().SetLocalScale(2);
    GameObject& c = Make("C");
    c.transform().SetPosition({2, 2, 0});
    // Without a second argument the world placement is kept and the local values are worked out
    // anew. The parent's scale is 2, so a world scale of 1 means a local scale of 0.5.
    c.transform().SetParent(p.transform());
    EXPECT_NEAR(c.transform().position().x, 2, 1e-5);
    EXPECT_NEAR(c.transform().position().y, 2, 1e-5);
    EXPECT_NEAR(c.transform().localPosition().x, 1, 1e-5) << "(0,2) from the parent, rotated -90, halved";
    EXPECT_NEAR(c.transform().localPosition().y, 0, 1e-5);
    EXPECT_NEAR(c.transform().lossyScale().x, 1, 1e-5);

    GameObject& d = Make("D");
    d.transform().SetLocalPosition({1, 0, 0});
    // Local (1, 0) is doubled to (2, 0), turned by 90 degrees to (0, 2) and moved by the parent's
    // (2, 0), ending at (2, 2).
    d.transform().SetParent(&p.transform(), false);
    EXPECT_NEAR(d.transform().position().x, 2, 1e-5) << "local kept: moved with the parent";
    EXPECT_NEAR(d.transform().position().y, 2, 1e-5);

    // Sibling order.
    EXPECT_EQ(c.transform().GetSiblingIndex(), 0);
    // C was parented first and so held index 0; moving D to the front pushes it to 1.
    d.transform().SetAsFirstSibling();
    EXPECT_EQ(c.transform().GetSiblingIndex(), 1);
    EXPECT_EQ(&p.transform().GetChild(0), &d.transform());
    // Two children take indices 0 and 1, so 2 is the first one out of range.
    EXPECT_THROW(p.transform().GetChild(2), OutOfRange);
    EXPECT_EQ(p.transform().Find("C"), &c.transform());
}

TEST_F(LifecycleTest, CheckedListNamesItselfInTheError) {
    List<int> dust{1, 2, 3};
    // The name is there for the error text only; it lets a message say which list was overrun.
    dust.listName = "dust";
    try {
        (void)dust[3];
        FAIL();
    } catch (const OutOfRange& e) {
        EXPECT_STREQ(e.what(), "index 3 outside dust (size 3)");
    }
    // A negative index is caught too, rather than wrapping round to a huge unsigned one.
    EXPECT_THROW((void)dust[-1], OutOfRange);
}

namespace {
// A plain record, not a behaviour, so it describes its fields through StructBuilder. The order of
// the members matters to the test below, which fills an Entry with a braced list: name, volum,
// holder.
struct Entry {
    std::string name;
    float volum = 1;
    Ref<GameObject> holder;
    static void Reflect(StructBuilder<Entry>& s) {
        s.Field("name", &Entry::name).Field("volum", &Entry::volum).Field("holder", &Entry::holder);
    }
};
class Bank : public Behaviour {
    TV_CLASS(Bank, Behaviour)
    List<Entry> sounds;
    // Listing the field is enough to describe the records as well: the type of sounds leads to its
    // element type, and that to Entry's own fields.
    static void Reflect(TypeBuilder<Bank>& t) { t.Field("sounds", &Bank::sounds); }
};
TV_REGISTER(Bank)
}  // namespace

TEST_F(LifecycleTest, RecordsAreReflectedAndTheirReferencesFollowACopy) {
    const FieldInfo* f = Bank::StaticType().FindField("sounds");
    ASSERT_NE(f, nullptr);
    // Asserted one level at a time, because each step down reads a pointer that is only meaningful
    // for the kind just checked.
    ASSERT_EQ(f->type->kind, FieldKind::List);
    ASSERT_EQ(f->type->element->kind, FieldKind::Struct);
    const StructInfo& info = *f->type->element->structInfo;
    EXPECT_EQ(info.name, "Entry");
    ASSERT_NE(info.Find("volum"), nullptr);
    EXPECT_EQ(info.Find("volum")->type->kind, FieldKind::Float);

    GameObject& tmpl = rt->CreateTemplate("Bank");
    GameObject& child = rt->CreateTemplate("Source", &tmpl.transform());
    auto& bank = tmpl.AddComponent<Bank>();
    bank.sounds.push_back({"Click", 0.5f, Ref<GameObject>(child)});
    Entry probe;
    *static_cast<float*>(info.Find("volum")->At(&probe)) = 0.25f;
    EXPECT_FLOAT_EQ(probe.volum, 0.25f) << "the field offset addresses the member";

    GameObject& copy = rt->Instantiate(tmpl);
    auto cb = copy.GetComponent<Bank>();
    ASSERT_EQ(cb->sounds.size(), 1u);
    EXPECT_EQ(cb->sounds[0].name, "Click");
    // The reference sits inside a record inside a list, so remapping has to go through both to
    // reach it.
    EXPECT_EQ(cb->sounds[0].holder.get(), &copy.transform().GetChild(0).gameObject());
}
