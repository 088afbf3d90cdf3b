// The content as the game reads it: every file opens with the game's classes,
// the clinic chain keeps its indices, and every scene of it carries the bank.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/audio/SoundBank.h"
#include "engine/audio/SoundSynth.h"
#include "engine/data/BuildTable.h"
#include "engine/data/SceneCompiler.h"
#include "engine/data/SceneLoader.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace {

using FrameContentTest = frametest::FrameTest;

// Checks the content folder against what the engine and the game need: scenes and prefabs that
// load, art without text elements, a stable clinic build order and a usable sound bank. The
// fixture supplies the content root and the real bank, and the tests read files or compile plans
// without opening a scene in the runtime. Most checks gather or scope their failures, so a message
// names the offending file, scene or sound.
TEST_F(FrameContentTest, EverySceneAndPrefabOpens) {
    auto bad = engine::SceneLoader::ValidateAll(frametest::Content());
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(bad.empty()) << bad.front();
}

// The sprite rasteriser draws shapes only: a word written into an SVG would
// silently vanish from the button or board it labels. Labels are UI text.
TEST_F(FrameContentTest, NoArtReliesOnSvgText) {
    std::vector<std::string> withText;
    for (const auto& e : std::filesystem::recursive_directory_iterator(frametest::Content().dir + "/art")) {
        if (e.path().extension() != ".svg") continue;
        std::ifstream in(e.path());
        // Stream-buffer iterators copy the file unformatted, whitespace included, up to its end.
        const std::string svg{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (svg.find("<text") != std::string::npos) withText.push_back(e.path().string());
    }
    EXPECT_TRUE(withText.empty()) << withText.size() << " file(s), the first: " << withText.front();
}

TEST_F(FrameContentTest, TheClinicChainKeepsItsIndicesAndEverySceneCarriesTheSoundBank) {
    // The position in this array is the build index the scene must have: "Drive" is fourth after
    // "MainMenu", so its index must be 4. The table may lack some of these scenes, but it may not
    // move one or add an index past 17.
    const char* names[] = {"MainMenu", "Loading", "SelectionScene", "BagPack", "Drive", "AmbulanceCutScene",
                           "ReportCheck", "ClinicDecoration", "LionTreatment", "LensSelection", "PandaTreatment",
                           "MonkeyTreatment", "GermsRemoving", "ElephantTreatment", "HippoTreatment",
                           "DogTreatment", "RoomDecoration", "UnlockScreen"};
    std::string error;
    auto table = engine::BuildTable::Load(frametest::kContent + "/build.json", "clinic", error);
    ASSERT_TRUE(table) << error;
    ASSERT_TRUE(table->FindByIndex(0) && table->FindByIndex(1)) << "the title and the loading scene";
    for (const auto& e : table->entries()) {
        SCOPED_TRACE(e.name);
        ASSERT_GE(e.index, 0);
        // Both range checks are fatal because the next line uses the index to read the array; 18
        // would already be outside it.
        ASSERT_LT(e.index, static_cast<int>(std::size(names))) << "an index outside the plan";
        EXPECT_EQ(e.name, names[e.index]);
        engine::ContentRoot content = frametest::Content();
        engine::SceneCompiler compiler(content);
        engine::ScenePlan plan;
        ASSERT_TRUE(compiler.CompileScene(e.file, plan, error)) << error;
        bool bank = false;
        // A component's type can be null, so it is tested before its name is read. One match
        // anywhere in the scene is enough.
        for (auto& node : plan.nodes)
            for (auto& c : node.components) bank = bank || (c.type && c.type->name == "AudioManager");
        EXPECT_TRUE(bank) << "every scene of the chain carries the sound bank, so any may start a run";
    }
}

TEST_F(FrameContentTest, EverySoundOfTheBankIsSynthesisedWithinLimits) {
    const engine::SoundBank& bank = engine::SoundBank::Main();
    for (const std::string& n : bank.Names()) {
        const engine::AudioClip* c = bank.Find(n);
        // Fatal, because the clip is dereferenced for its length and samples right after.
        ASSERT_NE(c, nullptr) << n;
        EXPECT_GT(c->length(), 0.02f) << n;
        EXPECT_GT(engine::SoundSynth::Loudness(c->samples()), -30.0) << n << " is too quiet to hear";
    }
    for (const char* music : {"BG Music", "Drive Music"})
        EXPECT_GE(bank.Find(music)->length(), 3.0f) << music << " is a loop, not a jingle";
}

}  // namespace
