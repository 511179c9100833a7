/*
 * Plays a run without a person by queuing pointer presses, drags and lifts as input, so the ball
 * is still moved by the game's own controls. Start records where the obstacles lie, once, and
 * LateUpdate then acts on the game state. While the ball runs, ChooseLine weighs snow, obstacles
 * and the pins into wantedSidePosition every few frames, and Steer turns that into a finger
 * position. The pointer's state lives in held_, finger_ and pendingPress_, which carry a press or
 * a lift over from one frame to the next.
 */
#include "Game/Snowball/SnowballBot.h"
#include "Game/Snowball/LastRoad.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/Screen.h"
#include "Engine/Core/Time.h"
#include "Engine/Math/Mathf.h"
#include "Engine/Physics/Collider.h"
#include "Game/Obstacles/Obstacle.h"
#include "Game/Snowball/GameManager.h"
#include "Game/Snowball/GoalTrigger.h"
#include "Game/Snowball/PinsChecker.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Snowball/SnowBall.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace pelto {

namespace {

// A big penalty: no amount of snow is worth running into a rock.
constexpr float kBlocked = 1e6f;
// Per unit off the line to the pins, while lining up.
constexpr float kLineUpWeight = 1000;
// Frames between two choices of line; the snow ahead changes slowly.
constexpr int kChoiceInterval = 3;

// Where row i of a segment's snow lies, in the segment's own frame: the middle of its two side
// vertices, which never move, and the direction across the road from one to the other.
void RowFrame(const Road& road, int row, Vector3& center, Vector3& right) {
    // Vertices are stored row by row, xSize to a row: with xSize 41, row 2 runs from index 82 to
    // 122. The row must exist and have at least two vertices, or there is no direction across it;
    // Survey leaves out segments that fail this.
    const size_t first = static_cast<size_t>(road.xSize) * static_cast<size_t>(row);
    const Vector3 left = road.vertices[first];
    const Vector3 last = road.vertices[first + static_cast<size_t>(road.xSize) - 1];
    center = (left + last) * 0.5f;
    right = (last - left).Normalized();
}

// Takes the rows as evenly spaced over the segment, the first at 0 and the last at its full
// length: row 10 of 101 on a length of 50 lies at 5. A single row counts as 0, which avoids a
// division by zero.
float RowDistance(const Road& road, int row, float length) {
    return road.zSize > 1 ? static_cast<float>(row) / static_cast<float>(road.zSize - 1) * length : 0.0f;
}

// How wide a strip of snow the ball gathers: its width at the height of the snow's top.
float GatherHalfWidth(float radius, float snowHeight) {
    // This is half the chord of a circle at height h above its lowest point. A radius of 0.5 in
    // snow 0.3 high gives sqrt(0.3 - 0.09), about 0.46. Capping h at the radius keeps the result
    // from shrinking again in snow deeper than the ball's middle.
    const float h = std::min(snowHeight, radius);
    return std::sqrt(std::max(0.0f, 2 * radius * h - h * h));
}

// Takes the larger horizontal extent over the obstacle's colliders. Solid ones take precedence, so
// a rock of 1.2 inside a trigger of 2.5 counts as 1.2; triggers count only when nothing is solid,
// and an obstacle without a usable extent gets 1.
float ObstructionRadius(const Obstacle& obstacle) {
    float solid = 0, any = 0;
    for (const Collider* c : obstacle.gameObject().GetComponentsInChildren<Collider>()) {
        const Vector3 e = c->bounds().extents;
        const float r = std::max(e.x, e.z);
        any = std::max(any, r);
        if (!c->isTrigger()) {
            solid = std::max(solid, r);
        }
    }
    return solid > 0 ? solid : any > 0 ? any : 1.0f;
}

} // namespace

// The survey reads roadList, which RoadManager fills in its Awake, so it has to wait until the
// course is built.
void SnowballBot::Start() {
    Survey();
    goal_ = FindObjectOfType<GoalTrigger>();
}

