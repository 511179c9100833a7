#pragma once

#include "Engine/Core/Routine.h"
#include "Engine/UI/Text.h"
#include "Lib/Text/InfiniteFloat.h"

#include <string>

namespace pelto {

// A label that remembers a big number and rolls it to a new one. `format` is a composite format whose
// {0} receives the number's display string, chosen by the two flags: isFloat with isChineseNumerals
// gives ToChineseNumerals, isFloat alone ToString, isChineseNumerals alone ToChineseNumeralsInt, and
// neither ToStringInt(decimalCount, minUnitIndex).
class TextWithCountUpInfiniteFloat : public Text {
public:
    bool isFloat = true;
    bool isChineseNumerals = false;
    unsigned decimalCount = 1;
    int minUnitIndex = 3;
    InfiniteFloat value = InfiniteFloat::Zero();

    void ChangeValue(const std::string& format, const InfiniteFloat& newValue);
    void CountUpAnimation(const std::string& format, const InfiniteFloat& toValue, float duration);
    RoutineHandle _CountUpAnimation(const std::string& format, InfiniteFloat oldValue, InfiniteFloat toValue,
                                    float duration);

    // The number as the flags show it.
    std::string DisplayString(const InfiniteFloat& v) const;

private:
    RoutineHandle routine_;
};

} // namespace pelto
