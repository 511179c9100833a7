#pragma once

#include "Engine/Core/Behaviour.h"
#include "Engine/Core/Ref.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

#include <vector>

namespace pelto {

class GameManager;
class GoalTrigger;
class Road;

// Plays a snowball stage the way a good player would, through the engine's input only: it taps to
// start, keeps its finger down and drags sideways to steer into the deepest snow ahead and around
// bare patches and obstacles, and before the goal lines the ball up with the pins. When the stage has
// ended (result or failure) it can ask the engine to quit.
class SnowballBot : public Behaviour {
public:
    Ref<GameManager> gameManager;
    // Seconds on the title screen before the first tap.
    float startDelay = 0.5f;
    // Road ahead of the ball that is searched for snow: at least lookAhead units, or lookAheadSeconds
    // at the current speed. Obstacles are looked for obstacleSeconds ahead, since going round one
    // takes a while.
    float lookAhead = 8;
    float lookAheadSeconds = 1.5f;
    float obstacleSeconds = 2.5f;
    // Lining up with the pins starts this far before the goal, or this many seconds before it at the
    // current speed, whichever comes first.
    float lineUpDistance = 15;
    float lineUpSeconds = 3;
    // How far beyond the wanted line the finger pulls the ball's target, as a multiple of the gap:
    // the ball follows its target slowly, so the bot leads it.
    float steerGain = 4;
    // Lateral candidates are this far apart, units.
    float candidateStep = 0.25f;
    // Snow vertices a line must gain per unit of sideways change to be worth the move.
    float switchCost = 3;
    bool quitWhenDone = true;
    // Seconds after the result or the failure before quitting, and the longest wait for the pins.
    float lingerSeconds = 1;
    float goalTimeoutSeconds = 20;

    // The sideways line the bot is steering to, from the road's centre line (units).
    float wantedSidePosition = 0;
    bool isLiningUp = false;

    void Start() override;
    void LateUpdate() override;

    // The lateral offset (from the road's centre line at the goal) that points the shot at the pins.
    float PinsSidePosition() const;

private:
    // What the bot knows of one segment: where its snow rows lie and where its obstacles stand.
    struct Obstruction {
        float distance; // along the segment, units
        float lateral;  // from its centre line
        float radius;
    };
    struct Segment {
        Ref<Road> road;
        float length = 0;
        std::vector<Obstruction> obstructions;
    };

    const Segment* Find(const Road* road);
    void Survey();
    float ChooseLine();
    float DistanceToGoal() const;
    void Steer(float target);
    bool FindTapPoint(Vector2& out);
    void Press(Vector2 p);
    void Release();

    std::vector<Segment> segments_;
    Ref<GoalTrigger> goal_;
    float elapsed_ = 0;
    float doneSeconds_ = 0;
    float goalSeconds_ = 0;
    int framesSinceChoice_ = 1 << 20;
    bool held_ = false;
    bool pendingPress_ = false;
    Vector2 finger_;
    float tapY_ = 0;
};

} // namespace pelto
