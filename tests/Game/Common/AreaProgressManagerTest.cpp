/*
 * Checks which stage numbers and pictures a row of markers shows for the current stage. Row builds
 * a manager with its markers, lets it fill them in, and reads each back as a number and a letter,
 * such as "7C". The expected rows split the stages into blocks as long as the row and show the
 * block that holds the current one.
 */
#include "Game/Common/AreaProgressManager.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture2D.h"
#include "Engine/UI/Image.h"
#include "Engine/UI/Text.h"
#include "Game/Data/GameDataManager.h"
#include "Game/Common/AreaProgressNode.h"
#include "Lib/Data/PeltoStorageManager.h"
#include "Support/SaveDataFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAreArray;

// Each call makes a new object, which matters because the pictures are told apart by pointer, not
// by content.
std::shared_ptr<Sprite> Picture() {
    return Sprite::Create(std::make_shared<Texture2D>(4, 4), Rect(0, 0, 4, 4), Vector2(0.5f, 0.5f));
}

class AreaProgressManagerTest : public test::SaveDataFixture {
protected:
    void SetUp() override { BootOnFreshData(); }

    // A row of `count` markers for the given stage; "c" cleared, "C" current, "-" as the scene set it.
    std::vector<std::string> Row(int stage, int count) {
        std::vector<AreaProgressNode*> nodes;
        {
            // Nothing after this block calls the manager, so it has done its work by the time the
            // scope closes. Everything it needs must be set inside.
            ConstructionScope scope(E());
            SceneObject& row = SceneObject::Create("AreaProgress");
            AreaProgressManager& manager = row.AddComponent<AreaProgressManager>();
            manager.stage = stage;
            for (int i = 0; i < count; ++i) {
                SceneObject& o = SceneObject::Create("Node", &row.transform());
                AreaProgressNode& node = o.AddComponent<AreaProgressNode>();
                node.nodeImage = &o.AddComponent<Image>();
                // A picture that is neither of the node's own two, so a marker whose picture was
                // left alone reads as "-".
                node.nodeImage->sprite = scene;
                node.text = &SceneObject::Create("Number", &o.transform()).AddComponent<Text>();
                node.currentSprite = current;
                node.clearedSprite = cleared;
                manager.nodeArray.emplace_back(&node);
                nodes.push_back(&node);
            }
        }
        std::vector<std::string> out;
        for (AreaProgressNode* node : nodes) {
            const auto& sprite = node->nodeImage->sprite;
            out.push_back(node->text->text + (sprite == current ? "C" : sprite == cleared ? "c" : "-"));
        }
        return out;
    }

    std::shared_ptr<Sprite> scene = Picture(), current = Picture(), cleared = Picture();
};

TEST_F(AreaProgressManagerTest, TheRowShowsTheBlockOfStagesHoldingTheCurrentOne) {
    struct Case {
        int stage;
        int nodes;
        std::vector<std::string> row;
    };
    // The first number is (stage - 1) / count * count + 1 in whole numbers. Stage 7 in a row of 5
    // gives 6 / 5 * 5 + 1 = 6, while stage 5 still gives 1.
    const std::vector<Case> cases = {
        {7, 5, {"6c", "7C", "8-", "9-", "10-"}}, {5, 5, {"1c", "2c", "3c", "4c", "5C"}},
        {6, 5, {"6C", "7-", "8-", "9-", "10-"}}, {1, 5, {"1C", "2-", "3-", "4-", "5-"}},
        {10, 3, {"10C", "11-", "12-"}},          {4, 1, {"4C"}},
    };
    for (const Case& c : cases) {
        EXPECT_THAT(Row(c.stage, c.nodes), ElementsAreArray(c.row)) << "stage " << c.stage;
    }
}

TEST_F(AreaProgressManagerTest, ARowWithoutMarkersDoesNothing) {
    // With no markers the block length is 0, which must not be divided by.
    EXPECT_TRUE(Row(3, 0).empty());
}

} // namespace
} // namespace pelto
