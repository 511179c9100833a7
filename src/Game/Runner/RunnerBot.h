#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector2.h"
#include "Game/Runner/WeaponType.h"

#include <optional>
#include <string>
#include <vector>

namespace pelto {

class Button;
class Obstacle;
class Player;
class SceneObject;
class StageManager;

// Plays a runner stage the way a good player would, through the engine's input only (presses and lifts
// at the screen spots of the real buttons): it taps the title to start, taps the weapon buttons so that
// each obstacle meets the weapon that beats it soonest without being hit (walking the stretches between
// with the fastest walker when the detour pays, and switching in a fight when another weapon would end
// it sooner), and on the rainbow road taps the attack button once for each target the hit points pay
// for. Every tap changes something. When the result is up it can ask the engine to quit. It draws no
// random numbers: a run depends on the engine's seed alone.
class RunnerBot : public Behaviour {
public:
    Ref<StageManager> stageManager;
    // The title panel the first tap goes to. Without it any spot of the title that is no control.
    Ref<SceneObject> titlePanel;
    // Seconds on the title before the first tap.
    float startDelay = 0.5f;
    // Seconds added to the frames a tap needs to land, when switching back before an obstacle.
    float switchMargin = 0.15f;
    // A detour through a faster-walking weapon must gain at least this many seconds.
    float minGainSeconds = 0.1f;
    // Seconds from the start of a swing to its hit; measured again on every swing the bot sees.
    float hitSeconds = 0.3f;
    bool quitWhenDone = true;
    // Seconds the result stays up before quitting.
    float lingerSeconds = 1;

    // One tap the bot made: the frame (counted from the bot's first) and what it tapped.
    struct TapRecord {
        int frame = 0;
        std::string target;
        bool operator==(const TapRecord&) const = default;
    };
    const std::vector<TapRecord>& taps() const { return taps_; }
    int attackTaps() const { return attackTaps_; }
    // The targets the hit points paid for at the goal, as the bot counted them.
    std::optional<int> bonusCount() const { return bonusCount_; }

    void LateUpdate() override;

    // Blows `weapon` needs to clear `obstacle` as it stands now; none when it never clears it (a
    // hammer on a group, a fist or sword on a wall with someone inside, a spear or bowgun on anybody).
    static std::optional<int> BlowsToClear(Obstacle& obstacle, WeaponType weapon);
    // The enemies of `obstacle` still alive.
    static int Standing(const Obstacle& obstacle);

    // The weapon the bot brings to an obstacle `distance` ahead that it has not reached yet: the one
    // that clears it without a hit taken, soonest counting the last bit of the walk there (the rest is
    // walked with the fastest weapon) and the pause after the killing blow; when every weapon is hit,
    // the one hit least. It is the fastest walker instead when carrying that all the way and switching
    // once the fight has begun comes sooner still.
    WeaponType ChooseWeapon(Obstacle& obstacle, float distance = 0) const;

private:
    struct Outlook {
        float hits = 0;
        float seconds = 0;
        bool clears = false;
        float Cost() const;
    };
    // What using `weapon` on `obstacle` would cost when its first swing starts `delay` seconds from
    // now; `fighting` reads the enemies' own timers, otherwise the earliest first blow is assumed.
    Outlook Foresee(Obstacle& obstacle, WeaponType weapon, float delay, bool fighting) const;

    void Title();
    void RainbowRoad(StageManager& manager);
    void Play(StageManager& manager, Player& player);
    void Fighting(StageManager& manager, Player& player, Obstacle& obstacle);
    void Walking(StageManager& manager, Player& player);
    void LearnHitMoment(const Player& player);
    Obstacle* NextObstacle(StageManager& manager, const Player& player, float& distance) const;
    // Seconds from deciding on a tap to its effect; with the margin for a switch made while walking.
    float FightLatency() const;
    float Latency() const;
    float WalkSpeed(const StageManager& manager, WeaponType weapon) const;

    bool TapWeapon(StageManager& manager, WeaponType weapon);
    bool TapButton(Button& button, const std::string& what);
    static bool FindPointOn(const SceneObject& target, Vector2& out);
    bool FindTitlePoint(Vector2& out);
    void Press(Vector2 p, const std::string& what);

    enum class TapPhase { None, Down, Landing };
    TapPhase phase_ = TapPhase::None;
    Vector2 finger_;
    std::vector<TapRecord> taps_;
    int frame_ = 0;
    float clock_ = 0;
    float titleSeconds_ = 0;
    float titleTapAt_ = -1;
    int titleAttempt_ = 0;
    float doneSeconds_ = 0;
    std::optional<int> bonusCount_;
    int attackTaps_ = 0;
    float roadIdleSince_ = -1;
    bool warnedNoPoint_ = false;
    // The weapon chosen for the obstacle ahead, and how many stood in it then.
    Ref<Obstacle> plannedFor_;
    int plannedStanding_ = -1;
    WeaponType planned_ = WeaponType::Fist;
    // Watching a swing for its hit moment.
    bool wasAttacking_ = false;
    bool swingArmed_ = false;
    bool swingSawReset_ = false;
    float swingStart_ = 0;
};

} // namespace pelto
