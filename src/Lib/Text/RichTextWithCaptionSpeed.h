#pragma once

#include "Lib/Text/TextWithCaptionSpeedParent.h"

namespace pelto {

// The typewriter that keeps the whole text in the layout and draws the unrevealed rest fully
// transparent, so lines do not break differently as characters appear.
class RichTextWithCaptionSpeed : public TextWithCaptionSpeedParent {
public:
    static constexpr const char* kHiddenOpen = "<color=#ffffff00>";
    static constexpr const char* kHiddenClose = "</color>";

protected:
    void UpdateText(const std::string& currentText, int displayCharacterCount) override;
};

} // namespace pelto
