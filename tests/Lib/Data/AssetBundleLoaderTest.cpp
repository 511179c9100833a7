/*
 * Checks how bundle assets reach a scene: sprites go into the Image or SpriteRenderer of listed
 * targets, and templates are copied under listed parents. The fixture tests work with assets in
 * the Resources store, keyed as AssetBundle, bundle path and asset name joined by slashes. They
 * register what a bundle should hold, describe the wanted loads in AssetBundleInfo values, and
 * make a loader that does its work while it wakes. Registration therefore has to come before
 * MakeLoader, and the components, child objects and log can be checked as soon as it returns.
 */
#include "Lib/Data/AssetBundleLoader.h"

#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/ObjectTemplate.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/SpriteRenderer.h"
#include "Engine/Resources/Resources.h"
#include "Engine/UI/Image.h"
#include "Lib/Data/AssetBundleManager.h"
#include "Lib/Data/AssetLoader.h"
#include "Support/EngineFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;

// Records that Awake has run, so that a callback can tell whether the copy it receives is already
// awake.
struct Marker : Behaviour {
    bool awake = false;
    void Awake() override { awake = true; }
};

// Assets live in the process-wide store: each test starts and ends with it empty.
class AssetBundleLoaderTest : public test::EngineFixture {
protected:
    // The manager has to exist before a loader is made, because a loader that wakes without one
    // only logs an error and loads nothing.
    void SetUp() override {
        EngineFixture::SetUp();
        Resources::Clear();
        SceneObject::Create("AssetBundleManager").AddComponent<AssetBundleManager>();
    }
    void TearDown() override {
        Resources::Clear();
        EngineFixture::TearDown();
    }

    // Each call gives a new sprite, so comparing pointers tells two of them apart. It is not
    // registered; a test that wants it found by name does that itself.
    std::shared_ptr<Sprite> MakeSprite() {
        return Sprite::Create(std::make_shared<Texture2D>(2, 2), {0, 0, 2, 2}, {0.5f, 0.5f});
    }
    // Builds the loader with its fields set before it wakes, as a scene would.
    AssetBundleLoader& MakeLoader(std::vector<AssetBundleInfo> infos) {
        // Holds back the waking of the new component until the scope ends, which is on return,
        // after the infos are in place. Without it the loader would wake with its default fields
        // and load nothing.
        ConstructionScope scope(E());
        auto& loader = SceneObject::Create("AssetBundleLoader").AddComponent<AssetBundleLoader>();
        loader.assetBundleInfos = std::move(infos);
        return loader;
    }
    // The targets may include nullptr, which stands for a slot left empty in the scene.
    static AssetBundleLoadPack Pack(std::string asset, TargetAssetType type,
                                    std::vector<Ref<SceneObject>> targets) {
        AssetBundleLoadPack pack;
        pack.assetName = std::move(asset);
        pack.targetAssetType = type;
        pack.targetObjects = std::move(targets);
        return pack;
    }
};

// Runs without the fixture, so it empties the store itself at both ends. Failed lookups give
// nullptr and do not throw, whether the name is absent (gem), the type differs (a sprite asked for
// as a template) or the bundle name differs only in case (UI against ui).
TEST(AssetLoaderTest, LoadsFromTheBundlesFolderAndGivesNothingForMissingOrOtherAssets) {
    Resources::Clear();
    const auto sprite = Sprite::Create(std::make_shared<Texture2D>(1, 1), {0, 0, 1, 1}, {0, 0});
    Resources::Register("AssetBundle/ui/coin", sprite);
    const AssetLoader loader("ui");

    EXPECT_EQ(loader.AssetPath("coin"), "AssetBundle/ui/coin");
    EXPECT_EQ(loader.LoadAsset<Sprite>("coin"), sprite);
    EXPECT_EQ(loader.LoadAsset<Sprite>("gem"), nullptr);
    EXPECT_EQ(loader.LoadAsset<ObjectTemplate>("coin"), nullptr) << "a sprite is not a template";
    EXPECT_EQ(AssetLoader("UI").LoadAsset<Sprite>("coin"), nullptr);
    Resources::Clear();
}

// The action runs before LoadAsset returns, which is why the result can be checked on the next
// line and the lambda may capture a local by reference. A null action is refused with an
// exception, even for a bundle name that worked just before.
TEST_F(AssetBundleLoaderTest, TheManagerHandsALoaderOfTheBundleToTheActionAtOnce) {
    std::vector<std::string> seen;
    AssetBundleManager::Instance()->LoadAsset("stage",
                                              [&](AssetLoader& l) { seen.push_back(l.assetBundleName); });
    EXPECT_THAT(seen, ElementsAre("stage"));
    EXPECT_THROW(AssetBundleManager::Instance()->LoadAsset("stage", nullptr), std::invalid_argument);
}

