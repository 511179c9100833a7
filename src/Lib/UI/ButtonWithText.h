#pragma once

#include "Engine/Core/Ref.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/Text.h"

#include <string>

namespace pelto {

// A button that carries its own label.
class ButtonWithText : public Button {
public:
    Ref<Text> textObject;

    // Empty without a label.
    std::string text() const { return textObject.Get() ? textObject->text : std::string(); }
    void SetText(const std::string& value) {
        if (Text* t = textObject.Get()) {
            t->text = value;
        }
    }
};

} // namespace pelto
