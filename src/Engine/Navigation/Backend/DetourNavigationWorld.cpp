/*
 * Builds a walkable mesh from scene geometry with Recast and moves agents over it with Detour's
 * crowd. Build replaces the mesh and drops the crowd; Place puts an agent on the nearest polygon,
 * making or enlarging the crowd when needed; Step feeds the agents' settings in, advances the
 * crowd and copies positions back to the transforms. An agent's crowdIndex_ links the two sides,
 * with -1 meaning off the crowd, so code that discards the crowd also resets it. heading_ marks an
 * agent under way, and remainingHint_ caches its distance left, -1 meaning unknown. Surfaces wait
 * in pending_ until agents are about to be placed.
 */
#include "Engine/Core/Engine.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/Transform.h"
#include "Engine/Math/MathFormat.h"
#include "Engine/Math/Quaternion.h"
#include "Engine/Navigation/NavMeshAgent.h"
#include "Engine/Navigation/NavMeshGeometry.h"
#include "Engine/Navigation/NavMeshSurface.h"
#include "Engine/Navigation/NavigationWorld.h"

#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

namespace pelto {

namespace {

// Every polygon of ours is plain walkable ground.
constexpr unsigned short kWalkFlag = 1;
// Upper bound on the nodes of one path search; a search that runs out yields a partial path, which
// PathLength rejects.
constexpr int kQueryNodes = 2048;
// A route through more polygons than this is cut short and no longer ends at the goal's polygon,
// so PathLength fails for it.
constexpr int kMaxPathPolys = 256;
constexpr int kMaxStraightPath = 256;
// An agent counts as arrived this close beyond its stopping distance: the last centimetres of an
// approach that slows as it nears would otherwise take seconds.
constexpr float kArriveSlack = 0.02f;
// The smallest crowd made; Place enlarges it when more agents join.
constexpr int kFirstCrowdCapacity = 32;

// Makes a deleter out of a library's free function, so the early returns of BuildDetourMesh
// release whatever was allocated by then.
template <class T, void (*F)(T*)>
struct Freer {
    void operator()(T* p) const { F(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactPtr =
    std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;
using NavMeshPtr = std::unique_ptr<dtNavMesh, Freer<dtNavMesh, dtFreeNavMesh>>;
using QueryPtr = std::unique_ptr<dtNavMeshQuery, Freer<dtNavMeshQuery, dtFreeNavMeshQuery>>;
using CrowdPtr = std::unique_ptr<dtCrowd, Freer<dtCrowd, dtFreeCrowd>>;

Vector3 FromArray(const float* p) {
    return {p[0], p[1], p[2]};
}

bool Finite(Vector3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// NaN and infinity fail here as well as zero and negative values.
bool Positive(float v) {
    return std::isfinite(v) && v > 0;
}

// Returns an empty string for usable settings, otherwise the reason that Build logs. It has to run
// before BuildDetourMesh, which divides by the cell sizes.
std::string CheckSettings(const NavMeshBuildSettings& s) {
    if (!Positive(s.cellSize) || !Positive(s.cellHeight)) {
        return fmt::format("the cell size {} and height {} must be positive", s.cellSize, s.cellHeight);
    }
    if (!std::isfinite(s.agentRadius) || s.agentRadius < 0 || !Positive(s.agentHeight) ||
        !std::isfinite(s.agentClimb) || s.agentClimb < 0) {
        return fmt::format("the agent radius {}, height {} and climb {} must be finite, the height above 0 "
                           "and the others not below",
                           s.agentRadius, s.agentHeight, s.agentClimb);
    }
    if (!std::isfinite(s.agentSlope) || s.agentSlope < 0 || s.agentSlope > 90) {
        return fmt::format("the walkable slope {} must lie within 0 to 90 degrees", s.agentSlope);
    }
    if (!std::isfinite(s.minRegionArea) || s.minRegionArea < 0) {
        return fmt::format("the smallest island area {} must not be negative", s.minRegionArea);
    }
    return {};
}

// The height of the grid's bottom. Recast puts walkable ground at the top of the cell it reaches into,
// up to a cell height above the real surface; so the grid is shifted to have the largest flat
// ground end just inside a cell, where agents then stand on it, not above it.
float GridFloor(const NavMeshGeometry& geometry, const NavMeshBuildSettings& s, float lowest) {
    const std::vector<Vector3>& v = geometry.vertices();
    const std::vector<int>& t = geometry.triangles();
    float bestArea = 0, ground = lowest;
    for (size_t i = 0; i < geometry.walkable().size(); ++i) {
        const Vector3 a = v[static_cast<size_t>(t[3 * i])], b = v[static_cast<size_t>(t[3 * i + 1])],
                      c = v[static_cast<size_t>(t[3 * i + 2])];
        if (!geometry.walkable()[i] || a.y != b.y || b.y != c.y) {
            continue;
        }
        // For a level triangle the cross product is vertical and its y is twice the area. One
        // wound to face down gives a negative value and is never chosen.
        const float area = Vector3::Cross(b - a, c - a).y;
        if (area > bestArea) {
            bestArea = area;
            ground = a.y;
        }
    }
    // With lowest 0, ground 0.5 and cells 0.2 high, this is ceil(2.5) + 1 = 4 cells. The floor
    // becomes 0.5 - 0.8 + 0.00002 = -0.29998, so the fourth cell ends at 0.50002, just above the
    // ground. The extra cell keeps the floor below the lowest vertex.
    const float cells = std::ceil((ground - lowest) / s.cellHeight) + 1;
    return ground - cells * s.cellHeight + 1e-4f * s.cellHeight;
}

// A null mesh means the build failed and the reason is in the error string.
struct BuiltMesh {
    NavMeshPtr mesh;
    int polygons = 0;
};

// The whole of Recast's pipeline for one tile covering all the geometry: voxels, the walkable area
// shrunk by the agent radius, regions, contours, polygons, their height detail, Detour's mesh.
BuiltMesh BuildDetourMesh(const NavMeshGeometry& geometry, const NavMeshBuildSettings& s,
                          std::string& error) {
    rcContext context(false);
    rcConfig cfg{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentSlope;
    // Height and radius round up and climb rounds down, so the voxel agent is not smaller or more
    // able than the real one: height 2 in cells of 0.2 gives 10, radius 0.5 in cells of 0.3 gives
    // 2, climb 0.5 in cells of 0.2 gives 2. The 1e-3 absorbs float error that would otherwise tip
    // an exact quotient over to the next cell. Recast needs a height of at least 3.
    cfg.walkableHeight = std::max(3, static_cast<int>(std::ceil(s.agentHeight / cfg.ch - 1e-3f)));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / cfg.ch + 1e-3f));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / cfg.cs - 1e-3f));
    // Recast counts in cells, so this stands for about 12 world units along a border edge.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Converts world area to a number of cells: 2 square units with cells of 0.5 give 2 / 0.25 =
    // 8.
    cfg.minRegionArea = static_cast<int>(s.minRegionArea / (cfg.cs * cfg.cs));
    // Small regions join their neighbours: fewer, larger polygons.
    cfg.mergeRegionArea = 400;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.detailSampleDist = 6 * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;
    if (cfg.walkableRadius > 254) {
        error = fmt::format("the agent radius {} is more than 254 cells of {}", s.agentRadius, s.cellSize);
        return {};
    }
    const Vector3 lo = geometry.min(), hi = geometry.max();
    cfg.bmin[0] = lo.x;
    // Only the vertical origin is shifted; x and z start exactly at the geometry's bounds.
    cfg.bmin[1] = GridFloor(geometry, s, lo.y);
    cfg.bmin[2] = lo.z;
    cfg.bmax[0] = hi.x;
    cfg.bmax[1] = hi.y + s.agentHeight;
    cfg.bmax[2] = hi.z;
    // Counted in floating point before rcCalcGridSize turns the sizes into ints, so a huge span is
    // refused here. The largest square grid that passes is 4000 x 4000 cells.
    const double cellsX = std::ceil((hi.x - lo.x) / cfg.cs), cellsZ = std::ceil((hi.z - lo.z) / cfg.cs);
    // Detour keeps vertices as 16-bit cell numbers; the grid's memory grows with its area.
    if (cellsX > 16000 || cellsZ > 16000 || cellsX * cellsZ > 16e6) {
        error =
            fmt::format("the geometry spans {:.0f} x {:.0f} cells of {}: too many; choose a larger cell size",
                        cellsX, cellsZ, s.cellSize);
        return {};
    }
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

    HeightfieldPtr solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&context, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch)) {
        error = "out of memory for the height field";
        return {};
    }
    // Ground flat enough to walk is walkable; everything else is solid that only blocks.
    const std::vector<Vector3>& vertices = geometry.vertices();
    const std::vector<int>& triangles = geometry.triangles();
    // A unit normal's y is the cosine of the slope. At a limit of 45 degrees minUp is about 0.707,
    // so a 30 degree slope (0.866) passes and a 60 degree one (0.5) does not.
    const float minUp = std::cos(s.agentSlope / 180.0f * std::numbers::pi_v<float>);
    std::vector<unsigned char> areas(geometry.walkable().size(), RC_NULL_AREA);
    for (size_t t = 0; t < areas.size(); ++t) {
        if (!geometry.walkable()[t]) {
            // The triangle keeps RC_NULL_AREA but is still rasterised below, so it goes on
            // blocking.
            continue;
        }
        const Vector3 a = vertices[static_cast<size_t>(triangles[3 * t])];
        const Vector3 b = vertices[static_cast<size_t>(triangles[3 * t + 1])];
        const Vector3 c = vertices[static_cast<size_t>(triangles[3 * t + 2])];
        const Vector3 n = Vector3::Cross(b - a, c - a);
        const float length = n.Magnitude();
        // The length test keeps degenerate triangles from dividing by zero; they stay unwalkable.
        if (length > 0 && n.y / length > minUp) {
            areas[t] = RC_WALKABLE_AREA;
        }
    }
    // The rasteriser reads the vertices as one flat float array, so padding or an extra field in
    // Vector3 would garble them.
    static_assert(sizeof(Vector3) == 3 * sizeof(float));
    if (!rcRasterizeTriangles(&context, &vertices[0].x, static_cast<int>(vertices.size()), triangles.data(),
                              areas.data(), static_cast<int>(areas.size()), *solid, cfg.walkableClimb)) {
        error = "the triangles could not be rasterised";
        return {};
    }
    // The order matters: this filter turns low obstacles within climbing height into walkable
    // ground, and the next two take away ledges and places without headroom. Run last, it could
    // bring back spans they had removed.
    rcFilterLowHangingWalkableObstacles(&context, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&context, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *solid);

