#pragma once

#include "Lib/Text/TextWithCaptionSpeedParent.h"

namespace pelto {

// The typewriter that shows only what has been revealed: the text grows as it appears.
class TextWithCaptionSpeed : public TextWithCaptionSpeedParent {
protected:
    void UpdateText(const std::string& currentText, int displayCharacterCount) override;
};

} // namespace pelto
