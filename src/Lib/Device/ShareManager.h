#pragma once

#include "Engine/Platform/JavaObject.h"
#include "Engine/Platform/JavaValue.h"
#include "Engine/Platform/NativeMessageReceiver.h"
#include "Engine/Render/Texture2D.h"
#include "Lib/Extensions/SceneSingleton.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

class JavaBridge;

// Hands an image and a message to the Android side for posting to a social network or for the
// system share sheet. The Java side reports the outcome with the message "OnShareManagerResult"
// ("0" for success) sent to the object named MessageObjectName, which must hold this component.
class ShareManager : public SceneSingleton<ShareManager>, public NativeMessageReceiver {
public:
    // The scene object name the Java side sends share results to.
    static constexpr const char* MessageObjectName = "ShareManager";
    static constexpr const char* ResultMethod = "OnShareManagerResult";

    // The share under way; only the newest caller hears the result.
    std::function<void(bool)> callback;
    std::string TexturePath;
    // Our own activity object, made with its constructor without arguments.
    JavaObject worker;

    // Writes the texture to TexturePath first.
    void ShareTwitter(const std::string& message, const std::shared_ptr<Texture2D>& texture,
                      std::function<void(bool)> callback);
    void ShareTwitter(const std::string& message, const std::string& path,
                      std::function<void(bool)> callback);
    // The message is not passed on.
    void ShareFacebook(const std::string& message, const std::shared_ptr<Texture2D>& texture,
                       std::function<void(bool)> callback);
    void ShareFacebook(const std::string& message, const std::string& path,
                       std::function<void(bool)> callback);

    // The texture's PNG bytes, exactly, written atomically. Throws std::invalid_argument for a
    // missing texture, IOException when the file cannot be written.
    static void SaveTexture(const std::shared_ptr<Texture2D>& texture, const std::string& path);
    void PostTwitter(const std::string& message, const std::string& imagePath);
    void PostFacebook(const std::string& imagePath);
    void CreateChooser(const std::string& message, const std::string& imagePath);

    // True for exactly "0"; nothing happens while no callback is set.
    void OnShareManagerResult(const std::string& result);
    bool OnNativeMessage(const std::string& method, const std::string& argument) override;

    void Awake() override;
    void OnDestroy() override;

private:
    void CallWorker(const char* method, const std::vector<JavaValue>& args);
    // The bridge that made worker, to give it back to the same one.
    JavaBridge* workerBridge_ = nullptr;
};

} // namespace pelto
