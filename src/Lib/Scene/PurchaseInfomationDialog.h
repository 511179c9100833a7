#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"

#include <string>

namespace pelto {

class Text;

// A dialog that tells the player about a purchase: a title and an explanation. Whoever shows it
// closes it; it has no closing operation of its own.
class PurchaseInfomationDialog : public Behaviour {
public:
    Ref<Text> titleText;
    Ref<Text> explanationText;

    // Shows the dialog's object with the two texts. A missing label is logged by name and the other
    // text is still shown.
    void OnUpdateInfomation(std::string title, std::string explanation);
};

} // namespace pelto
