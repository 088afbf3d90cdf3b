#pragma once
// What a test's probes heard, one entry a message in the order it came
// ("a.Down", "b.TriggerEnter(a)"); joined() gives it as one line to compare
// and to show in failure messages.
#include <string>
#include <vector>

namespace enginetest {

class Journal : public std::vector<std::string> {
public:
    std::string joined() const {
        std::string s;
        for (auto& e : *this) s += (s.empty() ? "" : " ") + e;
        return s;
    }
};

}  // namespace enginetest
