#include "game/frame/MyButton.h"

#include "engine/core/Log.h"

namespace game {

TV_REGISTER(MyButton)

void MyButton::Reflect(engine::TypeBuilder<MyButton>& t) {
    t.Field("targetObject", &MyButton::targetObject)
        .Field("methodName", &MyButton::methodName)
        .Field("parameterInt", &MyButton::parameterInt);
}

void MyButton::sync() {
    if (targetObject) methodName.target = targetObject;
    if (parameterInt != kNoArgument)
        methodName.arg = engine::HandlerArg::Int(parameterInt);
    else if (methodName.arg.kind == engine::ArgKind::Int)
        // An argument written into the call itself ("Class.Handler(3)") counts as the button's.
        parameterInt = methodName.arg.i;
}

void MyButton::Awake() { sync(); }

void MyButton::OnMouseDown() {
    if (methodName.empty()) {
        engine::Log::Error("MyButton on \"" + gameObject().name + "\" calls nothing");
        return;
    }
    // Code may have changed the argument or target since the button woke.
    sync();
    methodName.Invoke();
}

}  // namespace game
