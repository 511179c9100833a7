#include "Game/Snowball/Pin.h"

#include "Engine/Core/Random.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Physics/Rigidbody.h"
#include "Lib/Sound/SoundManager.h"
#include "Lib/Sound/SoundType.h"

#include <algorithm>

namespace pelto {

void Pin::Awake() {
    if (!_rigidbody) {
        _rigidbody = GetComponent<Rigidbody>();
    }
    if (Rigidbody* body = _rigidbody.Get()) {
        // The lathed shape is round, but its computed centre can sit a hair off the axis; a pin that
        // leans by itself would fall before the ball arrives.
        body->SetCenterOfMass(Vector3(0, body->centerOfMass().y, 0));
    }
}

void Pin::OnCollisionEnter(const Collision& collision) {
    Rigidbody* other = collision.rigidbody.Get();
    if (!other) {
        return; // the lane
    }
    SoundManager* sound = SoundManager::Instance();
    if (!sound) {
        return;
    }
    const float volume = std::min(other->velocity().Magnitude() / FullVolumeSpeed, 1.0f);
    const float pitch = Random::Range(0.85f, 1.05f);
    sound->PlaySE(sound->LoadAudioClip(KnockSound, SoundType::SE), 0, volume, pitch);
}

} // namespace pelto
