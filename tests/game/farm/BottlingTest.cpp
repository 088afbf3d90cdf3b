// The bottling hall on its real scene file: the three fillings, the caps, the
// picture puzzle, the labels and the packing that ends with Next.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "game/farm/CapButnClick.h"
#include "game/farm/CreamInBox.h"
#include "game/farm/M2GameController.h"
#include "game/farm/MilkinBottle.h"
#include "game/farm/StickersPrint.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using game::M2GameController;
using game::StickersPrint;

// kBottling is both the key the scene file is registered under and the index SetUp opens.
// kDeliveryRace gets no file here; it is just the index expected after the last tap.
constexpr int kBottling = 7, kDeliveryRace = 8;
// Quarter turns that bring each piece of the scene upright.
constexpr int kTapsToSolve[9] = {3, 0, 2, 1, 3, 2, 0, 1, 3};

// The helpers build on one another in the order of play: FillAll brings the row to the capper,
// CapAll needs it there, and PuzzleReady runs both. Scene time passes through Frames, Seconds and
// the taps, so a helper returns with its movements finished and the next one can tap at once.
class BottlingTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The base set-up's entries are dropped, which leaves the bottling scene as the sole entry
        // in the map.
        files.clear();
        files[kBottling] = "scenes/Bottling.json";
        Open(kBottling);
        Frames(1);
    }
    // Splits the path at its first slash: "Bottles/Bottle1/Milk" looks for a parentless "Bottles",
    // then asks its transform for "Bottle1/Milk". A path with no slash returns the top object
    // itself. A miss throws, so a renamed object ends the test with its path in the message.
    static engine::GameObject& Obj(const std::string& path) {
        const auto slash = path.find('/');
        engine::GameObject* top = nullptr;
        // Inactive objects are searched as well, which the checks on a hidden Puzzle, Label or
        // Next rely on. The loop does not break, so of two top objects with the same name the last
        // one found wins.
        for (auto* t : engine::FindObjectsOfType<engine::Transform>(true))
            if (!t->parent() && t->gameObject().name == path.substr(0, slash)) top = &t->gameObject();
        if (!top) throw std::runtime_error("no object " + path);
        if (slash == std::string::npos) return *top;
        engine::Transform* t = top->transform().Find(path.substr(slash + 1));
        if (!t) throw std::runtime_error("no object " + path);
        return t->gameObject();
    }
    // False both when the collider is missing and when it is there but asleep, so a passing
    // EXPECT_FALSE does not tell the two apart.
    static bool tappable(const std::string& path) {
        auto box = Obj(path).GetComponent<engine::BoxCollider2D>();
        return box && box->isTakingPart();
    }
    static float cameraX() { return engine::Camera::main()->transform().position().x; }
    static float markX(const std::string& mark) { return Obj("Marks/" + mark).transform().position().x; }
    // Aims at the collider's centre, not the transform's position, and goes through the camera as
    // it stands now. It does not ask whether the collider is awake, so a test can also tap a
    // button that should ignore it. The ASSERT leaves this helper alone; the calling test runs on.
    void TapWorld(const std::string& path) {
        auto box = Obj(path).GetComponent<engine::Collider2D>();
        ASSERT_TRUE(box) << path;
        engine::Vector3 s = engine::Camera::WorldToScreen({box->worldCenter().x, box->worldCenter().y, 0});
        Tap(engine::Vector2{s.x, s.y});
    }
    // The three taps come without a wait between them, so the fillings overlap and one wait of 4 s
    // covers them. The move time on top lets the row reach the capper.
    void FillAll() {
        for (int i = 1; i <= 3; ++i) TapWorld("Tap" + std::to_string(i));
        Seconds(4 + game::MilkinBottle::kMoveSeconds);
    }
    // The button sleeps during a cycle, so each round waits out press, raise and shift before the
    // next tap; a tap sent earlier would be lost and the count of caps would fall short.
    void CapAll() {
        for (int i = 0; i < 3; ++i) {
            TapWorld("Press Button");
            Seconds(game::CapButnClick::kPressSeconds + game::CapButnClick::kRaiseSeconds +
                    game::CapButnClick::kShiftSeconds + 0.2f);
        }
        // The camera's pan to the puzzle follows the third cap, so this wait stands once, after
        // the loop.
        Seconds(game::CapButnClick::kPanSeconds);
    }
    // One tap is one quarter turn. Piece 0 settles at 90 degrees and gets 3 taps: 90 + 3 * 90 =
    // 360, which folds to 0. With 0 taps the piece is left alone.
    void Turn(int piece, int taps) {
        for (int n = 0; n < taps; ++n) TapWorld("Puzzle/Piece" + std::to_string(piece));
    }
    // The puzzle shown and settled after its opening whirl.
    void PuzzleReady() {
        FillAll();
        CapAll();
        ASSERT_TRUE(Obj("Puzzle").activeSelf());
        // The taps in kTapsToSolve count from the settled angles, so the whirl has to end before
        // the first Turn.
        Seconds(M2GameController::kSpinSeconds + 0.1f);
    }
};