// Reduces each obstacle to a distance along its segment, an offset to the right of the centre line
// and a radius, the terms in which ChooseLine compares lines. The list is cleared first, so a
// repeated call doesn't double the entries.
void SnowballBot::Survey() {
    segments_.clear();
    GameManager* game = gameManager.Get();
    RoadManager* course = game ? game->roadManager.Get() : nullptr;
    if (!course) {
        return;
    }
    for (const Ref<Road>& ref : course->roadList) {
        Road* road = ref.Get();
        if (!road || road->zSize < 1 || road->xSize < 2) {
            continue;
        }
        Segment segment;
        segment.road = road;
        segment.length = road->Length();
        const Transform& node = road->transform();
        const Quaternion inverse = Quaternion::Inverse(node.rotation());
        for (const Obstacle* obstacle : road->gameObject().GetComponentsInChildren<Obstacle>()) {
            // Brought into the segment's own frame, because RowFrame gives the row centres and
            // directions there.
            const Vector3 local = inverse * (obstacle->transform().position() - node.position());
            int best = 0;
            float bestDistance = std::numeric_limits<float>::infinity();
            Vector3 center, right;
            // The nearest row centre gives the place along the road. On a bend the local z alone
            // would not be the distance travelled. The result is as fine as the spacing of the
            // rows.
            for (int i = 0; i < road->zSize; ++i) {
                RowFrame(*road, i, center, right);
                const float d = (center - local).SqrMagnitude();
                if (d < bestDistance) {
                    bestDistance = d;
                    best = i;
                }
            }
            RowFrame(*road, best, center, right);
            segment.obstructions.push_back({RowDistance(*road, best, segment.length),
                                            Vector3::Dot(local - center, right),
                                            ObstructionRadius(*obstacle)});
        }
        segments_.push_back(std::move(segment));
    }
}

// Returns null for a segment the survey left out, and the caller then looks for no obstacles on
// it. The pointer leads into segments_, so it holds only until the next Survey.
const SnowballBot::Segment* SnowballBot::Find(const Road* road) {
    for (const Segment& s : segments_) {
        if (s.road.Get() == road) {
            return &s;
        }
    }
    return nullptr;
}

// Measures along the road to the goal, which lies at the fraction goalLerp of the last segment.
// Infinity means the goal is beyond the next segment or can't be determined, and keeps the caller
// from lining up.
float SnowballBot::DistanceToGoal() const {
    const GameManager* game = gameManager.Get();
    const RoadManager* course = game ? game->roadManager.Get() : nullptr;
    if (!course || course->roadList.empty() || !course->lastRoad) {
        return std::numeric_limits<float>::infinity();
    }
    const float goalLerp = goal_ ? goal_->goalLerp : LastRoad::GoalLerp;
    const LastRoad* last = course->lastRoad.Get();
    const Road* front = course->roadList[0].Get();
    if (front == last) {
        return goalLerp * last->Length() - course->currentPosition;
    }
    // With 30 of 40 covered on the front segment, and a last segment of 50 with a goalLerp of 0.6,
    // the distance is 10 + 30 = 40.
    if (course->roadList.size() > 1 && course->roadList[1].Get() == last && front) {
        return front->Length() - course->currentPosition + goalLerp * last->Length();
    }
    return std::numeric_limits<float>::infinity();
}

// Projects the way from the goal to the pins onto the goal's right axis, which gives a side
// position comparable with the candidates: positive is right, and 0, the centre line, also stands
// for no pins.
float SnowballBot::PinsSidePosition() const {
    const GameManager* game = gameManager.Get();
    const RoadManager* course = game ? game->roadManager.Get() : nullptr;
    const PinsChecker* pins = course ? course->GetPinsChecker() : nullptr;
    if (!pins) {
        return 0;
    }
    Vector3 origin;
    Quaternion rotation;
    if (const GoalTrigger* goal = goal_.Get()) {
        origin = goal->transform().position();
        rotation = goal->transform().rotation();
    } else if (const LastRoad* last = course->lastRoad.Get()) {
        // Without a goal trigger, the road's own sample at the default goal fraction supplies the
        // origin and the axis.
        const RoadSample s = last->GetSampleWorld(LastRoad::GoalLerp);
        origin = s.position;
        rotation = s.rotation;
    }
    return Vector3::Dot(pins->transform().position() - origin, rotation * Vector3::Right());
}

