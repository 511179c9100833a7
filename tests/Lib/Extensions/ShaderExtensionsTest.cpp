/*
 * Checks that hidden materials are created separately for each call with the right shader, flags
 * and queue, and that shader names lead back to their kinds.
 */
#include "Lib/Extensions/ShaderExtensions.h"

#include "Engine/Render/Shader.h"

#include <gtest/gtest.h>

namespace pelto {
namespace {

TEST(ShaderExtensionsTest, AHiddenMaterialDrawsWithTheShaderAndIsNeitherShownNorSaved) {
    for (ShaderKind kind :
         {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Transparent, ShaderKind::Particle}) {
        SCOPED_TRACE(std::string(Shader::Name(kind)));
        auto a = ShaderExtensions::CreateHiddenMaterial(kind);
        auto b = ShaderExtensions::CreateHiddenMaterial(kind);
        ASSERT_NE(a, nullptr);
        EXPECT_NE(a, b) << "each call makes the caller's own material";
        EXPECT_EQ(a->shader, kind);
        EXPECT_EQ(a->hideFlags, HideFlags::HideAndDontSave);
        // Tests the two bits as well, so the combined flag must really contain both.
        EXPECT_TRUE(HasAll(a->hideFlags, HideFlags::HideInHierarchy | HideFlags::DontSave));
        // A plain material of the same kind supplies the expected queue, so hiding must not alter
        // it.
        EXPECT_EQ(a->renderQueue, Material(kind).renderQueue);
    }
    // Ordinary materials carry no flags; the hiding comes from CreateHiddenMaterial alone.
    EXPECT_EQ(Material().hideFlags, HideFlags::None);
}

TEST(ShaderExtensionsTest, ShadersAreFoundByTheirNames) {
    for (ShaderKind kind : {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Transparent, ShaderKind::TexBlend,
                            ShaderKind::Particle}) {
        EXPECT_EQ(Shader::Find(Shader::Name(kind)), kind);
    }
    EXPECT_EQ(Shader::Find("lit"), std::nullopt) << "names compare exactly";
    EXPECT_EQ(Shader::Find(""), std::nullopt);
    EXPECT_EQ(Shader::Find("Standard"), std::nullopt);
}

} // namespace
} // namespace pelto