TEST_F(BottlingTest, ThreeFillingsSendTheRowToTheCapper) {
    TapWorld("Tap1");
    EXPECT_FALSE(tappable("Tap1")) << "one tap per bottle";
    EXPECT_TRUE(Obj("Stream1").GetComponent<engine::AudioSource>()->enabled());
    Seconds(1);
    auto stream = Obj("Stream1").GetComponent<engine::SpriteRenderer>();
    EXPECT_GT(stream->size.y, 0.9f);
    EXPECT_FLOAT_EQ(stream->size.x, 0.52f);
    // Together with the second above this makes 4 s, the filling time FillAll also uses. The
    // milk's height is checked as a lower bound, so a last growth step that overshoots still
    // passes.
    Seconds(3);
    EXPECT_FALSE(Obj("Stream1").activeSelf());
    EXPECT_GE(Obj("Bottles/Bottle1/Milk").GetComponent<engine::SpriteRenderer>()->size.y, 1.96f);
    EXPECT_TRUE(engine::Log::Contains("Tap1for Once"));
    EXPECT_EQ(game::MilkinBottle::counter, 1);
    EXPECT_FLOAT_EQ(cameraX(), 0.0f) << "the row waits for all three";

    TapWorld("Tap2");
    TapWorld("Tap3");
    Seconds(4 + game::MilkinBottle::kMoveSeconds);
    // The third bottle puts the counter back to 0 instead of leaving it at 3. It is static and
    // does not go away with the scene, so a leftover count would carry into the next run.
    EXPECT_EQ(game::MilkinBottle::counter, 0);
    // Camera and row head for two different marks, CapperView and CapperSpot, so both are checked.
    EXPECT_FLOAT_EQ(cameraX(), markX("CapperView"));
    EXPECT_FLOAT_EQ(Obj("Bottles").transform().position().x, markX("CapperSpot"));
}

TEST_F(BottlingTest, EachCapGoesOnItsBottleAndTheThirdOpensThePuzzle) {
    FillAll();
    for (int i = 0; i < 3; ++i) {
        TapWorld("Press Button");
        EXPECT_FALSE(tappable("Press Button"));
        // Stops after press and raise, before the time for the shift has been waited out; the
        // second wait below completes the cycle.
        Seconds(game::CapButnClick::kPressSeconds + game::CapButnClick::kRaiseSeconds + 0.1f);
        // The lookup is a check too: Obj throws unless cap i + 1 hangs under bottle i + 1.
        engine::GameObject& cap = Obj("Bottles/Bottle" + std::to_string(i + 1) + "/Cap" + std::to_string(i + 1));
        EXPECT_EQ(cap.GetComponent<engine::SpriteRenderer>()->sortingOrder, 10);
        Seconds(game::CapButnClick::kShiftSeconds + 0.1f);
    }
    // After the first two caps the button wakes again for the next tap. After the third it stays
    // asleep, so there is no fourth cap.
    EXPECT_FALSE(tappable("Press Button"));
    Seconds(game::CapButnClick::kPanSeconds);
    EXPECT_FLOAT_EQ(cameraX(), markX("PuzzleView"));
    EXPECT_TRUE(Obj("Puzzle").activeSelf());
    EXPECT_TRUE(Obj("Puzzle/Piece4").GetComponent<engine::BoxCollider2D>());
    EXPECT_TRUE(engine::Log::Contains("After  MiniGame Activated :  False"));
}

