#pragma once
// The virtual controls of the drive scenes: the axis "Vertical" (-1..1) and
// the button "Race". On-screen controls set them (SetAxis, PressButton,
// ReleaseButton); on desktop the up and down arrow keys drive the axis and
// the space bar the button. A key that is held wins over the on-screen
// value. Any other name is a mistake in scene data: it is logged once and
// reads 0 / false.
//
// "Down" follows frames like Input's keys: true during the frame the press
// arrived in (a press between frames counts for the next frame).
#include <set>
#include <string>
#include <string_view>

namespace engine {

class VirtualInput {
public:
    static constexpr std::string_view kVertical = "Vertical";
    static constexpr std::string_view kRace = "Race";

    float GetAxis(std::string_view name);
    bool GetButton(std::string_view name);
    bool GetButtonDown(std::string_view name);

    // Clamped to -1..1.
    void SetAxis(std::string_view name, float value);
    void PressButton(std::string_view name);
    void ReleaseButton(std::string_view name);

private:
    bool isAxis(std::string_view name);
    bool isButton(std::string_view name);
    static long long frameOfNow();

    float vertical_ = 0;
    bool raceHeld_ = false;
    long long raceDownFrame_ = -1;
    std::set<std::string, std::less<>> reported_;  // unknown names already logged
};

}  // namespace engine
