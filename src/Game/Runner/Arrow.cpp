/*
 * Flies an arrow straight ahead until its trigger meets something, then leaves it stuck there for
 * a while. SetArrow gives the direction and speed and starts the flight, Update moves it, and
 * OnTriggerEnter ends it, deals the damage and schedules the removal. isActive marks the flight,
 * while struck_ is set at the first contact and never cleared, so an arrow serves for one shot.
 */
#include "Game/Runner/Arrow.h"

#include "Engine/Core/Random.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Time.h"
#include "Engine/Math/Bounds.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Render/TrailRenderer.h"
#include "Engine/Tween/Tween.h"
#include "Game/Runner/FxManager.h"
#include "Game/Runner/Player.h"
#include "Game/Runner/StageManager.h"

namespace pelto {

void Arrow::Awake() {
    // A ref that is already assigned is kept; only an empty one is looked up.
    if (!_collider) {
        _collider = GetComponent<Collider>();
    }
    if (!_trail) {
        _trail = GetComponent<TrailRenderer>();
    }
}

void Arrow::SetArrow(Vector3 target, float newSpeed) {
    // The aim is fixed here once and the arrow does not follow a moving target.
    transform().LookAt(target + Random::InsideUnitSphere() * 0.1f);
    speed = newSpeed;
    isActive = true;
}

// The flight goes on while the stage is over: an arrow already loosed still lands.
void Arrow::Update() {
    if (!isActive) {
        return;
    }
    // Scaled by frame time: at speed 9 a frame of 0.02 s moves it 0.18 units.
    transform().SetPosition(transform().position() + transform().forward() * (speed * Time::DeltaTime()));
}

void Arrow::OnTriggerEnter(Collider& other) {
    // Several contacts can arrive in one step; an arrow strikes once.
    if (struck_) {
        return;
    }
    struck_ = true;
    isActive = false;
    if (TrailRenderer* trail = _trail.Get()) {
        trail->SetEnabled(false);
    }
    Tween::DelayedCall(
        lifeTime,
        [self = Ref<SceneObject>(gameObject())] {
            if (SceneObject* object = self.Get()) {
                Destroy(*object);
            }
        },
        true)
        .SetTarget(*this);
    if (Collider* own = _collider.Get()) {
        own->SetEnabled(false);
    }
    // From here on the arrow moves along with whatever it struck.
    transform().SetParent(&other.transform(), true);
    StageManager* stage = StageManager::Instance();
    if (!stage) {
        return;
    }
    stage->DamageToPlayer(2);
    const Player* player = stage->player.Get();
    if (FxManager* fx = FxManager::Instance(); fx && player) {
        // Shows the hit on the struck collider's bounds, at the point nearest the player.
        fx->CreateFx("Pt_Hit_player", other.bounds().ClosestPoint(player->transform().position()));
    }
}

} // namespace pelto
