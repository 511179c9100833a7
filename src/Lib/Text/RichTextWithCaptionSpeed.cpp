/*
 * Cuts the text where the revealed units end and wraps the rest in the hidden colour tags, so the
 * full wording stays in the label.
 */
#include "Lib/Text/RichTextWithCaptionSpeed.h"

namespace pelto {

void RichTextWithCaptionSpeed::UpdateText(const std::string& currentText, int displayCharacterCount) {
    const size_t at = Utf16Offset(currentText, displayCharacterCount);
    text = currentText.substr(0, at) + kHiddenOpen + currentText.substr(at) + kHiddenClose;
}

} // namespace pelto