// The first loader is a plain local on no scene object, so it shows the default field values
// alone. The second is added to an object and wakes with those same defaults.
TEST_F(AssetBundleLoaderTest, ANewLoaderHoldsOneEmptyBundleWithOneEmptyLoadPack) {
    const AssetBundleLoader loader;
    ASSERT_EQ(loader.assetBundleInfos.size(), 1u);
    const AssetBundleInfo& info = loader.assetBundleInfos[0];
    EXPECT_EQ(info.assetBundlePath, "");
    ASSERT_EQ(info.loadPacks.size(), 1u);
    EXPECT_EQ(info.loadPacks[0].targetObjects.size(), 1u);
    EXPECT_EQ(info.loadPacks[0].targetObjects[0], nullptr);
    EXPECT_EQ(info.loadPacks[0].targetAssetType, TargetAssetType::Image);
    EXPECT_TRUE(info.templatePacks.empty());

    auto& woken = SceneObject::Create("default").AddComponent<AssetBundleLoader>();
    (void)woken;
    // Entries covers all log levels, so not even a warning may come from the empty path and the
    // null target.
    EXPECT_TRUE(log.Entries().empty()) << "the default set-up loads nothing and complains of nothing";
}

// The pack's type decides which component is written, not what the target happens to have. The
// object named both carries an Image and a SpriteRenderer: the ui pack puts icon into the first,
// the stage pack puts ground into the second, and neither disturbs the other.
TEST_F(AssetBundleLoaderTest, PutsEachSpriteIntoTheImagesOrSpriteRenderersOfItsTargets) {
    const auto icon = MakeSprite();
    const auto ground = MakeSprite();
    Resources::Register("AssetBundle/ui/icon", icon);
    Resources::Register("AssetBundle/stage/ground", ground);

    SceneObject& imageA = SceneObject::Create("imageA");
    SceneObject& imageB = SceneObject::Create("imageB");
    SceneObject& floor = SceneObject::Create("floor");
    SceneObject& both = SceneObject::Create("both");
    for (SceneObject* o : {&imageA, &imageB, &both}) {
        o->AddComponent<Image>();
    }
    for (SceneObject* o : {&floor, &both}) {
        o->AddComponent<SpriteRenderer>();
    }

    AssetBundleInfo ui;
    ui.assetBundlePath = "ui";
    // The null slot stands between two real targets, so imageB getting its sprite shows that the
    // slot is passed over and does not end the pack.
    ui.loadPacks = {Pack("icon", TargetAssetType::Image, {&imageA, nullptr, &imageB, &both})};
    AssetBundleInfo stage;
    stage.assetBundlePath = "stage";
    stage.loadPacks = {Pack("ground", TargetAssetType::SpriteRenderer, {&floor, &both})};
    MakeLoader({ui, stage});

    EXPECT_EQ(imageA.GetComponent<Image>()->sprite, icon);
    EXPECT_EQ(imageB.GetComponent<Image>()->sprite, icon);
    EXPECT_EQ(both.GetComponent<Image>()->sprite, icon);
    EXPECT_EQ(floor.GetComponent<SpriteRenderer>()->sprite, ground);
    EXPECT_EQ(both.GetComponent<SpriteRenderer>()->sprite, ground);
    EXPECT_EQ(log.Count(LogLevel::Warning), 0) << "an empty slot is no mistake";
}

TEST_F(AssetBundleLoaderTest,
       AMissingSpriteEmptiesItsTargetsAndATargetWithoutTheComponentIsSkippedWithAWarning) {
    SceneObject& image = SceneObject::Create("image");
    // Starts with a sprite in place, so that finding none afterwards proves the load overwrote it
    // and did not just leave the field alone.
    image.AddComponent<Image>().sprite = MakeSprite();
    SceneObject& plain = SceneObject::Create("plain");
    SceneObject& later = SceneObject::Create("later");
    later.AddComponent<Image>();
    const auto icon = MakeSprite();
    Resources::Register("AssetBundle/ui/icon", icon);

    AssetBundleInfo ui;
    ui.assetBundlePath = "ui";
    // The packs run in this order. The first finds no sprite and clears image; the second finds
    // icon, but neither target has a SpriteRenderer, so image stays empty although it has an
    // Image; the third skips plain and still reaches later.
    ui.loadPacks = {Pack("gone", TargetAssetType::Image, {&image}),
                    Pack("icon", TargetAssetType::SpriteRenderer, {&image, &plain}),
                    Pack("icon", TargetAssetType::Image, {&plain, &later})};
    MakeLoader({ui});

    EXPECT_EQ(image.GetComponent<Image>()->sprite, nullptr) << "the missing sprite goes in as none";
    EXPECT_EQ(later.GetComponent<Image>()->sprite, icon) << "the packs after a mistake still load";
    EXPECT_TRUE(log.Contains("no sprite at AssetBundle/ui/gone"));
    EXPECT_TRUE(log.Contains("image has no SpriteRenderer for AssetBundle/ui/icon"));
    EXPECT_TRUE(log.Contains("plain has no Image for AssetBundle/ui/icon"));
}

