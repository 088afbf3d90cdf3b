#pragma once
// A draggable item of the hippo's scene: the drip, the bandage item, the
// scanner, the five bones and the dressing. It drags like every bag item;
// only its reactions differ: the drip and the bandage item show the scene's
// hint while held, and a bone or the dressing lights up its own slot
// (myMainObj) while held, so that only that slot can take it.
#include "engine/core/Ref.h"
#include "game/clinic/Drag_Items.h"

namespace game {

class HippoManager;

class Drag_Hippo : public Drag_Items {
    TV_CLASS(Drag_Hippo, Drag_Items)

    // The hippo scene's manager; it stands in for the bag scene's one of the
    // base class, which this scene does not have.
    engine::Ref<HippoManager> mainScript;  // found at start

    static void Reflect(engine::TypeBuilder<Drag_Hippo>& t);

protected:
    void FindMainScript() override;
    void OnPressReaction() override;
    void OnReturnedHome() override;

private:
    bool usesHint() const;
    bool hasSlot() const;
    void lightSlot(bool on);
};

}  // namespace game