// Scores evenly spaced side positions and returns the best: free snow counts for a line, obstacles
// and a change of line against it, and before the goal the distance to the pins replaces the snow.
// The game must exist, which LateUpdate has checked. Without a course or a ball the previous
// choice stands.
float SnowballBot::ChooseLine() {
    GameManager* game = gameManager.Get();
    RoadManager* course = game->roadManager.Get();
    const SnowBall* ball = game->snowBall.Get();
    if (!course || !ball || course->roadList.empty()) {
        return wantedSidePosition;
    }
    const float radius = ball->radius;
    const float halfWidth = GatherHalfWidth(radius, course->snowHeightMax) + 0.05f;
    const float density = static_cast<float>(course->snowDensity);
    const float halfField = static_cast<float>(course->snowSizeX) * 0.5f;
    // Leaves room for the whole strip, not only the ball's centre: if the field's half width of 5
    // is the smaller bound and halfWidth is 0.5, the outermost lines are at -4.5 and 4.5.
    const float limit = std::min(GameManager::SideLimit, halfField) - halfWidth;
    // A limit of 4 with a step of 0.5 gives 17 candidates, from -4 to 4. There is at least one, so
    // the final choice has an entry to return.
    const int candidateCount = std::max(1, static_cast<int>(std::floor(2 * limit / candidateStep)) + 1);
    std::vector<float> score(static_cast<size_t>(candidateCount), 0.0f);
    auto candidate = [&](int k) { return -limit + static_cast<float>(k) * candidateStep; };

    if (isLiningUp) {
        // Before the goal only the line to the pins counts (and what stands in its way).
        const float pins = PinsSidePosition();
        // One unit off the pins costs 1000 and one obstacle a million, so a clear line further
        // from the pins still beats a blocked one.
        for (int k = 0; k < candidateCount; ++k) {
            score[static_cast<size_t>(k)] = -kLineUpWeight * std::abs(candidate(k) - pins);
        }
    }

    const float speed = game->moveSpeed;
    // A lookAhead of 0 switches the snow off. Otherwise the time-based reach takes over once the
    // speed makes it the longer one.
    const float snowAhead = lookAhead > 0 ? std::max(lookAhead, lookAheadSeconds * speed) : 0.0f;
    const float obstacleAhead = std::max(snowAhead, obstacleSeconds * speed) + 4;

    std::vector<int> prefix, columns;
    // Each candidate's strip of columns is the same on every row of a segment: found once.
    std::vector<int> stripLo(static_cast<size_t>(candidateCount)),
        stripHi(static_cast<size_t>(candidateCount));
    float offset = -course->currentPosition; // distance from the ball to the start of the segment
    for (size_t n = 0; n < course->roadList.size() && n < 2; ++n) {
        Road* road = course->roadList[n].Get();
        if (!road) {
            break;
        }
        const float length = road->Length();
        bool stripsFound = false;
        // Snow: rows the ball has not reached yet, up to the look-ahead. Every row adds the same
        // strips' counts, so the free vertices are counted per column over all those rows and each
        // strip takes their sum at once: whole numbers, added exactly while the scores stay below
        // 2^24 (beyond it the rows are added one by one, as the sum would round differently).
        float largest = 0;
        // Obstacles on the previous segment may have left scores of minus a million or more, so
        // the magnitude decides whether sums stay exact.
        for (const float value : score) {
            largest = std::max(largest, std::abs(value));
        }
        const bool whole =
            !isLiningUp &&
            largest + static_cast<float>(road->zSize) * static_cast<float>(road->xSize) < 16777216.0f;
        if (whole) {
            columns.assign(static_cast<size_t>(road->xSize), 0);
        }
        bool anyRow = false;
        for (int i = 0; i < road->zSize && !isLiningUp; ++i) {
            const float ahead = offset + RowDistance(*road, i, length);
            if (ahead < radius || ahead > snowAhead) {
                continue;
            }
            if (!stripsFound) {
                for (int k = 0; k < candidateCount; ++k) {
                    const float c = candidate(k);
                    // Column j is taken to lie at j / density - halfField. With a half field of 5,
                    // a density of 4 and a halfWidth of 0.5, the candidate at 0 covers columns 18
                    // to 22. Rounding inwards leaves out vertices beyond the strip, and the bounds
                    // keep the indices inside the row.
                    stripLo[static_cast<size_t>(k)] =
                        std::max(0, static_cast<int>(std::ceil((c - halfWidth + halfField) * density)));
                    stripHi[static_cast<size_t>(k)] = std::min(
                        road->xSize - 1, static_cast<int>(std::floor((c + halfWidth + halfField) * density)));
                }
                stripsFound = true;
            }
            const size_t base = static_cast<size_t>(road->xSize) * static_cast<size_t>(i);
            if (whole) {
                for (int j = 0; j < road->xSize; ++j) {
                    columns[static_cast<size_t>(j)] += road->usedArray[base + static_cast<size_t>(j)] ? 0 : 1;
                }
                anyRow = true;
                continue;
            }
            // Running totals make each strip a single subtraction: free flags 1, 0, 1, 1 give 0,
            // 1, 1, 2, 3, and columns 1 to 3 hold 3 - 1 = 2 free vertices.
            prefix.assign(static_cast<size_t>(road->xSize) + 1, 0);
            for (int j = 0; j < road->xSize; ++j) {
                prefix[static_cast<size_t>(j) + 1] =
                    prefix[static_cast<size_t>(j)] + (road->usedArray[base + static_cast<size_t>(j)] ? 0 : 1);
            }
            for (int k = 0; k < candidateCount; ++k) {
                const int lo = stripLo[static_cast<size_t>(k)];
                const int hi = stripHi[static_cast<size_t>(k)];
                if (hi >= lo) {
                    score[static_cast<size_t>(k)] += static_cast<float>(prefix[static_cast<size_t>(hi) + 1] -
                                                                        prefix[static_cast<size_t>(lo)]);
                }
            }
        }
        if (anyRow) {
            prefix.assign(static_cast<size_t>(road->xSize) + 1, 0);
            for (int j = 0; j < road->xSize; ++j) {
                prefix[static_cast<size_t>(j) + 1] =
                    prefix[static_cast<size_t>(j)] + columns[static_cast<size_t>(j)];
            }
            for (int k = 0; k < candidateCount; ++k) {
                const int lo = stripLo[static_cast<size_t>(k)];
                const int hi = stripHi[static_cast<size_t>(k)];
                // A strip that falls between two columns or off the field has hi below lo and
                // gathers nothing.
                if (hi >= lo) {
                    score[static_cast<size_t>(k)] += static_cast<float>(prefix[static_cast<size_t>(hi) + 1] -
                                                                        prefix[static_cast<size_t>(lo)]);
                }
            }
        }
        // Obstacles: keep clear of every one close ahead (and of one the ball is passing).
        if (const Segment* segment = Find(road)) {
            for (const Obstruction& o : segment->obstructions) {
                const float ahead = offset + o.distance;
                if (ahead < -(radius + o.radius) || ahead > obstacleAhead) {
                    continue;
                }
                for (int k = 0; k < candidateCount; ++k) {
                    // With a ball of 0.5 and an obstacle of 1, lines within 1.9 of its centre are
                    // blocked. Penalties add up, so if every line is blocked the one with the
                    // fewest obstacles tends to win.
                    if (std::abs(candidate(k) - o.lateral) < o.radius + radius + 0.4f) {
                        score[static_cast<size_t>(k)] -= kBlocked;
                    }
                }
            }
        }
        // Makes offset the distance to the next segment's start: at position 12 on a segment of 30
        // it goes from -12 to 18.
        offset += length;
    }

    if (isLiningUp) {
        // The line to the pins may fall between two candidates: take it exactly when it is clear.
        const float pins = Mathf::Clamp(PinsSidePosition(), -limit, limit);
        // With a limit of 4, a step of 0.5 and pins at 1.2, the nearest candidate is number 10, at
        // 1.0. Its score stands for the exact line, and half a penalty separates blocked from
        // merely off the pins.
        const int nearest = Mathf::RoundToInt((pins + limit) / candidateStep);
        if (nearest >= 0 && nearest < candidateCount && score[static_cast<size_t>(nearest)] > -kBlocked / 2) {
            return pins;
        }
    }
    int best = 0;
    float bestValue = -std::numeric_limits<float>::infinity();
    for (int k = 0; k < candidateCount; ++k) {
        // Charging for the distance from the current line keeps the ball from swinging between
        // lines of nearly equal snow. While lining up it would only hold the ball back from the
        // pins.
        const float switching = isLiningUp ? 0 : switchCost * std::abs(candidate(k) - wantedSidePosition);
        const float value = score[static_cast<size_t>(k)] - switching;
        if (value > bestValue) {
            bestValue = value;
            best = k;
        }
    }
    return candidate(best);
}

