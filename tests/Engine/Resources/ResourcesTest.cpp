/*
 * Checks a store that maps path strings to shared assets of several types. Register puts an asset
 * under a path, Load returns it when the type asked for matches, and Unregister and Clear drop it
 * again. The store is static and outlives a single test, so the fixture empties it before and
 * after each one.
 */
#include "Engine/Resources/Resources.h"

#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture2D.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace pelto {
namespace {

class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { Resources::Clear(); }
    void TearDown() override { Resources::Clear(); }

    // Members are initialised in the order they are declared, so the texture has to stand before
    // the sprite that is made from it.
    std::shared_ptr<Texture2D> texture = std::make_shared<Texture2D>(4, 4);
    std::shared_ptr<Sprite> sprite = Sprite::Create(texture, {0, 0, 4, 4}, {0.5f, 0.5f});
    TemplateRef prefab = ObjectTemplate::Make("Coin", [](SceneObject&) {});
};

TEST_F(ResourcesTest, LoadsEachAssetAsTheTypeItWasRegisteredWithAndAsNothingElse) {
    Resources::Register("Textures/a", texture);
    Resources::Register("Sprites/a", sprite);
    Resources::Register("Prefabs/Coin", prefab);

    EXPECT_EQ(Resources::Load<Texture2D>("Textures/a"), texture);
    EXPECT_EQ(Resources::Load<Sprite>("Sprites/a"), sprite);
    EXPECT_EQ(Resources::Load<ObjectTemplate>("Prefabs/Coin"), prefab);

    // A path that exists under another type gives null, so a caller can't tell a wrong type from a
    // missing asset by Load alone.
    EXPECT_EQ(Resources::Load<Sprite>("Textures/a"), nullptr);
    EXPECT_EQ(Resources::Load<Texture2D>("Sprites/a"), nullptr);
    EXPECT_EQ(Resources::Load<Sprite>("Prefabs/Coin"), nullptr);
    EXPECT_EQ(Resources::Load<ObjectTemplate>("Sprites/a"), nullptr);
}

TEST_F(ResourcesTest, PathsCompareExactly) {
    Resources::Register("AssetBundle/ui/icon", sprite);
    for (const char* other : {"AssetBundle/UI/icon", "AssetBundle/ui/icon/", "/AssetBundle/ui/icon",
                              "AssetBundle/ui/icon ", "AssetBundle/ui", ""}) {
        EXPECT_EQ(Resources::Load<Sprite>(other), nullptr) << '"' << other << '"';
        EXPECT_FALSE(Resources::Exists(other)) << '"' << other << '"';
    }
    EXPECT_TRUE(Resources::Exists("AssetBundle/ui/icon"));
}

TEST_F(ResourcesTest, ASecondRegistrationReplacesTheFirstWhateverItsType) {
    Resources::Register("a", sprite);
    const auto other = Sprite::Create(texture, {1, 1, 2, 2}, {0, 0});
    Resources::Register("a", other);
    EXPECT_EQ(Resources::Load<Sprite>("a"), other);
    // One path holds one asset across all types: registering a texture here also removes the
    // sprite, instead of keeping one entry per type.
    Resources::Register("a", texture);
    EXPECT_EQ(Resources::Load<Sprite>("a"), nullptr);
    EXPECT_EQ(Resources::Load<Texture2D>("a"), texture);
}

TEST_F(ResourcesTest, RefusesAnEmptyPathOrANullAssetAndKeepsWhatWasThere) {
    Resources::Register("a", sprite);
    EXPECT_THROW(Resources::Register("", sprite), std::invalid_argument);
    // The path is already taken, so this also proves that a refused call leaves the old entry in
    // place and doesn't act as an Unregister.
    EXPECT_THROW(Resources::Register("a", std::shared_ptr<Sprite>{}), std::invalid_argument);
    EXPECT_EQ(Resources::Load<Sprite>("a"), sprite);
}

TEST_F(ResourcesTest, UnregisterAndClearForgetAssets) {
    Resources::Register("a", sprite);
    Resources::Register("b", texture);
    EXPECT_TRUE(Resources::Unregister("a"));
    EXPECT_FALSE(Resources::Unregister("a"));
    EXPECT_EQ(Resources::Load<Sprite>("a"), nullptr);
    EXPECT_EQ(Resources::Load<Texture2D>("b"), texture);
    Resources::Clear();
    EXPECT_FALSE(Resources::Exists("b"));
    // The one owner left is the fixture's own pointer; a count of 2 would mean the store still
    // kept the sprite alive.
    EXPECT_EQ(sprite.use_count(), 1) << "the store holds nothing any more";
}

} // namespace
} // namespace pelto