    CompactPtr compact(rcAllocCompactHeightfield());
    if (!compact ||
        !rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *solid, *compact)) {
        error = "out of memory for the compact height field";
        return {};
    }
    // The compact field replaces the voxels from here on, so their memory goes before the later
    // stages allocate theirs.
    solid.reset();
    // Shrinking the ground by the radius lets the rest treat an agent as a point: wherever the
    // mesh reaches, its centre may stand. It must come before the regions, which are cut from what
    // is left.
    if (!rcErodeWalkableArea(&context, cfg.walkableRadius, *compact)) {
        error = "the walkable area could not be shrunk by the agent radius";
        return {};
    }
    // Watershed regions: the tidiest polygons for open ground with scattered obstacles.
    if (!rcBuildDistanceField(&context, *compact) ||
        !rcBuildRegions(&context, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
        error = "the walkable area could not be split into regions";
        return {};
    }
    ContoursPtr contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&context, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours)) {
        error = "the outlines of the walkable area could not be traced";
        return {};
    }
    PolyMeshPtr polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&context, *contours, cfg.maxVertsPerPoly, *polys)) {
        error = "the walkable area could not be cut into polygons";
        return {};
    }
    // Recast can succeed with an empty mesh, for instance when the erosion eats a narrow floor
    // entirely. Catching it here gives a clearer message than Detour's refusal.
    if (polys->npolys == 0) {
        error = fmt::format("no walkable ground is left after keeping {} from every wall and obstacle",
                            s.agentRadius);
        return {};
    }
    // The detail stage samples heights from the compact field, which therefore has to live until
    // now.
    DetailPtr detail(rcAllocPolyMeshDetail());
    if (!detail || !rcBuildPolyMeshDetail(&context, *polys, *compact, cfg.detailSampleDist,
                                          cfg.detailSampleMaxError, *detail)) {
        error = "the height detail of the polygons could not be built";
        return {};
    }
    // Detour's default filter accepts only polygons with at least one flag set, so a polygon left
    // at 0 could not be found or crossed.
    for (int i = 0; i < polys->npolys; ++i) {
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    }

    dtNavMeshCreateParams params;
    // Fields not set below, such as the off-mesh connections, must read as zero, meaning none.
    std::memset(&params, 0, sizeof(params));
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    params.detailMeshes = detail->meshes;
    params.detailVerts = detail->verts;
    params.detailVertsCount = detail->nverts;
    params.detailTris = detail->tris;
    params.detailTriCount = detail->ntris;
    // These three are in world units, unlike their namesakes in cfg, which count cells.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentClimb;
    std::copy(polys->bmin, polys->bmin + 3, params.bmin);
    std::copy(polys->bmax, polys->bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;
    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) {
        error = fmt::format("Detour refused the {} polygons ({} vertices)", polys->npolys, polys->nverts);
        return {};
    }
    BuiltMesh built;
    built.mesh.reset(dtAllocNavMesh());
    // With DT_TILE_FREE_DATA the mesh takes ownership of data only when init succeeds; after a
    // failure it must be freed here.
    if (!built.mesh || dtStatusFailed(built.mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        error = "Detour could not load the mesh";
        return {};
    }
    built.polygons = polys->npolys;
    return built;
}

} // namespace