void SnowballBot::LateUpdate() {
    GameManager* game = gameManager.Get();
    if (!game) {
        return;
    }
    const float dt = Time::DeltaTime();
    switch (game->gameState) {
    case GameState::Title: {
        elapsed_ += dt;
        Vector2 p;
        if (held_ && elapsed_ >= startDelay + 0.5f) {
            // The press did not start the run (something of the interface was in the way): try again.
            Release();
            // Set back to startDelay, so the next title frame may press again without sitting out
            // the whole delay.
            elapsed_ = startDelay;
        } else if (!held_ && elapsed_ >= startDelay && FindTapPoint(p)) {
            // The height of the press is kept, so later moves drag only sideways.
            tapY_ = p.y;
            Press(p);
        }
        break;
    }
    case GameState::Running: {
        // The lift was queued on an earlier frame, and the new press goes out here. Steering waits
        // for a later frame, since it builds on the game's record of where the finger first
        // touched.
        if (pendingPress_) {
            pendingPress_ = false;
            Vector2 p;
            if (FindTapPoint(p)) {
                tapY_ = p.y;
                Press(p);
            }
            break;
        }
        if (++framesSinceChoice_ >= kChoiceInterval) {
            framesSinceChoice_ = 0;
            const float toGoal = DistanceToGoal();
            // Must be set before ChooseLine, which reads it to decide between snow and pins.
            isLiningUp = toGoal < std::max(lineUpDistance, lineUpSeconds * game->moveSpeed);
            wantedSidePosition = ChooseLine();
        }
        Steer(wantedSidePosition);
        break;
    }
    case GameState::Goal:
        if (held_) {
            Release();
        }
        goalSeconds_ += dt;
        if (quitWhenDone && goalSeconds_ >= goalTimeoutSeconds) {
            Log::Warning("[SnowballBot] the pins never came to rest: giving up");
            engine().RequestQuit();
        }
        break;
    case GameState::Fail:
    case GameState::Result:
        if (held_) {
            Release();
        }
        doneSeconds_ += dt;
        if (quitWhenDone && doneSeconds_ >= lingerSeconds) {
            engine().RequestQuit();
        }
        break;
    case GameState::None:
    case GameState::Continue:
        break;
    }
}

