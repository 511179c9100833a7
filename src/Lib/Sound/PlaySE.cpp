/*
 * Schedules the configured effects when the object is enabled: each waits for its delay and then
 * plays once or starts a repeating timer, and the sound itself goes through SoundManager.
 * OnDestroy sets a flag that the delayed step checks before it does anything else.
 */
#include "Lib/Sound/PlaySE.h"

#include "Engine/Core/Log.h"
#include "Lib/Extensions/TimedCallExtensions.h"
#include "Lib/Extensions/TransformExtensions.h"
#include "Lib/Sound/SoundManager.h"
#include "Lib/Sound/SoundType.h"

namespace pelto {

void PlaySE::OnEnable() {
    for (const SEInfo& info : seInfoArray) {
        // The entry is captured by copy, so the delayed step does not depend on seInfoArray
        // staying unchanged during the wait.
        TimedCallExtensions::CallWaitForSeconds(*this, info.Delay(), [this, info] {
            if (isDestroyed) {
                return;
            }
            if (info.Time() <= 0) {
                Play(info);
                return;
            }
            if (!(info.Interval() > 0)) {
                // A repeat without a positive interval would never end its first tick.
                Log::Errorf("PlaySE on \"{}\": \"{}\" repeats for {} s with an interval of {} s; it needs an "
                            "interval above 0",
                            TransformExtensions::GetPath(transform()), info.filename, info.Time(),
                            info.Interval());
                return;
            }
            TimedCallExtensions::CallTimer(*this, info.Time(), info.Interval(),
                                           [this, info](int) { Play(info); });
        });
    }
}

void PlaySE::OnDestroy() {
    isDestroyed = true;
}

void PlaySE::Play(const SEInfo& info) {
    SoundManager* manager = SoundManager::Instance();
    if (!manager) {
        return;
    }
    // Filename() already includes the folder, so LoadAudioClip uses it as it stands. Repeats get
    // the clip from its cache.
    manager->PlaySE(manager->LoadAudioClip(info.Filename(), SoundType::SE), info.MaxCount(), 1.0f, 1.0f);
}

} // namespace pelto
