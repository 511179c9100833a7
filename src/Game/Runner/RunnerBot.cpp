#include "Game/Runner/RunnerBot.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/Bounds.h"
#include "Engine/Physics/Collider.h"
#include "Engine/UI/Button.h"
#include "Engine/UI/EventSystem.h"
#include "Engine/UI/Graphic.h"
#include "Engine/UI/RectTransform.h"
#include "Engine/UI/Selectable.h"
#include "Game/Obstacles/Obstacle.h"
#include "Game/Runner/Enemy.h"
#include "Game/Runner/ObstacleAfterGoal.h"
#include "Game/Runner/ObstacleGoal.h"
#include "Game/Runner/ObstacleWall.h"
#include "Game/Runner/Player.h"
#include "Game/Runner/StageManager.h"
#include "Game/Runner/WeaponBtn.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace pelto {

namespace {

// A hit taken weighs more than any time saved: Perfect wants every hit point at the goal.
constexpr float kSecondsPerHit = 100;
constexpr float kNever = 1e9f;
// The walk-on after a killing blow: at once with the fist, a second later with anything else.
constexpr float kPauseAfterKill = 1;
// How long a title tap may take to start the stage before another spot is tried.
constexpr float kTitleRetrySeconds = 0.5f;
// How long the rainbow road may show its button with every counted tap taken before it is taken to
// wait for another: far longer than a knock-down takes.
constexpr float kRoadStuckSeconds = 2;

const char* WeaponName(WeaponType weapon) {
    static constexpr std::array<const char*, WeaponTypeCount> names = {"Fist", "Sword", "Hammer", "Spear",
                                                                       "Bowgun"};
    return names[static_cast<size_t>(weapon)];
}

float TimeToWalk(float distance, float speed) {
    return speed > 0 ? std::max(0.0f, distance) / speed : kNever;
}

// The control (button, toggle, slider) a hit object belongs to, if any.
bool IsControl(const SceneObject& object) {
    return object.GetComponentInParent<Selectable>() != nullptr;
}

bool IsWithin(const SceneObject& object, const SceneObject& root) {
    return &object == &root || object.transform().IsChildOf(root.transform());
}

const SceneObject* TopmostAt(Vector2 point) {
    const EventSystem* events = EventSystem::current();
    if (!events) {
        return nullptr;
    }
    const std::vector<RaycastResult> hits = events->RaycastAll(point);
    return hits.empty() ? nullptr : hits.front().gameObject();
}

bool ScreenRectOf(const SceneObject& target, Rect& out) {
    if (const auto* rect = target.GetComponent<RectTransform>()) {
        out = rect->screenRect();
        return true;
    }
    if (const auto* graphic = target.GetComponent<Graphic>()) {
        out = graphic->screenRect;
        return true;
    }
    return false;
}

} // namespace

float RunnerBot::Outlook::Cost() const {
    return clears ? hits * kSecondsPerHit + seconds : kNever + hits;
}

int RunnerBot::Standing(const Obstacle& obstacle) {
    int alive = 0;
    for (const Ref<Enemy>& enemy : obstacle.enemies) {
        alive += enemy && enemy->isAlive ? 1 : 0;
    }
    return alive;
}

std::optional<int> RunnerBot::BlowsToClear(Obstacle& obstacle, WeaponType weapon) {
    const int alive = Standing(obstacle);
    if (alive == 0) {
        // Nobody stands in it: the first blow of anything clears the way.
        return 1;
    }
    if (dynamic_cast<ObstacleWall*>(&obstacle)) {
        // Fist and sword glance off; the hammer breaks it whoever is inside.
        return weapon == WeaponType::Hammer ? std::optional<int>(1) : std::nullopt;
    }
    switch (weapon) {
    case WeaponType::Fist:
        return alive;
    case WeaponType::Sword:
        return 1;
    case WeaponType::Hammer:
    case WeaponType::Spear:
    case WeaponType::Bowgun:
        break;
    }
    return std::nullopt;
}

