/*
 * Follows cross-fades by reading back the fader's material, the renderer's sprite and a count of
 * completion calls. SetUp shows `first` and runs one frame; a test then starts a change, steps
 * time and compares. In a plain cross-fade "_MainTex" keeps the old picture, "_SubTex" takes the
 * new one and "_TexLerp" climbs from 0 towards 1; at the end the new picture moves to "_MainTex"
 * and the blend drops back to 0. Textures are compared as pointers, so identity counts, not
 * pixels.
 */
#include "Lib/Scene/CustomFadeMaterial.h"

#include "Engine/Render/Shader.h"
#include "Engine/UI/Image.h"
#include "Support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace pelto {
namespace {

// Each call makes a texture of its own, which is what lets the tests tell sprites apart by
// pointer.
std::shared_ptr<Sprite> MakeSprite(Color color) {
    auto texture = std::make_shared<Texture2D>(2, 2);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            texture->SetPixel(x, y, color);
        }
    }
    return Sprite::Create(texture, Rect(0, 0, 2, 2), Vector2(0.5f, 0.5f));
}

// An object with a sprite renderer drawing `first` through a shared blend material, and the fader.
class CustomFadeMaterialTest : public test::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        shared = std::make_shared<Material>(ShaderKind::TexBlend);
        object = &SceneObject::Create("Picture");
        renderer = &object->AddComponent<SpriteRenderer>();
        renderer->SetSharedMaterial(shared);
        renderer->sprite = first;
        fader = &object->AddComponent<CustomFadeMaterial>();
        // This change has no duration, so every test starts with `first` in "_MainTex" and no fade
        // running.
        fader->Change(first);
        Step();
    }

    // The three readers go through fader->material on each call; reading `shared` instead would
    // miss the changes, as the fader works on a copy.
    float Lerp() const { return fader->material->GetFloat("_TexLerp"); }
    std::shared_ptr<Texture2D> Main() const { return fader->material->GetTexture("_MainTex"); }
    std::shared_ptr<Texture2D> Sub() const { return fader->material->GetTexture("_SubTex"); }

    std::shared_ptr<Sprite> first = MakeSprite(Color(1, 0, 0, 1));
    std::shared_ptr<Sprite> second = MakeSprite(Color(0, 1, 0, 1));
    std::shared_ptr<Sprite> third = MakeSprite(Color(0, 0, 1, 1));
    std::shared_ptr<Material> shared;
    // SetUp fills these in; the fixture does not own the objects and never deletes them.
    SceneObject* object = nullptr;
    SpriteRenderer* renderer = nullptr;
    CustomFadeMaterial* fader = nullptr;
};

TEST_F(CustomFadeMaterialTest, BlendsOnTheRenderersOwnMaterialCopy) {
    EXPECT_EQ(fader->material_TexLerp, Shader::PropertyToID("_TexLerp"));
    EXPECT_NE(fader->material, shared);
    EXPECT_EQ(fader->material, renderer->sharedMaterial());
    EXPECT_EQ(shared->GetTexture("_MainTex"), nullptr) << "the shared material is left alone";
}

