#include "Engine/Navigation/NavMeshAgent.h"

#include "Engine/Core/Transform.h"
#include "Engine/Navigation/NavigationWorld.h"

namespace pelto {

bool NavMeshAgent::SetDestination(Vector3 target) {
    return NavigationWorld::Of(engine()).SetDestination(*this, target);
}

float NavMeshAgent::remainingDistance() const {
    const NavigationWorld* world = NavigationWorld::Find(engine());
    return world ? world->RemainingDistance(*this) : 0.0f;
}

Vector3 NavMeshAgent::velocity() const {
    const NavigationWorld* world = NavigationWorld::Find(engine());
    return world ? world->Velocity(*this) : Vector3();
}

bool NavMeshAgent::Warp(Vector3 position) {
    return NavigationWorld::Of(engine()).Warp(*this, position);
}

void NavMeshAgent::ResetPath() {
    NavigationWorld::Of(engine()).ResetPath(*this);
}

void NavMeshAgent::OnEnable() {
    // It joins the crowd where its node stands when the mesh is first needed (at the latest in this
    // frame's navigation step), so a surface woken after it in the same scene is built first.
    placed_ = transform().position();
    NavigationWorld::Of(engine()).Add(*this);
}

void NavMeshAgent::OnDisable() {
    if (NavigationWorld* world = NavigationWorld::Find(engine())) {
        world->Remove(*this);
    }
    hasDestination_ = false;
    heading_ = false;
    remainingHint_ = -1;
    noMeshReported_ = false;
}

} // namespace pelto