RunnerBot::Outlook RunnerBot::Foresee(Obstacle& obstacle, WeaponType weapon, float delay,
                                      bool fighting) const {
    Outlook out;
    const std::optional<int> blows = BlowsToClear(obstacle, weapon);
    const StageManager* manager = stageManager.Get();
    if (!blows || !manager) {
        return out;
    }
    out.clears = true;
    const float h = hitSeconds;
    const float interval = manager->attackSpd[static_cast<size_t>(weapon)];
    const float firstBlow = delay + h;
    const float between = std::max(0.0f, interval) + h;
    const float lastBlow = firstBlow + static_cast<float>(*blows - 1) * between;
    out.seconds = lastBlow + (weapon == WeaponType::Fist ? 0.0f : kPauseAfterKill);

    // The fist fells one enemy per blow in list order; everything else fells them all at once.
    const bool oneByOne = weapon == WeaponType::Fist && *blows > 1;
    int index = 0;
    for (const Ref<Enemy>& ref : obstacle.enemies) {
        const Enemy* enemy = ref.Get();
        if (!enemy || !enemy->isAlive) {
            continue;
        }
        const float falls = oneByOne ? firstBlow + static_cast<float>(index) * between : lastBlow;
        ++index;
        if (!enemy->isActive) {
            continue;
        }
        const float own = std::max(0.0f, enemy->attackSpd) + h;
        float lands = 0;
        if (fighting && enemy->crntState == ActorState::Fight) {
            if (enemy->isAttacking && enemy->hitFlag) {
                // An archer that has just let fly: its next shot comes after the pause and an interval.
                lands = 0.5f + own;
            } else if (enemy->isAttacking) {
                lands = 0.5f * h;
            } else {
                lands = std::max(0.0f, enemy->attackSpd - enemy->attackTimer) + h;
            }
        } else {
            // Its first blow comes at its interval at the earliest once the fight begins.
            lands = own;
        }
        if (falls > lands) {
            out.hits += std::floor((falls - lands) / std::max(own, 0.05f)) + 1;
        }
    }
    return out;
}

WeaponType RunnerBot::ChooseWeapon(Obstacle& obstacle, float distance) const {
    const StageManager* manager = stageManager.Get();
    WeaponType fastest = WeaponType::Fist;
    for (int i = 0; manager && i < WeaponTypeCount; ++i) {
        if (WalkSpeed(*manager, static_cast<WeaponType>(i)) > WalkSpeed(*manager, fastest)) {
            fastest = static_cast<WeaponType>(i);
        }
    }
    const float fastSpeed = manager ? WalkSpeed(*manager, fastest) : 0;
    const float fastInterval = manager ? manager->attackSpd[static_cast<size_t>(fastest)] : 0;
    const float latency = Latency();
    WeaponType best = WeaponType::Fist;
    float bestCost = std::numeric_limits<float>::infinity();
    float bestCarried = std::numeric_limits<float>::infinity();
    for (int i = 0; i < WeaponTypeCount; ++i) {
        const auto weapon = static_cast<WeaponType>(i);
        float cost = Foresee(obstacle, weapon, 0, false).Cost();
        if (manager && distance > 0) {
            // The stretch is walked with the fastest weapon but for the last bit, where this one is
            // back in hand.
            const float speed = WalkSpeed(*manager, weapon);
            const float tail =
                weapon == fastest ? distance : std::min(distance, (fastSpeed + speed) * latency);
            cost += TimeToWalk(tail, speed) + TimeToWalk(distance - tail, fastSpeed);
        }
        if (cost < bestCost) {
            bestCost = cost;
            best = weapon;
        }
        if (manager && weapon != fastest) {
            // Or the fastest walks all the way and this one is taken once the fight has begun: the
            // switch costs the tap, and the difference when this one's interval is the longer.
            const float interval = manager->attackSpd[static_cast<size_t>(weapon)];
            const float delay = FightLatency() + std::max(0.0f, interval - fastInterval);
            bestCarried = std::min(bestCarried, TimeToWalk(distance, fastSpeed) +
                                                    Foresee(obstacle, weapon, delay, false).Cost());
        }
    }
    // Like any detour, carrying the fastest must gain enough.
    return bestCarried < bestCost - minGainSeconds ? fastest : best;
}

float RunnerBot::FightLatency() const {
    // A tap is pressed after this frame, lifted after the next and clicks in the one after.
    return 3 * std::max(Time::DeltaTime(), 1.0f / 120);
}

float RunnerBot::Latency() const {
    return FightLatency() + switchMargin;
}

