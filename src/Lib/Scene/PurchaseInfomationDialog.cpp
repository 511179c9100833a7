/*
 * Shows a dialog object and fills its two labels, treating each label separately.
 */
#include "Lib/Scene/PurchaseInfomationDialog.h"

#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Text.h"

#include <utility>

namespace pelto {

void PurchaseInfomationDialog::OnUpdateInfomation(std::string title, std::string explanation) {
    // Done before the labels are looked up, so the dialog appears even when both are missing.
    gameObject().SetActive(true);
    if (Text* t = titleText.Get()) {
        t->text = std::move(title);
    } else {
        Log::Error("PurchaseInfomationDialog: titleText is nothing.");
    }
    if (Text* t = explanationText.Get()) {
        t->text = std::move(explanation);
    } else {
        Log::Error("PurchaseInfomationDialog: explanationText is nothing.");
    }
}

} // namespace pelto
