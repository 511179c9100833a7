#include "App/CourseCommand.h"

#include "App/DataFolder.h"
#include "App/Modes/SnowballMode.h"
#include "App/Scenes/SnowballContent.h"
#include "App/Scenes/SnowballCourse.h"
#include "Engine/Core/Engine.h"
#include "Engine/Core/Lifecycle.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Game/Snowball/RoadManager.h"
#include "Game/Stage/StageContext.h"

#include <fmt/format.h>

#include <cmath>

namespace pelto {

namespace {

// Two decimals, with no "-0.00" for a value that only rounds to zero.
std::string Fixed(float v, int decimals) {
    const double scale = std::pow(10.0, decimals);
    double rounded = std::round(static_cast<double>(v) * scale) / scale;
    if (rounded == 0) {
        rounded = 0;
    }
    return fmt::format("{:.{}f}", rounded, decimals);
}

} // namespace

int RunCourseCommand(int stage, std::ostream& out, std::ostream& err) {
    // Only the answer on stdout; the engine's own chatter stays out of it.
    Log::SetConsoleLevel(LogLevel::Warning);
    // No data folder: the course comes from its context alone, no record is read or written.
    Engine engine(EngineOptions{});
    const StageContext context{SnowballMode::Name, stage, 0};

    std::shared_ptr<const SnowballContent> content;
    try {
        content = LoadSnowballContent(ResolveAssetsFolder(""));
    } catch (const std::exception& e) {
        err << "pelto: " << e.what() << "\n";
        return 1;
    }
    RoadManager* course = nullptr;
    {
        ConstructionScope scope(engine);
        SceneObject& root = SceneObject::Create("Course");
        course = &root.AddComponent<RoadManager>();
        course->roadsParent = &root.transform();
        SnowballCourse::Register(*course, content);
        course->stage = context.stage;
    }
    if (!course->lastRoad) {
        err << "pelto: the course of stage " << stage << " could not be built (see the message above)\n";
        return 1;
    }

    out << "course of stage " << stage << "\n";
    for (const RoadManager::PlacedRoad& road : course->placedCourse) {
        out << road.templateName << " length " << Fixed(road.length, 2) << "\n";
        for (const RoadManager::PlacedObstacle& o : road.obstacles) {
            out << "  " << o.templateName << " at (" << Fixed(o.position.x, 2) << ", "
                << Fixed(o.position.y, 2) << ", " << Fixed(o.position.z, 2) << ") turn " << Fixed(o.turn, 1)
                << "\n";
        }
    }
    return 0;
}

} // namespace pelto
