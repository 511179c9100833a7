/*
 * Tests sharing text and pictures through Java calls, and the message that brings the result back.
 * The fixture puts a recording bridge in place of the real one, so each call is kept as a line of
 * text and no result arrives unless a test sends it. A share stores its callback and calls the
 * Java worker; a later result message then runs the callback with success or failure. The last
 * test uses the desktop bridge instead, which answers by itself. In both setups the bridge must be
 * current before the scene loads, because the component creates its worker then.
 */
#include "Lib/Device/ShareManager.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Scene.h"
#include "Engine/Core/SceneManager.h"
#include "Engine/Platform/DesktopJavaBridge.h"
#include "Engine/Platform/JavaBridge.h"
#include "Engine/Platform/JavaException.h"
#include "Engine/Platform/NativeMessages.h"
#include "Engine/Platform/RecordingJavaBridge.h"
#include "Engine/Storage/Files.h"
#include "Lib/Device/NativeUtils.h"
#include "Lib/Device/ScreenShotManager.h"
#include "Support/EngineFixture.h"
#include "Support/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace pelto {
namespace {

using ::testing::ElementsAre;

// A scene with the share component on the object the Java side sends results to, and the screenshot
// manager; the Java side is scripted.
class ShareManagerTest : public test::EngineFixture {
protected:
    void SetUp() override {
        Boot(EngineOptions{.dataFolder = dir.path()});
        previous = JavaBridge::SetCurrent(bridge);
        // Creating an object of the activity class now yields the scripted "worker", the name that
        // appears in the transcripts and in the list of open references.
        bridge->SetConstructor(NativeUtils::PeltoPlayerActivityClass, bridge->DefineObject("worker"));
        E().scenes().Register("Main", [](Scene&) {
            SceneObject::Create(ShareManager::MessageObjectName).AddComponent<ShareManager>();
            SceneObject::Create("Capture").AddComponent<ScreenShotManager>();
        });
        SceneManager::LoadScene("Main");
        Step();
        share = ShareManager::Instance();
        shots = ScreenShotManager::Instance();
        ASSERT_NE(share, nullptr);
        // Drops what loading the scene recorded, so that a transcript holds just the calls made by
        // the test itself.
        bridge->ClearCalls();
    }
    void TearDown() override {
        // The engine goes first, while the recording bridge is still current, so that components
        // give their Java references back to the bridge they came from.
        EngineFixture::TearDown();
        JavaBridge::SetCurrent(previous);
    }

    std::string Folder() const { return dir.path().string(); }

