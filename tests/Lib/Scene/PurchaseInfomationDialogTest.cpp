/*
 * Shows a purchase message in a dialog with two labels and checks its visibility and texts. SetUp
 * builds the labels as children of the dialog and leaves it switched off, so a visible dialog can
 * only come from OnUpdateInfomation.
 */
#include "Lib/Scene/PurchaseInfomationDialog.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/UI/Text.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

class PurchaseInfomationDialogTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        SceneObject& o = SceneObject::Create("PurchaseInfomationDialog");
        dialog = &o.AddComponent<PurchaseInfomationDialog>();
        title = &SceneObject::Create("Title", &o.transform()).AddComponent<Text>();
        explanation = &SceneObject::Create("Explanation", &o.transform()).AddComponent<Text>();
        dialog->titleText = title;
        dialog->explanationText = explanation;
        // Switched off after the labels are wired up; the labels, being children, are hidden with
        // it.
        o.SetActive(false);
        Step();
    }

    PurchaseInfomationDialog* dialog = nullptr;
    Text* title = nullptr;
    Text* explanation = nullptr;
};

TEST_F(PurchaseInfomationDialogTest, ShowingTheInformationShowsTheDialogWithBothTexts) {
    dialog->OnUpdateInfomation("Restored", "Your purchase is back.");
    EXPECT_TRUE(dialog->gameObject().activeSelf());
    EXPECT_TRUE(title->gameObject().activeInHierarchy());
    EXPECT_EQ(title->text, "Restored");
    EXPECT_EQ(explanation->text, "Your purchase is back.");

    // An empty explanation must replace the old one, otherwise the last message's text would
    // remain under the new title.
    dialog->OnUpdateInfomation("Thank you", "");
    Step();
    EXPECT_TRUE(dialog->gameObject().activeSelf()) << "showing it again keeps it shown";
    EXPECT_EQ(title->text, "Thank you");
    EXPECT_EQ(explanation->text, "");
}

TEST_F(PurchaseInfomationDialogTest, AMissingLabelIsLoggedAndTheOtherTextIsStillShown) {
    // Destroyed at once and not at the end of a frame, so the label is already gone when the next
    // line runs.
    DestroyImmediate(title->gameObject());
    dialog->OnUpdateInfomation("Lost", "Still here.");
    EXPECT_TRUE(dialog->gameObject().activeSelf());
    EXPECT_EQ(explanation->text, "Still here.");
    EXPECT_TRUE(log.Contains("titleText is nothing."));
}

} // namespace
} // namespace pelto
