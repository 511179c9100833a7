/*
 * Builds the runner's player and enemies out of code: key poses become animation clips, clips
 * become an animator controller, and palette colours become weapon and arrow meshes. MakeKit comes
 * first, since it makes the meshes, controllers and templates that PlayerTemplate and BuildEnemy
 * then share between fighters. Both pass through BuildBody, which stacks figure, ragdoll, animator
 * and event receiver on a child model, and TakeRagdoll then hands the limp parts to the actor.
 * Clip events named for a hit or a shot travel through the receiver back to the Player or Enemy.
 */
#include "App/Scenes/RunnerFighters.h"

#include "App/Scenes/RunnerMeshes.h"
#include "Engine/Animation/AnimationClip.h"
#include "Engine/Animation/AnimationEvent.h"
#include "Engine/Animation/Animator.h"
#include "Engine/Animation/AnimatorConditionMode.h"
#include "Engine/Animation/AnimatorController.h"
#include "Engine/Animation/AnimatorControllerParameterType.h"
#include "Engine/Animation/AnimatorState.h"
#include "Engine/Animation/AnimatorStateTransition.h"
#include "Engine/Cameras/CameraNoise.h"
#include "Engine/Cameras/VirtualCamera.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Physics/BoxCollider.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Ragdoll.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/SphereCollider.h"
#include "Engine/Render/FigureBuilder.h"
#include "Engine/Render/LineRenderer.h"
#include "Engine/Render/Material.h"
#include "Engine/Render/Mesh.h"
#include "Engine/Render/MeshFilter.h"
#include "Engine/Render/MeshRenderer.h"
#include "Engine/Render/SkinnedMeshRenderer.h"
#include "Engine/Render/TrailRenderer.h"
#include "Game/Runner/AnimationEventReceiverForWarrior.h"
#include "Game/Runner/Arrow.h"
#include "Game/Runner/Enemy.h"
#include "Game/Runner/LockCameraX.h"
#include "Game/Runner/Player.h"
#include "Lib/Effects/LimitTrailRenderer.h"

#include <map>
#include <set>
#include <stdexcept>

