/*
 * Takes a picture of the screen into one file under the persistent data folder, then serves that
 * file as a texture, a sprite or a share. ImagePath links the two halves: the capture routine
 * deletes that file and waits for it to come back, while GetTexture and the share methods use
 * whatever is there. CaptureScreenShot returns before the picture exists, so code that wants the
 * new one must wait for its callback.
 */
#include "Lib/Device/ScreenShotManager.h"

#include "Engine/Render/RenderState.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/PersistentData.h"
#include "Lib/Device/ShareManager.h"
#include "Lib/Extensions/Texture2DExtensions.h"
#include "Lib/Extensions/TextureExtensions.h"

#include <fmt/format.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <span>
#include <stdexcept>

namespace pelto {

namespace {

void RequireCallback(const std::function<void()>& f, const char* name) {
    if (!f) {
        throw std::invalid_argument(std::string("ScreenShotManager::CaptureScreenShot: ") + name +
                                    " is empty; pass ActionExtensions::EmptyAction()");
    }
}

ShareManager& RequireShareManager() {
    ShareManager* manager = ShareManager::Instance();
    if (!manager) {
        throw std::logic_error("ScreenShotManager: the loaded scenes have no ShareManager to share with");
    }
    return *manager;
}

} // namespace

void ScreenShotManager::Awake() {
    CheckInstance();
}

std::string ScreenShotManager::ImagePath() const {
    return fmt::format("{0}/{1}", PersistentData::Path().string(), shareImageFileName);
}

// Also false during a capture, from the delete of the old file until the new one appears.
bool ScreenShotManager::ExistsScreenShot() const {
    return Files::Exists(ImagePath());
}

void ScreenShotManager::CaptureScreenShot(std::function<void()> justBeforeAction,
                                          std::function<void()> justAfterAction,
                                          std::function<void()> callback) {
    // Checked here, in the caller's own call: an empty function would otherwise throw
    // std::bad_function_call inside the routine, after the old file is gone.
    RequireCallback(justBeforeAction, "justBeforeAction");
    RequireCallback(justAfterAction, "justAfterAction");
    RequireCallback(callback, "callback");
    StartRoutine(
        _CaptureScreenShot(std::move(justBeforeAction), std::move(justAfterAction), std::move(callback)));
}

// The functions are taken by value, so the routine's frame owns them across its waits; references
// could dangle once CaptureScreenShot has returned.
Routine ScreenShotManager::_CaptureScreenShot(std::function<void()> justBeforeAction,
                                              std::function<void()> justAfterAction,
                                              std::function<void()> callback) {
    const std::string path = ImagePath();
    // Gone first, so the wait below can only end with the new capture.
    if (Files::Exists(path)) {
        // Throws when the delete fails, which ends the routine before an old file could satisfy
        // the wait.
        std::filesystem::remove(path);
    }
    co_await NextFrame();
    justBeforeAction();
    co_await EndOfFrame();
    ScreenCapture::CaptureScreenshot(shareImageFileName);
    // The capture is of the next picture drawn; the after-hook waits until that one is drawn, so
    // what it restores does not appear in the capture.
    co_await NextFrame();
    co_await EndOfFrame();
    justAfterAction();
    auto written = [path] { return Files::Exists(path); };
    co_await WaitUntil(written);
    callback();
}

std::shared_ptr<Texture2D> ScreenShotManager::GetTexture() const {
    try {
        // A picture of the screen, far larger than a record can be; still bounded.
        constexpr size_t MaxPictureBytes = 256u << 20;
        // The limit works out to 256 * 1,048,576 = 268,435,456 bytes.
        const std::string bytes = Files::ReadAllText(ImagePath(), MaxPictureBytes);
        std::shared_ptr<Texture2D> texture =
            Texture2D::LoadImage(std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
        // A load can return without an exception and still give an unusable texture; that case
        // falls through to the default below.
        if (!TextureExtensions::isBogus(texture)) {
            return texture;
        }
    } catch (const std::exception&) {
        // Missing, unreadable or not a picture: the default stands in.
    }
    return defaultScreenShotTexture;
}

std::shared_ptr<Sprite> ScreenShotManager::GetSprite() const {
    return Texture2DExtensions::ToSprite(GetTexture());
}

void ScreenShotManager::ShareTwitter(const std::string& message, std::function<void(bool)> onResult) {
    // Looked up first, so a missing manager throws before any callback is replaced.
    ShareManager& share = RequireShareManager();
    share.callback = std::move(onResult);
    // The capture is already a file, so its path is posted directly, without
    // ShareManager::SaveTexture.
    share.PostTwitter(message, ImagePath());
}

void ScreenShotManager::ShareFacebook(const std::string& /*message*/, std::function<void(bool)> onResult) {
    ShareManager& share = RequireShareManager();
    share.callback = std::move(onResult);
    share.PostFacebook(ImagePath());
}

} // namespace pelto