// A child taps the capper as soon as it slides into view: it takes no tap
// until the row stands under it, so every cap lands on its own bottle.
TEST_F(BottlingTest, CapperWaitsForTheRowUnderIt) {
    EXPECT_FALSE(tappable("Press Button")) << "nothing to cap yet";
    for (int i = 1; i <= 3; ++i) TapWorld("Tap" + std::to_string(i));
    const float spot = markX("CapperSpot");
    // Counts the rounds in which the row is neither at its starting x of 3.8 nor at the spot.
    // Without this count the test could pass on a row that jumped there at once, with nothing
    // checked on the way.
    int moving = 0;
    // The body has no Frames call: time passes inside the tap, and 60 * 8 = 480 rounds is the
    // limit if the row never arrives. The exact comparison needs the move to end precisely on the
    // mark; the ASSERT after the loop reports a row that did not.
    for (int f = 0; f < 60 * 8 && Obj("Bottles").transform().position().x != spot; ++f) {
        if (Obj("Bottles").transform().position().x != 3.8f) ++moving;
        EXPECT_FALSE(tappable("Press Button")) << "frame " << f << ", row at "
                                               << Obj("Bottles").transform().position().x;
        TapWorld("Press Button");
    }
    ASSERT_GT(moving, 10) << "the row moved";
    ASSERT_FLOAT_EQ(Obj("Bottles").transform().position().x, spot);
    // The row's arrival and the button's waking need not fall in the same frame, so one more frame
    // runs before the check.
    Frames(1);
    EXPECT_TRUE(tappable("Press Button")) << "awake once the row stands under it";
    CapAll();
    for (int i = 1; i <= 3; ++i) {
        engine::GameObject& bottle = Obj("Bottles/Bottle" + std::to_string(i));
        engine::GameObject& cap = Obj("Bottles/Bottle" + std::to_string(i) + "/Cap" + std::to_string(i));
        // A cap dropped by one of the early taps would sit away from its bottle, and this distance
        // would show it.
        EXPECT_NEAR(cap.transform().position().x, bottle.transform().position().x, 0.05f) << "cap " << i;
    }
    EXPECT_TRUE(Obj("Puzzle").activeSelf());
}

// Upright folds an angle into the range from 0 up to but not including 360, so 450 reads 90 and
// -90 reads 270. The puzzle needs this because taps add up: a piece solved by turning through 360
// must read the same as one that never moved.
TEST_F(BottlingTest, UprightReadsWholeTurnsAsZero) {
    struct Case { float z, folded; };
    for (Case c : std::vector<Case>{{0, 0}, {360, 0}, {720, 0}, {-360, 0}, {-90, 270}, {450, 90}, {180, 180}})
        EXPECT_FLOAT_EQ(M2GameController::Upright(c.z), c.folded) << "z " << c.z;
}