void SnowballBot::Steer(float wanted) {
    GameManager* game = gameManager.Get();
    if (!held_ || game->sideMoveMagnification <= 0) {
        return;
    }
    const float width = static_cast<float>(Screen::Width());
    const float side = game->sidePosition;
    // The ball closes on its target at sideFollowMagnification per second; aim past the line to
    // close faster, and the overshoot shrinks as the ball arrives.
    const float target = side + steerGain * (wanted - side);
    const float x =
        game->firstTapPositionX + GameManager::DragOfSideOffset(target - game->firstTapSidePosition, width,
                                                                game->sideMoveMagnification);
    const float clamped = Mathf::Clamp(x, 0, width);
    // On a width of 1000, a wish for 1060 after a press at 700 lifts the finger. After a press at
    // 550 it stays at the edge, as a new press in the middle would gain little room.
    if (std::abs(x - clamped) > 0.05f * width &&
        std::abs(game->firstTapPositionX - width * 0.5f) > 0.1f * width) {
        // The finger has run out of screen: lift it and put it down again in the middle.
        Release();
        pendingPress_ = true;
        return;
    }
    finger_ = Vector2(clamped, tapY_);
    engine().input().QueuePointerMove(finger_);
}

// Tries 25 points, the middle of the screen's width first at each height, and takes the first the
// game accepts as a tap. On failure, out is left untouched.
bool SnowballBot::FindTapPoint(Vector2& out) {
    GameManager* game = gameManager.Get();
    const float w = static_cast<float>(Screen::Width());
    const float h = static_cast<float>(Screen::Height());
    for (float fy : {0.35f, 0.5f, 0.25f, 0.6f, 0.15f}) {
        for (float fx : {0.5f, 0.4f, 0.6f, 0.3f, 0.7f}) {
            const Vector2 p(w * fx, h * fy);
            if (game->CheckTap(p)) {
                out = p;
                return true;
            }
        }
    }
    return false;
}

void SnowballBot::Press(Vector2 p) {
    finger_ = p;
    held_ = true;
    engine().input().QueuePointerDown(p);
}

// Lifts at finger_, the last place queued, so the lift itself adds no sideways drag.
void SnowballBot::Release() {
    held_ = false;
    engine().input().QueuePointerUp(finger_);
}

} // namespace pelto