// Holds the Detour objects for the current mesh. Mesh and query exist together after a successful
// Build, while the crowd appears only when Place first needs it.
struct NavigationWorld::Impl {
    // Freed in reverse: the crowd and the query point into the mesh.
    NavMeshPtr mesh;
    QueryPtr query;
    CrowdPtr crowd;
    // Left at its defaults, which admit polygons with any flag, so kWalkFlag passes.
    dtQueryFilter filter;
    int polygons = 0;
    int crowdCapacity = 0;
    // The largest agent radius the crowd was created for; Place makes a new crowd for a bigger
    // agent.
    float crowdRadius = 0;
    // Bounds of the geometry, set by Build. Reset leaves them alone, so they mean something only
    // while there is a mesh.
    Vector3 meshMin, meshMax;

    // Goes from the dependants to the mesh, as destruction does. It does not touch the agents,
    // whose crowdIndex_ the callers have to set to -1.
    void Reset() {
        crowd.reset();
        query.reset();
        mesh.reset();
        polygons = 0;
        crowdCapacity = 0;
        crowdRadius = 0;
    }

    // Replaces the crowd, which voids the indices handed out by the old one; Place therefore
    // collects its agents beforehand. On failure there is no crowd at all.
    bool MakeCrowd(int capacity, float maxRadius) {
        crowd.reset(dtAllocCrowd());
        if (!crowd || !crowd->init(capacity, maxRadius, mesh.get())) {
            crowd.reset();
            return false;
        }
        // Fewer velocity samples than the finest setting: agents still pass each other cleanly.
        dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
        // Set 0 is the one ParamsOf selects through obstacleAvoidanceType, so these values apply
        // to the agents added here.
        avoid.velBias = 0.5f;
        avoid.adaptiveDivs = 5;
        avoid.adaptiveRings = 2;
        avoid.adaptiveDepth = 2;
        crowd->setObstacleAvoidanceParams(0, &avoid);
        crowdCapacity = capacity;
        crowdRadius = maxRadius;
        return true;
    }