TEST_F(BottlingTest, APieceTurnedFourTimesIsUprightAndThePuzzleNeedsAllNine) {
    PuzzleReady();
    auto* puzzle = Obj("Puzzle").GetComponent<M2GameController>().get();
    EXPECT_TRUE(puzzle->rotate);
    EXPECT_FLOAT_EQ(Obj("Puzzle/Piece0").transform().localEulerZ(), 90.0f) << "back to its settled turn";

    for (int i = 0; i < 8; ++i) Turn(i, kTapsToSolve[i]);
    // Piece 1 needs no taps, so four quarter turns take it once round and back. If its angle were
    // compared without folding, a full turn could count as wrong.
    Turn(1, 4);
    EXPECT_EQ(M2GameController::Upright(Obj("Puzzle/Piece1").transform().localEulerZ()), 0.0f);
    // The controller gets two frames to judge the board. Piece 8 still lacks its three turns, so a
    // win here would mean that a piece is not being checked.
    Frames(2);
    EXPECT_FALSE(M2GameController::win) << "eight of nine upright";
    EXPECT_TRUE(Obj("Puzzle").activeSelf());

    // Read before the last turn, because solving the puzzle is what sets the cream moving.
    const float creamFrom = Obj("Cream").transform().position().x;
    Turn(8, kTapsToSolve[8]);
    Frames(1);
    EXPECT_TRUE(M2GameController::win);
    EXPECT_FALSE(Obj("Puzzle").activeSelf());
    EXPECT_TRUE(engine::Log::Contains("Once Time Only "));
    Seconds(M2GameController::kCreamSeconds + 0.1f);
    EXPECT_NEAR(Obj("Cream").transform().position().x, creamFrom + 6.41f, 0.2f);
    EXPECT_FLOAT_EQ(Obj("Printer/Screen").GetComponent<engine::SpriteRenderer>()->color.a, 1.0f);
    EXPECT_TRUE(tappable("Milk Button"));
    EXPECT_FALSE(Obj("Board").activeSelf());
}

TEST_F(BottlingTest, MilkButtonLeadsToTheLabelPrinter) {
    PuzzleReady();
    for (int i = 0; i < 9; ++i) Turn(i, kTapsToSolve[i]);
    Seconds(M2GameController::kCreamSeconds + 0.2f);
    // The printer sleeps until the camera has come to it, as the capper does with the row; the
    // milk button's tap starts that pan.
    EXPECT_FALSE(tappable("Printer"));
    TapWorld("Milk Button");
    EXPECT_FALSE(tappable("Milk Button"));
    Seconds(M2GameController::kLabelsPanSeconds + 0.1f);
    EXPECT_FLOAT_EQ(cameraX(), markX("LabelView"));
    EXPECT_TRUE(tappable("Printer"));
}

// Sets by hand what the earlier stations leave behind: the board hidden, the camera at LabelView
// and the printer awake. The bottle row is not moved, so it still stands where the scene file puts
// it and tests measure its shifts from there.
class LabelsTest : public BottlingTest {
protected:
    void SetUp() override {
        BottlingTest::SetUp();
        // Straight to the printer: the stations before it are covered above.
        Obj("Board").SetActive(false);
        engine::Camera::main()->transform().SetPosition({markX("LabelView"), 0, -10});
        Obj("Printer").GetComponent<engine::BoxCollider2D>()->SetEnabled(true);
    }
    StickersPrint& printer() { return *Obj("Printer").GetComponent<StickersPrint>(); }
    // Returns when the row has shifted by one bottle and the printer can take its next tap, so
    // calls can follow each other directly.
    void Label() {
        TapWorld("Printer");
        Seconds(StickersPrint::kShiftSeconds + 0.1f);
    }
};

TEST_F(LabelsTest, EachTapPrintsOneLabelAndTheThirdSendsTheCameraOn) {
    const float rowFrom = Obj("Bottles").transform().position().x;
    TapWorld("Printer");
    EXPECT_FLOAT_EQ(Obj("Printer/Screen").GetComponent<engine::SpriteRenderer>()->color.a, 0.2f);
    EXPECT_TRUE(Obj("Printer").GetComponent<engine::AudioSource>()->enabled());
    EXPECT_TRUE(Obj("Bottles/Bottle1/Label").activeSelf());
    EXPECT_FALSE(Obj("Bottles/Bottle2/Label").activeSelf());
    // The gear is read a few frames into the printing; straight after the tap it might not have
    // turned yet.
    Frames(6);
    EXPECT_NE(Obj("Printer/Gear").transform().localEulerZ(), 0.0f) << "the gear spins while printing";
    Seconds(StickersPrint::kShiftSeconds);
    EXPECT_FALSE(printer().istrue);
    // One label moves the row by 3.81, measured from where this test found it.
    EXPECT_NEAR(Obj("Bottles").transform().position().x, rowFrom + 3.81f, 1e-3f);
    EXPECT_TRUE(tappable("Printer"));

    Label();
    EXPECT_FLOAT_EQ(cameraX(), markX("LabelView")) << "two labels: the camera stays";
    Label();
    EXPECT_TRUE(Obj("Bottles/Bottle3/Label").activeSelf());
    EXPECT_FALSE(tappable("Printer")) << "no fourth label";
    Seconds(StickersPrint::kPanSeconds + 0.1f);
    EXPECT_FLOAT_EQ(cameraX(), markX("PackView"));
}

