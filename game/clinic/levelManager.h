#pragma once
// Scene 7: the child furnishes the clinic in six categories, always in the
// order floor, background, table, chair, lamp, carpet, with the
// pick-and-confirm grid; then the phone rings, the caller's lines are typed
// into a speech bubble, the level's coins are awarded and Next leads on to
// the bag packing. A child who has packed the bag before is first offered a
// panel to skip straight to the ambulance.
//
// The chosen variant of each category is class-wide so that the bag-packing
// scene shows the same clinic.
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/List.h"
#include "engine/core/Math.h"
#include "engine/render/ParticleSystem.h"
#include "engine/schedule/Routine.h"
#include "game/clinic/PickGrid.h"

namespace game {

class levelManager : public engine::Behaviour {
    TV_CLASS(levelManager, engine::Behaviour)

    static constexpr int kCategories = 6;
    static constexpr int kReward = 250;
    static constexpr engine::Vector3 kGridRest{-5.44f, -0.46f, 0.0f};
    static constexpr float kGridDelay = 1.5f;
    static constexpr engine::Vector3 kCharacterIn{0.18f, 0.36f, 0.0f};
    static constexpr engine::Vector3 kCallerPanelIn{-222.0f, 255.0f, 0.0f};
    static constexpr float kLetterSeconds = 0.07f;
    static constexpr float kNextDelay = 5.0f;
    static constexpr const char* kDecorationKey = "DecorationHandle";

    // The variant last chosen in each category; kept for the life of the process.
    static inline int floorPass = 0;
    static inline int BGPass = 0;
    static inline int TablePass = 0;
    static inline int ChairPass = 0;
    static inline int LampPass = 0;
    static inline int CarpetPass = 0;

    engine::List<engine::Ref<engine::GameObject>> mainGrid;  // category buttons, in category order
    engine::Ref<engine::GameObject> leftGrid;
    engine::List<engine::Ref<engine::GameObject>> selectedObj;  // variant panels, in category order
    engine::List<engine::Ref<engine::GameObject>> floors, BG, Table, Chair, Lamp, Carpet;
    engine::List<engine::Ref<engine::GameObject>> floorsMain, BGMain, TableMain, ChairMain, LampMain, CarpetMain;
    engine::Ref<engine::GameObject> tickFloor, tickBG, tickTable, tickChair, tickLamp, tickCarpet;
    engine::Ref<engine::GameObject> phone;
    engine::Ref<engine::ParticleSystem> phoneRing;
    engine::Ref<engine::GameObject> character;
    engine::Ref<engine::GameObject> lowerHand, uperHand;
    // The caller panel; first child the speech bubble, whose first child has the Text.
    engine::Ref<engine::GameObject> characterPas;
    engine::Ref<engine::GameObject> next, setBtn, videoBtn;
    engine::Ref<engine::ParticleSystem> par1, par2;
    engine::Ref<engine::GameObject> par3;
    engine::Ref<engine::GameObject> DecorPanel;
    // One picture per patient in the speech bubble, in patient order; only the
    // chosen patient's shows, so a child who cannot read sees who is ill.
    engine::List<engine::Ref<engine::GameObject>> patientPictures;
    // The caller's lines, consumed from the front.
    engine::List<std::string> speechText;
    // The call ends when this many lines are left (element index counts).
    engine::List<int> speechStopValue;
    int index = 0;
    std::string gameText;

    void Start() override;

    void FloorPressed();
    void BackgroundPressed();
    void TablePressed();
    void ChairPressed();
    void LampPressed();
    void CarpetPressed();
    void floorSubPressed(int index);
    void BGSubPressed(int index);
    void TableSubPressed(int index);
    void ChairSubPressed(int index);
    void LampSubPressed(int index);
    void CarpetSubPressed(int index);
    void FloorTicked();
    void BGTicked();
    void TableTicked();
    void ChairTicked();
    void LampTicked();
    void CarpetTicked();

    void PhonePressed();
    void NextBtnPressed();
    void WithoutDecoration();
    void WithDefaultDecoration();

    void DelayGrid();
    void TextCalling();
    void NextBtn();
    engine::Routine TypeText();
    engine::Routine ActivityDecider();

    static void ResetStatics();
    static void Reflect(engine::TypeBuilder<levelManager>& t);

private:
    PickGrid::Category category(int i);
    void pressed(int i);
    void variantPressed(int i, int variant);
    void ticked(int i);
    void afterPanelLeft(int i);
    void phoneRings();
    void callOver();
    engine::GameObject& bubble() const;
    engine::GameObject& label() const;
};

}  // namespace game
