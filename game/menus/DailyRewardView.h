#pragma once
// The daily-reward calendar screen: seven day cards with their prizes (scene
// data, handed to the calendar service), a tick on each day already won, a
// glow on today's, the claim button while today's prize is due and a
// countdown while it is not.
#include <string>

#include "engine/core/Assets.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/TypeInfo.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

class DailyRewardView : public engine::Behaviour {
    TV_CLASS(DailyRewardView, engine::Behaviour)

    // One day's prize as the scene gives it.
    struct Day {
        std::string unit = "coins";
        int reward = 0;
        engine::SpriteRef picture;
        static void Reflect(engine::StructBuilder<Day>& s);
    };

    engine::List<Day> prizes;  // days 1..7
    engine::List<engine::Ref<engine::Text>> dayAmounts;
    engine::List<engine::Ref<engine::Image>> dayPictures;
    engine::List<engine::Ref<engine::GameObject>> dayTicks;   // shown on days won in this round
    engine::List<engine::Ref<engine::GameObject>> dayGlows;   // shown on today's day
    engine::Ref<engine::GameObject> claimButton;
    engine::Ref<engine::Text> statusText;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void ClaimPressed();
    void ClosePressed();
    void Refresh();

    static std::string Countdown(long long seconds);
    static void Reflect(engine::TypeBuilder<DailyRewardView>& t);

private:
    static void click();
};

}  // namespace game