TEST_F(LabelsTest, PackingJumpsTheBottlesIntoTheCrateOneByOneThenShowsNext) {
    for (int i = 0; i < 3; ++i) Label();
    Seconds(StickersPrint::kPanSeconds + 0.05f);
    // Each round waits for one jump, checks the landing, then waits out the pause before the next.
    // The margins of 0.05 s add up, to 0.2 s by the third landing, so the checks run slightly
    // behind the jumps and never ahead of them.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(Obj("Canvas/Next").activeSelf()) << "bottle " << i;
        Seconds(StickersPrint::kJumpSeconds + 0.05f);
        // The bottles were under "Bottles" until now. Finding one under "Crate" shows that it
        // changed parent, and Obj throws if it did not.
        engine::GameObject& b = Obj("Crate/Bottle" + std::to_string(i + 1));
        engine::Vector3 at = Obj("Marks/Pack" + std::to_string(i + 1)).transform().position();
        EXPECT_NEAR(b.transform().position().x, at.x, 1e-3f);
        EXPECT_NEAR(b.transform().position().y, at.y, 1e-3f);
        Seconds(StickersPrint::kShiftSeconds);
    }
    Frames(2);
    EXPECT_TRUE(Obj("Canvas/Next").activeSelf());
    Tap(Obj("Canvas/Next"));
    EXPECT_EQ(rt->activeSceneIndex(), kDeliveryRace);
}

// The cream line on a small hand-built station: its own box size, and the
// stream's sound stops with the filling.
TEST(CreamInBoxTest, FillsToTheBoxHeightAndSilencesTheStream) {
    // There is no fixture here to prepare the run, and the check on the static counter below wants
    // exactly 1, so nothing may be left from earlier tests.
    engine::ResetRunState();
    engine::Runtime rt;
    engine::GameObject& stream = rt.CreateObject("Stream");
    auto& ss = stream.AddComponent<engine::SpriteRenderer>();
    ss.drawMode = engine::SpriteDrawMode::Sliced;
    ss.size = {0.52f, 0};
    auto& sound = stream.AddComponent<engine::AudioSource>();
    // Off at the start, so that finding it on after the tap proves the tap did it.
    sound.SetEnabled(false);
    engine::GameObject& level = rt.CreateObject("Cream Level");
    auto& ls = level.AddComponent<engine::SpriteRenderer>();
    ls.drawMode = engine::SpriteDrawMode::Sliced;
    ls.size = {1.36f, 0};
    engine::GameObject& tap = rt.CreateObject("Cream Tap");
    auto& cream = tap.AddComponent<game::CreamInBox>();
    // Despite their names, layer takes the stream that pours and bottlelayer the cream level that
    // rises.
    cream.layer = engine::Ref<engine::GameObject>(stream);
    cream.bottlelayer = engine::Ref<engine::GameObject>(level);
    rt.RunFrames(1);
    // Called directly, since this station has no camera or collider to carry a tap.
    cream.OnMouseDown();
    EXPECT_TRUE(sound.enabled());
    rt.RunFrames(60 * 4);
    // The flag reads false once the filling is over, so it cannot be used as a sign that the box
    // is full.
    EXPECT_FALSE(cream.bottleyaerCompelete);
    // The level stops on the first step that reaches its height, so the check allows a small
    // overshoot but not growth that goes on. The width must keep the 1.36 given above.
    EXPECT_GE(ls.size.y, 1.21f);
    EXPECT_LT(ls.size.y, 1.3f);
    EXPECT_FLOAT_EQ(ls.size.x, 1.36f);
    EXPECT_FALSE(sound.enabled());
    EXPECT_EQ(game::CreamInBox::counter, 1);
    EXPECT_TRUE(engine::Log::Contains("Cream Tapfor Once"));
}

}  // namespace
