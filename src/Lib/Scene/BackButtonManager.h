#pragma once

#include "Lib/Extensions/SceneSingleton.h"

#include <functional>
#include <stack>

namespace pelto {

// The back button (Escape on the desktop) as a stack of handlers: whatever screen or dialog opened
// last says what "back" means for it, and a press runs and removes only the top one. With none
// registered a press runs the generic action instead. It makes no duplicate check of its own.
class BackButtonManager : public SceneSingleton<BackButtonManager> {
public:
    using BackAction = std::function<void(bool)>;
    using Action = std::function<void()>;

    // Newest on top; the bool says whether the back button caused the call.
    std::stack<BackAction> backActionStack;
    bool isEnable = true;
    // Runs on a press while the stack is empty; never empty.
    Action genericBackAction;

    BackButtonManager();

    void SetEnable() { isEnable = true; }
    void SetDisable() { isEnable = false; }
    // An empty callback stands for "nothing", so no slot is ever empty.
    void SetGenericAction(Action callback);
    void SetAction(BackAction callback);
    // A handler that ignores why it was called.
    void SetAction(Action callback);
    // Closes the top entry by code rather than by the button.
    void PopAction();
    // Removes the top handler, then calls it; a failure of the handler (or an empty stack) is swallowed,
    // so a handler runs at most once and is gone even when it throws.
    void PopAction(bool isPressedBackButton);
    // Removes the top handler without calling it; nothing on an empty stack.
    void DestroyOneAction();
    // Empties the stack without calling anything.
    void DestroyAllAction();

    void Update() override;
};

} // namespace pelto
