/*
 * Turns runner.json into one RunnerContent, with a reader function for each section of the file.
 * The readers take a node, pull their fields out by key with the allowed range beside each, and
 * return a filled struct by value. LoadRunnerContent checks the mode and version, then calls the
 * readers in turn and stamps the result with a serial number. Bad input ends in the node's Fail,
 * which must not return: some readers have no value to give after it.
 */
#include "App/Scenes/RunnerContent.h"
#include "App/Scenes/RunnerInterface.h"

#include "App/Scenes/RunnerTuning.h"
#include "Lib/Data/AssetNode.h"

#include <algorithm>
#include <atomic>

namespace pelto {

namespace {

using Content = RunnerContent;
using Node = AssetNode;

// The range given to Float includes 0, so zero is refused separately. Writing the test as !(v > 0)
// refuses NaN too, which v <= 0 would let through.
float Positive(const Node& n, double max = 1000) {
    const float v = n.Float(0, max);
    if (!(v > 0)) {
        n.Fail("must be above 0");
    }
    return v;
}

// Asks for exactly N items, so the loop never reads past the list and no slot of the result keeps
// its initial 0.
template <size_t N>
std::array<float, N> Row(const Node& n, double max) {
    const std::vector<Node> items = n.Items(N, N);
    std::array<float, N> out{};
    for (size_t i = 0; i < N; ++i) {
        out[i] = Positive(items[i], max);
    }
    return out;
}

// A name's position in the table is cast straight to the enum, so the table must follow
// ObstacleType's order: "GroupS" at index 2 becomes the value 2. A new kind needs its name here, a
// larger loop bound and a longer message.
ObstacleType Obstacle(const Node& n) {
    const std::string name = n.String();
    static const char* const kNames[] = {"Single", "Group", "GroupS", "Wall"};
    for (int i = 0; i < 4; ++i) {
        if (name == kNames[i]) {
            return static_cast<ObstacleType>(i);
        }
    }
    n.Fail("'" + name + "' is not an obstacle: Single, Group, GroupS or Wall");
}

// Works as Obstacle does, with the table in EnemyType's order: "Archer" becomes the value 2.
EnemyType Enemy(const Node& n) {
    const std::string name = n.String();
    static const char* const kNames[] = {"Fist", "Warrior", "Archer"};
    for (int i = 0; i < 3; ++i) {
        if (name == kNames[i]) {
            return static_cast<EnemyType>(i);
        }
    }
    n.Fail("'" + name + "' is not an enemy: Fist, Warrior or Archer");
}

// Builds one formation, keeping the file's order; `least` lets the caller decide whether an empty
// one is acceptable.
std::vector<Content::EnemySpot> Spots(const Node& n, size_t least) {
    std::vector<Content::EnemySpot> out;
    for (const Node& item : n.Items(least, 12)) {
        out.push_back({Enemy(item["type"]), item["at"].Vec3(-20, 20)});
    }
    return out;
}

Content::Course Course(const Node& n) {
    Content::Course c;
    const std::vector<Node> table = n["stages"].Items();
    // Items is called without bounds here, so the empty table is caught by hand and gets a message
    // of its own.
    if (table.empty()) {
        n["stages"].Fail("is empty: the stage table needs at least one stage");
    }
    for (const Node& s : table) {
        Stage stage;
        stage.name = s["name"].String();
        for (const Node& o : s["obstacles"].Items(1, 40)) {
            stage.obstacles.push_back(Obstacle(o));
        }
        c.stages.push_back(std::move(stage));
    }
    // The row length follows WeaponTypeCount, so adding a weapon type makes the file need one more
    // number in both of these rows.
    c.walkSpd = Row<WeaponTypeCount>(n["walkSpd"], 100);
    c.attackSpd = Row<WeaponTypeCount>(n["attackSpd"], 100);
    c.enemyAttackSpd = Row<3>(n["enemyAttackSpd"], 100);
    const Node o = n["obstacles"];
    // The first four lists match the kinds a stage may name in its obstacles; afterGoal is no such
    // kind and cannot be listed there.
    c.single = Spots(o["single"], 1);
    c.group = Spots(o["group"], 1);
    c.groupS = Spots(o["groupS"], 1);
    c.wall = Spots(o["wall"], 1);
    c.afterGoal = Spots(o["afterGoal"], 1);
    const Node wall = n["wall"];
    c.wallColumns = wall["columns"].Int(1, 12);
    c.wallRows = wall["rows"].Int(1, 12);
    c.block = wall["block"].Vec3(0.05, 5);
    c.wallAt = wall["at"].Float(-10, 10);
    c.trigger = n["trigger"]["size"].Vec3(0.05, 50);
    c.triggerLift = n["trigger"]["lift"].Float(0, 10);
    const Node floor = n["floor"];
    c.floorWidth = Positive(floor["width"], 100);
    c.floorThickness = Positive(floor["thickness"], 10);
    // Zero is a valid margin, so this uses Float directly, where the width and thickness go
    // through Positive.
    c.margin = floor["margin"].Float(0, 1000);
    c.textureTiling = Positive(floor["textureTiling"], 100);
    c.chestOffset = floor["chestOffset"].Float(0, 100);
    c.tile = n["tile"].Vec2(0.1, 50);
    c.arrowLifeTime = Positive(n["arrowLifeTime"], 1000);
    return c;
}

std::vector<Color> Colors(const Node& n, size_t least) {
    std::vector<Color> out;
    for (const Node& item : n.Items(least, 64)) {
        out.push_back(item.ColorValue());
    }
    return out;
}

Content::Palette Palette(const Node& n) {
    Content::Palette p;
    p.skyTop = n["skyTop"].ColorValue();
    p.skyHorizon = n["skyHorizon"].ColorValue();
    p.ambient = n["ambient"].ColorValue();
    p.sunColor = n["sunColor"].ColorValue();
    p.sunIntensity = n["sunIntensity"].Float(0, 8);
    p.sunRotation = n["sunRotation"].Vec3(-360, 360);
    // Pairs each plain colour's member pointer with its key, so one loop reads them all. A new
    // colour needs a field and a line here; a field left out of the list would keep its default
    // without any error.
    for (auto [field, name] : std::initializer_list<std::pair<Color Content::Palette::*, const char*>>{
             {&Content::Palette::floorLight, "floorLight"},
             {&Content::Palette::floorDark, "floorDark"},
             {&Content::Palette::floorEdge, "floorEdge"},
             {&Content::Palette::ground, "ground"},
             {&Content::Palette::groundFar, "groundFar"},
             {&Content::Palette::dead, "dead"},
             {&Content::Palette::steel, "steel"},
             {&Content::Palette::wood, "wood"},
             {&Content::Palette::gold, "gold"},
             {&Content::Palette::glove, "glove"},
             {&Content::Palette::bowgun, "bowgun"},
             {&Content::Palette::arrow, "arrow"},
             {&Content::Palette::trail, "trail"},
             {&Content::Palette::door, "door"},
             {&Content::Palette::doorFrame, "doorFrame"},
             {&Content::Palette::doorText, "doorText"},
             {&Content::Palette::chest, "chest"},
             {&Content::Palette::chestTrim, "chestTrim"},
             {&Content::Palette::wallBlock, "wallBlock"},
             {&Content::Palette::wallMortar, "wallMortar"},
             {&Content::Palette::hit, "hit"},
             {&Content::Palette::spark, "spark"},
             {&Content::Palette::change, "change"},
             {&Content::Palette::kick, "kick"},
             {&Content::Palette::dust, "dust"}}) {
        p.*field = n[name].ColorValue();
    }
    // An empty list is refused, so both lists hold at least one colour.
    p.rainbow = Colors(n["rainbow"], 1);
    p.confetti = Colors(n["confetti"], 1);
    return p;
}

// Serves the player and the enemies alike, so a changed limit applies to all of them.
Content::Look Look(const Node& n) {
    Content::Look l;
    l.height = n["height"].Float(0.5, 4);
    l.bulk = n["bulk"].Float(0.3, 3);
    l.headSize = n["headSize"].Float(0.3, 3);
    l.skin = n["skin"].ColorValue();
    l.shirt = n["shirt"].ColorValue();
    l.trousers = n["trousers"].ColorValue();
    l.shoes = n["shoes"].ColorValue();
    l.accent = n["accent"].ColorValue();
    return l;
}

Content::Avatar Avatar(const Node& n) {
    Content::Avatar a;
    a.player = Look(n["player"]);
    // The count is fixed at three because the loop below indexes the list without checking its
    // size.
    const std::vector<Node> enemies = n["enemies"].Items(3, 3);
    for (size_t i = 0; i < 3; ++i) {
        a.enemies[i] = Look(enemies[i]);
    }
    a.runCamera = n["runCamera"].Vec3(-100, 100);
    a.runLookAhead = n["runLookAhead"].Vec3(-100, 100);
    a.goalCamera = n["goalCamera"].Vec3(-100, 100);
    a.goalLookAt = n["goalLookAt"].Vec3(-100, 100);
    a.fieldOfView = n["fieldOfView"].Float(10, 120);
    a.noiseFrequency = Positive(n["noiseFrequency"], 100);
    return a;
}

} // namespace

std::shared_ptr<const RunnerContent> LoadRunnerContent(const std::filesystem::path& assetsDir) {
    static std::atomic<uint64_t> loads{0};
    const std::filesystem::path file = assetsDir / "runner.json";
    const AssetNode root = AssetNode::Load(file);
    // Checked before any section is read, so a file made for another mode is reported as that and
    // not as a fault in some section.
    if (root["mode"].String() != "runner") {
        root["mode"].Fail("must be \"runner\"");
    }
    // The value is not kept; the call is made for its range, which admits version 1 alone.
    root["version"].Int(1, 1);
    auto content = std::make_shared<RunnerContent>();
    content->file = file;
    content->tuning =
        TuningTable::Read(root["tuning"], RunnerTuning::Names(), TuningTable::Precision::Double);
    content->course = Course(root["course"]);
    content->palette = Palette(root["palette"]);
    content->avatar = Avatar(root["avatar"]);
    content->interface =
        std::make_shared<const RunnerInterfaceLayout>(ReadRunnerInterfaceLayout(root["interface"]));
    // Taken last, so a load that throws uses up no number. The counter is atomic, so loads on
    // different threads still get different serials, starting from 1.
    content->serial = ++loads;
    return content;
}

// The file is read on the first call, and later calls share that object. Should the load throw,
// the static stays uninitialised and the next call tries again.
const std::shared_ptr<const RunnerContent>& BuiltInRunnerContent() {
    static const std::shared_ptr<const RunnerContent> content = LoadRunnerContent(PELTO_ASSETS_DIR);
    return content;
}

} // namespace pelto