float RunnerBot::WalkSpeed(const StageManager& manager, WeaponType weapon) const {
    return manager.walkSpd[static_cast<size_t>(weapon)];
}

void RunnerBot::LateUpdate() {
    ++frame_;
    const float dt = Time::DeltaTime();
    clock_ += dt;
    StageManager* manager = stageManager.Get();
    if (!manager) {
        return;
    }
    Player* player = manager->player.Get();
    if (player && !bonusCount_) {
        LearnHitMoment(*player);
    }
    if (phase_ == TapPhase::Down) {
        engine().input().QueuePointerUp(finger_);
        phase_ = TapPhase::Landing;
        return;
    }
    if (phase_ == TapPhase::Landing) {
        // The lift was handled in this frame's input: the tap has had its effect.
        phase_ = TapPhase::None;
    }
    if (manager->result) {
        doneSeconds_ += dt;
        if (quitWhenDone && doneSeconds_ >= lingerSeconds) {
            engine().RequestQuit();
        }
        return;
    }
    if (!manager->gameObject().activeInHierarchy()) {
        Title();
        return;
    }
    if (!player) {
        return;
    }
    if (!bonusCount_ && dynamic_cast<ObstacleGoal*>(player->crntObstacle.Get())) {
        // The rainbow road pays for as many targets as the hit points at the goal.
        bonusCount_ = StageManager::BonusCount(player->crntHP, manager->playerMaxHP);
    }
    if (bonusCount_) {
        RainbowRoad(*manager);
        return;
    }
    const SceneObject* buttons = manager->weaponBtnContainer.Get();
    if (!player->isAlive || !player->isActive || !manager->IsPlaying ||
        (buttons && !buttons->activeInHierarchy())) {
        return;
    }
    Play(*manager, *player);
}

void RunnerBot::LearnHitMoment(const Player& player) {
    if (!wasAttacking_ && player.isAttacking) {
        swingArmed_ = true;
        swingSawReset_ = false;
        swingStart_ = clock_;
    }
    if (swingArmed_) {
        if (!player.hitFlag) {
            swingSawReset_ = true;
        } else if (swingSawReset_) {
            hitSeconds = clock_ - swingStart_;
            swingArmed_ = false;
        }
        if (!player.isAttacking) {
            swingArmed_ = false;
        }
    }
    wasAttacking_ = player.isAttacking;
}

void RunnerBot::Title() {
    titleSeconds_ += Time::DeltaTime();
    if (titleSeconds_ < startDelay || phase_ != TapPhase::None) {
        return;
    }
    if (titleTapAt_ >= 0 && clock_ - titleTapAt_ < kTitleRetrySeconds) {
        return;
    }
    Vector2 point;
    if (FindTitlePoint(point)) {
        titleTapAt_ = clock_;
        ++titleAttempt_;
        Press(point, "Title");
    } else if (!warnedNoPoint_) {
        warnedNoPoint_ = true;
        Log::Warning("[RunnerBot] no spot of the title to tap");
    }
}

bool RunnerBot::FindTitlePoint(Vector2& out) {
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    std::vector<Vector2> candidates;
    for (float fy : {0.35f, 0.5f, 0.25f, 0.6f, 0.15f, 0.75f}) {
        for (float fx : {0.5f, 0.4f, 0.6f, 0.3f, 0.7f}) {
            candidates.emplace_back(w * fx, h * fy);
        }
    }
    const SceneObject* panel = titlePanel.Get();
    const bool haveEvents = EventSystem::current() != nullptr;
    std::vector<Vector2> valid;
    std::vector<Vector2> bare;
    for (const Vector2 p : candidates) {
        const SceneObject* top = haveEvents ? TopmostAt(p) : nullptr;
        if (!top) {
            bare.push_back(p);
            continue;
        }
        if (!IsControl(*top) && (!panel || IsWithin(*top, *panel))) {
            valid.push_back(p);
        }
    }
    // Without the panel named, a spot where nothing of the interface lies may be the title too.
    if (valid.empty() && (!panel || !haveEvents)) {
        valid = bare;
    }
    if (valid.empty()) {
        return false;
    }
    // A tap that did not start the stage is tried again elsewhere.
    out = valid[static_cast<size_t>(titleAttempt_) % valid.size()];
    return true;
}

