/*
 * Awards a tapped coin to the wallet first, then shrinks it into the counter and raises the label
 * through ShowCollected, which stores nothing, so the coin is not paid twice.
 */
#include "game/menus/CoinGetScript.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/tween/DOTween.h"
#include "game/frame/GameManager.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"
#include "game/menus/Wallet.h"

namespace game {

TV_REGISTER(CoinGetScript)

void CoinGetScript::Reflect(engine::TypeBuilder<CoinGetScript>& t) {
    t.Field("coinObject", &CoinGetScript::coinObject).Field("coinAmount", &CoinGetScript::coinAmount);
}

void CoinGetScript::OnMouseDown() {
    if (SettingHandler::isDrag || collecting_) return;
    collecting_ = true;
    // Tapped is earned: the coin is in the wallet before it flies there.
    Wallet::Award(coinAmount);
    for (auto& sprite : gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
        sprite->sortingLayerName = kFlightLayer;

    engine::Transform& t = transform();
    // The flight moves the object itself, so its place is kept and put back just before the coin
    // is switched off.
    restingPosition_ = t.localPosition();
    const float speed = GameManager::gameSpeed;
    engine::DOScale(t, 0.0f, speed);
    engine::DOLocalMove(t, CoinCollectionSystem::LocalTargetOver(gameObject(), *coinObject), speed).OnComplete([this] {
        transform().SetLocalPosition(restingPosition_);
        // Without a counter system the award still stands; just the label is left out.
        if (CoinCollectionSystem::instance) CoinCollectionSystem::instance->ShowCollected(coinAmount);
        gameObject().SetActive(false);
        collecting_ = false;
    });
}

}  // namespace game
