#pragma once

#include "App/Scenes/TuningTable.h"

#include "Engine/Math/Color.h"
#include "Engine/Math/Vector2.h"
#include "Engine/Math/Vector3.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace pelto {

// The snowball stage's content, read from the mode's JSON asset (assets/snowball.json): the tuning
// table, the course's shapes and layout, the palette, the avatar and its poses, and the interface
// layout. The scene builders hold the mesh generators and the wiring; every number that says what the
// stage looks like or how it is laid out comes from here.
struct SnowballContent {
    // One tunable of the stage that --tune may set: its default (set on the stage's component when
    // the scene is built) and its range.
    using Tunable = TuningTable::Tunable;

    // One term of a road shape's curve over u in [0, 1]; a curve is the sum of its terms.
    struct CurveTerm {
        enum class Kind { Smooth, SmoothBetween, Humps, Sine };
        Kind kind = Kind::Smooth;
        float scale = 0;
        float from = 0; // SmoothBetween
        float to = 1;   // SmoothBetween
        int count = 1;  // Humps
    };
    // A bare patch in a segment's snow: a trigger box `width` across and `length` along the road,
    // centred `across` to the right of the centre line at parameter t.
    struct Patch {
        float t, across, width, length;
    };
    // A segment's centre line: heading (degrees, + turns right), height and bank (degrees) over u.
    struct RoadShape {
        std::string name;
        float length = 0;
        std::vector<CurveTerm> heading, height, bank;
        std::vector<Patch> patches;
    };

    struct Course {
        float roadWidth;
        float levelFrom, laneStart, headPinAt, cushionAt;
        Vector2 sceneryDistance;
        Vector2 uvTiling;
        float rowSpacing, pictureTile;
        // The right side's profile (x across, increasing; y up); the left side is its mirror.
        std::vector<Vector2> bankProfile, groundProfile;
        float barePatchHeight;
        // The goal's trigger: wider than the road by beyondRoad, `height` tall, `depth` deep, its
        // centre `lift` above the road.
        float goalBeyondRoad, goalHeight, goalDepth, goalLift;
        // Later stages lie under thinner snow: each stage after the first keeps `thinning` less of
        // the snow's height, down to `thinnest` of it.
        float snowThinning, snowThinnest;
        RoadShape start, last;
        std::vector<RoadShape> segments;
        struct {
            Vector2 first, spacing, across;
            float sink;
            Vector2 scale;
        } trees;
        struct {
            std::vector<Vector3> tiers; // radius, low, high
            int segments;
            float inside;
            Vector2 trunkRadius, trunkHeight;
            int trunkSegments;
        } pine;
        struct {
            float deckHalfWidth, deckLift, clearHeight, clearExtra, rampPast, floorThickness, floorExtra;
            Vector3 foulLine;
            float foulLift;
            Vector3 cushion;
            std::vector<float> lampsAt;
            float lampSide, lampLift;
            Vector3 post;
            float headRadius, headHeight, flashPhase, flashLength, pulseScale;
            Vector3 confettiOffset;
            float confettiTilt;
            std::vector<Color> confettiColors;
            float confettiDuration;
            Vector2 confettiLifetime, confettiSpeed, confettiSize;
            float confettiGravity;
            std::vector<std::pair<float, int>> confettiBursts;
            float coneAngle, coneRadius;
        } lane;
        struct {
            float height, spacing, rowDepth, mass, stopSpeed, drag, angularDrag;
            int segments;
            std::vector<Vector2> profile; // (share of height, radius as a share of height)
            float stripeLow, stripeHigh, stripeOutset;
            Vector3 footSize;
            float footCentre;
            float bellyRadius, bellyHeight, bellyCentre;
            float headRadius, headHeight, headCentre;
        } pins;
        struct {
            float rockPatchRadius, rockGravelRadius, rockGroundLift;
            Vector2 rockSize;
            Vector3 rockRadii;
            float rockLumpiness, rockFloor;
            Vector3 icePatch, iceSheet;
            Vector3 logPatch, logStrip;
            float logLength, logRadius, logLift;
            float stumpPatchRadius, stumpEarthRadius, stumpGroundLift;
            Vector2 stumpRadius;
            float stumpHeight;
            int stumpSegments;
            float stumpWobble;
        } obstacles;
        struct {
            Vector2 radius;
            float hillSpread, hillDepth;
            int hillSegments;
            float hillWobble;
            Vector2 peakHeight;
            float peakRadius;
            int peakSegments;
            float peakWobble;
            float capRadius, capFrom, capAbove;
            int capSegments;
            float capWobble;
            int boulderCount;
            float boulderSpread;
            Vector2 boulderSize;
            float boulderSquash, boulderLumpiness, boulderFloor, boulderPineSpread;
            Vector2 boulderPineScale;
            Vector2 pineCount;
            float pineSpread;
            Vector2 pineScale;
        } scenery;
    };