void RunnerBot::RainbowRoad(StageManager& manager) {
    Button* attack = manager.attackBtn.Get();
    if (!attack || !attack->gameObject().activeInHierarchy() || phase_ != TapPhase::None) {
        roadIdleSince_ = -1;
        return;
    }
    // A tap while the last one still waits to be taken would be lost in the same flag.
    if (manager.attackFlag) {
        roadIdleSince_ = -1;
        return;
    }
    if (attackTaps_ >= *bonusCount_) {
        // Every tap counted for is taken, yet the button stays: the hit points fell between the goal
        // and the count (a blow already under way). The road waits for one more.
        if (roadIdleSince_ < 0) {
            roadIdleSince_ = clock_;
        }
        if (clock_ - roadIdleSince_ < kRoadStuckSeconds) {
            return;
        }
        Log::Warning("[RunnerBot] the rainbow road still waits for a tap: one more");
        roadIdleSince_ = -1;
    }
    if (TapButton(*attack, "Attack")) {
        ++attackTaps_;
    }
}

void RunnerBot::Play(StageManager& manager, Player& player) {
    if (phase_ != TapPhase::None) {
        return;
    }
    Obstacle* obstacle = player.crntObstacle.Get();
    if (player.crntState == ActorState::Fight && obstacle && obstacle->IsAlive() &&
        !dynamic_cast<ObstacleGoal*>(obstacle)) {
        Fighting(manager, player, *obstacle);
    } else {
        Walking(manager, player);
    }
}

void RunnerBot::Fighting(StageManager& manager, Player& player, Obstacle& obstacle) {
    const WeaponType held = player.crntWeaponType;
    const float heldInterval = player.attackSpd;
    // The swing under way lands a hit moment after it began; otherwise the next starts on the timer.
    const float heldDelay = player.isAttacking ? -std::min(hitSeconds, clock_ - swingStart_)
                                               : std::max(0.0f, heldInterval - player.attackTimer);
    const float keep = Foresee(obstacle, held, heldDelay, true).Cost();
    WeaponType best = held;
    float bestCost = keep;
    for (int i = 0; i < WeaponTypeCount; ++i) {
        const auto weapon = static_cast<WeaponType>(i);
        if (weapon == held) {
            continue;
        }
        // A switch sets the timer to the interval put away: a quicker weapon swings as soon as it is
        // in hand, a slower one after the difference.
        const float interval = manager.attackSpd[static_cast<size_t>(weapon)];
        const float delay = FightLatency() + std::max(0.0f, interval - heldInterval);
        const float cost = Foresee(obstacle, weapon, delay, true).Cost();
        if (cost < bestCost) {
            bestCost = cost;
            best = weapon;
        }
    }
    if (best != held && bestCost < keep - minGainSeconds) {
        TapWeapon(manager, best);
    }
}

Obstacle* RunnerBot::NextObstacle(StageManager& manager, const Player& player, float& distance) const {
    Transform* container = manager.obstacleContainer.Get();
    if (!container) {
        return nullptr;
    }
    const Collider* own = player.actorCollider.Get();
    const float front = own ? own->bounds().Max().z : player.transform().position().z;
    const float back = own ? own->bounds().Min().z : player.transform().position().z;
    Obstacle* next = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    for (Transform* child : container->children()) {
        auto* obstacle = child->gameObject().GetComponent<Obstacle>();
        if (!obstacle || dynamic_cast<ObstacleAfterGoal*>(obstacle) ||
            !child->gameObject().activeInHierarchy()) {
            continue;
        }
        const Collider* trigger =
            obstacle->_collider ? obstacle->_collider.Get() : obstacle->GetComponent<Collider>();
        if (!trigger || !trigger->enabled()) {
            // Removed: the way through it is clear.
            continue;
        }
        const Bounds bounds = trigger->bounds();
        if (bounds.Max().z < back) {
            continue;
        }
        const float ahead = bounds.Min().z - front;
        if (ahead < nearest) {
            nearest = ahead;
            next = obstacle;
        }
    }
    distance = std::max(0.0f, nearest);
    return next;
}