TEST_F(AssetBundleLoaderTest, CreatesANamedCopyOfEachTemplateUnderEachParentAndReportsIt) {
    // The function builds the template's root. Its marker and its local offset of 1 in y are what
    // the checks below look for in the copies.
    const TemplateRef coin = ObjectTemplate::Make("Coin", [](SceneObject& root) {
        root.AddComponent<Marker>();
        root.transform().SetLocalPosition({0, 1, 0});
    });
    Resources::Register("AssetBundle/items/Coin", coin);
    Transform& left = SceneObject::Create("left").transform();
    Transform& right = SceneObject::Create("right").transform();
    // Moves the parent away from the origin so that local and world placement differ: local (0, 1,
    // 0) under (10, 0, 0) gives world (10, 1, 0), while a copy placed in world space would sit at
    // (0, 1, 0).
    right.SetPosition({10, 0, 0});

    std::vector<std::string> reports;
    AssetBundleTemplatePack pack;
    pack.assetName = "Coin";
    pack.parentPack.resize(2);
    pack.parentPack[0].parent = &left;
    pack.parentPack[1].parent = &right;
    // The listeners are added before the pack goes into items, since that assignment copies the
    // pack. Each report reads the parent's name, so the copy must already be named and attached
    // when its callback runs.
    for (auto& p : pack.parentPack) {
        p.callback.AddListener([&reports](Transform& copy) {
            reports.push_back(copy.parent()->gameObject().name + "/" + copy.gameObject().name);
            EXPECT_TRUE(copy.gameObject().GetComponent<Marker>()->awake)
                << "the copy is complete when reported";
        });
    }
    AssetBundleInfo items;
    items.assetBundlePath = "items";
    // Drops the load pack that a new info starts with, leaving only templates to load.
    items.loadPacks.clear();
    items.templatePacks = {pack};
    MakeLoader({items});

    EXPECT_THAT(reports, ElementsAre("left/Coin", "right/Coin"));
    ASSERT_EQ(right.childCount(), 1);
    const Transform& copy = right.GetChild(0);
    EXPECT_EQ(copy.gameObject().name, "Coin") << "no (Clone) suffix";
    // A copy remembers the template it was made from, and it is the same template object that was
    // registered.
    EXPECT_EQ(copy.gameObject().origin(), coin);
    EXPECT_EQ(copy.position(), Vector3(10, 1, 0)) << "the template's own local placement under the parent";
    EXPECT_EQ(left.childCount(), 1);
}

// Coin is not registered and Sprite is registered as another type; both count as a missing
// template and give the same kind of error. Gem comes last, so its copy shows that loading goes on
// after two failures.
TEST_F(AssetBundleLoaderTest, AMissingTemplateCreatesNothingAndTheOtherPacksStillLoad) {
    Resources::Register("AssetBundle/items/Gem", ObjectTemplate::Make("Gem", [](SceneObject&) {}));
    Resources::Register("AssetBundle/items/Sprite", MakeSprite());
    Transform& parent = SceneObject::Create("parent").transform();
    int reports = 0;

    AssetBundleInfo items;
    items.assetBundlePath = "items";
    items.loadPacks.clear();
    items.templatePacks.resize(3);
    items.templatePacks[0].assetName = "Coin";
    items.templatePacks[1].assetName = "Sprite";
    items.templatePacks[2].assetName = "Gem";
    for (auto& t : items.templatePacks) {
        t.parentPack.resize(1);
        t.parentPack[0].parent = &parent;
        // All three callbacks share one counter, so a final value of 1 means that neither failed
        // pack called its listener.
        t.parentPack[0].callback.AddListener([&reports](Transform&) { ++reports; });
    }
    MakeLoader({items});

    EXPECT_EQ(reports, 1);
    ASSERT_EQ(parent.childCount(), 1);
    EXPECT_EQ(parent.GetChild(0).gameObject().name, "Gem");
    EXPECT_THAT(log.Messages(LogLevel::Error), ElementsAre("no template at AssetBundle/items/Coin",
                                                           "no template at AssetBundle/items/Sprite"));
}

TEST_F(AssetBundleLoaderTest, WithoutAManagerNothingLoadsAndTheAbsenceIsLogged) {
    // The manager must be gone before the loader wakes inside MakeLoader, so it is destroyed at
    // once and not left for later.
    DestroyImmediate(AssetBundleManager::Instance()->gameObject());
    Resources::Register("AssetBundle/ui/icon", MakeSprite());
    SceneObject& image = SceneObject::Create("image");
    image.AddComponent<Image>();
    AssetBundleInfo ui;
    ui.assetBundlePath = "ui";
    ui.loadPacks = {Pack("icon", TargetAssetType::Image, {&image})};
    MakeLoader({ui});

    EXPECT_EQ(image.GetComponent<Image>()->sprite, nullptr);
    // ElementsAre demands exactly this one error, so the loader may not go on to complain about
    // each pack.
    EXPECT_THAT(log.Messages(LogLevel::Error), ElementsAre("AssetBundleManager is nothing."));
}

} // namespace
} // namespace pelto
