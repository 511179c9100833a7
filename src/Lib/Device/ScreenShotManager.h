#pragma once

#include "Engine/Core/Routine.h"
#include "Engine/Render/Sprite.h"
#include "Engine/Render/Texture2D.h"
#include "Lib/Extensions/SceneSingleton.h"

#include <functional>
#include <memory>
#include <string>

namespace pelto {

// Captures the screen into a PNG file in the persistent data folder, with hooks just before and just
// after the capture, reads it back as a texture or sprite, and shares it through the ShareManager.
class ScreenShotManager : public SceneSingleton<ScreenShotManager> {
public:
    // Returned when no usable capture exists.
    std::shared_ptr<Texture2D> defaultScreenShotTexture;
    std::string shareImageFileName = "ScreenShot.png";

    std::string ImagePath() const;
    bool ExistsScreenShot() const;

    // Deletes an old capture, then captures the next frame drawn after justBeforeAction, calls
    // justAfterAction once that frame is drawn, and calls back once the file exists (a capture that
    // never comes keeps it waiting). Throws std::invalid_argument for an empty callback.
    void CaptureScreenShot(std::function<void()> justBeforeAction, std::function<void()> justAfterAction,
                           std::function<void()> callback);
    Routine _CaptureScreenShot(std::function<void()> justBeforeAction, std::function<void()> justAfterAction,
                               std::function<void()> callback);

    // Never fails: anything unreadable gives defaultScreenShotTexture.
    std::shared_ptr<Texture2D> GetTexture() const;
    // Over the whole of GetTexture(), pivot at the lower-left corner.
    std::shared_ptr<Sprite> GetSprite() const;

    // Through the scene's ShareManager, with the capture file; Facebook gets no message. Throws
    // std::logic_error when the scene has no ShareManager.
    void ShareTwitter(const std::string& message, std::function<void(bool)> callback);
    void ShareFacebook(const std::string& message, std::function<void(bool)> callback);

    void Awake() override;
};

} // namespace pelto