    // The nearest polygon within the box, and its nearest point.
    bool Nearest(Vector3 p, Vector3 halfExtents, dtPolyRef* ref, Vector3* point) const {
        const float center[3] = {p.x, p.y, p.z};
        const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
        float nearest[3] = {p.x, p.y, p.z};
        dtPolyRef found = 0;
        // Finding nothing in the box still counts as success in Detour, with a polygon reference
        // of 0, so both are tested. On failure the outputs stay untouched, which NearestAnywhere
        // relies on.
        if (dtStatusFailed(query->findNearestPoly(center, extents, &filter, &found, nearest)) || !found) {
            return false;
        }
        *ref = found;
        *point = FromArray(nearest);
        return true;
    }

    // The nearest polygon anywhere: a box that grows until it finds one, then once more to be sure
    // nothing nearer lay just outside it.
    bool NearestAnywhere(Vector3 p, dtPolyRef* ref, Vector3* point) const {
        const Vector3 size = meshMax - meshMin;
        // Distance to the centre plus the full diagonal: a box with this half size around p covers
        // the whole mesh.
        const float far = Vector3::Distance(p, (meshMin + meshMax) * 0.5f) + size.Magnitude() + 1;
        // The bound of 4 * far makes sure the last box reaches at least far. For far = 100 the
        // sizes are 2, 8, 32 and 128.
        for (float reach = 2; reach < 4 * far; reach *= 4) {
            if (Nearest(p, Vector3(reach, reach, reach), ref, point)) {
                const float d = Vector3::Distance(p, *point);
                // A box reaches further at its corners than at its faces. With reach 2, a hit at
                // (1.9, 0, 1.9) is 2.69 away, while a point 2.1 straight ahead lay outside. If the
                // second search fails, the first result stands.
                if (d > reach) {
                    Nearest(p, Vector3(d, d, d) * 1.001f, ref, point);
                }
                return true;
            }
        }
        return false;
    }

    // From the agent along its corridor to the corridor's end.
    float CorridorLength(const dtCrowdAgent& a) const {
        const dtPathCorridor& c = a.corridor;
        float points[kMaxStraightPath * 3];
        unsigned char flags[kMaxStraightPath];
        dtPolyRef refs[kMaxStraightPath];
        int count = 0;
        Vector3 from = FromArray(a.npos);
        if (dtStatusFailed(query->findStraightPath(a.npos, c.getTarget(), c.getPath(), c.getPathCount(),
                                                   points, flags, refs, &count, kMaxStraightPath)) ||
            count == 0) {
            // With no corners to follow, the straight line serves as an estimate.
            return Vector3::Distance(from, FromArray(c.getTarget()));
        }
        float length = 0;
        for (int i = 0; i < count; ++i) {
            const Vector3 p = FromArray(points + 3 * i);
            length += Vector3::Distance(from, p);
            from = p;
        }
        // The end flag is missing when the corner buffer filled up first; the rest then counts as
        // a straight line, which may be shorter than the real way.
        if (!(flags[count - 1] & DT_STRAIGHTPATH_END)) {
            length += Vector3::Distance(from, FromArray(c.getTarget()));
        }
        return length;
    }
};

NavigationWorld::NavigationWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>()) {}

// Agents may outlive the world, and -1 stops them from using an index into a crowd that is gone.
NavigationWorld::~NavigationWorld() {
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
    }
}

// Creates the world on first use and hooks Step into the Navigation phase at the same time, so the
// hook is added once per world.
NavigationWorld& NavigationWorld::Of(Engine& engine) {
    if (NavigationWorld* w = Find(engine)) {
        return *w;
    }
    NavigationWorld& world =
        engine.AddSubsystem(std::unique_ptr<NavigationWorld>(new NavigationWorld(engine)));
    engine.AddHook(FramePhase::Navigation,
                   [&world, &engine] { world.Step(static_cast<float>(engine.time().delta)); });
    return world;
}

NavigationWorld* NavigationWorld::Find(const Engine& engine) {
    return engine.FindSubsystem<NavigationWorld>();
}

// Replaces the mesh, and on failure logs the reason and leaves no mesh at all. Agents stay
// registered and are placed again by the next Step or by a call that needs them on the mesh.
bool NavigationWorld::Build(const NavMeshGeometry& geometry, const NavMeshBuildSettings& settings,
                            const NavMeshSurface* owner) {
    const std::string who = owner ? fmt::format("\"{}\"", owner->name()) : std::string("the scene");
    std::string error = CheckSettings(settings);
    if (error.empty() && !geometry.HasWalkable()) {
        error = "it has no walkable ground (no collider on the surface's object or below it)";
    }
    BuiltMesh built;
    // A failed check skips the building but does not return, so the old mesh is still dropped
    // below.
    if (error.empty()) {
        built = BuildDetourMesh(geometry, settings, error);
    }
    // The agents leave the old mesh either way; on the new one they are placed again where they stand.
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
    }
    impl_->Reset();
    owner_ = nullptr;
    if (!built.mesh) {
        Log::Errorf("the navigation mesh of {} was not built: {}", who, error);
        return false;
    }
    impl_->query.reset(dtAllocNavMeshQuery());
    // The query keeps a raw pointer to the mesh. Moving the unique_ptr afterwards does not change
    // the mesh's address, so that pointer holds.
    if (!impl_->query || dtStatusFailed(impl_->query->init(built.mesh.get(), kQueryNodes))) {
        Log::Errorf("the navigation mesh of {} was not built: out of memory for its queries", who);
        impl_->Reset();
        return false;
    }
    impl_->mesh = std::move(built.mesh);
    impl_->polygons = built.polygons;
    impl_->meshMin = geometry.min();
    impl_->meshMax = geometry.max();
    settings_ = settings;
    // Remembered so that Forget clears the mesh only when the surface it came from goes away.
    owner_ = owner;
    for (NavMeshAgent* a : agents_) {
        // An agent that is not near the new mesh may complain once more.
        a->noMeshReported_ = false;
    }
    return true;
}

