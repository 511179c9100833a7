/*
 * Checks how a float order, which an animation can drive, becomes a node's index among its
 * siblings. The fixture puts the component on the second of five children. Some tests call
 * `UpdateOrder` themselves; others only change the field and let `Step` apply it. In both cases
 * the value is rounded, limited to the indices 0 to 4, and written back as the index the node got.
 */
#include "Lib/Effects/AnimateHierarchyOrder.h"

#include "Engine/Animation/Animator.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace pelto {
namespace {

class AnimateHierarchyOrderTest : public test::EngineFixture {
protected:
    // Five siblings; the one that moves starts at index 1.
    void SetUp() override {
        EngineFixture::SetUp();
        parent = &SceneObject::Create("list");
        for (int i = 0; i < 5; ++i) {
            children.push_back(&SceneObject::Create("item" + std::to_string(i), &parent->transform()));
        }
        order = &children[1]->AddComponent<AnimateHierarchyOrder>();
    }

    SceneObject* parent = nullptr;
    std::vector<SceneObject*> children;
    AnimateHierarchyOrder* order = nullptr;
};

TEST_F(AnimateHierarchyOrderTest, TheOrderRoundsHalvesToEvenAndStoresTheIndexTheNodeGot) {
    EXPECT_EQ(order->siblingOrder, 1) << "it starts at the node's index";
    struct Case {
        float order;
        int index;
        float stored;
    };
    // The cases run in sequence on one node, so each starts where the last one left it. For 99 the
    // node is already at 4, yet the field still becomes 4: the value counts as a change because 99
    // itself is not the node's index.
    const Case cases[] = {
        {2.5f, 2, 2}, {3.5f, 4, 4}, {99, 4, 4}, {0.4f, 0, 0}, {-3, 0, 0}, {1.5f, 2, 2}, {0.5f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        order->siblingOrder = c.order;
        order->UpdateOrder();
        EXPECT_EQ(children[1]->transform().GetSiblingIndex(), c.index);
        EXPECT_EQ(order->siblingOrder, c.stored);
    }
}

TEST_F(AnimateHierarchyOrderTest, AValueOnTheNodesOwnIndexMovesNothingAndIsKeptAsWritten) {
    children[1]->transform().SetSiblingIndex(2);
    // 2.4 rounds to 2, where the node already is, so the field keeps its fraction and is not
    // overwritten with 2.
    order->siblingOrder = 2.4f;
    order->UpdateOrder();
    EXPECT_EQ(children[1]->transform().GetSiblingIndex(), 2);
    EXPECT_FLOAT_EQ(order->siblingOrder, 2.4f);
}

TEST_F(AnimateHierarchyOrderTest, TheIntFormStoresTheOrderFirst) {
    order->UpdateOrder(3);
    EXPECT_EQ(children[1]->transform().GetSiblingIndex(), 3);
    EXPECT_EQ(&parent->transform().GetChild(3), &children[1]->transform());
    EXPECT_EQ(order->siblingOrder, 3);
}

TEST_F(AnimateHierarchyOrderTest, AValueChangedByAnAnimationOrCodeIsAppliedInTheSameFrame) {
    // One frame passes before the field changes, so the next step has to notice a change and not
    // just apply a starting value.
    Step();
    order->siblingOrder = 3.6f;
    Step();
    EXPECT_EQ(children[1]->transform().GetSiblingIndex(), 4);
    EXPECT_EQ(order->siblingOrder, 4);
    // Someone else moving the node is left alone until the value changes again.
    children[1]->transform().SetSiblingIndex(0);
    // The field still says 4 while the node is at 0. Only a new value triggers a move, not a
    // mismatch between the two.
    Step();
    EXPECT_EQ(children[1]->transform().GetSiblingIndex(), 0);
}

TEST_F(AnimateHierarchyOrderTest, AClipDrivesTheNodeAcrossItsSiblings) {
    auto clip = std::make_shared<AnimationClip>("raise");
    clip->SetLength(1);
    // The value is 1 + 3t, so the rounded index changes near t = 1/6, 1/2 and 5/6 of a second.
    clip->SetCurve("", &AnimateHierarchyOrder::siblingOrder, AnimationCurve::Linear(0, 1, 1, 4));
    auto controller = std::make_shared<AnimatorController>("order");
    controller->AddState("Raise", clip);
    Animator& animator = children[1]->AddComponent<Animator>();
    animator.SetRuntimeAnimatorController(controller);
    std::vector<int> indices;
    for (int i = 0; i < 70; ++i) {
        Step();
        const int index = children[1]->transform().GetSiblingIndex();
        // Only changes are recorded, so a skipped index, a step back or a jump to the start after
        // the clip's end would show up in the list.
        if (indices.empty() || indices.back() != index) {
            indices.push_back(index);
        }
    }
    EXPECT_EQ(indices, (std::vector<int>{1, 2, 3, 4}));
}

} // namespace
} // namespace pelto
