/*
 * Hands out references to four callbacks that ignore their argument and do nothing, all held by
 * one object inside Empties.
 */
#include "Lib/Extensions/ActionExtensions.h"

namespace pelto {

namespace {

struct EmptyActions {
    std::function<void()> none = [] {};
    std::function<void(int)> withInt = [](int) {};
    std::function<void(float)> withFloat = [](float) {};
    std::function<void(bool)> withBool = [](bool) {};
};

const EmptyActions& Empties() {
    // Initialising a function-local static is thread-safe, so simultaneous first calls still build
    // one object.
    static const EmptyActions empties;
    return empties;
}

} // namespace

const std::function<void()>& ActionExtensions::EmptyAction() {
    return Empties().none;
}
const std::function<void(int)>& ActionExtensions::EmptyActionInt() {
    return Empties().withInt;
}
const std::function<void(float)>& ActionExtensions::EmptyActionFloat() {
    return Empties().withFloat;
}
const std::function<void(bool)>& ActionExtensions::EmptyActionBool() {
    return Empties().withBool;
}

} // namespace pelto
