/*
 * Passes shares to a Java activity object and brings the outcome back to the caller. Each Share
 * method stores its callback, writes the texture to TexturePath if it was given one, and posts a
 * file path through CallWorker. The result comes later as a native message: OnNativeMessage
 * recognises it and OnShareManagerResult calls the stored callback. There is one callback slot, so
 * a new share replaces the previous caller's. Awake must have made the worker before anything is
 * posted.
 */
#include "Lib/Device/ShareManager.h"

#include "Engine/Platform/JavaBridge.h"
#include "Engine/Platform/JavaException.h"
#include "Engine/Storage/Files.h"
#include "Engine/Storage/PersistentData.h"
#include "Lib/Device/NativeUtils.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace pelto {

void ShareManager::Awake() {
    // When this returns true the set-up is skipped: TexturePath stays empty and no Java object is
    // made.
    if (CheckInstance()) {
        return;
    }
    TexturePath = PersistentData::Path().string() + "/SNSTexture.png";
    JavaBridge& bridge = JavaBridge::Current();
    worker = bridge.NewObject(NativeUtils::PeltoPlayerActivityClass);
    // Kept next to the object so that OnDestroy can tell whether the current bridge is still the
    // one that made it.
    workerBridge_ = &bridge;
}

void ShareManager::OnDestroy() {
    // Only to the bridge that made it: a bridge swapped out since then no longer knows the reference.
    if (worker && workerBridge_ == &JavaBridge::Current()) {
        workerBridge_->Release(worker);
    }
    // Cleared whether or not it was released; with workerBridge_ null, a second call cannot
    // release again.
    worker = {};
    workerBridge_ = nullptr;
    SceneSingleton<ShareManager>::OnDestroy();
}

void ShareManager::ShareTwitter(const std::string& message, const std::shared_ptr<Texture2D>& texture,
                                std::function<void(bool)> onResult) {
    callback = std::move(onResult);
    // Written before the post, because the Java side gets only the path. If this throws, nothing
    // is posted.
    SaveTexture(texture, TexturePath);
    PostTwitter(message, TexturePath);
}

void ShareManager::ShareTwitter(const std::string& message, const std::string& path,
                                std::function<void(bool)> onResult) {
    callback = std::move(onResult);
    PostTwitter(message, path);
}

void ShareManager::ShareFacebook(const std::string& /*message*/, const std::shared_ptr<Texture2D>& texture,
                                 std::function<void(bool)> onResult) {
    callback = std::move(onResult);
    SaveTexture(texture, TexturePath);
    PostFacebook(TexturePath);
}

void ShareManager::ShareFacebook(const std::string& /*message*/, const std::string& path,
                                 std::function<void(bool)> onResult) {
    callback = std::move(onResult);
    PostFacebook(path);
}

void ShareManager::SaveTexture(const std::shared_ptr<Texture2D>& texture, const std::string& path) {
    if (!texture || texture->destroyed()) {
        throw std::invalid_argument("ShareManager::SaveTexture: no texture to write to " + path);
    }
    const std::vector<uint8_t> png = texture->EncodeToPNG();
    // The view carries an explicit size, since PNG data contains zero bytes that would cut short a
    // C string.
    Files::WriteAllTextAtomic(path, std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

void ShareManager::CallWorker(const char* method, const std::vector<JavaValue>& args) {
    // The call returns nothing; success or failure is learned only from the later result message.
    JavaBridge::Current().Call(worker, method, JavaType::Void, args);
}

void ShareManager::PostTwitter(const std::string& message, const std::string& imagePath) {
    // One Java method serves both networks: the first argument is true here and false in
    // PostFacebook. The third is an empty string in both.
    CallWorker("postTwitterOrFacebook", {JavaValue::Bool(true), JavaValue::String(message),
                                         JavaValue::String(""), JavaValue::String(imagePath)});
}

void ShareManager::PostFacebook(const std::string& imagePath) {
    CallWorker("postTwitterOrFacebook", {JavaValue::Bool(false), JavaValue::String(""), JavaValue::String(""),
                                         JavaValue::String(imagePath)});
}

void ShareManager::CreateChooser(const std::string& message, const std::string& imagePath) {
    // Unlike the Share methods, this leaves callback as it was.
    CallWorker("createChooser", {JavaValue::String(message), JavaValue::String(imagePath)});
}

void ShareManager::OnShareManagerResult(const std::string& result) {
    if (callback) {
        // A copy: the callback may start the next share, which replaces it.
        const std::function<void(bool)> report = callback;
        // "0" reports true; "1" or an empty string reports false.
        report(result == "0");
    }
}

bool ShareManager::OnNativeMessage(const std::string& method, const std::string& argument) {
    if (method != ResultMethod) {
        // False tells the sender that this component did not handle the message.
        return false;
    }
    OnShareManagerResult(argument);
    return true;
}

} // namespace pelto