    struct Picture {
        int size;
        int cellsX, cellsY;
        Color dark, light;
        uint32_t seed;
    };
    struct Palette {
        Color sky, ambient, sunColor;
        float sunIntensity;
        Vector3 sunRotation;
        Color lampGlow, lampFlash;
        // Indexed by SnowballLook::Surface.
        std::vector<Color> surfaces;
        Picture snow;
        float groundScale;
        Picture packedSnow;
        struct {
            int size, boards;
            Color dark, light;
            float seam, base, shade, grain;
            uint32_t grainSeed, shadeSeed;
        } boards;
        struct {
            Color hollow, crest;
            float mottleBase, mottle, mottleFrequency;
            uint32_t mottleSeed;
        } snowField;
        struct {
            Color grey, white;
            float frequency;
            uint32_t seed;
            float contrast, offset;
        } ballTint;
    };

    struct Avatar {
        // The channels of a pose, in the order SnowballBall animates them.
        static constexpr int ChannelCount = 15;
        using Pose = std::array<float, ChannelCount>;
        struct Clip {
            std::string name;
            bool loop;
            std::vector<std::pair<float, Pose>> keys;
        };
        struct Burst {
            std::string name;
            int count;
            float size, speed;
        };
        struct Part {
            Vector3 at, scale;
        };
        struct Limb {
            float length, thickness;
        };
        float startRadius;
        int meshFrequency, collisionFrequency;
        float mass;
        // The ball's mass at the shot per cubic unit of its radius: what it gathered hits the pins.
        float shotMassPerCubicRadius;
        Color snow, skin, jacket, trousers;
        Burst breakBurst, kickBurst;
        float burstDuration;
        Vector2 burstLifetime;
        float burstSlowest, burstSmallest, burstGravity, burstRadius;
        int limbSides;
        float jointScale;
        Vector3 pelvis;
        Part torso;
        float head;
        Part neck, skull, cap;
        Vector2 shoulder;
        Limb upperArm, forearm;
        float handAt, handSize, hip;
        Limb thigh, shin;
        Part boot;
        float blend, kickBlend, kickDoneBlend;
        float standY;            // the stand pose's body height, where the body node starts
        std::vector<Clip> clips; // Idle, Push, Kick, Fail, Strike, NotStrike
    };

    struct Interface {
        struct Box {
            Vector2 anchor, size;
            int fontSize;
        };
        Vector2 reference;
        float match;
        float cameraHeight, cameraDistance, cameraPitch, cameraNear, cameraFar;
        Color ink, blue, orange;
        std::string titleText, failText, retryText, resultText, nextText, stageText;
        float shootLength;
        Vector2 shootSideLerp, shootLookAtLerp;
        float resultLength;
        Vector2 resultSideLerp, resultLookAtLerp;
        std::vector<Vector2> countShow, countAdd, pulse;
        Color nodeFill, nodeRing, currentFill, currentRing, clearedFill, clearedRing;
        Box titleBadge;
        Color titleBadgeColor;
        Vector2 areaAnchor;
        int areaNodes;
        float areaSpacing, areaHeight, trackHeight;
        Color trackColor;
        float nodeSize;
        int nodeFontSize;
        Vector2 stageAnchor, stageSize;
        float stageOffset;
        int stageLabelFontSize, stageNumberFontSize;
        Vector2 barAnchor, barSize;
        Color barColor;
        float barInset;
        Box knockdownCount;
        Color shade;
        Box failLabel, resultLabel, button;
        // The marquee along the bottom of the title, the knock-downs counted up on the result, and the
        // ring a press leaves.
        std::string hintText;
        float hintAnchorY, hintHeight, hintSpeed;
        int hintFontSize;
        Color hintInk, hintBack;
        Box resultCount;
        std::string resultCountFormat;
        Color touchRing;
    };

    std::filesystem::path file;
    // Tells one load from another, for what is built from the content once and kept.
    uint64_t serial = 0;
    std::vector<Tunable> tuning; // in the order the stage's tuning table lists them
    Course course;
    Palette palette;
    Avatar avatar;
    Interface interface;
};

// Reads `assetsDir`/snowball.json. Throws AssetError naming the file and the field when the file is
// missing, is not JSON, or a field is missing, of the wrong type or out of range.
std::shared_ptr<const SnowballContent> LoadSnowballContent(const std::filesystem::path& assetsDir);

// The content in the build's own asset folder (PELTO_ASSETS_DIR), read once, for what runs without
// a command line: tests, benchmarks, `pelto course N` without PELTO_ASSETS.
const std::shared_ptr<const SnowballContent>& BuiltInSnowballContent();

} // namespace pelto