    test::TempDir dir;
    std::shared_ptr<RecordingJavaBridge> bridge = std::make_shared<RecordingJavaBridge>();
    std::shared_ptr<JavaBridge> previous;
    ShareManager* share = nullptr;
    ScreenShotManager* shots = nullptr;
};

TEST_F(ShareManagerTest, TheResultMessageReportsSuccessOnlyForExactlyZero) {
    struct Case {
        const char* result;
        bool success;
    };
    // "00" and " 0" would both pass as zero if the result were parsed as a number, so these cases
    // pin down a comparison of the text itself.
    for (const Case& c : {Case{"0", true}, Case{"1", false}, Case{"", false}, Case{"ok", false},
                          Case{"00", false}, Case{" 0", false}}) {
        std::vector<bool> heard;
        share->ShareTwitter("hi", Folder() + "/a.png", [&heard](bool ok) { heard.push_back(ok); });
        EXPECT_EQ(NativeMessages::Send(ShareManager::MessageObjectName, "OnShareManagerResult", c.result), 1);
        // ElementsAre with one value also checks the count: the callback runs exactly once for
        // each result.
        EXPECT_THAT(heard, ElementsAre(c.success)) << '"' << c.result << '"';
    }
}

TEST_F(ShareManagerTest, AResultWithNoShareUnderWayDoesNothingAndOnlyTheNewestCallerHearsIt) {
    // No callback is stored yet, so this must return quietly instead of calling an empty function.
    share->OnShareManagerResult("0");
    int first = 0, second = 0;
    share->ShareTwitter("one", Folder() + "/a.png", [&first](bool) { ++first; });
    // The second share replaces the stored callback. The first caller is not told that it was
    // replaced, and the single result goes to the second.
    share->ShareFacebook("two", Folder() + "/a.png", [&second](bool) { ++second; });
    share->OnShareManagerResult("0");
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ShareManagerTest, JavaCallsCarryTheMessageOnlyToTwitterAndAlwaysAnEmptyThirdArgument) {
    const std::string path = Folder() + "/picture.png";
    auto ignore = [](bool) {};
    share->ShareTwitter("Strike!!", path, ignore);
    share->ShareFacebook("Strike!!", path, ignore);
    share->CreateChooser("look", path);
    // The screenshot manager hands over the path of its capture file. No capture was taken in this
    // test, so the path is passed on without the picture having been made.
    shots->ShareTwitter("from the capture", ignore);
    shots->ShareFacebook("dropped", ignore);
    const std::string capture = Folder() + "/ScreenShot.png";
    // The first argument is true for Twitter and false for Facebook. The Facebook text is dropped
    // on the way, so "Strike!!" and "dropped" appear as empty strings.
    EXPECT_THAT(
        bridge->Transcript(),
        ElementsAre("worker.postTwitterOrFacebook(true, \"Strike!!\", \"\", \"" + path + "\")",
                    "worker.postTwitterOrFacebook(false, \"\", \"\", \"" + path + "\")",
                    "worker.createChooser(\"look\", \"" + path + "\")",
                    "worker.postTwitterOrFacebook(true, \"from the capture\", \"\", \"" + capture + "\")",
                    "worker.postTwitterOrFacebook(false, \"\", \"\", \"" + capture + "\")"));
}

TEST_F(ShareManagerTest, ATextureIsSharedAsExactlyItsPngBytesInTheDataFolder) {
    auto texture = std::make_shared<Texture2D>(3, 2);
    texture->SetPixel(2, 1, Color(1, 0, 0, 1));
    EXPECT_EQ(share->TexturePath, Folder() + "/SNSTexture.png");
    // Something else is in the file beforehand, so the comparison of the whole content below shows
    // that it was replaced and not added to.
    Files::WriteAllTextAtomic(share->TexturePath, "an older picture that is longer than the new one's bytes");
    share->ShareFacebook("ignored", texture, [](bool) {});
    const std::vector<uint8_t> png = texture->EncodeToPNG();
    EXPECT_EQ(Files::ReadAllText(share->TexturePath), std::string(png.begin(), png.end()));
    EXPECT_THAT(bridge->Transcript(), ElementsAre("worker.postTwitterOrFacebook(false, \"\", \"\", \"" +
                                                  share->TexturePath + "\")"));
    EXPECT_THROW(ShareManager::SaveTexture(nullptr, share->TexturePath), std::invalid_argument);
}

TEST_F(ShareManagerTest, TheWorkerIsMadeOnceAndGivenBackWithTheComponent) {
    EXPECT_EQ(bridge->OpenReferences(), std::vector<std::string>{"worker"});
    // The scene already has a live instance. This second one must not create a worker, or the list
    // would show "worker" twice.
    SceneObject::Create("Duplicate").AddComponent<ShareManager>();
    EXPECT_EQ(bridge->OpenReferences(), std::vector<std::string>{"worker"}) << "a duplicate makes none";
    // Reloading destroys the old component and creates a new one. A worker that was not released
    // would leave two entries, and one released too often should show in the stale count below.
    SceneManager::LoadScene("Main");
    Step();
    EXPECT_EQ(bridge->OpenReferences(), std::vector<std::string>{"worker"})
        << "the old one went, a new one came";
    EXPECT_EQ(bridge->staleReleases(), 0);
}

TEST_F(ShareManagerTest, AFailingJavaCallReachesTheCaller) {
    bridge->SetFailure("postTwitterOrFacebook", "no network app");
    // The Java exception has to come out of ShareTwitter itself; it is neither swallowed nor
    // turned into a failed result.
    EXPECT_THROW(share->ShareTwitter("hi", Folder() + "/a.png", [](bool) {}), JavaException);
}

} // namespace
} // namespace pelto

namespace pelto {
namespace {

// The desktop stands in for the Android side: it makes the activity and answers every share as not
// done, through the same result message the Android side sends.
TEST(ShareManagerOnTheDesktopTest, EveryShareIsReportedAsNotDoneOnce) {
    test::TempDir dir;
    Engine engine(EngineOptions{.dataFolder = dir.path()});
    auto desktop = std::make_shared<DesktopJavaBridge>();
    // The class name and the receiving object's name are held on both sides. If either differed,
    // the worker could not be created or the result would not reach the component, so the test
    // stops here.
    ASSERT_EQ(desktop->activityClass, NativeUtils::PeltoPlayerActivityClass);
    ASSERT_EQ(desktop->shareResultReceiver, ShareManager::MessageObjectName);
    std::shared_ptr<JavaBridge> previous = JavaBridge::SetCurrent(desktop);
    engine.scenes().Register("Main", [](Scene&) {
        SceneObject::Create(ShareManager::MessageObjectName).AddComponent<ShareManager>();
    });
    engine.scenes().LoadScene("Main");
    engine.Frame();
    ShareManager* share = ShareManager::Instance();
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(share->worker);

    std::vector<bool> results;
    share->ShareTwitter("hello", (dir.path() / "a.png").string(), [&](bool ok) { results.push_back(ok); });
    share->ShareFacebook("", (dir.path() / "a.png").string(), [&](bool ok) { results.push_back(ok); });
    // CreateChooser takes no callback, so the test sets the field directly to hear whether a
    // result comes for it as well.
    share->callback = [&](bool ok) { results.push_back(ok); };
    share->CreateChooser("hello", (dir.path() / "a.png").string());
    // No frame runs between the shares and this check, so each answer arrived inside the call that
    // asked for it. A result delivered twice would make the list longer than three.
    EXPECT_EQ(results, (std::vector<bool>{false, false, false}));
    JavaBridge::SetCurrent(previous);
}

} // namespace
} // namespace pelto