void NavigationWorld::Clear() {
    for (NavMeshAgent* a : agents_) {
        a->crowdIndex_ = -1;
    }
    impl_->Reset();
    owner_ = nullptr;
}

bool NavigationWorld::hasMesh() const {
    return impl_->mesh != nullptr;
}

int NavigationWorld::polygonCount() const {
    return impl_->polygons;
}

bool NavigationWorld::SamplePosition(Vector3 position, float maxDistance, Vector3* nearest) const {
    // Written as a negation so that a NaN distance is rejected too.
    if (!hasMesh() || !Finite(position) || !(maxDistance >= 0) || !nearest) {
        return false;
    }
    // An infinite distance needs a finite box for Detour's arithmetic; the check below still uses
    // the caller's value.
    const float reach = std::isfinite(maxDistance) ? maxDistance : 1e6f;
    dtPolyRef ref = 0;
    Vector3 point;
    // The box holds points beyond the radius, so the true distance is checked as well: with
    // maxDistance 1, a hit at (0.9, 0, 0.9) is 1.27 away and is refused.
    if (!impl_->Nearest(position, Vector3(reach, reach, reach), &ref, &point) ||
        Vector3::Distance(point, position) > maxDistance) {
        return false;
    }
    *nearest = point;
    return true;
}

bool NavigationWorld::ClosestPoint(Vector3 position, Vector3* nearest) const {
    if (!hasMesh() || !Finite(position) || !nearest) {
        return false;
    }
    dtPolyRef ref = 0;
    return impl_->NearestAnywhere(position, &ref, nearest);
}

// Measures between the mesh points nearest to from and to; the gaps between those and the given
// positions are not counted.
bool NavigationWorld::PathLength(Vector3 from, Vector3 to, float* length) const {
    if (!hasMesh() || !Finite(from) || !Finite(to) || !length) {
        return false;
    }
    dtPolyRef a = 0, b = 0;
    Vector3 pa, pb;
    if (!impl_->NearestAnywhere(from, &a, &pa) || !impl_->NearestAnywhere(to, &b, &pb)) {
        return false;
    }
    dtPolyRef path[kMaxPathPolys];
    int count = 0;
    const float s[3] = {pa.x, pa.y, pa.z}, e[3] = {pb.x, pb.y, pb.z};
    const dtStatus status = impl_->query->findPath(a, b, s, e, &impl_->filter, path, &count, kMaxPathPolys);
    // For an unreachable goal Detour still reports success with a path to the nearest polygon it
    // could get to, so the last polygon must be the goal's own.
    if (dtStatusFailed(status) || count == 0 || path[count - 1] != b) {
        return false;
    }
    float points[kMaxStraightPath * 3];
    int n = 0;
    // Pulls the polygon path taut into its corner points, the first being the start; hence the sum
    // below begins at index 1.
    if (dtStatusFailed(impl_->query->findStraightPath(s, e, path, count, points, nullptr, nullptr, &n,
                                                      kMaxStraightPath)) ||
        n == 0) {
        return false;
    }
    float sum = 0;
    for (int i = 1; i < n; ++i) {
        sum += Vector3::Distance(FromArray(points + 3 * (i - 1)), FromArray(points + 3 * i));
    }
    *length = sum;
    return true;
}

int NavigationWorld::agentsOnMesh() const {
    return static_cast<int>(std::count_if(agents_.begin(), agents_.end(),
                                          [](const NavMeshAgent* a) { return a->crowdIndex_ >= 0; }));
}

// Queues the surface once, however often it asks. The queue holds plain pointers, so a surface
// must be passed to Forget before it is destroyed.
void NavigationWorld::RequestBuild(NavMeshSurface& surface) {
    if (std::find(pending_.begin(), pending_.end(), &surface) == pending_.end()) {
        pending_.push_back(&surface);
    }
}

void NavigationWorld::Forget(NavMeshSurface& surface) {
    std::erase(pending_, &surface);
    if (owner_ == &surface) {
        Clear();
    }
}

void NavigationWorld::BuildPending() {
    // BuildNavMesh runs outside this class and could lead back here, for example through Place. A
    // nested call returns at once and the outer loop finishes the queue.
    if (building_) {
        return;
    }
    building_ = true;
    while (!pending_.empty()) {
        NavMeshSurface* surface = pending_.front();
        // Taken out before the build, so that a request made during it queues the surface again
        // and is not dropped as a duplicate.
        pending_.erase(pending_.begin());
        surface->BuildNavMesh();
    }
    building_ = false;
}

// Only registers the agent; it joins the crowd in Place, when Step runs or it is given a
// destination.
void NavigationWorld::Add(NavMeshAgent& agent) {
    if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) {
        agents_.push_back(&agent);
    }
}

