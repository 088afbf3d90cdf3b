#include "game/frame/TextController.h"

#include "engine/core/GameObject.h"
#include "engine/tween/DOTween.h"
#include "engine/ui/Text.h"

namespace game {

TV_REGISTER(TextController)

void TextController::Reflect(engine::TypeBuilder<TextController>& t) {
    t.Field("myText", &TextController::myText)
        .Field("myString", &TextController::myString)
        .Handler("DisplayText", &TextController::DisplayText);
}

void TextController::Start() {
    myText = GetComponent<engine::Text>();
    myText->text = myString;
}

engine::Transform& TextController::banner() const {
    engine::Transform* parent = myText->transform().parent();
    return parent ? *parent : myText->transform();
}

void TextController::DisplayText(const std::string& showText) {
    // A scene may ask for a banner in its own Start, before this one has run.
    if (!myText) myText = GetComponent<engine::Text>();
    myText->text = showText;
    engine::Transform& panel = banner();
    // A new text while the banner is still out drops it in again from where
    // it is; the old trip (and its pending climb) must not pull it away.
    engine::DOKill(panel);
    engine::DOLocalMoveY(panel, kShownY, kMoveSeconds).OnComplete([this] {
        engine::DOLocalMoveY(banner(), kHiddenY, kMoveSeconds).SetDelay(kStaySeconds);
    });
}

}  // namespace game
