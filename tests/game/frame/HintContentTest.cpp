// Every scene of both chains in which the child has something to do carries
// the hint hand, and every name its steps use is a real one: a class the
// game has, a field or handler that class has, a state a condition knows.
// (Which objects the names reach changes as a scene is played; that part the
// hint scripts of tests/e2e play through.)
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "engine/core/Random.h"
#include "engine/core/RunState.h"
#include "engine/core/TypeInfo.h"
#include "engine/data/BuildTable.h"
#include "game/frame/HintHand.h"
#include "tests/game/frame/FrameTestSupport.h"

using namespace engine;

namespace {

// Scenes with nothing for the child to do: the loading wait, the cut-scene,
// the truck driving in, and the shop of things to unlock with coins.
const std::set<std::string> kNothingWaits = {"Loading", "AmbulanceCutScene", "FactoryArrival", "UnlockScreen"};

// What is wrong with the names in one target text; empty when nothing is.
std::string badNames(const std::string& target) {
    if (target.empty()) return "empty target";
    if (target[0] == '/') return "";  // object paths: the objects come and go
    static const std::regex button(R"(^button:(\w+)\.(\w+)(\(.*\))?$)");
    static const std::regex field(R"(^(\w+)\.(\w+)(\[\d+\])?((/\d+)|(@\w+\.\w+))*$)");
    std::smatch m;
    if (std::regex_match(target, m, button)) {
        const TypeInfo* t = TypeInfo::Find(m[1].str());
        if (!t) return "no class " + m[1].str();
        if (!t->FindHandler(m[2].str())) return m[1].str() + " has no handler " + m[2].str();
        return "";
    }
    if (std::regex_match(target, m, field)) {
        const TypeInfo* t = TypeInfo::Find(m[1].str());
        if (!t) return "no class " + m[1].str();
        if (!t->FindField(m[2].str())) return m[1].str() + " has no field " + m[2].str();
        static const std::regex at(R"(@(\w+)\.(\w+))");
        for (auto it = std::sregex_iterator(target.begin(), target.end(), at); it != std::sregex_iterator(); ++it) {
            const TypeInfo* on = TypeInfo::Find((*it)[1].str());
            if (!on) return "no class " + (*it)[1].str();
            if (!on->FindField((*it)[2].str())) return (*it)[1].str() + " has no field " + (*it)[2].str();
        }
        return "";
    }
    return "cannot read '" + target + "'";
}

std::string badCondition(const std::string& when) {
    static const std::regex clause(R"(^\s*(.+) (shown|hidden|tappable|untappable)\s*$)");
    std::string rest = when;
    while (true) {
        std::size_t a = rest.find(" and ");
        std::string one = rest.substr(0, a);
        std::smatch m;
        if (!std::regex_match(one, m, clause)) return "'" + one + "' is not TARGET shown|hidden|tappable|untappable";
        if (auto bad = badNames(m[1].str()); !bad.empty()) return bad;
        if (a == std::string::npos) return "";
        rest = rest.substr(a + 5);
    }
}

class HintContentTest : public frametest::FrameTest {};

}  // namespace

TEST_F(HintContentTest, EveryWaitingSceneHasHintsAndEveryNameInThemIsReal) {
    std::string error;
    int scenes = 0;
    for (const std::string& chain : {std::string("clinic"), std::string("farm")}) {
        auto table = BuildTable::Load(frametest::kContent + "/build.json", chain, error);
        ASSERT_TRUE(table) << error;
        for (auto& e : table->entries()) {
            rt.reset();
            ResetRunState();
            Random::InitState(1);
            rt = std::make_unique<Runtime>();
            ASSERT_TRUE(SceneLoader::Install(*rt, frametest::Content(), chain, error)) << error;
            rt->LoadNow(e.index);
            rt->RunFrames(1);
            auto* hints = rt->FindObjectOfType<game::HintHand>(true);
            const std::string where = chain + "/" + e.name;
            if (kNothingWaits.count(e.name)) {
                EXPECT_EQ(hints, nullptr) << where << ": a hint hand where nothing waits";
                continue;
            }
            ++scenes;
            ASSERT_NE(hints, nullptr) << where << " has no hint hand";
            EXPECT_FALSE(hints->steps.empty()) << where;
            for (std::size_t i = 0; i < hints->steps.size(); ++i) {
                const game::HintStep& s = hints->steps[i];
                std::string step = where + " step " + std::to_string(i) + " ";
                EXPECT_EQ(badNames(s.target), "") << step << s.target;
                if (s.gesture == game::HintGesture::drag)
                    EXPECT_EQ(badNames(s.to), "") << step << "to " << s.to;
                else
                    EXPECT_EQ(s.to, "") << step << "only a drag has a goal";
                if (!s.when.empty()) EXPECT_EQ(badCondition(s.when), "") << step << s.when;
            }
        }
    }
    EXPECT_GT(scenes, 20);
}
