/*
 * Checks how a ShaderResetter finds shaders by name and puts them on the materials of its targets.
 * Each target pairs one shader name with a list of renderers and a list of images, and the tests
 * read the result back from the materials. Two tests fill in the component inside a
 * ConstructionScope, so that its start sees the finished targets, and one calls Reset directly.
 * The `reseted` flag links the two ways: Reset sets it, and a start that finds it set changes
 * nothing.
 */
#include "Lib/Effects/ShaderResetter.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/UI/Image.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace pelto {
namespace {

using ::testing::ElementsAre;

class ShaderResetterTest : public test::EngineFixture {
protected:
    // Gives each mesh a material of its own, so a shader change on one target cannot show up on
    // another.
    MeshRenderer& Renderer(ShaderKind kind) {
        MeshRenderer& r = SceneObject::Create("mesh").AddComponent<MeshRenderer>();
        r.SetSharedMaterial(std::make_shared<Material>(kind));
        return r;
    }
    Image& Picture(ShaderKind kind) {
        Image& i = SceneObject::Create("image").AddComponent<Image>();
        i.material = std::make_shared<Material>(kind);
        return i;
    }
};

TEST_F(ShaderResetterTest, ShadersFoundByNameGoOnEveryTargetsMaterialsOnceAtTheStartThenItLeaves) {
    MeshRenderer& a = Renderer(ShaderKind::Lit);
    MeshRenderer& b = Renderer(ShaderKind::Lit);
    Image& picture = Picture(ShaderKind::Lit);
    Image& plain = SceneObject::Create("plain").AddComponent<Image>();
    SceneObject* holder = nullptr;
    {
        // The targets are filled in after AddComponent but before the scope closes. The checks
        // below run without a Step, so the reset has to be done by the end of this block.
        ConstructionScope scope(E());
        holder = &SceneObject::Create("resetter");
        ShaderResetter& resetter = holder->AddComponent<ShaderResetter>();
        resetter.resetTargets = {
            {"Unlit", {Ref<pelto::Renderer>(a)}, {Ref<Image>(picture), Ref<Image>(plain)}},
            {"Transparent", {Ref<pelto::Renderer>(b)}, {}}};
    }
    EXPECT_EQ(a.sharedMaterial()->shader, ShaderKind::Unlit);
    EXPECT_EQ(picture.material->shader, ShaderKind::Unlit);
    EXPECT_EQ(plain.material, nullptr) << "an image without a material is left without one";
    EXPECT_EQ(b.sharedMaterial()->shader, ShaderKind::Transparent);
    Step();
    // Only the component goes; its object is still there to be asked.
    EXPECT_EQ(holder->GetComponent<ShaderResetter>(), nullptr);
}

TEST_F(ShaderResetterTest, AMissingShaderLogsOncePerTargetAndLeavesItsMaterialsAlone) {
    MeshRenderer& a = Renderer(ShaderKind::Lit);
    Image& picture = Picture(ShaderKind::TexBlend);
    MeshRenderer& c = Renderer(ShaderKind::Lit);
    ShaderResetter& resetter = SceneObject::Create("resetter").AddComponent<ShaderResetter>();
    // "Sparkle" has no renderers or images and still logs, so the warning belongs to the target
    // and not to its materials. "Particle" comes last to show that the targets after a missing
    // shader are still handled.
    resetter.resetTargets = {{"Toon", {Ref<pelto::Renderer>(a)}, {Ref<Image>(picture)}},
                             {"Sparkle", {}, {}},
                             {"Particle", {Ref<pelto::Renderer>(c)}, {}}};
    log.Clear();
    resetter.Reset();
    EXPECT_THAT(log.Messages(LogLevel::Warning),
                ElementsAre("Toon not exists shader.", "Sparkle not exists shader."));
    EXPECT_EQ(a.sharedMaterial()->shader, ShaderKind::Lit);
    EXPECT_EQ(picture.material->shader, ShaderKind::TexBlend);
    EXPECT_EQ(c.sharedMaterial()->shader, ShaderKind::Particle);
    // The flag is set even though two of the three names were not found.
    EXPECT_TRUE(resetter.reseted);
}

TEST_F(ShaderResetterTest, OneAlreadyResetDoesNothingWhenItStarts) {
    MeshRenderer& a = Renderer(ShaderKind::Lit);
    {
        ConstructionScope scope(E());
        ShaderResetter& resetter = SceneObject::Create("resetter").AddComponent<ShaderResetter>();
        resetter.resetTargets = {{"Unlit", {Ref<pelto::Renderer>(a)}, {}}};
        // Set while the scope is open, so the start already sees it and the Lit material stays
        // Lit.
        resetter.reseted = true;
    }
    EXPECT_EQ(a.sharedMaterial()->shader, ShaderKind::Lit);
}

} // namespace
} // namespace pelto
