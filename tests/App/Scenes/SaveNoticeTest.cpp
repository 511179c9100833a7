/*
 * Checks the notice shown while progress cannot be saved. SaveNotice is handed a StageProgression,
 * and the tests steer that progression's saves through a fault hook in Files. After each save they
 * step some frames, then compare the notice's own line with the texts found on canvases.
 */
#include "App/Scenes/SaveNotice.h"

#include "Engine/Core/SceneObject.h"
#include "Engine/Storage/Files.h"
#include "Engine/UI/Canvas.h"
#include "Engine/UI/Text.h"
#include "Game/Stage/StageProgression.h"
#include "Support/SaveDataFixture.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <memory>

namespace pelto {
namespace {

class SaveNoticeTest : public test::SaveDataFixture {
protected:
    void SetUp() override {
        BootOnFreshData();
        progression = std::make_shared<StageProgression>("snowball", "GameData");
        notice = &SceneObject::Create("SaveNotice").AddComponent<SaveNotice>();
        notice->progression = progression;
    }
    void TearDown() override {
        // The hook belongs to Files and not to the fixture, so it is cleared here even if an
        // assertion ends a test early; left set, it would reach into the next one.
        Files::SetFaultHook(nullptr);
        SaveDataFixture::TearDown();
    }

    // The texts of the scene's labels on a canvas, which is what the player sees.
    std::vector<std::string> ShownLines() const {
        std::vector<std::string> lines;
        for (Text* text : engine->FindObjectsOfType<Text>()) {
            // Labels with no canvas above them or no text are skipped, so an empty list means
            // there is nothing to read.
            if (text->GetComponentInParent<Canvas>() && !text->text.empty()) {
                lines.push_back(text->text);
            }
        }
        return lines;
    }

    std::shared_ptr<StageProgression> progression;
    SaveNotice* notice = nullptr;
};

TEST_F(SaveNoticeTest, NothingIsShownBeforeASaveOrAfterOneThatWorked) {
    Step(3);
    EXPECT_EQ(notice->Shown(), "");
    ASSERT_TRUE(progression->Advance());
    Step(3);
    EXPECT_EQ(notice->Shown(), "");
    EXPECT_TRUE(ShownLines().empty());
}

TEST_F(SaveNoticeTest, AFailedSaveShowsOneLineThatSaysWhyUntilASaveWorksAgain) {
    struct Case {
        int error;
        const char* line;
    };
    const Case cases[] = {
        {ENOSPC, "Progress not saved: the disk is full"},
        {EROFS, "Progress not saved: the data folder is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const int error = c.error;
        // Fails writes alone; other file operations get 0, which stands for no error.
        Files::SetFaultHook(
            [error](FileOp op, const std::filesystem::path&) { return op == FileOp::Write ? error : 0; });
        EXPECT_FALSE(progression->Advance());
        Step(2);
        EXPECT_EQ(notice->Shown(), c.line);
        EXPECT_EQ(ShownLines(), std::vector<std::string>{c.line}) << "one line, on a canvas";
        Step(30);
        EXPECT_EQ(ShownLines(), std::vector<std::string>{c.line}) << "it stays while nothing is saved";

        Files::SetFaultHook(nullptr);
        // Clears the line, so the next case starts with nothing shown.
        ASSERT_TRUE(progression->Save());
        Step(2);
        EXPECT_EQ(notice->Shown(), "");
        EXPECT_TRUE(ShownLines().empty());
    }
}

} // namespace
} // namespace pelto
