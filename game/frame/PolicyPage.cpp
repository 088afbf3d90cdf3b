/*
 * Fills a label from a text file in the content folder when the panel wakes, and opens a
 * configured address once the parental gate grants a pass. The two paths are independent: the link
 * takes its address from the config, so it does not need the file to have been read.
 */
#include "game/frame/PolicyPage.h"

#include <fstream>
#include <sstream>

#include "engine/app/Config.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/render/Sprites.h"
#include "engine/ui/Text.h"
#include "game/frame/ParentalGate.h"

namespace game {

TV_REGISTER(PolicyPage)

void PolicyPage::Reflect(engine::TypeBuilder<PolicyPage>& t) {
    t.Field("policyText", &PolicyPage::policyText)
        .Field("file", &PolicyPage::file)
        .Handler("OpenPolicyPage", &PolicyPage::OpenPolicyPage);
}

std::string PolicyPage::ReadPolicy(const std::string& file) {
    const std::string path = engine::Sprites::contentRoot() + "/" + file;
    std::ifstream in(path);
    if (!in) {
        engine::Log::Error("privacy policy: cannot read " + path);
        return "";
    }
    std::stringstream ss;
    ss << in.rdbuf();
    // Trailing line breaks are cut next, so a file holding nothing else also comes back empty, and
    // Awake keeps the scene's words though no error was logged.
    std::string text = ss.str();
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

void PolicyPage::Awake() {
    // The scene's own words stay if the page is missing: a short summary is
    // better than an empty board.
    std::string text = ReadPolicy(file);
    if (policyText && !text.empty()) policyText->text = text;
}

void PolicyPage::OpenPolicyPage() {
    ParentalGate::Ask("Open the privacy policy outside the game", [](engine::GatePass pass) {
        engine::Device::OpenURL(std::move(pass), engine::Config::Url(kUrlName));
    });
}

}  // namespace game
