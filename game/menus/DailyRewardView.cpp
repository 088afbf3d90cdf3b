/*
 * Passes the scene's prize list to the calendar service in Awake and draws the calendar's state
 * onto the day cards. Refresh does the full redraw, on enabling and after a claim, while Update
 * rewrites just the countdown text. The calendar decides what day it is and whether a prize is
 * due; this view keeps no copy of that state.
 */
#include "game/menus/DailyRewardView.h"

#include <cstdio>
#include <vector>

#include "engine/services/DailyRewardCalendar.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/frame/AudioManager.h"

namespace game {

TV_REGISTER(DailyRewardView)

void DailyRewardView::Day::Reflect(engine::StructBuilder<Day>& s) {
    s.Field("unit", &Day::unit).Field("reward", &Day::reward).Field("picture", &Day::picture);
}

void DailyRewardView::Reflect(engine::TypeBuilder<DailyRewardView>& t) {
    t.Field("prizes", &DailyRewardView::prizes)
        .Field("dayAmounts", &DailyRewardView::dayAmounts)
        .Field("dayPictures", &DailyRewardView::dayPictures)
        .Field("dayTicks", &DailyRewardView::dayTicks)
        .Field("dayGlows", &DailyRewardView::dayGlows)
        .Field("claimButton", &DailyRewardView::claimButton)
        .Field("statusText", &DailyRewardView::statusText)
        .Handler("ClaimPressed", &DailyRewardView::ClaimPressed)
        .Handler("ClosePressed", &DailyRewardView::ClosePressed);
}

void DailyRewardView::click() {
    if (AudioManager::instance) AudioManager::instance->Play("Click");
}

void DailyRewardView::Awake() {
    std::vector<engine::Prize> days;
    // List order is day order: prizes[0] becomes day 1. Refresh reads the same list for the card
    // texts, so cards and calendar agree.
    for (const Day& d : prizes) days.push_back({d.unit, d.reward, d.picture});
    engine::Services::dailyRewards().SetPrizes(std::move(days));
}

void DailyRewardView::OnEnable() { Refresh(); }

void DailyRewardView::Update() {
    // While a prize is due the text set by Refresh is left alone.
    if (statusText && !engine::Services::dailyRewards().CanClaim())
        statusText->text = "Next present in " + Countdown(engine::Services::dailyRewards().SecondsToNextClaim());
}

std::string DailyRewardView::Countdown(long long seconds) {
    // A wait that has already run out shows as 00:00:00, not as negative numbers.
    if (seconds < 0) seconds = 0;
    char buf[32];
    // Hours are not wrapped into days: 3661 gives 01:01:01 and 90061 gives 25:01:01. Even the
    // largest long long needs 23 bytes here, so the buffer is big enough.
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return buf;
}

void DailyRewardView::Refresh() {
    const engine::DailyRewardCalendar& calendar = engine::Services::dailyRewards();
    const bool due = calendar.CanClaim();
    const int today = calendar.CurrentDay();
    for (int day = 1; day <= engine::DailyRewardCalendar::kDays; ++day) {
        // Days count from 1, list entries from 0. Each list is checked on its own, so a short list
        // or an empty entry leaves out that one part of the card and nothing else.
        const std::size_t i = static_cast<std::size_t>(day - 1);
        if (i < prizes.size()) {
            const Day& prize = prizes[i];
            if (i < dayAmounts.size() && dayAmounts[i]) dayAmounts[i]->text = std::to_string(prize.reward);
            // A day without a picture keeps the sprite the scene gave its card.
            if (i < dayPictures.size() && dayPictures[i] && !prize.picture.empty()) dayPictures[i]->sprite = prize.picture;
        }
        // Won this round: every day before today's, and today's once claimed.
        const bool won = day < today || (day == today && !due);
        if (i < dayTicks.size() && dayTicks[i]) dayTicks[i]->SetActive(won);
        // The glow marks today's card whether or not its prize is claimed. With today = 3, ticks
        // are on 1 and 2 while the prize is due, and on 1 to 3 afterwards.
        if (i < dayGlows.size() && dayGlows[i]) dayGlows[i]->SetActive(day == today);
    }
    if (claimButton) claimButton->SetActive(due);
    if (statusText) statusText->text = due ? "Your present for today!" : "Next present in " + Countdown(calendar.SecondsToNextClaim());
}

void DailyRewardView::ClaimPressed() {
    click();
    engine::Services::dailyRewards().Claim();
    // Redrawn after the claim so that the tick, button and text follow the calendar's new state.
    Refresh();
}

void DailyRewardView::ClosePressed() {
    click();
    gameObject().SetActive(false);
}

}  // namespace game