// Leaves the crowd before the list, so the crowd keeps no slot for an agent that is gone.
void NavigationWorld::Remove(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0 && impl_->crowd) {
        impl_->crowd->removeAgent(agent.crowdIndex_);
    }
    agent.crowdIndex_ = -1;
    std::erase(agents_, &agent);
}

void NavigationWorld::ReportNoMesh(NavMeshAgent& agent, const char* what) {
    // Step retries placement every frame, and the flag keeps that from logging each time. A
    // successful Place or Build clears it.
    if (!agent.noMeshReported_) {
        agent.noMeshReported_ = true;
        Log::Errorf("the navigation agent \"{}\" {}; it stands still", agent.name(), what);
    }
}

namespace {

// The agent's own values as the crowd takes them; what cannot be used counts as the nearest sane value.
dtCrowdAgentParams ParamsOf(const NavMeshAgent& a, float maxSpeed) {
    // NaN and infinity both become the lower bound, so an unusable height counts as 0.01.
    auto atLeast = [](float v, float low) { return std::isfinite(v) ? std::max(v, low) : low; };
    dtCrowdAgentParams p;
    std::memset(&p, 0, sizeof(p));
    p.radius = atLeast(a.radius, 0.0f);
    p.height = atLeast(a.height, 0.01f);
    p.maxAcceleration = atLeast(a.acceleration, 0.0f);
    p.maxSpeed = atLeast(maxSpeed, 0.0f);
    // Ranges grow with the agent but have a floor: radius 0.5 gives 6 and 15, while radius 0.05
    // gives the minimum of 1 and 5.
    p.collisionQueryRange = std::max(p.radius * 12, 1.0f);
    p.pathOptimizationRange = std::max(p.radius * 30, 5.0f);
    // No separation push: it reaches as far as the collision range and holds agents off their
    // destinations; steering round each other and the crowd's overlap resolution keep them apart.
    p.separationWeight = 0;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE;
    p.obstacleAvoidanceType = 0;
    p.queryFilterType = 0;
    return p;
}

} // namespace

// Returns whether the agent is on the crowd, adding it first if necessary. A failure leaves it
// registered, so Step tries again next frame.
bool NavigationWorld::Place(NavMeshAgent& agent) {
    if (agent.crowdIndex_ >= 0) {
        return true;
    }
    // Waiting surfaces come first; otherwise the agent would join a mesh that is about to be
    // replaced.
    BuildPending();
    if (!hasMesh()) {
        ReportNoMesh(agent, "has no navigation mesh to walk on");
        return false;
    }
    const float radius = std::isfinite(agent.radius) ? std::max(agent.radius, 0.0f) : 0.0f;
    const int onMesh = agentsOnMesh();
    // A crowd's capacity and largest radius are fixed when it is made, so outgrowing either needs
    // a new one. With 32 agents on a crowd of 32, the next makes the capacity max(32, 32, 2 * 33)
    // = 66.
    if (!impl_->crowd || onMesh + 1 > impl_->crowdCapacity || radius > impl_->crowdRadius) {
        // A bigger crowd: everyone on the old one joins the new one where they stand.
        const int capacity = std::max({kFirstCrowdCapacity, impl_->crowdCapacity, 2 * (onMesh + 1)});
        const float maxRadius = std::max({2.0f, impl_->crowdRadius, radius});
        std::vector<NavMeshAgent*> rejoin;
        for (NavMeshAgent* a : agents_) {
            if (a->crowdIndex_ >= 0) {
                // The index belongs to the crowd about to be freed; left in place, it would make
                // Place believe the agent is already on the new one.
                a->crowdIndex_ = -1;
                rejoin.push_back(a);
            }
        }
        if (!impl_->MakeCrowd(capacity, maxRadius)) {
            Log::Errorf("out of memory for {} navigation agents", capacity);
            return false;
        }
        for (NavMeshAgent* a : rejoin) {
            // Each rejoins from its transform's position and starts from rest; those still heading
            // somewhere have their target requested again below.
            Place(*a);
        }
    }
    const Vector3 at = agent.transform().position();
    // Looks at least 2 units around, or four radii for larger agents: radius 0.5 gives 2 and
    // radius 1 gives 4.
    const float reach = std::max(2.0f, 4 * radius);
    // The search reaches at least the agent's height up and down, so a tall agent whose origin
    // lies well above its feet still finds the ground.
    const float up = std::max(reach, std::isfinite(agent.height) ? agent.height : 2.0f);
    dtPolyRef ref = 0;
    Vector3 point;
    if (!Finite(at) || !impl_->Nearest(at, Vector3(reach, up, reach), &ref, &point)) {
        ReportNoMesh(agent, fmt::format("is not near the navigation mesh (at {})", at).c_str());
        return false;
    }
    const float pos[3] = {point.x, point.y, point.z};
    const dtCrowdAgentParams params = ParamsOf(agent, agent.isStopped ? 0 : agent.speed);
    const int index = impl_->crowd->addAgent(pos, &params);
    if (index < 0) {
        Log::Errorf("the navigation agent \"{}\" could not join the crowd", agent.name());
        return false;
    }
    agent.crowdIndex_ = index;
    agent.noMeshReported_ = false;
    agent.transform().SetPosition(point);
    // Read back from the transform because Step compares its position with this value to notice
    // moves made by hand.
    agent.placed_ = agent.transform().position();
    // An agent that was under way goes on after a rebuild or a change of crowd. Its destination is
    // snapped again, since the old polygon reference may not exist on this mesh.
    if (agent.heading_) {
        dtPolyRef target = 0;
        Vector3 destination;
        if (impl_->NearestAnywhere(agent.destination_, &target, &destination)) {
            agent.destination_ = destination;
            const float d[3] = {destination.x, destination.y, destination.z};
            impl_->crowd->requestMoveTarget(index, target, d);
            agent.remainingHint_ = -1;
        } else {
            agent.heading_ = false;
        }
    }
    return true;
}

