#pragma once

namespace pelto {

// The obstacles a stage entry lists; the goal and the rainbow road's targets are placed by code.
enum class ObstacleType { Single = 0, Group = 1, GroupS = 2, Wall = 3 };

} // namespace pelto
