/*
 * Gives the coin and unlock tests a fixture that spawns the sound bank first, and helpers that
 * read the coin counter through its static instance. Wallet() spawns that counter; tests that open
 * a whole scene get it from there instead. One of the two must come before Label() or
 * CounterText(), while StoreBalance() belongs before both, since the counter starts from the
 * stored keys.
 */
#pragma once
// The wallet's and unlock screens' tests: the real sound bank, the real coin
// counter and video prompt prefabs, and the labels they show.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "game/frame/AudioManager.h"
#include "game/frame/GameManager.h"
#include "game/frame/SettingHandler.h"
#include "game/menus/CoinCollectionSystem.h"
#include "tests/game/frame/FrameTestSupport.h"

namespace menustest {

// Pulse (2 × gameSpeed), eight flights, then the label's rise (gameSpeed).
inline float AwardSeconds(const game::CoinCollectionSystem& w) {
    // For example, gameSpeed 0.5 and coinAnimationSpeed 0.1 give 1 + 0.8 + 0.5 = 2.3 s.
    return 2 * game::GameManager::gameSpeed + 8 * w.coinAnimationSpeed + game::GameManager::gameSpeed;
}

class MenusTest : public frametest::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        Spawn("AudioManager");
    }
    // The counter prefab, started.
    game::CoinCollectionSystem& Wallet() {
        Spawn("CoinCollectionSystem");
        Frames(1);
        return *game::CoinCollectionSystem::instance;
    }
    static engine::GameObject& Child(engine::GameObject& root, const char* path) {
        engine::Transform* t = root.transform().Find(path);
        if (!t) throw std::runtime_error(std::string("no ") + path);
        return t->gameObject();
    }
    static std::string CounterText() { return game::CoinCollectionSystem::instance->coinTextObject->GetComponent<engine::Text>()->text; }
    static engine::Text& Label() { return *game::CoinCollectionSystem::instance->amountAddOrSubractText->GetComponent<engine::Text>(); }
    // A sound name that is not in the bank also gives false.
    static bool Playing(const std::string& sound) {
        auto& bank = *game::AudioManager::instance;
        for (std::size_t i = 0; i < bank.sounds.size(); ++i)
            if (bank.sounds[i].name == sound) return bank.IsPlayingAt(static_cast<int>(i));
        return false;
    }
    static int Stored() { return engine::PlayerPrefs::GetInt("CurrentCoinAmount", -1); }
    static void StoreBalance(int coins) {
        // Marks the starter coins as given, so the counter begins with exactly the stored amount.
        engine::PlayerPrefs::SetInt("StarterCoinGiven", 1);
        engine::PlayerPrefs::SetInt("CurrentCoinAmount", coins);
    }
};

}  // namespace menustest