// Accepts a target at any distance from the mesh by snapping it to the nearest mesh point, and
// that point is what destination_ keeps. True means the request was taken, not that a way exists;
// Step finds that out later.
bool NavigationWorld::SetDestination(NavMeshAgent& agent, Vector3 target) {
    if (!Finite(target)) {
        Log::Errorf("the navigation agent \"{}\" was sent to {}, which is not a point", agent.name(), target);
        return false;
    }
    if (!agent.isActiveAndEnabled()) {
        Log::Errorf("the navigation agent \"{}\" is disabled and takes no destination", agent.name());
        return false;
    }
    if (!Place(agent)) {
        return false;
    }
    dtPolyRef ref = 0;
    Vector3 point;
    if (!impl_->NearestAnywhere(target, &ref, &point)) {
        return false;
    }
    const float p[3] = {point.x, point.y, point.z};
    if (!impl_->crowd->requestMoveTarget(agent.crowdIndex_, ref, p)) {
        return false;
    }
    agent.destination_ = point;
    agent.hasDestination_ = true;
    agent.heading_ = true;
    // The cached distance belongs to the previous path and would make Step brake for the wrong
    // end.
    agent.remainingHint_ = -1;
    return true;
}

// Drops the destination but leaves the agent on the crowd, where others still steer round it.
void NavigationWorld::ResetPath(NavMeshAgent& agent) {
    agent.hasDestination_ = false;
    agent.heading_ = false;
    agent.remainingHint_ = -1;
    if (agent.crowdIndex_ >= 0 && impl_->crowd) {
        impl_->crowd->resetMoveTarget(agent.crowdIndex_);
    }
}

bool NavigationWorld::Warp(NavMeshAgent& agent, Vector3 position) {
    if (!Finite(position)) {
        Log::Errorf("the navigation agent \"{}\" was warped to {}, which is not a point", agent.name(),
                    position);
        return false;
    }
    if (!agent.isActiveAndEnabled()) {
        Log::Errorf("the navigation agent \"{}\" is disabled and cannot be warped", agent.name());
        return false;
    }
    BuildPending();
    if (!hasMesh()) {
        ReportNoMesh(agent, "has no navigation mesh to walk on");
        return false;
    }
    const float radius = std::isfinite(agent.radius) ? std::max(agent.radius, 0.0f) : 0.0f;
    const float reach = std::max(2.0f, 4 * radius);
    const float up = std::max(reach, std::isfinite(agent.height) ? agent.height : 2.0f);
    dtPolyRef ref = 0;
    Vector3 point;
    // Searched before anything changes, so a warp to a spot without mesh leaves the agent where it
    // was with its path intact.
    if (!impl_->Nearest(position, Vector3(reach, up, reach), &ref, &point)) {
        Log::Warningf("the navigation agent \"{}\" was not warped: no navigation mesh near {}", agent.name(),
                      position);
        return false;
    }
    // Taken off the crowd and added afresh, because Place does nothing for an agent that still has
    // an index.
    if (agent.crowdIndex_ >= 0) {
        impl_->crowd->removeAgent(agent.crowdIndex_);
        agent.crowdIndex_ = -1;
    }
    // Must come before Place, which reads the starting point from the transform. The destination
    // survives, and Place requests it again if the agent was heading there.
    agent.transform().SetPosition(point);
    return Place(agent);
}

// Uses the cheapest answer at hand: the hint from the last step, then the crowd's corridor, with a
// fresh path search only while the crowd is still planning.
float NavigationWorld::RemainingDistance(const NavMeshAgent& agent) const {
    if (!agent.hasDestination_) {
        return 0;
    }
    const Vector3 at = agent.transform().position();
    // After arrival or a failed search the distance is to where the path ended, so it grows if the
    // agent is pushed away from there.
    if (!agent.heading_) {
        return Vector3::Distance(at, agent.pathEnd_);
    }
    if (agent.crowdIndex_ < 0 || !impl_->crowd) {
        // Off the crowd there is no path to measure, so the straight line is the estimate.
        return Vector3::Distance(at, agent.destination_);
    }
    if (agent.remainingHint_ >= 0) {
        return agent.remainingHint_;
    }
    const dtCrowdAgent* a = impl_->crowd->getAgent(agent.crowdIndex_);
    if (!a || a->targetState != DT_CROWDAGENT_TARGET_VALID) {
        // The crowd plans in its step; until then the way is measured here.
        float length = 0;
        return PathLength(at, agent.destination_, &length) ? length
                                                           : Vector3::Distance(at, agent.destination_);
    }
    return impl_->CorridorLength(*a);
}

Vector3 NavigationWorld::Velocity(const NavMeshAgent& agent) const {
    if (agent.crowdIndex_ < 0 || !impl_->crowd) {
        return {};
    }
    const dtCrowdAgent* a = impl_->crowd->getAgent(agent.crowdIndex_);
    return a ? FromArray(a->vel) : Vector3();
}