void RunnerBot::Walking(StageManager& manager, Player& player) {
    float distance = 0;
    Obstacle* next = NextObstacle(manager, player, distance);
    if (!next) {
        return;
    }
    const WeaponType held = player.crntWeaponType;
    WeaponType fastest = held;
    for (int i = 0; i < WeaponTypeCount; ++i) {
        const auto weapon = static_cast<WeaponType>(i);
        if (WalkSpeed(manager, weapon) > WalkSpeed(manager, fastest)) {
            fastest = weapon;
        }
    }
    const float latency = Latency();
    const float heldSpeed = WalkSpeed(manager, held);
    const float fastSpeed = WalkSpeed(manager, fastest);

    if (dynamic_cast<ObstacleGoal*>(next)) {
        // Any weapon opens the door: only the walk there counts.
        if (fastest != held) {
            const float walked = distance - heldSpeed * latency;
            if (TimeToWalk(walked, heldSpeed) - TimeToWalk(walked, fastSpeed) >= minGainSeconds) {
                TapWeapon(manager, fastest);
            }
        }
        return;
    }

    // Chosen once per obstacle, from afar, so that the choice does not drift as the distance shrinks;
    // chosen again when who stands in it changes.
    const int standing = Standing(*next);
    if (plannedFor_.Get() != next || plannedStanding_ != standing) {
        plannedFor_ = next;
        plannedStanding_ = standing;
        planned_ = ChooseWeapon(*next, distance);
    }
    const WeaponType needed = planned_;
    const float neededSpeed = WalkSpeed(manager, needed);
    if (held != needed && heldSpeed > neededSpeed && distance > heldSpeed * latency) {
        // Walking with something quicker: keep it while there is room to switch back in time.
        return;
    }
    // Walk with the fastest weapon and take the needed one back in time: worth it when the stretch
    // between the two taps saves enough.
    const float stretch = distance - heldSpeed * latency - fastSpeed * latency;
    const bool detour = fastest != needed && fastest != held && stretch > 0 &&
                        TimeToWalk(stretch, neededSpeed) - TimeToWalk(stretch, fastSpeed) >= minGainSeconds;
    if (detour) {
        TapWeapon(manager, fastest);
    } else if (held != needed) {
        TapWeapon(manager, needed);
    }
}

bool RunnerBot::TapWeapon(StageManager& manager, WeaponType weapon) {
    const auto index = static_cast<size_t>(weapon);
    WeaponBtn* slot = index < manager.weaponBtns.size() ? manager.weaponBtns[index].Get() : nullptr;
    Button* button = slot ? (slot->_btn ? slot->_btn.Get() : slot->GetComponent<Button>()) : nullptr;
    if (!button || !button->IsInteractable()) {
        return false;
    }
    return TapButton(*button, WeaponName(weapon));
}

bool RunnerBot::TapButton(Button& button, const std::string& what) {
    Vector2 point;
    if (!FindPointOn(button.gameObject(), point)) {
        if (!warnedNoPoint_) {
            warnedNoPoint_ = true;
            Log::Warningf("[RunnerBot] the button \"{}\" cannot be tapped: nothing of it is on the screen",
                          button.gameObject().name);
        }
        return false;
    }
    Press(point, what);
    return true;
}

bool RunnerBot::FindPointOn(const SceneObject& target, Vector2& out) {
    Rect rect;
    if (!ScreenRectOf(target, rect) || rect.width <= 0 || rect.height <= 0) {
        return false;
    }
    static constexpr std::array<Vector2, 5> spots = {Vector2(0.5f, 0.5f), Vector2(0.3f, 0.5f),
                                                     Vector2(0.7f, 0.5f), Vector2(0.5f, 0.3f),
                                                     Vector2(0.5f, 0.7f)};
    for (const Vector2 f : spots) {
        const Vector2 p(rect.x + rect.width * f.x, rect.y + rect.height * f.y);
        // Only a spot where the button itself is on top: anything over it would take the tap.
        const SceneObject* top = TopmostAt(p);
        if (top && IsWithin(*top, target)) {
            out = p;
            return true;
        }
    }
    return false;
}

void RunnerBot::Press(Vector2 p, const std::string& what) {
    finger_ = p;
    phase_ = TapPhase::Down;
    engine().input().QueuePointerDown(p);
    taps_.push_back({frame_, what});
}

} // namespace pelto
