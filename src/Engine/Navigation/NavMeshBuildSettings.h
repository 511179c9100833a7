#pragma once

namespace pelto {

// How a navigation mesh is cut from its geometry: the agent it is made for and the grid it samples.
struct NavMeshBuildSettings {
    // The mesh keeps this far from walls and obstacles, so an agent this wide fits wherever it goes.
    float agentRadius = 0.5f;
    // Room needed under anything overhead.
    float agentHeight = 2.0f;
    // The highest step walked up or down.
    float agentClimb = 0.4f;
    // The steepest ground still walkable, in degrees.
    float agentSlope = 45.0f;
    // The sampling grid: across (x, z) and up (y). A third of the radius across keeps the clearance
    // within a few centimetres; finer costs build time by the square.
    float cellSize = 1.0f / 6.0f;
    float cellHeight = 0.1f;
    // Islands smaller than this many square metres are dropped.
    float minRegionArea = 0.25f;
};

} // namespace pelto
