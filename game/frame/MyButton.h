#pragma once
// A sprite button: a press on the object's collider calls a handler by name.
//
// Scene data:
//   "methodName":   "BagPackManager.NextBtnPressed"   the call, class and handler
//                   (checked when the scene loads)
//   "targetObject": "Manager"                          optional: the object whose behaviour
//                   gets the call; without it, the first live one of that class
//   "parameterInt": 3                                  optional: the argument; -1 calls
//                   with none
// The argument and target are folded into the binding when the button wakes,
// so that a play script's `button:BagPackManager.VariantPressed(3)` finds it.
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/HandlerBinding.h"

namespace game {

class MyButton : public engine::Behaviour {
    TV_CLASS(MyButton, engine::Behaviour)

    static constexpr int kNoArgument = -1;

    engine::Ref<engine::GameObject> targetObject;
    engine::HandlerBinding methodName;
    int parameterInt = kNoArgument;

    void Awake() override;
    void OnMouseDown() override;

    static void Reflect(engine::TypeBuilder<MyButton>& t);

private:
    // methodName with the current target and argument.
    void sync();
};

}  // namespace game
