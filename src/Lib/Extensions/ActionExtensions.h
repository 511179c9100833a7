#pragma once

#include <functional>

namespace pelto {

// The shared do-nothing callbacks. Every callback slot that may be left empty holds one of these, so
// no callback is ever null. All four are made together on first use and live until the program ends;
// reaching them through functions keeps them safe to use from other statics' initialisers.
struct ActionExtensions {
    static const std::function<void()>& EmptyAction();
    static const std::function<void(int)>& EmptyActionInt();
    static const std::function<void(float)>& EmptyActionFloat();
    static const std::function<void(bool)>& EmptyActionBool();
};

} // namespace pelto