// Runs in three stages: place the agents and pass on their settings, advance the crowd, then copy
// the results to the transforms and detect arrivals. The hints written in the last stage drive the
// braking of the next step.
void NavigationWorld::Step(float seconds) {
    BuildPending();
    // Placed first, so agents made or moved by hand this frame take part in this frame's step.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& agent = *agents_[i];
        if (!Place(agent)) {
            continue;
        }
        // Vector equality is approximate, so shifts below about 1e-5 do not count as a move.
        if (agent.transform().position() != agent.placed_) {
            // Moved by hand: the agent goes where its node now is.
            impl_->crowd->removeAgent(agent.crowdIndex_);
            agent.crowdIndex_ = -1;
            if (!Place(agent)) {
                continue;
            }
        }
        float top = agent.isStopped ? 0.0f : agent.speed;
        if (agent.heading_ && agent.remainingHint_ >= 0) {
            // Brakes so as to halt at the stopping distance rather than beyond it.
            const float left = std::max(0.0f, agent.remainingHint_ - std::max(0.0f, agent.stoppingDistance));
            // The speed from which constant braking stops within the distance left, v = sqrt(2 * a
            // * d): acceleration 8 with 1 unit to go allows 4.
            top = std::min(top, std::sqrt(2 * std::max(agent.acceleration, 0.0f) * left));
        }
        const dtCrowdAgentParams params = ParamsOf(agent, top);
        impl_->crowd->updateAgentParameters(agent.crowdIndex_, &params);
    }
    // Checked only after placement, so a paused frame with zero seconds still puts agents on the
    // mesh. The negated test also catches NaN.
    if (!impl_->crowd || !(seconds > 0) || !std::isfinite(seconds)) {
        return;
    }
    impl_->crowd->update(seconds, nullptr);
    // By index: a log sink that a warning below reaches may take an agent out.
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent& agent = *agents_[i];
        if (agent.crowdIndex_ < 0) {
            continue;
        }
        const dtCrowdAgent* a = impl_->crowd->getAgent(agent.crowdIndex_);
        Transform& node = agent.transform();
        node.SetPosition(FromArray(a->npos));
        // Without this, the next Step would take the crowd's own movement for a move by hand and
        // add the agent anew from rest.
        agent.placed_ = node.position();
        // Dropping the vertical part keeps the agent upright on slopes.
        const Vector3 flat(a->vel[0], 0, a->vel[2]);
        // Below this speed the direction is mostly noise, and a zero vector has none to face.
        if (flat.Magnitude() > 1e-3f && std::isfinite(agent.angularSpeed)) {
            const Quaternion facing = Quaternion::LookRotation(flat);
            // Turns by at most angularSpeed times the step: 120 over 0.05 seconds allows 6.
            node.SetRotation(Quaternion::RotateTowards(node.rotation(), facing,
                                                       std::max(agent.angularSpeed, 0.0f) * seconds));
        }
        // The old distance is out of date after moving; it is set again below only if the path's
        // end is in sight.
        agent.remainingHint_ = -1;
        if (!agent.heading_) {
            continue;
        }
        if (a->targetState == DT_CROWDAGENT_TARGET_FAILED) {
            Log::Warningf("the navigation agent \"{}\" found no way to {}", agent.name(), agent.destination_);
            agent.heading_ = false;
            // With the end set to where the agent stands, RemainingDistance gives about 0 instead
            // of the distance to a place it cannot reach.
            agent.pathEnd_ = agent.placed_;
            continue;
        }
        // The crowd is still planning, so its corners do not describe the way to the new target
        // yet.
        if (a->targetState != DT_CROWDAGENT_TARGET_VALID) {
            continue;
        }
        // With the end of the path among the next corners, its length is known cheaply.
        const Vector3 at = FromArray(a->npos);
        // No corners remain when the agent practically stands on the target, so the straight
        // distance will do.
        if (a->ncorners == 0) {
            agent.remainingHint_ = Vector3::Distance(at, FromArray(a->corridor.getTarget()));
        } else if (a->cornerFlags[a->ncorners - 1] & DT_STRAIGHTPATH_END) {
            // The crowd keeps only the next few corners, so the full length is known here near the
            // end alone. Further out the hint stays -1, the agent does not brake and
            // RemainingDistance measures the corridor.
            float length = 0;
            Vector3 from = at;
            for (int k = 0; k < a->ncorners; ++k) {
                const Vector3 corner = FromArray(a->cornerVerts + 3 * k);
                length += Vector3::Distance(from, corner);
                from = corner;
            }
            agent.remainingHint_ = length;
        }
        // With stoppingDistance 0 the agent arrives within 0.02; with 1.5, within 1.52. An unknown
        // distance of -1 must not pass for arrival, hence the first test.
        if (agent.remainingHint_ >= 0 &&
            agent.remainingHint_ <= std::max(0.0f, agent.stoppingDistance) + kArriveSlack) {
            // hasDestination_ stays set, so RemainingDistance goes on measuring, now to pathEnd_.
            agent.heading_ = false;
            agent.pathEnd_ = FromArray(a->corridor.getTarget());
            agent.remainingHint_ = -1;
            // Without this the crowd would keep steering the agent on to the exact target, past
            // its stopping distance.
            impl_->crowd->resetMoveTarget(agent.crowdIndex_);
        }
    }
}

} // namespace pelto
