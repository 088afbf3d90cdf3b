/*
 * Runs a repeating calendar of daily prizes, one claim per local calendar day. Its progress lives
 * in PlayerPrefs as two numbers, the calendar position last claimed and the date of that claim,
 * and the other answers are derived from these and a replaceable clock. Claim advances both and
 * then tells the subscribers, who can look up the prize with GetPrize.
 */
#include "engine/services/DailyRewardCalendar.h"

#include <chrono>
#include <ctime>

#include "engine/core/Guard.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace engine {
namespace {

std::tm localNow() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return tm;
}

// Counts days from the local date, not from UTC seconds, so the number changes at local midnight.
// A local date of 2 January 1970 gives 1.
long long systemDay() {
    std::tm tm = localNow();
    using namespace std::chrono;
    year_month_day ymd{year{tm.tm_year + 1900}, month{static_cast<unsigned>(tm.tm_mon + 1)},
                       day{static_cast<unsigned>(tm.tm_mday)}};
    return sys_days(ymd).time_since_epoch().count();
}

long long systemSecondsIntoDay() {
    std::tm tm = localNow();
    return tm.tm_hour * 3600LL + tm.tm_min * 60LL + tm.tm_sec;
}

}  // namespace

DailyRewardCalendar::DailyRewardCalendar() { UseSystemClock(); }

void DailyRewardCalendar::SetPrizes(std::vector<Prize> prizes) {
    // A wrong count is logged but the list is still taken; GetPrize checks the range for itself.
    if (prizes.size() != kDays)
        Log::Error("daily rewards: " + std::to_string(kDays) + " prizes expected, got " + std::to_string(prizes.size()));
    prizes_ = std::move(prizes);
}

Prize DailyRewardCalendar::GetPrize(int day) const {
    if (day < 1 || day > kDays || day > static_cast<int>(prizes_.size())) {
        Log::Error("daily rewards: no prize for day " + std::to_string(day) + " (" + std::to_string(prizes_.size()) +
                   " prizes)");
        return {};
    }
    return prizes_[static_cast<std::size_t>(day - 1)];
}

void DailyRewardCalendar::SetClock(std::function<long long()> daysSinceEpoch,
                                   std::function<long long()> secondsIntoDay) {
    if (!daysSinceEpoch) {
        UseSystemClock();
        return;
    }
    daysSinceEpoch_ = std::move(daysSinceEpoch);
    // Without a seconds function the day always seems just begun, so SecondsToNextClaim reports a
    // full day after a claim.
    secondsIntoDay_ = secondsIntoDay ? std::move(secondsIntoDay) : [] { return 0LL; };
}

void DailyRewardCalendar::UseSystemClock() {
    daysSinceEpoch_ = &systemDay;
    secondsIntoDay_ = &systemSecondsIntoDay;
}

long long DailyRewardCalendar::today() const { return daysSinceEpoch_(); }

int DailyRewardCalendar::lastClaimedDay() const {
    int d = PlayerPrefs::GetInt(kDayKey, 0);
    return d >= 1 && d <= kDays ? d : 0;  // a value from elsewhere restarts the calendar
}

bool DailyRewardCalendar::CanClaim() const {
    if (!PlayerPrefs::HasKey(kLastClaimDayKey)) return true;
    // Tests only whether the date differs, so skipped days do not reset the calendar.
    return PlayerPrefs::GetInt(kLastClaimDayKey) != today();
}

// After today's claim this stays on the claimed day; otherwise it is the next one to claim. If
// kDays were 7, a last claim of 3 gives 4, while 7 wraps to 1 and 0 also gives 1.
int DailyRewardCalendar::CurrentDay() const {
    int last = lastClaimedDay();
    if (!CanClaim() && last != 0) return last;
    return last % kDays + 1;
}

bool DailyRewardCalendar::Claim() {
    if (!CanClaim()) return false;
    // The claim and whatever the subscribers store for it (the prize's coins)
    // are one batch of the store: a quit at any point keeps both or neither.
    PlayerPrefs::Batch batch;
    int day = lastClaimedDay() % kDays + 1;
    // Both values are written before the subscribers run, so inside a callback CanClaim is already
    // false and CurrentDay returns the claimed day.
    PlayerPrefs::SetInt(kDayKey, day);
    PlayerPrefs::SetInt(kLastClaimDayKey, static_cast<int>(today()));
    // Over a copy, asking each time: a subscriber may unsubscribe another.
    std::vector<Subscriber> list = subscribers_;
    // Someone who subscribes during this loop is not in the copy and first hears of the next
    // claim.
    for (const Subscriber& s : list) {
        bool still = false;
        for (const Subscriber& t : subscribers_) still = still || t.id == s.id;
        if (still && s.fn) Guarded(nullptr, "daily reward prize claimed", [&] { s.fn(day); });
    }
    return true;
}

long long DailyRewardCalendar::SecondsToNextClaim() const {
    if (CanClaim()) return 0;
    long long into = secondsIntoDay_();
    // Clamping a replaced clock keeps the result between 1 and kSecondsPerDay, so 0 is returned
    // only when a claim is open.
    if (into < 0) into = 0;
    if (into >= kSecondsPerDay) into = kSecondsPerDay - 1;
    return kSecondsPerDay - into;
}

// Ids count up and are not handed out again after Unsubscribe, which lets Claim recognise a
// subscriber by id alone.
int DailyRewardCalendar::Subscribe(std::function<void(int)> fn) {
    int id = nextId_++;
    subscribers_.push_back({id, std::move(fn)});
    return id;
}

void DailyRewardCalendar::Unsubscribe(int id) {
    std::erase_if(subscribers_, [id](const Subscriber& s) { return s.id == id; });
}

}  // namespace engine
