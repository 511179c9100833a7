/*
 * Turns snowball.json into a SnowballContent, refusing the whole file at the first bad field.
 * LoadSnowballContent opens the file, checks its mode and version, then hands each top-level node
 * to one converter, and those work down through small helpers for shares, positive numbers,
 * curves, parts and boxes. Range limits sit in the read calls, while rules between two fields are
 * tested by hand and reported through Fail on the field at fault. Some course limits come from
 * LastRoad and RoadManager, so a change to those constants can make a valid asset fail. The only
 * state kept between calls is the load counter and the cached built-in content.
 */
#include "App/Scenes/SnowballContent.h"

#include "App/Scenes/SnowballTuning.h"
#include "Game/Snowball/LastRoad.h"
#include "Game/Snowball/RoadManager.h"
#include "Lib/Data/AssetNode.h"

#include <algorithm>
#include <atomic>
#include <set>

namespace pelto {

namespace {

using Content = SnowballContent;
using Node = AssetNode;

// The surfaces' names in SnowballLook::Surface order.
const char* const kSurfaces[] = {"Snow",   "Bank", "Ground", "Road",      "Rock", "Cliff",
                                 "Gravel", "Wood", "Pine",   "Ice",       "Lane", "FoulLine",
                                 "Post",   "Lamp", "Pin",    "PinStripe", "Ball"};

// A share of a segment's length or of a pin's height.
float Share(const Node& n) {
    return n.Float(0, 1);
}

// Float's range lets 0 through, so 0 is refused separately. The test is written as !(v > 0) rather
// than v <= 0 so that a NaN would fail as well.
float Positive(const Node& n, double max = 1000) {
    const float v = n.Float(0, max);
    if (!(v > 0)) {
        n.Fail("must be above 0");
    }
    return v;
}

// Keeps the points in file order. `least` is the smallest number of points accepted, and each
// coordinate must lie within 1000 of 0.
std::vector<Vector2> Points(const Node& n, size_t least) {
    std::vector<Vector2> out;
    for (const Node& item : n.Items(least)) {
        out.push_back(item.Vec2(-1000, 1000));
    }
    return out;
}

// Increasing x, so the swept faces look up.
std::vector<Vector2> Profile(const Node& n) {
    // Two points are the least that span a strip between them.
    std::vector<Vector2> out = Points(n, 2);
    for (size_t i = 1; i < out.size(); ++i) {
        // Strictly greater, so a vertical step is refused too: with x values 0, 3, 3 the third
        // point fails. The error is raised on item i of the node, which matches out[i] because
        // Points adds one entry per item.
        if (!(out[i].x > out[i - 1].x)) {
            n.Items()[i].Fail("must lie further out than the point before it");
        }
    }
    return out;
}

// Adds one term per item, in file order, which Shape relies on when it goes back from a term to
// its item. An empty list is allowed and gives a curve with no terms, whose sum is 0 everywhere: a
// straight heading, a level height or no bank.
std::vector<Content::CurveTerm> Curve(const Node& n) {
    std::vector<Content::CurveTerm> terms;
    for (const Node& item : n.Items()) {
        Content::CurveTerm t;
        const std::string kind = item["kind"].String();
        // One range serves both uses of a curve, degrees for heading and bank and units of height
        // for height.
        t.scale = item["scale"].Float(-360, 360);
        if (kind == "smooth") {
            t.kind = Content::CurveTerm::Kind::Smooth;
        } else if (kind == "smoothBetween") {
            t.kind = Content::CurveTerm::Kind::SmoothBetween;
            // Only this kind reads from and to. The other kinds keep the defaults 0 and 1, and
            // such keys in their items are not looked at here.
            t.from = Share(item["from"]);
            t.to = Share(item["to"]);
            // The span must have some length: from 0.4 to 0.4 is refused, as is a reversed span.
            if (!(t.to > t.from)) {
                item["to"].Fail("must be above from");
            }
        } else if (kind == "humps") {
            t.kind = Content::CurveTerm::Kind::Humps;
            t.count = item["count"].Int(1, 20);
        } else if (kind == "sine") {
            t.kind = Content::CurveTerm::Kind::Sine;
        } else {
            // Fail has to leave by exception here, otherwise the push below would add a term of
            // the default kind, Smooth, for a misspelt name.
            item["kind"].Fail("must be smooth, smoothBetween, humps or sine");
        }
        terms.push_back(t);
    }
    return terms;
}

// Reads the first road, the last road and each segment by the same rules, so all of them need a
// name, a length of at least 12 and a bank that ends at 0.
Content::RoadShape Shape(const Node& n) {
    Content::RoadShape s;
    s.name = n["name"].String();
    // String alone does not enforce this, so an empty name is refused by hand.
    if (s.name.empty()) {
        n["name"].Fail("must not be empty");
    }
    s.length = n["length"].Float(12, 1000);
    s.heading = Curve(n["heading"]);
    s.height = Curve(n["height"]);
    s.bank = Curve(n["bank"]);
    // Segments join level and unbanked: a bank must be back to 0 at the segment's end.
    for (size_t i = 0; i < s.bank.size(); ++i) {
        // Curve has already accepted any of its four kinds, so the bank needs this second pass.
        // Index i finds the same term in the file, and the error points at that term's kind.
        const auto kind = s.bank[i].kind;
        if (kind != Content::CurveTerm::Kind::Sine && kind != Content::CurveTerm::Kind::Humps) {
            n["bank"].Items()[i]["kind"].Fail("must be sine or humps: a segment ends unbanked");
        }
    }
    for (const Node& p : n["patches"].Items()) {
        // The values fill Patch by position: t, across, width, length. Reordering the struct's
        // floats would swap them without a compile error. Across may be negative, which puts the
        // patch to the left of the centre line.
        s.patches.push_back(
            {Share(p["t"]), p["across"].Float(-20, 20), Positive(p["width"], 50), Positive(p["length"], 50)});
    }
    return s;
}

// Most plain numbers in Course have no default value, so a new field needs a read here or it stays
// indeterminate. The positions along the last road are read first and then tested against each
// other, each failure naming the later field.
Content::Course Course(const Node& n) {
    Content::Course c;
    c.roadWidth = n["roadWidth"].Float(1, 100);
    c.levelFrom = Share(n["levelFrom"]);
    c.laneStart = Share(n["laneStart"]);
    c.headPinAt = Share(n["headPinAt"]);
    c.cushionAt = Share(n["cushionAt"]);
    // The lane lies on the level part, the goal before the lane, the pins on it, the cushion behind.
    if (!(c.levelFrom < c.laneStart)) {
        n["laneStart"].Fail("must be above levelFrom");
    }
    // The goal's place is a constant of LastRoad and not part of the asset, so moving it there
    // also moves the lowest laneStart accepted here.
    if (!(c.laneStart > LastRoad::GoalLerp)) {
        n["laneStart"].Fail("must lie beyond the goal");
    }
    if (!(c.headPinAt > c.laneStart)) {
        n["headPinAt"].Fail("must be above laneStart");
    }
    if (!(c.cushionAt > c.headPinAt)) {
        n["cushionAt"].Fail("must be above headPinAt");
    }
    c.sceneryDistance = n["sceneryDistance"].Range(0, 10000);
    // Scenery nearer than the clearance would never find a place.
    if (!(c.sceneryDistance.x > RoadManager::SceneryClearance)) {
        n["sceneryDistance"].Fail("must start beyond the scenery clearance");
    }
    const Node road = n["road"];
    c.uvTiling = road["uvTiling"].Vec2(0.01, 100);
    c.rowSpacing = Positive(road["rowSpacing"], 10);
    c.pictureTile = Positive(road["pictureTile"], 100);
    c.bankProfile = Profile(n["bankProfile"]);
    c.groundProfile = Profile(n["groundProfile"]);
    c.barePatchHeight = Positive(n["barePatchHeight"], 10);
    const Node goal = n["goal"];
    c.goalBeyondRoad = goal["beyondRoad"].Float(0, 100);
    c.goalHeight = Positive(goal["height"], 100);
    c.goalDepth = Positive(goal["depth"], 100);
    c.goalLift = goal["lift"].Float(-100, 100);
    const Node snow = n["snow"];
    c.snowThinning = snow["thinningPerStage"].Float(0, 1);
    // Kept above 0, so the lower limit on thinning leaves some snow. A value of 1 means the snow
    // does not thin at all.
    c.snowThinnest = Positive(snow["thinnest"], 1);
    c.start = Shape(n["start"]);
    c.last = Shape(n["last"]);
    // At least one segment is required. The start and last roads are stored apart and do not count
    // towards it.
    for (const Node& s : n["segments"].Items(1)) {
        c.segments.push_back(Shape(s));
    }

    const Node trees = n["trees"];
    c.trees.first = trees["first"].Range(0, 1000);
    c.trees.spacing = trees["spacing"].Range(0.5, 1000);
    c.trees.across = trees["across"].Range(0, 1000);
    c.trees.sink = trees["sink"].Float(-10, 10);
    c.trees.scale = trees["scale"].Range(0.01, 100);

    const Node pine = n["pine"];
    for (const Node& tier : pine["tiers"].Items(1)) {
        c.pine.tiers.push_back(tier.Vec3(0, 100));
    }
    // Three is the fewest sides that close a round shape, hence the lower limit here and on the
    // other segment counts.
    c.pine.segments = pine["segments"].Int(3, 64);
    c.pine.inside = pine["inside"].Float(0, 10);
    c.pine.trunkRadius = pine["trunk"]["radius"].Vec2(0.001, 10);
    // Heights may be negative, so the trunk can reach below the pine's own origin.
    c.pine.trunkHeight = pine["trunk"]["height"].Range(-100, 100);
    c.pine.trunkSegments = pine["trunk"]["segments"].Int(3, 64);

    const Node lane = n["lane"];
    // The struct has no type name, hence auto. The reference matters: with a plain auto the values
    // would go into a copy and be lost. The same holds for the pins, obstacles and scenery below.
    auto& l = c.lane;
    l.deckHalfWidth = Positive(lane["deckHalfWidth"], 100);
    l.deckLift = lane["deckLift"].Float(0, 1);
    l.clearHeight = Positive(lane["clearHeight"], 10);
    l.clearExtra = lane["clearExtra"].Float(0, 10);
    l.rampPast = lane["rampPast"].Float(0, 1);
    l.floorThickness = Positive(lane["floorThickness"], 10);
    l.floorExtra = lane["floorExtra"].Float(0, 10);
    l.foulLine = lane["foulLine"].Vec3(0.001, 100);
    l.foulLift = lane["foulLift"].Float(0, 1);
    l.cushion = lane["cushion"].Vec3(0.01, 100);
    const Node lamps = lane["lamps"];
    for (const Node& t : lamps["at"].Items(1)) {
        l.lampsAt.push_back(Share(t));
    }
    l.lampSide = lamps["side"].Float(0, 100);
    l.lampLift = lamps["lift"].Float(-10, 10);
    l.post = lamps["post"].Vec3(0.001, 100);
    l.headRadius = Positive(lamps["headRadius"], 10);
    l.headHeight = lamps["headHeight"].Float(0, 100);
    l.flashPhase = lamps["flashPhase"].Float(0, 10);
    l.flashLength = Positive(lamps["flashLength"], 10);
    // The phase has to fall inside one flash: with a length of 0.5, a phase of 0.5 is refused and
    // 0.4 is accepted.
    if (!(l.flashPhase < l.flashLength)) {
        lamps["flashPhase"].Fail("must be below flashLength");
    }
    l.pulseScale = Positive(lamps["pulseScale"], 10);
    const Node confetti = lane["confetti"];
    l.confettiOffset = confetti["offset"].Vec3(-100, 100);
    l.confettiTilt = confetti["tilt"].Float(-360, 360);
    for (const Node& color : confetti["colors"].Items(1)) {
        l.confettiColors.push_back(color.ColorValue());
    }
    l.confettiDuration = Positive(confetti["duration"], 60);
    l.confettiLifetime = confetti["lifetime"].Range(0, 60);
    l.confettiSpeed = confetti["speed"].Range(0, 1000);
    l.confettiSize = confetti["size"].Range(0, 100);
    l.confettiGravity = confetti["gravity"].Float(-10, 10);
    for (const Node& burst : confetti["bursts"].Items(1)) {
        // A burst is an array of exactly two entries, a number from 0 to 60 and then a whole count
        // of at least 1. For example [0.5, 40] is stored as the pair (0.5, 40).
        const std::vector<Node> b = burst.Items(2, 2);
        l.confettiBursts.emplace_back(b[0].Float(0, 60), b[1].Int(1, 10000));
    }
    l.coneAngle = confetti["coneAngle"].Float(0, 90);
    l.coneRadius = confetti["coneRadius"].Float(0, 100);

    const Node pins = n["pins"];
    auto& p = c.pins;
    p.height = Positive(pins["height"], 100);
    p.spacing = Positive(pins["spacing"], 100);
    p.rowDepth = Positive(pins["rowDepth"], 10);
    p.mass = Positive(pins["mass"], 1000);
    p.stopSpeed = pins["stopSpeed"].Float(0, 100);
    p.drag = pins["drag"].Float(0, 100);
    p.angularDrag = pins["angularDrag"].Float(0, 100);
    p.segments = pins["segments"].Int(3, 128);
    for (const Node& ring : pins["profile"].Items(2)) {
        p.profile.push_back(ring.Vec2(0, 1));
    }
    // The rings must climb strictly from the first to the last. Heights 0, 0.1, 0.1 fail at the
    // third ring, so a flat shoulder needs a small rise.
    for (size_t i = 1; i < p.profile.size(); ++i) {
        if (!(p.profile[i].x > p.profile[i - 1].x)) {
            pins["profile"].Items()[i].Fail("must lie higher than the ring before it");
        }
    }
    p.stripeLow = Share(pins["stripe"]["low"]);
    p.stripeHigh = Share(pins["stripe"]["high"]);
    if (!(p.stripeHigh > p.stripeLow)) {
        pins["stripe"]["high"].Fail("must be above low");
    }
    p.stripeOutset = Positive(pins["stripe"]["outset"], 2);
    p.footSize = pins["foot"]["size"].Vec3(0.001, 1);
    p.footCentre = Share(pins["foot"]["centre"]);
    p.bellyRadius = Positive(pins["belly"]["radius"], 1);
    p.bellyHeight = Positive(pins["belly"]["height"], 1);
    p.bellyCentre = Share(pins["belly"]["centre"]);
    p.headRadius = Positive(pins["head"]["radius"], 1);
    p.headHeight = Positive(pins["head"]["height"], 1);
    p.headCentre = Share(pins["head"]["centre"]);

    const Node obstacles = n["obstacles"];
    auto& o = c.obstacles;
    const Node rock = obstacles["rock"];
    o.rockPatchRadius = Positive(rock["patchRadius"], 50);
    o.rockGravelRadius = Positive(rock["gravelRadius"], 50);
    o.rockGroundLift = rock["groundLift"].Float(0, 1);
    o.rockSize = rock["size"].Range(0.01, 10);
    o.rockRadii = rock["radii"].Vec3(0.01, 50);
    o.rockLumpiness = rock["lumpiness"].Float(0, 0.9);
    o.rockFloor = rock["floor"].Float(-50, 50);
    const Node ice = obstacles["icePatch"];
    o.icePatch = ice["patch"].Vec3(0.01, 50);
    o.iceSheet = ice["sheet"].Vec3(0.001, 50);
    const Node log = obstacles["log"];
    o.logPatch = log["patch"].Vec3(0.01, 50);
    o.logStrip = log["strip"].Vec3(0.001, 50);
    o.logLength = Positive(log["length"], 50);
    o.logRadius = Positive(log["radius"], 10);
    o.logLift = log["lift"].Float(-10, 10);
    const Node stump = obstacles["stump"];
    o.stumpPatchRadius = Positive(stump["patchRadius"], 50);
    o.stumpEarthRadius = Positive(stump["earthRadius"], 50);
    o.stumpGroundLift = stump["groundLift"].Float(0, 1);
    o.stumpRadius = stump["radius"].Vec2(0.001, 50);
    o.stumpHeight = Positive(stump["height"], 50);
    o.stumpSegments = stump["segments"].Int(3, 64);
    o.stumpWobble = stump["wobble"].Float(0, 0.9);

    const Node scenery = n["scenery"];
    auto& s = c.scenery;
    s.radius = scenery["radius"].Range(0.1, 1000);
    s.hillSpread = scenery["hill"]["spread"].Float(0, 1000);
    // Zero or below, so the value is already signed downwards and needs no negation.
    s.hillDepth = scenery["hill"]["depth"].Float(-1000, 0);
    s.hillSegments = scenery["hill"]["segments"].Int(3, 64);
    s.hillWobble = scenery["hill"]["wobble"].Float(0, 0.9);
    s.peakHeight = scenery["peak"]["height"].Range(0.1, 1000);
    s.peakRadius = Positive(scenery["peak"]["radius"], 10);
    s.peakSegments = scenery["peak"]["segments"].Int(3, 64);
    s.peakWobble = scenery["peak"]["wobble"].Float(0, 0.9);
    s.capRadius = Positive(scenery["cap"]["radius"], 10);
    s.capFrom = Share(scenery["cap"]["from"]);
    s.capAbove = scenery["cap"]["above"].Float(0, 100);
    s.capSegments = scenery["cap"]["segments"].Int(3, 64);
    s.capWobble = scenery["cap"]["wobble"].Float(0, 0.9);
    const Node boulders = scenery["boulders"];
    s.boulderCount = boulders["count"].Int(0, 100);
    s.boulderSpread = boulders["spread"].Float(0, 10);
    s.boulderSize = boulders["size"].Range(0.01, 100);
    s.boulderSquash = Positive(boulders["squash"], 10);
    s.boulderLumpiness = boulders["lumpiness"].Float(0, 0.9);
    s.boulderFloor = boulders["floor"].Float(-100, 100);
    s.boulderPineSpread = boulders["pineSpread"].Float(0, 10);
    s.boulderPineScale = boulders["pineScale"].Range(0.01, 100);
    const Node pines = scenery["pines"];
    const std::vector<Node> count = pines["count"].Items(2, 2);
    // Read as whole numbers and stored as floats, which hold 0 to 100 exactly, so the comparison
    // below is exact.
    s.pineCount = Vector2(static_cast<float>(count[0].Int(0, 100)), static_cast<float>(count[1].Int(0, 100)));
    // The upper number is exclusive, so equal numbers would leave nothing to choose from. [2, 5]
    // stands for 2, 3 or 4 pines, and a fixed count of 3 is written [3, 4].
    if (s.pineCount.x >= s.pineCount.y) {
        pines["count"].Fail("must be [least, most], most above least (most is not reached)");
    }
    s.pineSpread = pines["spread"].Float(0, 10);
    s.pineScale = pines["scale"].Range(0.01, 100);
    return c;
}

// With twoCells the cells field is a pair, across and then down the x and y counts. Without it the
// field is a single number used for both axes.
Content::Picture Picture(const Node& n, bool twoCells) {
    Content::Picture p;
    p.size = n["size"].Int(1, 4096);
    if (twoCells) {
        const std::vector<Node> cells = n["cells"].Items(2, 2);
        p.cellsX = cells[0].Int(1, 1024);
        p.cellsY = cells[1].Int(1, 1024);
    } else {
        p.cellsX = p.cellsY = n["cells"].Int(1, 1024);
    }
    p.dark = n["dark"].ColorValue();
    p.light = n["light"].ColorValue();
    // Negative seeds are refused before the cast, which would otherwise wrap them: -1 would become
    // 4294967295.
    p.seed = static_cast<uint32_t>(n["seed"].Int(0));
    return p;
}

// Same rule as for a picture's seed: zero or above, so the cast keeps the number as written.
uint32_t Seed(const Node& n) {
    return static_cast<uint32_t>(n.Int(0));
}

Content::Palette Palette(const Node& n) {
    Content::Palette p;
    p.sky = n["sky"].ColorValue();
    p.ambient = n["ambient"].ColorValue();
    p.sunColor = n["sun"]["color"].ColorValue();
    p.sunIntensity = n["sun"]["intensity"].Float(0, 8);
    p.sunRotation = n["sun"]["rotation"].Vec3(-360, 360);
    p.lampGlow = n["lampGlow"].ColorValue();
    p.lampFlash = n["lampFlash"].ColorValue();
    const Node surfaces = n["surfaces"];
    // Looks the colours up by name, so their order in the file does not matter, and stores them by
    // position: "Road" is the fourth name and lands in surfaces[3]. A surface added to the enum
    // needs its name at the same position in kSurfaces and a colour in the asset.
    for (const char* name : kSurfaces) {
        p.surfaces.push_back(surfaces[name].ColorValue());
    }
    p.snow = Picture(n["snowPicture"], false);
    // Lies in the snowPicture node but belongs to the palette, because Picture is shared with the
    // packed snow, which has no such field.
    p.groundScale = Positive(n["snowPicture"]["groundScale"], 100);
    p.packedSnow = Picture(n["packedSnowPicture"], true);
    const Node boards = n["boardsPicture"];
    p.boards.size = boards["size"].Int(1, 4096);
    p.boards.boards = boards["boards"].Int(1, 256);
    p.boards.dark = boards["dark"].ColorValue();
    p.boards.light = boards["light"].ColorValue();
    p.boards.seam = boards["seam"].Float(0, 0.5);
    p.boards.base = Share(boards["base"]);
    p.boards.shade = Share(boards["shade"]);
    p.boards.grain = Share(boards["grain"]);
    p.boards.grainSeed = Seed(boards["grainSeed"]);
    p.boards.shadeSeed = Seed(boards["shadeSeed"]);
    const Node field = n["snowField"];
    p.snowField.hollow = field["hollow"].ColorValue();
    p.snowField.crest = field["crest"].ColorValue();
    p.snowField.mottleBase = Share(field["mottleBase"]);
    p.snowField.mottle = Share(field["mottle"]);
    p.snowField.mottleFrequency = Positive(field["mottleFrequency"], 100);
    p.snowField.mottleSeed = Seed(field["mottleSeed"]);
    const Node ball = n["ballTint"];
    p.ballTint.grey = ball["grey"].ColorValue();
    p.ballTint.white = ball["white"].ColorValue();
    p.ballTint.frequency = Positive(ball["frequency"], 100);
    p.ballTint.seed = Seed(ball["seed"]);
    p.ballTint.contrast = ball["contrast"].Float(0, 100);
    p.ballTint.offset = ball["offset"].Float(-100, 100);
    return p;
}

// Fills Part by position, at and then scale. Both are Vector3, so swapping them in the struct
// would still compile and mix up place and size.
Content::Avatar::Part Part(const Node& n) {
    return {n["at"].Vec3(-10, 10), n["scale"].Vec3(0.001, 10)};
}

// Also filled by position, from two floats: length first, thickness second.
Content::Avatar::Limb Limb(const Node& n) {
    return {Positive(n["length"], 10), Positive(n["thickness"], 10)};
}

// The count may be 0, but size and speed must still be above 0.
Content::Avatar::Burst Burst(const Node& n) {
    return {n["name"].String(), n["count"].Int(0, 100000), Positive(n["size"], 100),
            Positive(n["speed"], 1000)};
}

// Poses are read before clips because a clip's keys refer to poses by name. The names are resolved
// here, so the finished Avatar holds only values.
Content::Avatar Avatar(const Node& n) {
    Content::Avatar a;
    const Node ball = n["ball"];
    a.startRadius = Positive(ball["startRadius"], 100);
    // The same limits as SnowballBall::Icosphere, so a bad frequency is reported as a field of the
    // asset and not as an invalid_argument during building. At 64 a mesh has 10 * 64 * 64 + 2 =
    // 40962 vertices.
    a.meshFrequency = ball["meshFrequency"].Int(1, 64);
    a.collisionFrequency = ball["collisionFrequency"].Int(1, 64);
    a.mass = Positive(ball["mass"], 10000);
    a.shotMassPerCubicRadius = ball["shotMassPerCubicRadius"].Float(0, 100000);
    const Node colors = n["colors"];
    a.snow = colors["snow"].ColorValue();
    a.skin = colors["skin"].ColorValue();
    a.jacket = colors["jacket"].ColorValue();
    a.trousers = colors["trousers"].ColorValue();
    const Node bursts = n["bursts"];
    a.breakBurst = Burst(bursts["break"]);
    a.kickBurst = Burst(bursts["kick"]);
    a.burstDuration = Positive(bursts["duration"], 60);
    a.burstLifetime = bursts["lifetime"].Range(0, 60);
    a.burstSlowest = Share(bursts["slowest"]);
    a.burstSmallest = Share(bursts["smallest"]);
    a.burstGravity = bursts["gravity"].Float(-10, 10);
    a.burstRadius = bursts["radius"].Float(0, 100);
    const Node body = n["body"];
    a.limbSides = body["limbSides"].Int(3, 64);
    a.jointScale = Positive(body["jointScale"], 10);
    a.pelvis = body["pelvis"].Vec3(0.001, 10);
    a.torso = Part(body["torso"]);
    a.head = body["head"].Float(-10, 10);
    a.neck = Part(body["neck"]);
    a.skull = Part(body["skull"]);
    a.cap = Part(body["cap"]);
    a.shoulder = body["shoulder"].Vec2(-10, 10);
    a.upperArm = Limb(body["upperArm"]);
    a.forearm = Limb(body["forearm"]);
    a.handAt = body["hand"]["at"].Float(-10, 10);
    a.handSize = Positive(body["hand"]["size"], 10);
    a.hip = body["hip"].Float(-10, 10);
    a.thigh = Limb(body["thigh"]);
    a.shin = Limb(body["shin"]);
    a.boot = Part(body["boot"]);
    const Node transitions = n["transitions"];
    a.blend = transitions["blend"].Float(0, 10);
    a.kickBlend = transitions["kick"].Float(0, 10);
    a.kickDoneBlend = transitions["kickDone"].Float(0, 10);

    const Node poses = n["poses"];
    // Lives only for this call. A pose that no clip uses is still read and checked, but apart from
    // stand's height nothing of it is kept.
    std::map<std::string, Content::Avatar::Pose> byName;
    for (const std::string& name : poses.Keys()) {
        // Exactly ChannelCount values, neither fewer nor more, so the loop below fills the whole
        // pose and stays inside the array.
        const std::vector<Node> values =
            poses[name].Items(Content::Avatar::ChannelCount, Content::Avatar::ChannelCount);
        Content::Avatar::Pose pose{};
        for (size_t i = 0; i < values.size(); ++i) {
            // The body's height, then angles in degrees.
            pose[i] = i == 0 ? values[i].Float(0, 10) : values[i].Float(-360, 360);
        }
        byName[name] = pose;
    }
    // Tested first because operator[] on the map would insert a pose of zeros for a missing name,
    // giving a body height of 0 with no error.
    if (!byName.count("stand")) {
        // Evaluated only for its exception, so the error reads like that of any other missing
        // field.
        poses["stand"]; // throws "is missing"
    }
    // Channel 0 is the body's height.
    a.standY = byName["stand"][0];
    const Node clips = n["clips"];
    // The clips are stored in this fixed order whatever their order in the file, and all six must
    // be there.
    for (const char* name : {"Idle", "Push", "Kick", "Fail", "Strike", "NotStrike"}) {
        const Node clip = clips[name];
        Content::Avatar::Clip c;
        c.name = name;
        c.loop = clip["loop"].Bool();
        // Below the lowest time allowed, so a first key at 0 passes. After that each key must be
        // strictly later: 0, 0.5, 0.5 fails at the third.
        float last = -1;
        for (const Node& key : clip["keys"].Items(2)) {
            const std::vector<Node> k = key.Items(2, 2);
            const float time = k[0].Float(0, 60);
            if (!(time > last)) {
                k[0].Fail("must be later than the key before it");
            }
            last = time;
            const std::string pose = k[1].String();
            // Must come before the byName[pose] below, which would otherwise add an unknown name
            // as a pose of zeros.
            if (!byName.count(pose)) {
                k[1].Fail("names no pose in avatar.poses");
            }
            // Copies the pose into the key, so several keys or clips can use the same one and the
            // map can go away.
            c.keys.emplace_back(time, byName[pose]);
        }
        a.clips.push_back(std::move(c));
    }
    return a;
}

// At least one key is required, and both numbers of a key lie between 0 and 100.
std::vector<Vector2> Keys(const Node& n) {
    std::vector<Vector2> out;
    for (const Node& key : n.Items(1)) {
        out.push_back(key.Vec2(0, 100));
    }
    return out;
}

// Reads the three fields shared by the boxed elements. Extras such as titleBadge's color or
// resultCount's format lie in the same node and are read by the caller.
Content::Interface::Box Box(const Node& n) {
    return {n["anchor"].Vec2(0, 1), n["size"].Vec2(0, 10000), n["fontSize"].Int(1, 1000)};
}

Content::Interface Interface(const Node& n) {
    Content::Interface u;
    u.reference = n["reference"].Vec2(1, 100000);
    u.match = Share(n["match"]);
    const Node camera = n["camera"];
    u.cameraHeight = camera["height"].Float(-1000, 1000);
    u.cameraDistance = camera["distance"].Float(-1000, 1000);
    u.cameraPitch = camera["pitch"].Float(-90, 90);
    u.cameraNear = Positive(camera["near"], 100);
    // The near distance is the lower limit for far, so it has to be read first. With near at 0.3,
    // a far of 0.1 is out of range.
    u.cameraFar = camera["far"].Float(u.cameraNear, 100000);
    u.ink = n["colors"]["ink"].ColorValue();
    u.blue = n["colors"]["blue"].ColorValue();
    u.orange = n["colors"]["orange"].ColorValue();
    const Node texts = n["texts"];
    // Texts are taken as written. Unlike a road's name, none of them is tested for being empty
    // here.
    u.titleText = texts["title"].String();
    u.failText = texts["fail"].String();
    u.retryText = texts["retry"].String();
    u.resultText = texts["result"].String();
    u.nextText = texts["next"].String();
    u.stageText = texts["stage"].String();
    const Node animations = n["animations"];
    u.shootLength = Positive(animations["shoot"]["length"], 60);
    u.shootSideLerp = animations["shoot"]["sideLerp"].Vec2(0, 1);
    u.shootLookAtLerp = animations["shoot"]["lookAtLerp"].Vec2(0, 1);
    u.resultLength = Positive(animations["result"]["length"], 60);
    u.resultSideLerp = animations["result"]["sideLerp"].Vec2(0, 1);
    u.resultLookAtLerp = animations["result"]["lookAtLerp"].Vec2(0, 1);
    u.countShow = Keys(animations["countShow"]);
    u.countAdd = Keys(animations["countAdd"]);
    u.pulse = Keys(animations["pulse"]);
    const Node sprites = n["nodeSprites"];
    u.nodeFill = sprites["node"]["fill"].ColorValue();
    u.nodeRing = sprites["node"]["ring"].ColorValue();
    u.currentFill = sprites["current"]["fill"].ColorValue();
    u.currentRing = sprites["current"]["ring"].ColorValue();
    u.clearedFill = sprites["cleared"]["fill"].ColorValue();
    u.clearedRing = sprites["cleared"]["ring"].ColorValue();
    u.titleBadge = Box(n["titleBadge"]);
    u.titleBadgeColor = n["titleBadge"]["color"].ColorValue();
    const Node area = n["area"];
    u.areaAnchor = area["anchor"].Vec2(0, 1);
    u.areaNodes = area["nodes"].Int(1, 20);
    u.areaSpacing = Positive(area["spacing"], 10000);
    u.areaHeight = Positive(area["height"], 10000);
    u.trackHeight = Positive(area["trackHeight"], 10000);
    u.trackColor = area["trackColor"].ColorValue();
    u.nodeSize = Positive(area["nodeSize"], 10000);
    u.nodeFontSize = area["fontSize"].Int(1, 1000);
    const Node stage = n["stageLabel"];
    u.stageAnchor = stage["anchor"].Vec2(0, 1);
    u.stageSize = stage["size"].Vec2(0, 10000);
    u.stageOffset = stage["offset"].Float(-10000, 10000);
    u.stageLabelFontSize = stage["labelFontSize"].Int(1, 1000);
    u.stageNumberFontSize = stage["numberFontSize"].Int(1, 1000);
    const Node bar = n["progressBar"];
    u.barAnchor = bar["anchor"].Vec2(0, 1);
    u.barSize = bar["size"].Vec2(0, 10000);
    u.barColor = bar["color"].ColorValue();
    u.barInset = bar["inset"].Float(0, 1000);
    u.knockdownCount = Box(n["knockdownCount"]);
    u.shade = n["shade"].ColorValue();
    u.failLabel = Box(n["failLabel"]);
    u.resultLabel = Box(n["resultLabel"]);
    u.button = Box(n["button"]);
    const Node hint = n["hint"];
    u.hintText = hint["text"].String();
    u.hintAnchorY = Share(hint["anchorY"]);
    u.hintHeight = Positive(hint["height"], 10000);
    u.hintFontSize = hint["fontSize"].Int(1, 1000);
    // Above 0, so the marquee keeps moving and in one direction.
    u.hintSpeed = Positive(hint["speed"], 100000);
    u.hintInk = hint["ink"].ColorValue();
    u.hintBack = hint["back"].ColorValue();
    u.resultCount = Box(n["resultCount"]);
    u.resultCountFormat = n["resultCount"]["format"].String();
    u.touchRing = n["touchRing"].ColorValue();
    return u;
}

} // namespace

// Builds a fresh content on every call. An exception from any field drops the half-filled object,
// so a caller receives a complete content or none. The result is handed out as const because it is
// shared.
std::shared_ptr<const SnowballContent> LoadSnowballContent(const std::filesystem::path& assetsDir) {
    // Counts finished loads for the whole process. It is atomic so that loads on different threads
    // still get different serials.
    static std::atomic<uint64_t> loads{0};
    const std::filesystem::path file = assetsDir / "snowball.json";
    const AssetNode root = AssetNode::Load(file);
    // Checked before anything else, so a file for another mode is reported as that and not as a
    // list of missing fields.
    if (root["mode"].String() != "snowball") {
        root["mode"].Fail("must be \"snowball\"");
    }
    // The range 1 to 1 is the whole test: any other version is refused, and the value itself is
    // not needed.
    root["version"].Int(1, 1);
    auto content = std::make_shared<SnowballContent>();
    content->file = file;
    // The names come from SnowballTuning, so the asset's tuning table is read against the code's
    // own list.
    content->tuning =
        TuningTable::Read(root["tuning"], SnowballTuning::Names(), TuningTable::Precision::Float);
    content->course = Course(root["course"]);
    content->palette = Palette(root["palette"]);
    content->avatar = Avatar(root["avatar"]);
    content->interface = Interface(root["interface"]);
    // Taken last, so a failed load uses up no number. The first load gets 1, which leaves the
    // default 0 for a content that was not loaded here.
    content->serial = ++loads;
    return content;
}

// The static is initialised on the first call, once even if several threads arrive together. If
// that load throws, nothing is stored and the next call tries again. The returned reference stays
// valid until the program's statics are destroyed.
const std::shared_ptr<const SnowballContent>& BuiltInSnowballContent() {
    static const std::shared_ptr<const SnowballContent> content = LoadSnowballContent(PELTO_ASSETS_DIR);
    return content;
}

} // namespace pelto