namespace pelto {

namespace {

using Content = RunnerContent;

// The bones a clip moves, by their paths below the figure's node.
const char* const kHips = "Hips";
const char* const kSpine = "Hips/Spine";
const char* const kHead = "Hips/Spine/Head";
const char* const kArmR = "Hips/Spine/UpperArm.R";
const char* const kElbowR = "Hips/Spine/UpperArm.R/LowerArm.R";
const char* const kArmL = "Hips/Spine/UpperArm.L";
const char* const kElbowL = "Hips/Spine/UpperArm.L/LowerArm.L";
const char* const kLegR = "Hips/UpperLeg.R";
const char* const kKneeR = "Hips/UpperLeg.R/LowerLeg.R";
const char* const kLegL = "Hips/UpperLeg.L";
const char* const kKneeL = "Hips/UpperLeg.L/LowerLeg.L";
// Clip writes curves for the bones in this list and no others, so a pose that turns a bone missing
// from it has no effect. The strings serve both as curve paths and as the keys of Pose::turn.
const char* const kBones[] = {kHips,   kSpine, kHead,  kArmR, kElbowR, kArmL,
                              kElbowL, kLegR,  kKneeR, kLegL, kKneeL};

// One moment of a clip: bone turns (Euler degrees; a bone not named stands at rest) and how far the
// hips sink below their rest height.
struct Pose {
    // Keyed by the text of the path, not by the pointer, so a lookup with any equal string finds
    // the turn.
    std::map<std::string, Vector3> turn;
    // Positive lowers the hips and negative raises them: the run's passing pose uses -0.02 to bob
    // up between footfalls.
    float sink = 0;
};
// Clip expects a list of these in rising time order starting at 0, and takes the last one's time
// as the clip's length. For a looping clip the first and last poses must be the same.
struct Key {
    float time;
    Pose pose;
};

// Smooth through the keys (Catmull-Rom slopes; a loop wraps round).
AnimationCurve Through(const std::vector<std::pair<float, float>>& keys, bool loop, float length) {
    std::vector<Keyframe> frames;
    const size_t n = keys.size();
    for (size_t i = 0; i < n; ++i) {
        // A lone key, and the two ends of a clip that does not loop, keep slope 0, so one-off
        // moves ease in from their first pose and settle gently into their last.
        float slope = 0;
        if (n > 1) {
            const bool first = i == 0, last = i + 1 == n;
            if (loop && (first || last)) {
                // The loop's end meets its start: slope across the seam.
                const auto& before = keys[n - 2];
                const auto& after = keys[1];
                // The time between the two neighbours is counted across the seam. In the run, the
                // right leg is at -25 degrees at 0.45 s and 5 at 0.15 s with a length of 0.6,
                // which gives (5 + 25) / (0.15 + 0.15) = 100 degrees per second. First and last
                // key both get it, so the leg swings through the seam without a jerk.
                slope = (after.second - before.second) / (after.first + (length - before.first));
            } else if (!first && !last) {
                // The slope comes from the two neighbours and not from the key itself, so a pose
                // held over two keys is still entered with speed. The fist's arm goes -25, -92,
                // -92 at 0.1, 0.2 and 0.3 s, so it reaches the first -92 at -335 degrees per
                // second and swings slightly past before coming back: a small follow-through. Two
                // keys on either side of a third must not share a time, or this divides by zero.
                slope = (keys[i + 1].second - keys[i - 1].second) / (keys[i + 1].first - keys[i - 1].first);
            }
        }
        frames.emplace_back(keys[i].first, keys[i].second, slope, slope);
    }
    return AnimationCurve(std::move(frames));
}

// Turns key poses into 34 curves: three angles for each of the 11 bones and one for the height of
// the hips. The key list must not be empty, since its last entry gives the length.
std::shared_ptr<AnimationClip> Clip(const std::string& name, bool loop, float hipsY,
                                    const std::vector<Key>& keys) {
    auto clip = std::make_shared<AnimationClip>(name);
    clip->loop = loop;
    const float length = keys.back().time;
    for (const char* bone : kBones) {
        for (int axis = 0; axis < 3; ++axis) {
            std::vector<std::pair<float, float>> values;
            for (const Key& k : keys) {
                const auto found = k.pose.turn.find(bone);
                // A bone the pose leaves out is written as zero turns, not skipped. Each clip
                // therefore sets the whole body, and a raised arm from one state cannot linger
                // into the next.
                const Vector3 e = found == k.pose.turn.end() ? Vector3() : found->second;
                // Each angle is a plain number on its own curve and is not wrapped at 180 degrees.
                // The path between two keys follows the numbers, so the sign chosen in a pose
                // decides which way round a limb swings.
                values.emplace_back(k.time, axis == 0 ? e.x : axis == 1 ? e.y : e.z);
            }
            const TransformCurveChannel channel = axis == 0   ? TransformCurveChannel::LocalEulerAnglesX
                                                  : axis == 1 ? TransformCurveChannel::LocalEulerAnglesY
                                                              : TransformCurveChannel::LocalEulerAnglesZ;
            clip->SetCurve(bone, channel, Through(values, loop, length));
        }
    }
    std::vector<std::pair<float, float>> heights;
    for (const Key& k : keys) {
        // The curve sets the hips' local height outright, so the rest height must be part of the
        // value: with hipsY 0.95 and a sink of 0.06 the key is 0.89. This is why clips are built
        // for one body height.
        heights.emplace_back(k.time, hipsY - k.pose.sink);
    }
    clip->SetCurve(kHips, TransformCurveChannel::LocalPositionY, Through(heights, loop, length));
    clip->SetLength(length);
    return clip;
}

// The name is what the event receiver is called by, so it must match a handler there. The time is
// in seconds of the clip, before any change of playing speed.
void AddEvent(AnimationClip& clip, float time, const char* name) {
    AnimationEvent e;
    e.time = time;
    e.functionName = name;
    clip.AddEvent(e);
}

// Poses, with the right arm holding the weapon. A hanging arm turned by -90 about x points forward;
// +z about z lifts the right arm out to the side (-z the left).
Pose Ready() {
    // The neutral stance that most one-off clips start from, and that several also end in, which
    // keeps the blends to and from idle small. Bones not listed stand at rest and the sink stays
    // 0.
    return {{{kArmR, {-25, 0, 8}}, {kElbowR, {-45, 0, 0}}, {kArmL, {-10, 0, -10}}, {kElbowL, {-30, 0, 0}}}};
}

std::vector<Key> IdleKeys() {
    Pose a = Ready();
    a.turn[kSpine] = {2, 0, 0};
    Pose b = Ready();
    b.turn[kSpine] = {5, 0, 0};
    b.turn[kArmR] = {-28, 0, 11};
    b.turn[kArmL] = {-12, 0, -13};
    b.turn[kHead] = {-3, 0, 0};
    b.sink = 0.015f;
    // The same pose at both ends closes the loop. With one key between them all slopes come out as
    // 0, so the body rests for an instant at each end of the breath.
    return {{0, a}, {0.8f, b}, {1.6f, a}};
}

std::vector<Key> RunKeys() {
    // Right foot forward and down at 0, passing at 0.15, left forward at 0.3.
    Pose r{{{kSpine, {14, -8, 0}},
            {kLegR, {-42, 0, 0}},
            {kKneeR, {12, 0, 0}},
            {kLegL, {30, 0, 0}},
            {kKneeL, {70, 0, 0}},
            {kArmR, {30, 0, 8}},
            {kElbowR, {-55, 0, 0}},
            {kArmL, {-45, 0, -8}},
            {kElbowL, {-70, 0, 0}}},
           0.06f};
    Pose pass{{{kSpine, {14, 0, 0}},
               {kLegR, {5, 0, 0}},
               {kKneeR, {25, 0, 0}},
               {kLegL, {-25, 0, 0}},
               {kKneeL, {95, 0, 0}},
               {kArmR, {-5, 0, 8}},
               {kElbowR, {-60, 0, 0}},
               {kArmL, {-5, 0, -8}},
               {kElbowL, {-60, 0, 0}}},
              -0.02f};
    Pose l{{{kSpine, {14, 8, 0}},
            {kLegL, {-42, 0, 0}},
            {kKneeL, {12, 0, 0}},
            {kLegR, {30, 0, 0}},
            {kKneeR, {70, 0, 0}},
            {kArmL, {30, 0, -8}},
            {kElbowL, {-55, 0, 0}},
            {kArmR, {-45, 0, 8}},
            {kElbowR, {-70, 0, 0}}},
           0.06f};
    // The second passing pose swaps the legs: the one that swung with a knee bend of 95 now
    // carries the weight. The arms need no swap, as both hang at the same angles with only the
    // outward lean mirrored.
    Pose pass2 = pass;
    pass2.turn[kLegR] = {-25, 0, 0};
    pass2.turn[kKneeR] = {95, 0, 0};
    pass2.turn[kLegL] = {5, 0, 0};
    pass2.turn[kKneeL] = {25, 0, 0};
    // The stride is even, with a key each 0.15 s, and the first pose returns at 0.6 to close the
    // loop. Moving the contact keys at 0 and 0.3 means moving the footstep events that Controller
    // adds just after them.
    return {{0, r}, {0.15f, pass}, {0.3f, l}, {0.45f, pass2}, {0.6f, r}};
}

// Works on its own copy, so the pose passed in stays as it was and one guard can serve as the base
// for several variants. A turn already set for the bone is replaced, not added to.
Pose With(Pose p, const char* bone, Vector3 turn) {
    p.turn[bone] = turn;
    return p;
}

// In the melee clips the strike pose appears twice in a row, so the blow can be seen before the
// arm recovers. The time of the strike and of the last key are repeated by hand in Timing, and the
// two must change together.
std::vector<Key> AttackKeys(WeaponType weapon) {
    const Pose ready = Ready();
    switch (weapon) {
    case WeaponType::Fist: {
        Pose guard{{{kArmR, {-40, 0, 15}},
                    {kElbowR, {-100, 0, 0}},
                    {kArmL, {-50, 0, -15}},
                    {kElbowL, {-100, 0, 0}},
                    {kSpine, {5, 0, 0}}}};
        Pose wind = With(With(guard, kSpine, {5, -25, 0}), kArmR, {-25, 0, 22});
        Pose punch = With(With(With(guard, kArmR, {-92, 0, 0}), kElbowR, {-5, 0, 0}), kSpine, {12, 30, 0});
        punch.sink = 0.04f;
        return {{0, guard}, {0.1f, wind}, {0.2f, punch}, {0.3f, punch}, {0.55f, guard}};
    }
    case WeaponType::Sword: {
        Pose up{{{kArmR, {-170, 0, 10}},
                 {kElbowR, {-25, 0, 0}},
                 {kSpine, {-10, -12, 0}},
                 {kArmL, {-30, 0, -20}}}};
        Pose down{
            {{kArmR, {-35, 0, -12}}, {kElbowR, {0, 0, 0}}, {kSpine, {22, 18, 0}}, {kArmL, {10, 0, -25}}}};
        down.sink = 0.08f;
        return {{0, ready}, {0.22f, up}, {0.34f, down}, {0.45f, down}, {0.65f, ready}};
    }
    case WeaponType::Hammer: {
        // At -190 the arm goes up the front and 10 degrees past overhead. Written as the equal
        // angle 170, the curve from the ready stance at -25 would climb through zero and swing the
        // arm up behind the back instead.
        Pose up{{{kArmR, {-190, 0, 0}},
                 {kElbowR, {-20, 0, 0}},
                 {kArmL, {-160, 0, 0}},
                 {kElbowL, {-30, 0, 0}},
                 {kSpine, {-18, 0, 0}}}};
        Pose down{{{kArmR, {-40, 0, 0}},
                   {kElbowR, {0, 0, 0}},
                   {kArmL, {-45, 0, 0}},
                   {kElbowL, {-10, 0, 0}},
                   {kSpine, {32, 0, 0}},
                   {kLegR, {-30, 0, 0}},
                   {kKneeR, {40, 0, 0}}}};
        down.sink = 0.14f;
        return {{0, ready}, {0.4f, up}, {0.52f, down}, {0.65f, down}, {0.85f, ready}};
    }
    case WeaponType::Spear: {
        Pose back{
            {{kArmR, {-5, 0, 12}}, {kElbowR, {-40, 0, 0}}, {kSpine, {0, -18, 0}}, {kArmL, {-40, 0, -10}}}};
        // With the elbow straight, raising the arm by 50 degrees cancels the 45-degree droop that
        // WeaponMesh gives the spear, so the point drives ahead and not into the ground.
        Pose thrust{{{kArmR, {-50, 0, 0}},
                     {kElbowR, {0, 0, 0}},
                     {kSpine, {14, 18, 0}},
                     {kArmL, {10, 0, -15}},
                     {kLegR, {-35, 0, 0}},
                     {kKneeR, {30, 0, 0}}}};
        thrust.sink = 0.08f;
        return {{0, ready}, {0.12f, back}, {0.24f, thrust}, {0.36f, thrust}, {0.6f, ready}};
    }
    case WeaponType::Bowgun: {
        Pose aim{{{kArmR, {-88, 0, 0}},
                  {kElbowR, {0, 0, 0}},
                  {kArmL, {-80, 0, 30}},
                  {kElbowL, {-25, 0, 0}},
                  {kHead, {5, 0, 0}}}};
        Pose recoil = With(With(aim, kArmR, {-105, 0, 0}), kSpine, {-8, 0, 0});
        // The aim is held from 0.2 to 0.3, and the kick back peaks at 0.38. Timing puts the shot
        // at 0.3, so the recoil follows the release.
        return {{0, ready}, {0.2f, aim}, {0.3f, aim}, {0.38f, recoil}, {0.55f, aim}, {0.75f, ready}};
    }
    }
    // For a value outside the cases, half a second of standing ready, matching the 0.5 length that
    // Timing falls back to.
    return {{0, ready}, {0.5f, ready}};
}

// The first number repeats the time of the last key in AttackKeys and the second the moment of the
// blow: the sword's clip ends at 0.65 and its down stroke arrives at 0.34. Nothing ties the two
// functions together, so a retimed clip needs its pair changed here, or the event fires away from
// the visible strike.
RunnerFighters::AttackTiming Timing(WeaponType weapon) {
    switch (weapon) {
    case WeaponType::Fist:
        return {0.55f, 0.2f};
    case WeaponType::Sword:
        return {0.65f, 0.34f};
    case WeaponType::Hammer:
        return {0.85f, 0.52f};
    case WeaponType::Spear:
        return {0.6f, 0.24f};
    case WeaponType::Bowgun:
        return {0.75f, 0.3f};
    }
    return {0.5f, 0.25f};
}

std::vector<Key> KickKeys() {
    Pose set{{{kLegR, {20, 0, 0}},
              {kKneeR, {60, 0, 0}},
              {kArmR, {-20, 0, 30}},
              {kArmL, {-20, 0, -30}},
              {kSpine, {-5, 0, 0}}}};
    Pose kick{{{kLegR, {-95, 0, 0}},
               {kKneeR, {0, 0, 0}},
               {kSpine, {-20, 0, 0}},
               {kArmR, {10, 0, 40}},
               {kArmL, {10, 0, -40}},
               {kLegL, {10, 0, 0}}}};
    // The leg is straight out from 0.3 to 0.45. The clip then returns to the ready stance, because
    // Controller sends this state back to idle when it ends.
    return {{0, Ready()}, {0.15f, set}, {0.3f, kick}, {0.45f, kick}, {0.7f, Ready()}};
}

std::vector<Key> GladKeys() {
    Pose up{{{kArmR, {0, 0, 155}},
             {kArmL, {0, 0, -155}},
             {kElbowR, {0, 0, 0}},
             {kElbowL, {0, 0, 0}},
             {kHead, {-12, 0, 0}},
             {kSpine, {-6, 0, 0}}}};
    Pose dip{{{kArmR, {0, 0, 135}},
              {kArmL, {0, 0, -135}},
              {kElbowR, {0, 0, -20}},
              {kElbowL, {0, 0, 20}},
              {kLegR, {-20, 0, 0}},
              {kKneeR, {40, 0, 0}},
              {kLegL, {-20, 0, 0}},
              {kKneeL, {40, 0, 0}}}};
    dip.sink = 0.12f;
    // Starts and ends in the crouch so that it can loop: Controller plays it over and over until
    // another trigger ends it. The 0.12 sink goes with the bent knees.
    return {{0, dip}, {0.35f, up}, {0.7f, dip}};
}

std::vector<Key> OpenChestKeys() {
    Pose bend{{{kSpine, {40, 0, 0}},
               {kArmR, {-70, 0, 0}},
               {kArmL, {-70, 0, 0}},
               {kLegR, {-30, 0, 0}},
               {kKneeR, {50, 0, 0}},
               {kLegL, {-30, 0, 0}},
               {kKneeL, {50, 0, 0}}}};
    bend.sink = 0.15f;
    Pose lift{{{kSpine, {5, 0, 0}}, {kArmR, {-150, 0, 10}}, {kArmL, {-150, 0, -10}}}};
    // Ends with the arms up and not in the ready stance, since Controller gives this state no way
    // back of its own. The repeated last pose lets the lift settle before the clip stops.
    return {{0, Ready()}, {0.2f, bend}, {0.45f, bend}, {0.7f, lift}, {0.9f, lift}};
}

// Takes the hips' rest height because these sinks are shares of it, where the other clips use
// fixed distances. A body lying flat has to come down to the floor whatever its size.
std::vector<Key> DownKeys(float hipsY) {
    Pose stagger{{{kSpine, {-25, 0, 0}},
                  {kHead, {-20, 0, 0}},
                  {kArmR, {-20, 0, 60}},
                  {kArmL, {-20, 0, -60}},
                  {kLegR, {-20, 0, 0}},
                  {kKneeR, {40, 0, 0}}}};
    stagger.sink = 0.2f * hipsY;
    Pose flat{{{kHips, {-80, 0, 0}},
               {kSpine, {-5, 0, 0}},
               {kArmR, {0, 0, 100}},
               {kArmL, {0, 0, -100}},
               {kLegR, {-10, 0, 12}},
               {kLegL, {-10, 0, -12}}}};
    // At a rest height of 0.95 the hips sink 0.779 and end 0.171 above the floor, about the
    // thickness of a body on its back. A fixed sink would leave a tall fighter hovering and push a
    // short one into the ground.
    flat.sink = 0.82f * hipsY;
    return {{0, Ready()}, {0.25f, stagger}, {0.6f, flat}, {0.9f, flat}};
}

std::vector<Key> DeflectKeys() {
    Pose knocked{{{kSpine, {-22, -15, 0}},
                  {kArmR, {-130, 0, 40}},
                  {kElbowR, {-30, 0, 0}},
                  {kHead, {-15, 0, 0}},
                  {kLegL, {20, 0, 0}},
                  {kKneeL, {20, 0, 0}}}};
    // The arm is flung back within 0.12 s and takes 0.25 s to recover, so the knock reads as
    // sudden. Ending in the ready stance suits the return to idle that Controller adds.
    return {{0, Ready()}, {0.12f, knocked}, {0.3f, knocked}, {0.55f, Ready()}};
}

std::vector<Key> BlockKeys() {
    // The opposite turns about y bring the forearms together in front of the chest: -35 on the
    // right arm, 35 on the left.
    Pose guard{{{kArmR, {-85, 0, -35}},
                {kElbowR, {-70, 0, 0}},
                {kArmL, {-85, 0, 35}},
                {kElbowL, {-70, 0, 0}},
                {kSpine, {-8, 0, 0}},
                {kHead, {10, 0, 0}}}};
    guard.sink = 0.05f;
    return {{0, Ready()}, {0.1f, guard}, {0.35f, guard}, {0.55f, Ready()}};
}

// Makes a new material on each call, so tinting one object's renderer leaves the others alone. The
// renderer's share keeps it alive after this function returns, and the reference is good for as
// long as that share lasts.
Material& OwnLitMaterial(Renderer& renderer, const std::string& name) {
    auto material = std::make_shared<Material>(ShaderKind::Lit, name);
    renderer.SetSharedMaterial(material);
    return *material;
}

// A weapon's solids, its grip at the origin, pointing along +y of the builder (turned into place).
std::shared_ptr<Mesh> WeaponMesh(const Content& content, WeaponType weapon) {
    const Content::Palette& p = content.palette;
    RunnerMeshes m;
    switch (weapon) {
    // The glove sets no rotation, so its solids keep the hand's own axes. The other weapons set
    // theirs before adding the first solid, so that all their parts turn together.
    case WeaponType::Fist:
        m.Sphere(Vector3(0, -0.05f, 0.03f), Vector3(0.11f, 0.11f, 0.125f), 8, 12, p.glove);
        m.Sphere(Vector3(0.07f, -0.03f, 0.1f), Vector3(0.05f, 0.05f, 0.05f), 5, 8, p.glove);
        m.Cylinder(Vector3(0, 0.02f, 0.01f), 0.075f, 0.07f, 12, Color(0.98f, 0.98f, 0.98f, 1));
        return m.Build("Glove");
    case WeaponType::Sword:
        m.rotation = Quaternion::FromToRotation(Vector3::Up(), Vector3::Forward());
        m.Sphere(Vector3(0, -0.11f, 0), Vector3(0.035f, 0.035f, 0.035f), 5, 8, p.gold);
        m.Cylinder(Vector3(0, -0.1f, 0), 0.024f, 0.19f, 8, p.wood);
        m.Box(Vector3(0, 0.1f, 0), Vector3(0.26f, 0.035f, 0.06f), p.gold);
        m.Box(Vector3(0, 0.5f, 0), Vector3(0.085f, 0.78f, 0.018f), p.steel);
        m.Box(Vector3(0, 0.5f, 0), Vector3(0.02f, 0.76f, 0.024f), Color(0.62f, 0.68f, 0.78f, 1));
        // The point starts at 0.89, where the blade ends: its box is 0.78 long about 0.5, so it
        // runs from 0.11 to 0.89. WeaponTemplate places the swing streak at that same distance.
        m.Frustum(Vector3(0, 0.89f, 0), 0.045f, 0, 0.12f, 4, p.steel);
        return m.Build("Sword");
    case WeaponType::Hammer:
        m.rotation = Quaternion::FromToRotation(Vector3::Up(), Vector3::Forward());
        m.Cylinder(Vector3(0, -0.12f, 0), 0.03f, 0.86f, 8, p.wood);
        m.Box(Vector3(0, 0.72f, 0), Vector3(0.26f, 0.26f, 0.46f), p.steel);
        m.Box(Vector3(0, 0.72f, 0.16f), Vector3(0.28f, 0.28f, 0.05f), p.gold);
        m.Box(Vector3(0, 0.72f, -0.16f), Vector3(0.28f, 0.28f, 0.05f), p.gold);
        return m.Build("Hammer");
    case WeaponType::Spear:
        // Held at 45 degrees down from the hand's forward: level when thrust.
        m.rotation = Quaternion::FromToRotation(Vector3::Up(), Vector3(0, -0.7071f, 0.7071f));
        m.Cylinder(Vector3(0, -0.55f, 0), 0.022f, 1.6f, 8, p.wood);
        // Sits on the end of the shaft, which starts at -0.55 and is 1.6 long, so it stops at
        // 1.05. The gold collar from 1.0 to 1.06 hides the joint.
        m.Frustum(Vector3(0, 1.05f, 0), 0.06f, 0, 0.28f, 6, p.steel);
        m.Cylinder(Vector3(0, 1.0f, 0), 0.035f, 0.06f, 8, p.gold);
        m.Sphere(Vector3(0, 0.95f, 0), Vector3(0.05f, 0.07f, 0.05f), 5, 8, p.glove);
        return m.Build("Spear");
    case WeaponType::Bowgun:
        // Along the arm: it points ahead when the arm is raised to aim.
        m.rotation = Quaternion::FromToRotation(Vector3::Up(), Vector3::Down());
        m.Box(Vector3(0, 0.12f, 0.04f), Vector3(0.07f, 0.55f, 0.09f), p.bowgun);
        m.Box(Vector3(0, 0.36f, 0.02f), Vector3(0.62f, 0.05f, 0.05f), p.wood);
        m.Box(Vector3(0, 0.3f, 0.02f), Vector3(0.6f, 0.01f, 0.01f), Color(0.95f, 0.95f, 0.9f, 1));
        m.Cylinder(Vector3(0, 0.0f, 0.1f), 0.012f, 0.48f, 6, p.arrow);
        m.Frustum(Vector3(0, 0.48f, 0.1f), 0.025f, 0, 0.06f, 4, p.steel);
        return m.Build("Bowgun");
    }
    return m.Build("Weapon");
}

const char* WeaponName(WeaponType weapon) {
    static const char* const kNames[] = {"Fist", "Sword", "Hammer", "Spear", "Bowgun"};
    // Indexed by the enum's number, so the names must stand in the order of WeaponType, one for
    // each value. Controller also builds the attack states' names from them.
    return kNames[static_cast<int>(weapon)];
}

// The mesh is made once and shared by all copies of the weapon, while each copy gets its own
// material when the template is built. The builder holds the mesh and the type but not the
// content, which need not outlive this call.
TemplateRef WeaponTemplate(const Content& content, WeaponType weapon) {
    const std::shared_ptr<Mesh> mesh = WeaponMesh(content, weapon);
    return ObjectTemplate::Make(WeaponName(weapon), [mesh, weapon](SceneObject& root) {
        root.AddComponent<MeshFilter>().sharedMesh = mesh;
        auto& renderer = root.AddComponent<MeshRenderer>();
        OwnLitMaterial(renderer, std::string("weapon_") + WeaponName(weapon));
        BoxCollider& box = root.AddComponent<BoxCollider>();
        box.SetCenter(mesh->bounds().center);
        // The box takes its shape from the mesh's bounds, with a floor of 0.05 on each side so
        // that a thin weapon does not end up with a paper-thin collider.
        box.SetSize(Vector3::Max(mesh->bounds().Size(), Vector3(0.05f, 0.05f, 0.05f)));
        // In the hand the weapon just rides the bone: with the box off and the body kinematic,
        // neither contacts nor gravity move it. Both settings have to be undone before it can fall
        // and land as a loose object.
        box.SetEnabled(false);
        Rigidbody& body = root.AddComponent<Rigidbody>();
        body.SetMass(1);
        body.SetIsKinematic(true);
        if (weapon == WeaponType::Sword) {
            // A short streak behind the blade's tip, so a swing reads at a glance.
            SceneObject& tip = SceneObject::Create("Tip", &root.transform());
            // WeaponMesh turns the builder's up axis to forward, so the 0.89 along the blade lies
            // on z here and not on y. If the blade's length changes, this must follow.
            tip.transform().SetLocalPosition(Vector3(0, 0, 0.89f));
            LineRenderer& streak = tip.AddComponent<LineRenderer>();
            streak.startWidth = 0.12f;
            streak.endWidth = 0;
            streak.startColor = Color(1, 1, 1, 0.8f);
            streak.endColor = Color(0.7f, 0.85f, 1, 0);
            streak.SetSharedMaterial(std::make_shared<Material>(ShaderKind::Particle, "swing"));
            LimitTrailRenderer& swing = tip.AddComponent<LimitTrailRenderer>();
            swing.time = 0.12f;
            swing.length = 1.5f;
            swing.lineRendererArray.push_back(streak);
        }
    });
}

std::shared_ptr<Mesh> ArrowMesh(const Content& content) {
    RunnerMeshes m;
    // The shaft runs back from the origin to -0.45 and the head starts at the origin, so an
    // arrow's position is where its point begins. The small trigger sphere that MakeKit adds sits
    // there too.
    m.rotation = Quaternion::FromToRotation(Vector3::Up(), Vector3::Forward());
    m.Cylinder(Vector3(0, -0.45f, 0), 0.014f, 0.45f, 6, content.palette.arrow);
    m.Frustum(Vector3(0, 0, 0), 0.03f, 0, 0.08f, 4, content.palette.steel);
    m.Box(Vector3(0, -0.4f, 0), Vector3(0.08f, 0.1f, 0.005f), content.palette.glove);
    m.Box(Vector3(0, -0.4f, 0), Vector3(0.005f, 0.1f, 0.08f), content.palette.glove);
    return m.Build("Arrow");
}

FigureBuilder Builder(const Content::Look& look) {
    FigureBuilder b;
    b.height = look.height;
    b.bulk = look.bulk;
    b.headSize = look.headSize;
    b.skinColor = look.skin;
    b.shirtColor = look.shirt;
    b.trousersColor = look.trousers;
    b.shoesColor = look.shoes;
    return b;
}

float HipsHeight(float height) {
    // Scales from the reference figure, whose hips stand at 0.95 for a height of 1.7; a height of
    // 2.04 gives 1.14. Clips write the hips' height outright, so a controller must be made for the
    // height of the figure that plays it.
    return 0.95f * height / 1.7f;
}

// A figure under `model` with its ragdoll (its bones on `layer`); the model's animator plays `controller`.
struct Body {
    FigureBuilder::Figure figure;
    // Borrowed pointers: these components belong to the model object and go when it goes.
    Ragdoll* ragdoll = nullptr;
    Animator* animator = nullptr;
    AnimationEventReceiverForWarrior* receiver = nullptr;
};

Body BuildBody(SceneObject& model, const Content::Look& look, const std::shared_ptr<Mesh>& mesh,
               std::shared_ptr<Material> material, const std::shared_ptr<AnimatorController>& controller,
               int layer) {
    FigureBuilder b = Builder(look);
    // Handing over a mesh built beforehand lets fighters with the same look share one. It must
    // come from the same look, or its proportions would not fit the bones made here.
    b.mesh = mesh;
    b.material = std::move(material);
    Body body;
    body.figure = b.Build(model.transform());
    for (const auto& [name, bone] : body.figure.bones) {
        // The figure's bones are weak references, so one that no longer resolves is passed over.
        if (Transform* t = bone.Get()) {
            t->gameObject().layer = layer;
        }
    }
    body.ragdoll = &model.AddComponent<Ragdoll>();
    // Comes after the figure, because it works from the bones that Build has just put under the
    // model.
    body.ragdoll->BuildHumanoid(model.transform());
    // The animator sits on the model because the clips' bone paths begin at the hips directly
    // below it. The receiver goes on the same object, next to the animator whose clips carry the
    // events.
    body.animator = &model.AddComponent<Animator>();
    body.animator->SetRuntimeAnimatorController(controller);
    body.receiver = &model.AddComponent<AnimationEventReceiverForWarrior>();
    return body;
}

// Adds the ragdoll's bodies and colliders to the actor's own lists. The builders then loop over
// those lists to set the alive state, so this has to run first. The fighter's own box and the
// weapons' boxes are not among them.
void TakeRagdoll(Actor& actor, const Ragdoll& ragdoll) {
    for (const Ref<Rigidbody>& body : ragdoll.bodies()) {
        actor._rigidbodies.push_back(body);
    }
    for (const Ref<Collider>& collider : ragdoll.colliders()) {
        actor._colliders.push_back(collider);
    }
}

int DefineLayer(const char* name) {
    // Looks for the name first, so repeated calls return the same index. Otherwise the first
    // unnamed slot from the game range is claimed, and the loop stops as soon as the layer is no
    // longer negative. With all slots taken it throws, because a fighter on a wrong layer would
    // collide with the wrong things.
    int layer = Layers::IndexOf(name);
    for (int i = Layers::FirstGameLayer; layer < 0 && i < Layers::Count; ++i) {
        if (Layers::Name(i).empty()) {
            Layers::Define(i, name);
            layer = i;
        }
    }
    if (layer < 0) {
        throw std::runtime_error(std::string("no free layer for ") + name);
    }
    return layer;
}

// The player's body parts and the arrows meet each other and nothing else: alive, the parts are
// triggers riding the animation, there only to be struck, and testing them against the floor, the
// obstacles or the player's own box each physics step would cost much and mean nothing.
std::pair<int, int> FighterLayers() {
    const int body = DefineLayer("PlayerBody");
    const int arrow = DefineLayer("Arrow");
    for (int i = 0; i < Layers::Count; ++i) {
        // Over the whole loop, the arrow row is true just where i is the body layer, and the body
        // row just where i is the arrow layer. Arrows therefore pass through each other, and
        // through enemies, whose parts are on layer 0. Each call writes the two rows again, so
        // rules set elsewhere for these layers last until the next player or arrow is built.
        Layers::SetCollision(arrow, i, i == body);
        Layers::SetCollision(body, i, i == arrow);
    }
    return {body, arrow};
}

} // namespace

RunnerFighters::AttackTiming RunnerFighters::Attack(WeaponType weapon) {
    return Timing(weapon);
}

// Asking for the layer also defines both layers if needed and sets their collision rules, so no
// separate setup call is required before building a fighter.
int RunnerFighters::PlayerBodyLayer() {
    return FighterLayers().first;
}

int RunnerFighters::ArrowLayer() {
    return FighterLayers().second;
}

// The height sets the hips' level in all clips. The archer flag changes the controller's name and
// the event in the bowgun clip, and nothing else. The state references returned by AddState are
// kept while further states are added, so they must stay valid throughout.
std::shared_ptr<AnimatorController> RunnerFighters::Controller(float height, bool archer) {
    const float hipsY = HipsHeight(height);
    auto c = std::make_shared<AnimatorController>(archer ? "Archer" : "Fighter");
    c->AddParameter("RunFlag", AnimatorControllerParameterType::Bool);
    c->AddParameter("Weapon", AnimatorControllerParameterType::Int);
    // Multiplies the attack states' playing speed. The default of 1 plays them as keyed; at 2 the
    // sword's hit at 0.34 s arrives after 0.17 s.
    c->AddParameter("Speed", AnimatorControllerParameterType::Float).defaultFloat = 1;
    for (const char* trigger : {"Attack", "Idle", "Down", "Kick", "OpenChest", "Glad", "Deflect", "Block"}) {
        c->AddParameter(trigger, AnimatorControllerParameterType::Trigger);
    }
    AnimatorState& idle = c->AddState("Idle", Clip("Idle", true, hipsY, IdleKeys()));
    auto runClip = Clip("Run", true, hipsY, RunKeys());
    // Footstep events, placed 0.02 s after the contact poses at 0 and 0.3 that RunKeys sets.
    AddEvent(*runClip, 0.02f, "FootR");
    AddEvent(*runClip, 0.32f, "FootL");
    AnimatorState& run = c->AddState("Run", runClip);
    AnimatorStateTransition& toRun = idle.AddTransition(run);
    toRun.AddCondition(AnimatorConditionMode::If, 0, "RunFlag");
    toRun.duration = 0.12f;
    AnimatorStateTransition& toIdle = run.AddTransition(idle);
    toIdle.AddCondition(AnimatorConditionMode::IfNot, 0, "RunFlag");
    toIdle.duration = 0.12f;

    // Back to idle (and on to the run when the flag says so) once a one-off clip has played.
    auto settle = [&idle](AnimatorState& state) {
        AnimatorStateTransition& back = state.AddTransition(idle);
        back.hasExitTime = true;
        // Exit time is a share of the clip, so 1 lets it play to its end before the blend to idle
        // starts.
        back.exitTime = 1;
        back.duration = 0.1f;
    };
    for (int w = 0; w < WeaponTypeCount; ++w) {
        const auto weapon = static_cast<WeaponType>(w);
        auto clip = Clip(std::string("Attack") + WeaponName(weapon), false, hipsY, AttackKeys(weapon));
        const bool shot = archer && weapon == WeaponType::Bowgun;
        // An archer looses an arrow on the bowgun's event, while anyone else with a bowgun gets
        // the ordinary hit. This matches the listeners: the player's builder listens for hits
        // alone, the enemies' for both.
        AddEvent(*clip, Timing(weapon).hit, shot ? "Shoot" : "Hit");
        AnimatorState& attack = c->AddState(clip->name, clip);
        attack.speedParameter = "Speed";
        // Both conditions must hold: the trigger fires and the Weapon number equals this one.
        // Weapon therefore has to be set by the time Attack is triggered, or the clip of the
        // previous weapon plays.
        c->AddAnyStateTransition(attack)
            .AddCondition(AnimatorConditionMode::If, 0, "Attack")
            .AddCondition(AnimatorConditionMode::Equals, static_cast<float>(w), "Weapon")
            .duration = 0.05f;
        settle(attack);
    }
    // The state and its trigger share one name, and the trigger can cut in from any state. The
    // last argument tells whether the state returns to idle by itself.
    auto oneOff = [&](const char* trigger, std::shared_ptr<AnimationClip> clip, bool back) {
        AnimatorState& state = c->AddState(trigger, std::move(clip));
        c->AddAnyStateTransition(state).AddCondition(AnimatorConditionMode::If, 0, trigger).duration = 0.08f;
        if (back) {
            settle(state);
        }
    };
    oneOff("Kick", Clip("Kick", false, hipsY, KickKeys()), true);
    oneOff("Deflect", Clip("Deflect", false, hipsY, DeflectKeys()), true);
    oneOff("Block", Clip("Block", false, hipsY, BlockKeys()), true);
    // These three stay where they are when the clip ends: the cheer repeats, while the opened
    // chest and the fall hold their last pose. Another trigger is needed to leave them, such as
    // Idle, which is accepted from any state.
    oneOff("Glad", Clip("Glad", true, hipsY, GladKeys()), false);
    oneOff("OpenChest", Clip("OpenChest", false, hipsY, OpenChestKeys()), false);
    oneOff("Down", Clip("Down", false, hipsY, DownKeys(hipsY)), false);
    c->AddAnyStateTransition(idle).AddCondition(AnimatorConditionMode::If, 0, "Idle").duration = 0.1f;
    return c;
}

std::shared_ptr<const RunnerFighters::Kit>
RunnerFighters::MakeKit(const std::shared_ptr<const RunnerContent>& content) {
    auto kit = std::make_shared<Kit>();
    // The kit holds its share of the content, so the looks and the palette remain available when
    // PlayerTemplate builds later.
    kit->content = content;
    const Content::Avatar& a = content->avatar;
    kit->playerMesh = Builder(a.player).BuildMesh();
    kit->playerController = Controller(a.player.height, false);
    for (size_t i = 0; i < 3; ++i) {
        kit->enemyMesh[i] = Builder(a.enemies[i]).BuildMesh();
        // Each kind needs its own controller, as heights may differ between looks and the clips
        // depend on height.
        kit->enemyController[i] =
            Controller(a.enemies[i].height, i == static_cast<size_t>(EnemyType::Archer));
        // One material for each enemy kind, shared by all enemies of that kind, where the player
        // gets a fresh one. A change to it shows on the whole kind at once.
        kit->enemyBody[i] = std::make_shared<Material>(ShaderKind::Lit, "enemy");
    }
    for (int w = 0; w < WeaponTypeCount; ++w) {
        // Stored by the number of the WeaponType, which is how BuildEnemy picks from it.
        kit->weapons[static_cast<size_t>(w)] = WeaponTemplate(*content, static_cast<WeaponType>(w));
    }
    const std::shared_ptr<Mesh> arrowMesh = ArrowMesh(*content);
    const float lifeTime = content->course.arrowLifeTime;
    const Color trail = content->palette.trail;
    // Copies the mesh, life time and colour into the builder, so the arrow template needs neither
    // the kit nor the content. Capturing the kit here would make it hold itself through its own
    // arrow and never be freed.
    kit->arrow = ObjectTemplate::Make("Arrow", [arrowMesh, lifeTime, trail](SceneObject& root) {
        // Looked up in the engine that builds it: layers belong to an engine.
        root.layer = ArrowLayer();
        Arrow& arrow = root.AddComponent<Arrow>();
        arrow.lifeTime = lifeTime;
        SphereCollider& tip = root.AddComponent<SphereCollider>();
        tip.SetRadius(0.06f);
        // A trigger reports the touch without pushing anything, so an arrow does not shove the
        // body it strikes.
        tip.SetIsTrigger(true);
        arrow._collider = &tip;
        SceneObject& model = SceneObject::Create("Model", &root.transform());
        model.AddComponent<MeshFilter>().sharedMesh = arrowMesh;
        model.AddComponent<MeshRenderer>().SetSharedMaterial(
            std::make_shared<Material>(ShaderKind::Lit, "arrow"));
        TrailRenderer& streak = root.AddComponent<TrailRenderer>();
        streak.time = 0.25f;
        streak.startWidth = 0.07f;
        streak.endWidth = 0;
        streak.startColor = trail;
        // Fades to the same colour with zero alpha; fading to plain transparent black would darken
        // the tail.
        streak.endColor = Color(trail.r, trail.g, trail.b, 0);
        streak.SetSharedMaterial(std::make_shared<Material>(ShaderKind::Particle, "trail"));
        arrow._trail = &streak;
    });
    return kit;
}

TemplateRef RunnerFighters::PlayerTemplate(const std::shared_ptr<const Kit>& kit) {
    // The builder keeps a share of the kit, so the template works however long after MakeKit it is
    // used.
    return ObjectTemplate::Make("Player", [kit](SceneObject& root) {
        const Content& content = *kit->content;
        const int layer = PlayerBodyLayer();
        Player& player = root.AddComponent<Player>();
        BoxCollider& own = root.AddComponent<BoxCollider>();
        own.SetSize(Vector3(0.6f, 1.8f, 0.6f));
        // Half the height of 1.8 puts the bottom of the box at the player's feet. The size is
        // fixed here and does not follow the look's height, unlike an enemy's.
        own.SetCenter(Vector3(0, 0.9f, 0));
        player.actorCollider = &own;
        Rigidbody& carrier = root.AddComponent<Rigidbody>();
        // The player is moved by code and not by forces; the kinematic body lets the box and the
        // parts travel with it without being pushed about.
        carrier.SetIsKinematic(true);
        carrier.SetUseGravity(false);

        SceneObject& model = SceneObject::Create("Model", &root.transform());
        // Its own body material: the player's flashes light it alone.
        Body body =
            BuildBody(model, content.avatar.player, kit->playerMesh,
                      std::make_shared<Material>(ShaderKind::Lit, "player"), kit->playerController, layer);
        player._skinnedMeshRenderer = body.figure.renderer;
        TakeRagdoll(player, *body.ragdoll);
        // Alive, the player's parts are triggers that arrows strike.
        for (const Ref<Collider>& c : player._colliders) {
            c->SetIsTrigger(true);
        }
        // The listener holds a reference that can be checked, not a bare one, so an event that
        // comes after the player is gone does nothing.
        Ref<Player> self(player);
        body.receiver->OnHit.AddListener([self] {
            if (Player* p = self.Get()) {
                p->OnHit();
            }
        });
        Transform* hand = body.figure.bone("Hand.R");
        // The weapons are modelled for a height of 1.7, so they grow with the fighter: at 2.04 the
        // scale is 1.2.
        const float k = content.avatar.player.height / 1.7f;
        for (const TemplateRef& weapon : kit->weapons) {
            SceneObject& held = Instantiate(weapon, hand);
            held.transform().SetLocalScale(Vector3(k, k, k));
            // All five weapons hang in the hand, and their place in this list is the number of
            // their WeaponType. Reordering the kit would change which weapon a number selects.
            player.weapons.emplace_back(held);
        }

        const Content::Avatar& a = content.avatar;
        auto camera = [&](const char* name, Vector3 offset, Vector3 look, int priority) -> VirtualCamera& {
            SceneObject& cam = SceneObject::Create(name, &root.transform());
            VirtualCamera& v = cam.AddComponent<VirtualCamera>();
            v.priority = priority;
            v.follow = root.transform();
            v.followOffset = offset;
            v.lookAt = root.transform();
            v.lookAtOffset = look;
            v.fieldOfView = a.fieldOfView;
            CameraNoise& noise = cam.AddComponent<CameraNoise>();
            // The gain starts at 0, so the camera is still at first. The amplitudes below are
            // ready for whoever raises the gain to shake it.
            noise.amplitudeGain = 0;
            noise.frequency = a.noiseFrequency;
            noise.positionAmplitude = Vector3(0.12f, 0.12f, 0.06f);
            noise.rotationAmplitude = Vector3(1.2f, 1.2f, 0.8f);
            return v;
        };
        player.vcam_main = &camera("VcamMain", a.runCamera, a.runLookAhead, 10);
        player.vcam_main->gameObject().AddComponent<LockCameraX>();
        // The goal camera outranks the main one, 20 against 10, so switching its object on is
        // enough to take over the view. It has to start inactive, or it would win from the first
        // frame.
        player.vcam_goal = &camera("VcamGoal", a.goalCamera, a.goalLookAt, 20);
        player.vcam_goal->gameObject().SetActive(false);
    });
}

Enemy& RunnerFighters::BuildEnemy(Transform& parent, const Kit& kit, const RunnerContent::EnemySpot& spot) {
    const Content& content = *kit.content;
    // The type's number indexes the looks, attack intervals, meshes, materials and controllers
    // alike, so all these tables must follow the order of EnemyType.
    const auto kind = static_cast<size_t>(spot.type);
    const Content::Look& look = content.avatar.enemies[kind];
    SceneObject& root = SceneObject::Create(spot.type == EnemyType::Fist      ? "EnemyFist"
                                            : spot.type == EnemyType::Warrior ? "EnemyWarrior"
                                                                              : "EnemyArcher",
                                            &parent);
    root.transform().SetLocalPosition(spot.at);
    Enemy& enemy = root.AddComponent<Enemy>();
    enemy.enemyType = spot.type;
    enemy.attackSpd = content.course.enemyAttackSpd[kind];
    BoxCollider& own = root.AddComponent<BoxCollider>();
    own.SetSize(Vector3(0.6f, look.height, 0.6f));
    // Built from the look's height, so the box reaches from the feet to the top of the head
    // whatever the enemy's size.
    own.SetCenter(Vector3(0, look.height * 0.5f, 0));
    enemy.actorCollider = &own;

    SceneObject& model = SceneObject::Create("Model", &root.transform());
    // The parts go on layer 0 and not on the player's body layer, so once enabled they can meet
    // the floor, and arrows pass them by.
    Body body =
        BuildBody(model, look, kit.enemyMesh[kind], kit.enemyBody[kind], kit.enemyController[kind], 0);
    enemy._skinnedMeshRenderer = body.figure.renderer;
    TakeRagdoll(enemy, *body.ragdoll);
    // Alive, an enemy's parts take no contacts; they collide once it falls limp.
    for (const Ref<Collider>& c : enemy._colliders) {
        c->SetEnabled(false);
    }
    // As with the player, the listeners hold a checked reference, so a late hit or shot from a
    // removed enemy is dropped.
    Ref<Enemy> self(enemy);
    body.receiver->OnHit.AddListener([self] {
        if (Enemy* e = self.Get()) {
            e->OnHit();
        }
    });
    body.receiver->OnShoot.AddListener([self] {
        if (Enemy* e = self.Get()) {
            e->OnShoot();
        }
    });
    Transform* hand = body.figure.bone("Hand.R");
    const float k = look.height / 1.7f;
    // By EnemyType: the bare fist's glove, the warrior's spear, the archer's bowgun.
    for (const WeaponType w : {WeaponType::Fist, WeaponType::Spear, WeaponType::Bowgun}) {
        SceneObject& held = Instantiate(kit.weapons[static_cast<size_t>(w)], hand);
        held.transform().SetLocalScale(Vector3(k, k, k));
        // The place in this list is the EnemyType and not the WeaponType: the warrior's spear is
        // at 1 here, while the kit files it under the spear's own number.
        enemy.weapons.emplace_back(held);
    }
    SceneObject& shootPos = SceneObject::Create("ShootPos", &root.transform());
    // The point hangs from the root and not from the hand, so arrows leave from a steady place
    // whatever the animation is doing. At a height of 1.7 it is 1.3 up; the 0.6 forward is not
    // scaled, and lies beyond the front of the enemy's own box, which reaches 0.3.
    shootPos.transform().SetLocalPosition(Vector3(0.15f * k, 1.3f * k, 0.6f));
    enemy.arrowShootPos = &shootPos.transform();
    enemy.arrowTemplate = kit.arrow;
    return enemy;
}

} // namespace pelto