TEST_F(CustomFadeMaterialTest, ACrossFadeBlendsToTheNewSpriteThenShowsItWithTheBlendAtZero) {
    int calls = 0;
    fader->Change(second, 0.5f, [&calls] { ++calls; });
    EXPECT_EQ(Sub(), second->texture);
    EXPECT_EQ(Main(), first->texture);
    StepSeconds(0.25);
    // Half of the 0.5 s has passed. A frame of 1/60 s moves the blend by about 0.033, so the
    // tolerance allows for roughly one frame.
    EXPECT_NEAR(Lerp(), 0.5f, 0.05f);
    EXPECT_EQ(renderer->sprite, first);
    EXPECT_EQ(calls, 0);
    // 0.25 + 0.3 = 0.55 s, just past the end of the fade.
    StepSeconds(0.3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Main(), second->texture);
    EXPECT_EQ(Lerp(), 0.0f);
    EXPECT_EQ(renderer->sprite, second);
    Step(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(CustomFadeMaterialTest, AReplacingCrossFadeGoesOnFromTheBlendReachedAndDropsTheFirstCompletion) {
    int firstCalls = 0, secondCalls = 0;
    fader->Change(second, 1.0f, [&] { ++firstCalls; });
    StepSeconds(0.5);
    const float reached = Lerp();
    ASSERT_GT(reached, 0.3f);
    fader->Change(third, 1.0f, [&] { ++secondCalls; });
    Step();
    // A fade restarted from 0 would stand near 1/60 after one frame, far below the 0.3 asserted
    // above.
    EXPECT_GE(Lerp(), reached);
    EXPECT_EQ(Sub(), third->texture);
    StepSeconds(1.1);
    EXPECT_EQ(firstCalls, 0);
    EXPECT_EQ(secondCalls, 1);
    EXPECT_EQ(Main(), third->texture);
}

TEST_F(CustomFadeMaterialTest,
       OnAnInactiveObjectThePictureIsSwappedAtOnceAndTheCallbackCalledBeforeReturning) {
    object->SetActive(false);
    // A value no finished fade leaves behind, so the last check can tell an untouched blend from
    // one reset to 0.
    fader->material->SetFloat("_TexLerp", 0.4f);
    int calls = 0;
    fader->Change(second, 0.5f, [&calls] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Main(), second->texture);
    // With the same texture in both slots the leftover blend of 0.4 mixes the picture with itself.
    EXPECT_EQ(Sub(), second->texture);
    EXPECT_EQ(renderer->sprite, second);
    EXPECT_EQ(Lerp(), 0.4f) << "the blend is not touched";
}

TEST_F(CustomFadeMaterialTest, DisablingMidCrossFadeCompletesItOnce) {
    int calls = 0;
    fader->Change(second, 1.0f, [&calls] { ++calls; });
    StepSeconds(0.4);
    object->SetActive(false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Main(), second->texture);
    EXPECT_EQ(Lerp(), 0.0f);
    EXPECT_EQ(renderer->sprite, second);
    object->SetActive(true);
    // 90 frames are 1.5 s, longer than the whole fade; together with the second disabling this
    // would expose a fade that resumed or completed again.
    Step(90);
    object->SetActive(false);
    EXPECT_EQ(calls, 1);
}

TEST_F(CustomFadeMaterialTest, ChangeImmidiateStopsTheCrossFadeSoDisablingLaterDoesNotFinishIt) {
    int calls = 0;
    fader->Change(second, 1.0f, [&calls] { ++calls; });
    StepSeconds(0.3);
    fader->ChangeImmidiate(third);
    EXPECT_EQ(Main(), third->texture);
    EXPECT_EQ(Sub(), third->texture);
    EXPECT_EQ(renderer->sprite, third);
    Step(90);
    object->SetActive(false);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Main(), third->texture) << "the stopped cross-fade's sprite never comes back";
    EXPECT_EQ(renderer->sprite, third);
}

TEST_F(CustomFadeMaterialTest, AnImageLendsItsMaterialUnlessASpriteRendererIsThere) {
    auto imageMaterial = std::make_shared<Material>(ShaderKind::TexBlend);
    SceneObject& plain = SceneObject::Create("Image");
    // The image gets its material before the fader is added, since the fader's choice is checked
    // with no frame in between. Unlike the renderer's material, the image's is used itself, not a
    // copy.
    plain.AddComponent<Image>().material = imageMaterial;
    auto& onImage = plain.AddComponent<CustomFadeMaterial>();
    EXPECT_EQ(onImage.material, imageMaterial);
    onImage.Change(second);
    EXPECT_EQ(imageMaterial->GetTexture("_MainTex"), second->texture);

    SceneObject& both = SceneObject::Create("Both");
    both.AddComponent<Image>().material = imageMaterial;
    auto& bothRenderer = both.AddComponent<SpriteRenderer>();
    auto& onBoth = both.AddComponent<CustomFadeMaterial>();
    EXPECT_EQ(onBoth.material, bothRenderer.sharedMaterial());
    EXPECT_NE(onBoth.material, imageMaterial);
}

TEST_F(CustomFadeMaterialTest, ChangesWithoutASpriteOrMaterialAreRefusedClearly) {
    EXPECT_THROW(fader->Change(nullptr), std::invalid_argument);
    EXPECT_THROW(fader->Change(nullptr, 0.5f), std::invalid_argument);
    EXPECT_THROW(fader->Change(second, 0.5f, nullptr), std::invalid_argument);
    SceneObject& bare = SceneObject::Create("Bare");
    bare.AddComponent<Image>();
    auto& noMaterial = bare.AddComponent<CustomFadeMaterial>();
    EXPECT_THROW(noMaterial.Change(second), std::logic_error);
    // The refused calls on the fixture's fader left its picture as it was.
    EXPECT_EQ(Main(), first->texture);
}

} // namespace
} // namespace pelto
