/*
 * Cuts the text at the byte offset of the revealed count and drops the rest.
 */
#include "Lib/Text/TextWithCaptionSpeed.h"

namespace pelto {

void TextWithCaptionSpeed::UpdateText(const std::string& currentText, int displayCharacterCount) {
    text = currentText.substr(0, Utf16Offset(currentText, displayCharacterCount));
}

} // namespace pelto
