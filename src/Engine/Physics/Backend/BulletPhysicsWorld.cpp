#include "Engine/Physics/PhysicsWorld.h"

#include "Engine/Core/Engine.h"
#include "Engine/Core/FailurePolicy.h"
#include "Engine/Core/LayerCollisionMatrix.h"
#include "Engine/Core/Layers.h"
#include "Engine/Core/Log.h"
#include "Engine/Core/SceneObject.h"
#include "Engine/Core/TypeName.h"
#include "Engine/Physics/CharacterJoint.h"
#include "Engine/Physics/Collider.h"
#include "Engine/Physics/Collision.h"
#include "Engine/Physics/ConvexHull.h"
#include "Engine/Physics/FixedJoint.h"
#include "Engine/Physics/HingeJoint.h"
#include "Engine/Physics/Joint.h"
#include "Engine/Physics/MassProperties.h"
#include "Engine/Physics/Rigidbody.h"
#include "Engine/Physics/ShapeMath.h"

#include <BulletCollision/BroadphaseCollision/btDbvt.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <BulletDynamics/ConstraintSolver/btFixedConstraint.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace pelto {

struct BodySlot;
struct ColliderSlot;
struct JointSlot;

namespace {

// Defaults of the bodies we make: moderate friction, no bounce, and rest thresholds low enough that a
// slowly toppling pin is not frozen half way.
constexpr float kFriction = 0.6f;
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;

btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}
Quaternion FromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}
btTransform Pose(Vector3 p, Quaternion q) {
    return btTransform(ToBt(q), ToBt(p));
}

bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

// The part of [0, maxT] over which the ray o + d t lies in the box; false when it misses.
bool Slab(Vector3 o, Vector3 d, const Bounds& box, float maxT, float& t0, float& t1) {
    t0 = 0;
    t1 = maxT;
    Vector3 lo = box.Min(), hi = box.Max();
    for (int i = 0; i < 3; ++i) {
        if (d[i] == 0) {
            if (o[i] < lo[i] || o[i] > hi[i]) {
                return false;
            }
            continue;
        }
        float a = (lo[i] - o[i]) / d[i], b = (hi[i] - o[i]) / d[i];
        if (a > b) {
            std::swap(a, b);
        }
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) {
            return false;
        }
    }
    return true;
}

// What a library object stands for; its user pointer.
struct ObjectTag {
    BodySlot* body = nullptr;         // the body it is, or moves with
    ColliderSlot* collider = nullptr; // a collider of its own (not part of a body's compound)
    bool dynamic = false;             // a non-kinematic body's own compound
    bool trigger = false;
    uint32_t layers = 0; // bits of its colliders' layers
    uint32_t meets = 0;  // layers any of them meets
};

// Kinematic bodies read where to be from here at every step; the library derives their velocity.
struct KinematicMotionState : btMotionState {
    btTransform target;
    explicit KinematicMotionState(const btTransform& t) : target(t) {}
    void getWorldTransform(btTransform& out) const override { out = target; }
    void setWorldTransform(const btTransform&) override {}
};

// A built shape with the data it reads. Kept until no compound can still point at it.
struct ShapeData {
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btTriangleIndexVertexArray> meshInterface;
    std::vector<btScalar> meshVertices;
    std::vector<int> meshIndices;
};

} // namespace

struct ColliderSlot {
    PhysicsWorld::Impl* world = nullptr;
    Collider* collider = nullptr;
    bool fresh = true;
    uint64_t builtVersion = 0;
    Vector3 builtScale;
    ColliderShape::Kind kind = ColliderShape::Kind::None;
    Vector3 center;
    std::unique_ptr<ShapeData> geometry;
    btCollisionShape* shape() const { return geometry ? geometry->shape.get() : nullptr; }
    // Where it belongs.
    BodySlot* body = nullptr;
    bool trigger = false;
    int layer = 0;
    bool member = false; // part of its body's compound
    bool warnedConcave = false;
    std::unique_ptr<btCollisionObject> object; // standing alone
    ObjectTag tag;
    // Where the shape stands (node placement and centre) and the box around it, for queries.
    btTransform pose = btTransform::getIdentity();
    Vector3 nodePosition;
    Quaternion nodeRotation;
    Bounds aabb;
    // Its place in the world's list (queries test in that order), and its box in the query tree
    // (null while it has no shape, or a box too far out to keep in the tree).
    uint64_t order = 0;
    btDbvtNode* leaf = nullptr;
    bool untracked = false;
    // The geometry or trigger flag changed since the last sync.
    bool dirty = true;
};

namespace {

// What the sync compares for one collider to tell whether it has anything to do: its node's change
// version and its object's layer as last seen. Kept in one array so the scan stays in cache.
struct Watch {
    ColliderSlot* slot = nullptr;
    const Transform* node = nullptr;
    const int* layer = nullptr;
    uint64_t seenPose = 0;
    int seenLayer = 0;
};

} // namespace

struct BodySlot {
    PhysicsWorld::Impl* world = nullptr;
    Rigidbody* body = nullptr;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<KinematicMotionState> motion;
    std::unique_ptr<btRigidBody> rb;
    ObjectTag tag;
    std::vector<ColliderSlot*> children; // compound child i is children[i]
    bool membersChanged = true;
    // A part of a kinematic body moved within it: only the compound's child placements follow.
    bool posesChanged = false;
    bool built = false;
    bool kinematic = false;
    // A kinematic body with no shape of its own touches nothing: it stays out of the library's world
    // (which would move and box it every step) unless a joint ties it to a dynamic body.
    bool inWorld = false;
    uint64_t heldInSync = 0; // the sync that last found such a joint
    uint64_t seenSettings = 0;
    uint64_t seenPose = 0; // the node's change version as last seen
    // The body's frame (centre of mass, principal axes) in its node's frame.
    btTransform frame = btTransform::getIdentity();
    int depth = 0;
    btVector3 preVelocity{0, 0, 0};
    // Counts the rebuilds: a joint made against an older build of the body is made again.
    uint64_t generation = 0;
};

namespace {

// What a joint was last made from; any change makes it again.
struct JointBuild {
    int kind = 0;
    // As set on the joint; the frame is worked out from them when the joint is made.
    Vector3 anchor;
    Vector3 axis;
    Vector3 secondary;
    Rigidbody* connected = nullptr;
    bool useLimits = false;
    float limits[5] = {0, 0, 0, 0, 0};
    bool enableCollision = false;
    bool watchBreak = false;
    bool operator==(const JointBuild&) const = default;
};

} // namespace

struct JointSlot {
    PhysicsWorld::Impl* world = nullptr;
    Joint* joint = nullptr;
    int kind = 0; // 1 hinge, 2 character, 3 fixed
    Ref<Rigidbody> ownBody;
    BodySlot* own = nullptr;
    BodySlot* other = nullptr; // null: the world
    uint64_t ownGeneration = 0;
    uint64_t otherGeneration = 0;
    JointBuild built;
    bool made = false;
    // Ready, but with nothing to hold while neither side can move: it is made when one side can.
    bool waiting = false;
    // The own body is the constraint's first body (a cone) or its second (a hinge, a fixed joint).
    bool ownIsA = false;
    btTransform ownFrame = btTransform::getIdentity(); // in the own body's frame
    std::unique_ptr<btTypedConstraint> constraint;
    btJointFeedback feedback;
    bool warnedNoBody = false;
};

namespace {

bool SlotsMeet(const ColliderSlot& a, const ColliderSlot& b);

bool ChildShapesMeet(const btCollisionShape* a, const btCollisionShape* b) {
    auto* sa = static_cast<const ColliderSlot*>(a ? a->getUserPointer() : nullptr);
    auto* sb = static_cast<const ColliderSlot*>(b ? b->getUserPointer() : nullptr);
    if (!sa || !sb) {
        return true;
    }
    return SlotsMeet(*sa, *sb);
}

// The one collider an object stands for, if it stands for one only.
const ColliderSlot* Single(const ObjectTag& t) {
    if (t.collider) {
        return t.collider;
    }
    return t.body && t.body->children.size() == 1 ? t.body->children.front() : nullptr;
}

// Which pairs the library looks at: the layer matrix, and only pairs where something can happen.
struct PairFilter : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
        auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
        auto* a = static_cast<const ObjectTag*>(o0 ? o0->getUserPointer() : nullptr);
        auto* b = static_cast<const ObjectTag*>(o1 ? o1->getUserPointer() : nullptr);
        if (!a || !b) {
            return false;
        }
        if (a->body && a->body == b->body) {
            return false;
        }
        if (!(a->meets & b->layers) || !(b->meets & a->layers)) {
            return false;
        }
        // Colliders told to ignore each other: those standing alone, and bodies of one collider each
        // (which need not be compounds, so the child-shape hook may never see them).
        const ColliderSlot* ca = Single(*a);
        const ColliderSlot* cb = Single(*b);
        if (ca && cb && ca->collider->IgnoresCollisionWith(*cb->collider)) {
            return false;
        }
        if (a->trigger || b->trigger) {
            // Something must carry a body for a trigger to notice it.
            return a->body || b->body;
        }
        return a->dynamic || b->dynamic;
    }
};

// The nearest hit of a ray on one shape, its normal in world space.
struct NearestRay : btCollisionWorld::RayResultCallback {
    btMatrix3x3 basis;
    btVector3 normal{0, 0, 0};
    int triangle = -1;
    explicit NearestRay(const btMatrix3x3& shapeBasis) : basis(shapeBasis) {}
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        if (r.m_hitFraction > m_closestHitFraction) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        normal = normalInWorldSpace ? r.m_hitNormalLocal : basis * r.m_hitNormalLocal;
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

struct NearestSweep : btCollisionWorld::ConvexResultCallback {
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    int triangle = -1;
    bool hit = false;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        if (r.m_hitFraction > m_closestHitFraction) {
            return m_closestHitFraction;
        }
        hit = true;
        m_closestHitFraction = r.m_hitFraction;
        point = r.m_hitPointLocal;
        normal = r.m_hitNormalLocal;
        triangle = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return r.m_hitFraction;
    }
};

struct ContactEvent {
    Ref<Collider> a;
    Ref<Collider> b;
    bool trigger = false;
    Collision forA;
    Collision forB;
};

using PairKey = std::pair<int64_t, int64_t>;

// Two colliders whose contact may begin in this step, with the points gathered for it.
struct ContactPair {
    PairKey key;
    ColliderSlot* a = nullptr;
    ColliderSlot* b = nullptr;
    float nearest = std::numeric_limits<float>::infinity();
    std::vector<ContactPoint> points; // as a sees them
    btVector3 impulseOnA{0, 0, 0};
};

// Gathers the colliders whose boxes in the query tree a query reaches.
struct LeafCollector : btDbvt::ICollide {
    std::vector<ColliderSlot*>* out = nullptr;
    void Process(const btDbvtNode* leaf) override { out->push_back(static_cast<ColliderSlot*>(leaf->data)); }
};

} // namespace

struct PhysicsWorld::Impl {
    explicit Impl(Engine& e) : engine(e), layers(e.Subsystem<LayerCollisionMatrix>()) {
        world.setGravity(btVector3(0, -9.81f, 0));
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        // The child-shape hooks are process-wide; they only read the shapes' own tags.
        gCompoundChildShapePairCallback = &ChildShapesMeet;
        gCompoundCompoundChildShapePairCallback = &ChildShapesMeet;
        matrixVersion = layers.version();
    }

    ~Impl() {
        for (auto& j : joints) {
            Unmake(*j);
            j->joint->slot_ = nullptr;
        }
        for (auto& s : colliders) {
            if (s->object) {
                world.removeCollisionObject(s->object.get());
            }
            s->collider->slot_ = nullptr;
        }
        for (auto& b : bodies) {
            if (b->rb && b->inWorld) {
                world.removeRigidBody(b->rb.get());
            }
            b->body->slot_ = nullptr;
        }
    }

    Engine& engine;
    // This world's own engine's matrix, whichever engine is current when it is asked.
    LayerCollisionMatrix& layers;
    PairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // Stands in for the owner in single-shape queries, which only pass it through.
    btCollisionObject probe;
    Vector3 gravity{0, -9.81f, 0};

    std::vector<std::unique_ptr<ColliderSlot>> colliders;
    std::vector<Watch> watches; // watches[i] is colliders[i]'s
    uint64_t nextOrder = 0;
    std::vector<std::unique_ptr<BodySlot>> bodies;
    std::vector<std::unique_ptr<JointSlot>> joints;
    bool bodiesChanged = false;
    bool orderChanged = true;
    std::vector<BodySlot*> writeOrder;
    uint64_t matrixVersion = 0;
    uint64_t syncs = 0;
    // The newest node change the last sync had seen, and whether a collider's geometry changed since.
    uint64_t syncedNodes = 0;
    bool anyDirty = false;
    // Pairs in contact after the last step, sorted.
    std::vector<PairKey> touching;
    std::vector<ContactEvent> pending;
    std::vector<std::unique_ptr<ShapeData>> retired;

    // A step's contact bookkeeping, kept from step to step so it is not allocated anew: the pairs that
    // may begin (the first pairCount of them are this step's), their keys sorted with their index,
    // and the pairs touching now.
    std::vector<ContactPair> pairs;
    size_t pairCount = 0;
    std::vector<std::pair<PairKey, size_t>> pairIndex;
    std::vector<PairKey> touchingNow;

    // Queries cull through a tree of the colliders' boxes (each grown a little past what the exact
    // tests look at), then test the colliders it names in list order, as if they had tested all.
    btDbvt queryTree;
    std::vector<ColliderSlot*> untracked; // colliders with boxes too far out for the tree: always tested
    std::vector<ColliderSlot*> candidates;
    btAlignedObjectArray<const btDbvtNode*> treeStack;
    LeafCollector collector;
    bool culling = true;

    float StepSeconds() const { return static_cast<float>(engine.time().fixedStep); }

    // ---- shapes ----

    void BuildShape(ColliderSlot& s, Vector3 scale) {
        Collider& c = *s.collider;
        ColliderShape d = c.Shape();
        s.builtVersion = c.shapeVersion();
        s.builtScale = scale;
        s.kind = d.kind;
        s.center = d.center;
        Retire(s);
        auto g = std::make_unique<ShapeData>();
        switch (d.kind) {
        case ColliderShape::Kind::Box: {
            auto box = std::make_unique<btBoxShape>(ToBt(d.halfExtents));
            // The margin lies inside a box; keep it inside thin ones too.
            float thinnest = std::min({d.halfExtents.x, d.halfExtents.y, d.halfExtents.z});
            box->setMargin(std::min(box->getMargin(), thinnest * 0.5f));
            g->shape = std::move(box);
            break;
        }
        case ColliderShape::Kind::Sphere:
            g->shape = std::make_unique<btSphereShape>(d.radius);
            break;
        case ColliderShape::Kind::Capsule: {
            float length = std::max(0.0f, d.height - 2 * d.radius);
            if (d.direction == 0) {
                g->shape = std::make_unique<btCapsuleShapeX>(d.radius, length);
            } else if (d.direction == 2) {
                g->shape = std::make_unique<btCapsuleShapeZ>(d.radius, length);
            } else {
                g->shape = std::make_unique<btCapsuleShape>(d.radius, length);
            }
            break;
        }
        case ColliderShape::Kind::ConvexHull: {
            auto hull = std::make_unique<btConvexHullShape>();
            for (Vector3 v : d.hull->vertices()) {
                hull->addPoint(ToBt(v), false);
            }
            hull->recalcLocalAabb();
            hull->setMargin(0);
            g->shape = std::move(hull);
            break;
        }
        case ColliderShape::Kind::TriangleMesh: {
            g->meshVertices.reserve(d.vertices->size() * 3);
            for (Vector3 v : *d.vertices) {
                g->meshVertices.insert(g->meshVertices.end(), {v.x, v.y, v.z});
            }
            g->meshIndices = *d.triangles;
            btIndexedMesh part;
            part.m_numTriangles = static_cast<int>(g->meshIndices.size() / 3);
            part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(g->meshIndices.data());
            part.m_triangleIndexStride = 3 * sizeof(int);
            part.m_numVertices = static_cast<int>(d.vertices->size());
            part.m_vertexBase = reinterpret_cast<const unsigned char*>(g->meshVertices.data());
            part.m_vertexStride = 3 * sizeof(btScalar);
            part.m_indexType = PHY_INTEGER;
            part.m_vertexType = PHY_FLOAT;
            g->meshInterface = std::make_unique<btTriangleIndexVertexArray>();
            g->meshInterface->addIndexedMesh(part, PHY_INTEGER);
            g->shape = std::make_unique<btBvhTriangleMeshShape>(g->meshInterface.get(), true);
            break;
        }
        case ColliderShape::Kind::None:
            break;
        }
        if (g->shape) {
            g->shape->setUserPointer(&s);
            s.geometry = std::move(g);
        }
    }

    // Old shapes wait for the next rebuild of the bodies, whose compounds may still list them.
    void Retire(ColliderSlot& s) {
        if (s.geometry) {
            s.geometry->shape->setUserPointer(nullptr);
            retired.push_back(std::move(s.geometry));
        }
    }

    static bool Solid(ColliderShape::Kind k) {
        return k != ColliderShape::Kind::TriangleMesh && k != ColliderShape::Kind::None;
    }

    // Where the shape stands now, from its node, and the box around it.
    void UpdatePose(ColliderSlot& s) {
        const Transform& t = s.collider->transform();
        Vector3 p = t.position();
        Quaternion q = t.rotation();
        s.pose = Pose(p + q * s.center, q);
        s.nodePosition = p;
        s.nodeRotation = q;
        s.aabb = ShapeMath::WorldBounds(s.collider->Shape(), p, q);
        if (s.object) {
            s.object->setWorldTransform(s.pose);
            s.object->setInterpolationWorldTransform(s.pose);
            world.updateSingleAabb(s.object.get());
        }
        Track(s);
    }

    // ---- the query tree ----

    // How far a box in the tree may lie beyond what it must cover before it is moved: a collider
    // moving a little each frame is then re-placed in the tree only now and then.
    static constexpr float kTreeMargin = 1.0f;

    // The tree's box for a collider: its shape's box and the query padding (Pad), doubled, so the
    // tree's own float rounding can never lose a collider the exact tests would have met.
    static bool TreeBox(const ColliderSlot& s, btDbvtVolume& out) {
        const Vector3 grow = Vector3::One() * (2 * Pad(s.aabb));
        const Vector3 lo = s.aabb.Min() - grow, hi = s.aabb.Max() + grow;
        if (!Finite(lo) || !Finite(hi) || !(std::max({-lo.x, -lo.y, -lo.z, hi.x, hi.y, hi.z}) < 1e15f)) {
            return false;
        }
        out = btDbvtVolume::FromMM(ToBt(lo), ToBt(hi));
        return true;
    }

    void Track(ColliderSlot& s) {
        btDbvtVolume box;
        if (!s.shape() || !TreeBox(s, box)) {
            Untrack(s);
            if (s.shape()) {
                s.untracked = true;
                untracked.push_back(&s);
            }
            return;
        }
        if (s.untracked) {
            Untrack(s);
        }
        if (s.leaf) {
            queryTree.update(s.leaf, box, kTreeMargin);
        } else {
            s.leaf = queryTree.insert(box, &s);
        }
    }

    void Untrack(ColliderSlot& s) {
        if (s.leaf) {
            queryTree.remove(s.leaf);
            s.leaf = nullptr;
        }
        if (s.untracked) {
            std::erase(untracked, &s);
            s.untracked = false;
        }
    }

    static bool ByOrder(const ColliderSlot* a, const ColliderSlot* b) { return a->order < b->order; }

    // Without culling: every collider with a shape.
    void AllCandidates() {
        candidates.clear();
        for (auto& sp : colliders) {
            if (sp->shape()) {
                candidates.push_back(sp.get());
            }
        }
    }

    // The colliders whose tree boxes touch the box of `radius` around `position`, in list order.
    void BoxCandidates(Vector3 position, float radius) {
        if (!culling) {
            AllCandidates();
            return;
        }
        candidates.clear();
        if (queryTree.m_root) {
            const float r = radius * (1 + 1e-5f);
            collector.out = &candidates;
            queryTree.collideTVNoStackAlloc(queryTree.m_root, btDbvtVolume::FromCR(ToBt(position), r),
                                            treeStack, collector);
        }
        candidates.insert(candidates.end(), untracked.begin(), untracked.end());
        std::sort(candidates.begin(), candidates.end(), ByOrder);
    }

    void Unplace(ColliderSlot& s) {
        if (s.object) {
            world.removeCollisionObject(s.object.get());
            s.object.reset();
        }
        if (s.member && s.body) {
            s.body->membersChanged = true;
        }
        s.member = false;
    }

    void Place(ColliderSlot& s) {
        UpdatePose(s);
        if (!s.shape()) {
            return;
        }
        if (s.body && !s.trigger) {
            s.member = true;
            s.body->membersChanged = true;
            return;
        }
        s.object = std::make_unique<btCollisionObject>();
        s.object->setCollisionShape(s.shape());
        int flags = s.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
        if (s.body) {
            // A trigger riding on a body: moved by us, never by the solver.
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            s.object->forceActivationState(DISABLE_DEACTIVATION);
        } else {
            flags |= btCollisionObject::CF_STATIC_OBJECT;
            s.object->forceActivationState(ISLAND_SLEEPING);
        }
        s.object->setCollisionFlags(flags);
        s.object->setFriction(kFriction);
        s.object->setWorldTransform(s.pose);
        s.object->setInterpolationWorldTransform(s.pose);
        s.tag = ObjectTag{};
        s.tag.body = s.body;
        s.tag.collider = &s;
        s.tag.trigger = s.trigger;
        s.tag.layers = 1u << s.layer;
        s.tag.meets = layers.Mask(s.layer);
        s.object->setUserPointer(&s.tag);
        world.addCollisionObject(s.object.get(), btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
    }

    // ---- bodies ----

    btTransform NodePose(const Transform& t) const { return Pose(t.position(), t.rotation()); }

    float Damping(float drag) const {
        float dt = StepSeconds();
        if (!(drag > 0) || !(dt > 0)) {
            return 0;
        }
        // The library scales velocity by (1 - d)^dt; choose d so a step divides it by 1 + drag dt.
        return std::clamp(1.0f - std::pow(1.0f + dt * drag, -1.0f / dt), 0.0f, 1.0f);
    }

    void Rebuild(BodySlot& b) {
        Rigidbody& r = *b.body;
        if (b.inWorld) {
            world.removeRigidBody(b.rb.get());
            b.inWorld = false;
        }
        const bool kinematic = r.isKinematic();
        const MassProperties mass = r.Mass();
        const Vector3 com = r.centerOfMassSet_ ? r.centerOfMass_ : mass.centerOfMass;
        b.frame = Pose(com, mass.inertiaRotation);
        const btTransform node = NodePose(r.transform());
        const btTransform frame = node * b.frame;
        const btTransform toBody = frame.inverse();

        b.compound = std::make_unique<btCompoundShape>(false);
        b.children.clear();
        b.tag = ObjectTag{};
        for (auto& sp : colliders) {
            ColliderSlot& s = *sp;
            if (!s.member || s.body != &b) {
                continue;
            }
            if (!Solid(s.kind) && !kinematic) {
                if (!s.warnedConcave) {
                    Log::Errorf(
                        "non-convex mesh collider on \"{}\" cannot move with the dynamic body of \"{}\"; "
                        "it is left out (make it convex, or the body kinematic)",
                        s.collider->gameObject().name, r.gameObject().name);
                    s.warnedConcave = true;
                }
                continue;
            }
            b.compound->addChildShape(toBody * s.pose, s.shape());
            b.children.push_back(&s);
            b.tag.layers |= 1u << s.layer;
            b.tag.meets |= layers.Mask(s.layer);
        }
        // The library sweeps only convex shapes: a swept body of one convex collider centred on its
        // frame goes in as that shape, not as a compound of one.
        btCollisionShape* shape = b.compound.get();
        if (r.collisionDetectionMode() == CollisionDetectionMode::Continuous && !kinematic &&
            b.compound->getNumChildShapes() == 1 && b.compound->getChildShape(0)->isConvex()) {
            const btTransform& child = b.compound->getChildTransform(0);
            if (child.getOrigin().length2() < 1e-10f &&
                child.getRotation().angle(btQuaternion::getIdentity()) < 1e-4f) {
                shape = b.compound->getChildShape(0);
            }
        }
        if (!b.rb) {
            b.motion = std::make_unique<KinematicMotionState>(frame);
            btRigidBody::btRigidBodyConstructionInfo info(0, b.motion.get(), shape);
            b.rb = std::make_unique<btRigidBody>(info);
        } else {
            b.rb->setCollisionShape(shape);
        }
        btRigidBody& rb = *b.rb;
        int flags = rb.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (kinematic) {
            rb.setMassProps(0, btVector3(0, 0, 0));
            rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb.forceActivationState(DISABLE_DEACTIVATION);
        } else {
            rb.setMassProps(r.mass(), ToBt(mass.inertia));
            rb.setCollisionFlags(flags);
            rb.forceActivationState(r.sleepRequested_ || (b.built && r.sleeping_) ? ISLAND_SLEEPING
                                                                                  : ACTIVE_TAG);
            rb.setDeactivationTime(0);
        }
        rb.updateInertiaTensor();
        rb.setDamping(Damping(r.drag()), Damping(r.angularDrag()));
        rb.setSleepingThresholds(kSleepLinear, kSleepAngular);
        rb.setFriction(kFriction);
        if (r.collisionDetectionMode() == CollisionDetectionMode::Continuous && !kinematic) {
            // Swept as a ball a little thinner than its thinnest part, once it moves that far in a step.
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 extent = hi - lo;
            const float thin = 0.5f * std::max(0.005f, std::min({extent.x(), extent.y(), extent.z()}));
            rb.setCcdMotionThreshold(thin);
            rb.setCcdSweptSphereRadius(0.8f * thin);
        } else {
            rb.setCcdMotionThreshold(0);
            rb.setCcdSweptSphereRadius(0);
        }
        ApplyGravity(b);
        if (!b.built || kinematic != b.kinematic) {
            // A fresh or switched body starts where its node is, with no motion left over.
            rb.setInterpolationWorldTransform(frame);
            rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
            rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
        }
        rb.setWorldTransform(frame);
        b.motion->target = frame;
        if (!kinematic) {
            rb.setLinearVelocity(ToBt(r.velocity_));
            rb.setAngularVelocity(ToBt(r.angularVelocity_));
        } else {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        r.velocityDirty_ = false;
        b.tag.body = &b;
        b.tag.dynamic = !kinematic;
        rb.setUserPointer(&b.tag);
        b.built = true;
        b.kinematic = kinematic;
        if (!Idle(b)) {
            world.addRigidBody(&rb, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
            b.inWorld = true;
        }
        ApplyGravity(b); // adding a dynamic body hands it the world's gravity
        b.membersChanged = false;
        b.posesChanged = false;
        b.seenSettings = r.settingsVersion_;
        ++b.generation;
    }

    bool Idle(const BodySlot& b) const { return b.kinematic && b.children.empty() && b.heldInSync != syncs; }

    // Idle bodies leave the library's world and busy ones come back, without a rebuild.
    void Admit(BodySlot& b) {
        const bool idle = Idle(b);
        if (idle == b.inWorld) {
            btRigidBody& rb = *b.rb;
            if (idle) {
                world.removeRigidBody(&rb);
            } else {
                // Back where its node is, with no motion carried over from where it left.
                rb.setInterpolationWorldTransform(rb.getWorldTransform());
                rb.setInterpolationLinearVelocity(btVector3(0, 0, 0));
                rb.setInterpolationAngularVelocity(btVector3(0, 0, 0));
                world.addRigidBody(&rb, btBroadphaseProxy::AllFilter, btBroadphaseProxy::AllFilter);
            }
            b.inWorld = !idle;
        }
    }

    // Marks the kinematic bodies a live joint ties to a dynamic one.
    void MarkHeld() {
        ++syncs;
        for (auto& jp : joints) {
            Joint& joint = *jp->joint;
            if (joint.broken_ || joint.released_) {
                continue;
            }
            Rigidbody* own = jp->ownBody.Get();
            if (!own) {
                own = joint.GetComponent<Rigidbody>();
            }
            Rigidbody* other = joint.connectedBody.Get();
            if (own && other && own->slot_ && other->slot_ && own->isKinematic() != other->isKinematic()) {
                own->slot_->heldInSync = syncs;
                other->slot_->heldInSync = syncs;
            }
        }
    }

    void ApplyGravity(BodySlot& b) {
        btRigidBody& rb = *b.rb;
        if (b.body->useGravity()) {
            rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(ToBt(gravity));
        } else {
            rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
            rb.setGravity(btVector3(0, 0, 0));
        }
    }

    void PlaceBody(BodySlot& b) {
        const btTransform frame = NodePose(b.body->transform()) * b.frame;
        btRigidBody& rb = *b.rb;
        b.motion->target = frame;
        rb.setWorldTransform(frame);
        if (!b.kinematic) {
            // Moved by hand: a teleport that keeps the velocity.
            rb.setInterpolationWorldTransform(frame);
            rb.activate(true);
        }
        if (b.inWorld) {
            world.updateSingleAabb(&rb);
        }
    }

    // The parts placed anew in the compound at the frame the body was last built with (its centre
    // of mass then: a kinematic body is only carried, so the frame need not follow), then the body.
    void Repose(BodySlot& b) {
        const btTransform toBody = (NodePose(b.body->transform()) * b.frame).inverse();
        for (size_t i = 0; i < b.children.size(); ++i) {
            b.compound->updateChildTransform(static_cast<int>(i), toBody * b.children[i]->pose, false);
        }
        b.compound->recalculateLocalAabb();
        b.posesChanged = false;
        PlaceBody(b);
    }

    void PushRequests(BodySlot& b) {
        Rigidbody& r = *b.body;
        btRigidBody& rb = *b.rb;
        if (b.kinematic) {
            r.sleepRequested_ = r.wakeRequested_ = r.velocityDirty_ = false;
            return;
        }
        if (r.velocityDirty_) {
            rb.setLinearVelocity(ToBt(r.velocity_));
            rb.setAngularVelocity(ToBt(r.angularVelocity_));
            r.velocityDirty_ = false;
        }
        if (r.sleepRequested_) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
            rb.forceActivationState(ISLAND_SLEEPING);
            r.sleepRequested_ = false;
        }
        if (r.wakeRequested_) {
            rb.activate(true);
            r.sleeping_ = false;
            r.wakeRequested_ = false;
        }
    }

    void Sort() {
        if (!orderChanged) {
            return;
        }
        writeOrder.clear();
        for (auto& b : bodies) {
            int depth = 0;
            for (const Transform* t = b->body->transform().parent(); t; t = t->parent()) {
                ++depth;
            }
            b->depth = depth;
            writeOrder.push_back(b.get());
        }
        // Parents first, so a child body's world placement is written last.
        std::stable_sort(writeOrder.begin(), writeOrder.end(),
                         [](const BodySlot* a, const BodySlot* b) { return a->depth < b->depth; });
        orderChanged = false;
    }

    // ---- the step ----

    void Sync() {
        const uint64_t mv = layers.version();
        const bool refilter = mv != matrixVersion;
        matrixVersion = mv;
        const bool reattach = bodiesChanged;
        bodiesChanged = false;
        if (reattach) {
            orderChanged = true;
        }

        // Only colliders whose node, layer or geometry changed have anything to do, unless every one
        // must look again (bodies came or went, the collision matrix changed). While no node anywhere
        // has moved, their nodes need not be asked.
        const uint64_t nodes = Transform::latestChangeVersion();
        const bool nodesMoved = nodes != syncedNodes;
        syncedNodes = nodes;
        const bool all = reattach || refilter;
        const bool dirtyOnes = anyDirty;
        anyDirty = false;
        for (Watch& w : watches) {
            ColliderSlot& s = *w.slot;
            const uint64_t version = nodesMoved ? w.node->changeVersion() : w.seenPose;
            const bool moved = version != w.seenPose;
            if (!all && !moved && *w.layer == w.seenLayer && !(dirtyOnes && s.dirty)) {
                continue;
            }
            // Read afresh: a collider added since the last sync has not seen its node yet.
            w.seenPose = nodesMoved ? version : w.node->changeVersion();
            w.seenLayer = *w.layer;
            s.dirty = false;
            Collider& c = *s.collider;
            const Transform& t = c.transform();
            BodySlot* body = s.body;
            if (moved || s.fresh || reattach) {
                // A moved node may also have a new parent, and so a new body.
                Rigidbody* r = c.attachedRigidbody();
                body = r ? r->slot_ : nullptr;
            }
            const Vector3 scale = (moved || s.fresh) ? t.lossyScale() : s.builtScale;
            const bool reshape = s.fresh || c.shapeVersion() != s.builtVersion || !Same(scale, s.builtScale);
            const int layer = std::clamp(c.gameObject().layer, 0, Layers::Count - 1);
            if (reshape || body != s.body || c.isTrigger() != s.trigger || layer != s.layer || refilter) {
                Unplace(s);
                if (reshape) {
                    BuildShape(s, scale);
                }
                s.body = body;
                s.trigger = c.isTrigger();
                s.layer = layer;
                Place(s);
                s.fresh = false;
            } else if (moved) {
                UpdatePose(s);
                if (s.member && s.body && &t != &s.body->body->transform()) {
                    // A part moved within its body. A kinematic body has no mass to follow, so its
                    // compound is only re-posed (a rolling part moves every frame); any other
                    // body is rebuilt, mass and all.
                    BodySlot& b = *s.body;
                    if (b.built && b.kinematic && b.body->isKinematic()) {
                        b.posesChanged = true;
                    } else {
                        b.membersChanged = true;
                    }
                }
            }
        }

        MarkHeld();
        for (auto& bp : bodies) {
            BodySlot& b = *bp;
            Rigidbody& r = *b.body;
            const uint64_t version = r.transform().changeVersion();
            if (!b.built || b.membersChanged || r.settingsVersion_ != b.seenSettings || refilter) {
                Rebuild(b);
            } else {
                if (!b.inWorld && Idle(b)) {
                    // Nothing reads where an idle body stands (an animated bone of a live figure moves
                    // every frame): it is placed once it is needed again, as its node stands then.
                    PushRequests(b);
                    continue;
                }
                if (b.posesChanged) {
                    Repose(b);
                } else if (version != b.seenPose) {
                    PlaceBody(b);
                }
                Admit(b);
            }
            b.seenPose = version;
            PushRequests(b);
        }
        retired.clear();
        SyncJoints();
    }

    void Step(float seconds) {
        Sync();
        if (!(seconds > 0)) {
            return;
        }
        // Keeps the query tree in shape as its moving boxes are re-placed.
        queryTree.optimizeIncremental(1);
        for (auto& bp : bodies) {
            BodySlot& b = *bp;
            Rigidbody& r = *b.body;
            btRigidBody& rb = *b.rb;
            if (!b.kinematic) {
                if (r.force_.SqrMagnitude() > 0 || r.torque_.SqrMagnitude() > 0) {
                    rb.applyCentralForce(ToBt(r.force_));
                    rb.applyTorque(ToBt(r.torque_));
                    rb.activate(true);
                }
            }
            r.force_ = r.torque_ = Vector3();
            b.preVelocity = rb.getLinearVelocity();
        }
        world.stepSimulation(seconds, 0, seconds);
        CheckBreaks();
        WriteBack();
        GatherContacts();
    }

    void WriteBack() {
        Sort();
        for (BodySlot* b : writeOrder) {
            if (b->kinematic || !b->built) {
                continue;
            }
            Rigidbody& r = *b->body;
            btRigidBody& rb = *b->rb;
            btVector3 w = rb.getAngularVelocity();
            const float maxW = r.maxAngularVelocity();
            if (w.length2() > maxW * maxW) {
                w *= maxW / w.length();
                rb.setAngularVelocity(w);
            }
            r.velocity_ = FromBt(rb.getLinearVelocity());
            r.angularVelocity_ = FromBt(w);
            r.sleeping_ = rb.getActivationState() == ISLAND_SLEEPING;
            // A sleeping body still writes its place when a body above it has just moved its node.
            if (r.sleeping_ && r.transform().changeVersion() == b->seenPose) {
                continue;
            }
            const btTransform node = rb.getWorldTransform() * b->frame.inverse();
            r.transform().SetPositionAndRotation(FromBt(node.getOrigin()),
                                                 Quaternion::Normalize(FromBt(node.getRotation())));
        }
        // Colliders riding on the bodies follow; then the nodes agree with the bodies, and whatever
        // changes them from here on is someone else's doing.
        for (Watch& w : watches) {
            ColliderSlot& s = *w.slot;
            if (s.body && !s.body->kinematic && s.body->built) {
                const uint64_t version = w.node->changeVersion();
                if (version != w.seenPose) {
                    UpdatePose(s);
                    w.seenPose = version;
                }
            }
        }
        for (BodySlot* b : writeOrder) {
            if (!b->kinematic && b->built) {
                b->seenPose = b->body->transform().changeVersion();
            }
        }
    }

    // ---- joints ----

    // Joints get more solver passes than contacts: a chain of light limbs pulled hard stretches at
    // the library's default. Only the islands that hold a joint pay for them.
    static constexpr int kJointIterations = 20;
    static constexpr float kJointErp = 0.3f;

    void Unmake(JointSlot& j) {
        if (j.constraint) {
            world.removeConstraint(j.constraint.get());
            j.constraint.reset();
        }
        j.made = false;
        j.waiting = false;
        j.own = j.other = nullptr;
    }

    static int KindOf(const Joint& joint) {
        if (dynamic_cast<const HingeJoint*>(&joint)) {
            return 1;
        }
        return dynamic_cast<const CharacterJoint*>(&joint) ? 2 : 3;
    }

    // Read at every step, so kept to plain fields.
    static JointBuild Describe(const Joint& joint, int kind, Rigidbody* connected) {
        JointBuild d;
        d.kind = kind;
        d.anchor = joint.anchor;
        d.axis = joint.axis;
        d.secondary = kind == 2 ? static_cast<const CharacterJoint&>(joint).swingAxis : Vector3();
        d.connected = connected;
        d.enableCollision = joint.enableCollision;
        d.watchBreak = std::isfinite(joint.breakForce) || std::isfinite(joint.breakTorque);
        if (kind == 1) {
            const auto& h = static_cast<const HingeJoint&>(joint);
            d.useLimits = h.useLimits;
            d.limits[0] = h.minAngle;
            d.limits[1] = h.maxAngle;
        } else if (kind == 2) {
            const auto& c = static_cast<const CharacterJoint&>(joint);
            d.useLimits = true;
            d.limits[0] = c.lowTwistLimit;
            d.limits[1] = c.highTwistLimit;
            d.limits[2] = c.swing1Limit;
            d.limits[3] = c.swing2Limit;
        }
        return d;
    }

    // The joint's frame in the connected node's frame (or the world's), from the pose the two have now.
    static void Capture(Joint& joint, Rigidbody* connected) {
        const Transform& t = joint.transform();
        const Vector3 anchor = t.position() + t.rotation() * joint.ScaledAnchor();
        const Quaternion frame = t.rotation() * joint.FrameRotation();
        joint.toWorld_ = connected == nullptr;
        if (connected) {
            const Transform& c = connected->transform();
            const Quaternion inv = Quaternion::Inverse(c.rotation());
            joint.connectedAnchor_ = inv * (anchor - c.position());
            joint.connectedRotation_ = Quaternion::Normalize(inv * frame);
        } else {
            joint.connectedAnchor_ = anchor;
            joint.connectedRotation_ = frame;
        }
        joint.captured_ = true;
    }

    static float Radians(float degrees) { return degrees * SIMD_PI / 180; }

    void Make(JointSlot& j, BodySlot& own, BodySlot* other, const JointBuild& d) {
        Joint& joint = *j.joint;
        // Frames in node frames, then in the bodies' own (centre of mass, principal axes) frames.
        btTransform ownNode = Pose(joint.ScaledAnchor(), joint.FrameRotation());
        btTransform otherNode = Pose(joint.connectedAnchor_, joint.connectedRotation_);
        btRigidBody& ownRb = *own.rb;
        btRigidBody& otherRb = other ? *other->rb : btTypedConstraint::getFixedBody();
        const btTransform otherToBody = other ? other->frame.inverse() : btTransform::getIdentity();
        std::unique_ptr<btTypedConstraint> c;
        if (d.kind == 1) {
            // The library turns a hinge about its frame's z: turn our x onto it.
            const btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI));
            auto h = std::make_unique<btHingeConstraint>(otherRb, ownRb, otherToBody * otherNode * toZ,
                                                         own.frame.inverse() * ownNode * toZ, false);
            if (d.useLimits) {
                // The library reads the turn the other way round.
                h->setLimit(-Radians(d.limits[1]), -Radians(d.limits[0]), 0.9f, 0.3f, 1.0f);
            } else {
                h->setLimit(1, -1);
            }
            j.ownIsA = false;
            j.ownFrame = own.frame.inverse() * ownNode;
            c = std::move(h);
        } else if (d.kind == 2) {
            // The cone's twist limit is symmetric: turn our side's frame by the middle of the range.
            const float mid = Radians((d.limits[0] + d.limits[1]) / 2);
            const float span = Radians(std::max(0.0f, d.limits[1] - d.limits[0]) / 2);
            const btTransform twist(btQuaternion(btVector3(1, 0, 0), -mid));
            auto cone = std::make_unique<btConeTwistConstraint>(
                ownRb, otherRb, own.frame.inverse() * ownNode * twist, otherToBody * otherNode);
            // The library's first swing span turns about the frame's z, its second about y.
            cone->setLimit(Radians(std::max(0.0f, d.limits[3])), Radians(std::max(0.0f, d.limits[2])), span,
                           1.0f, 0.3f, 1.0f);
            j.ownIsA = true;
            j.ownFrame = own.frame.inverse() * ownNode;
            c = std::move(cone);
        } else {
            c = std::make_unique<btFixedConstraint>(otherRb, ownRb, otherToBody * otherNode,
                                                    own.frame.inverse() * ownNode);
            j.ownIsA = false;
            j.ownFrame = own.frame.inverse() * ownNode;
        }
        c->setOverrideNumSolverIterations(kJointIterations);
        // A little stiffer than the library's default of 0.2: the gaps a hard knock-back opens close
        // within a few steps; much stiffer, and resting limbs are pressed into the floor.
        for (int axis = 0; axis < 6; ++axis) {
            c->setParam(BT_CONSTRAINT_ERP, kJointErp, axis);
            c->setParam(BT_CONSTRAINT_STOP_ERP, kJointErp, axis);
        }
        if (d.watchBreak) {
            j.feedback = btJointFeedback();
            c->setJointFeedback(&j.feedback);
        }
        // Nothing to hold while neither side can move (a kinematic body follows its node anyway).
        c->setEnabled(!own.kinematic || (other && !other->kinematic));
        // The world's stand-in body is shared by every world: it gets no record of the joint.
        world.addConstraint(c.get(), other && !d.enableCollision);
        j.constraint = std::move(c);
        j.own = &own;
        j.other = other;
        j.ownGeneration = own.generation;
        j.otherGeneration = other ? other->generation : 0;
        j.built = d;
        j.made = true;
    }

    void SyncJoints() {
        for (auto& jp : joints) {
            JointSlot& j = *jp;
            Joint& joint = *j.joint;
            if (joint.broken_ || joint.released_) {
                if (j.made || j.waiting) {
                    Unmake(j);
                }
                continue;
            }
            if (!j.ownBody) {
                j.ownBody = Ref<Rigidbody>(joint.GetComponent<Rigidbody>());
            }
            Rigidbody* ownBody = j.ownBody.Get();
            Rigidbody* connected = joint.connectedBody.Get();
            if (joint.captured_ && !joint.toWorld_ && !connected) {
                // The body it held to is gone: the joint lets go rather than pin the limb in the air.
                joint.released_ = true;
                Unmake(j);
                continue;
            }
            BodySlot* own = ownBody ? ownBody->slot_ : nullptr;
            BodySlot* other = connected ? connected->slot_ : nullptr;
            const bool ready = own && own->built && (!connected || (other && other->built)) && own != other;
            if (!ready) {
                if (!ownBody && !j.warnedNoBody) {
                    Log::Errorf("joint on \"{}\" has no Rigidbody on its object; it holds nothing",
                                joint.gameObject().name);
                    j.warnedNoBody = true;
                }
                if (ownBody && ownBody == connected && !j.warnedNoBody) {
                    Log::Errorf("joint on \"{}\" is connected to its own body; it holds nothing",
                                joint.gameObject().name);
                    j.warnedNoBody = true;
                }
                if (j.made || j.waiting) {
                    Unmake(j);
                }
                continue;
            }
            const JointBuild d = Describe(joint, j.kind, connected);
            // Nothing to hold while neither side can move (a kinematic body follows its node anyway):
            // a live figure's joints wait, unmade, until it falls.
            const bool still = own->kinematic && (!other || other->kinematic);
            if (still && j.waiting && d == j.built && own == j.own && other == j.other) {
                continue;
            }
            if (j.made && d == j.built && own == j.own && other == j.other &&
                own->generation == j.ownGeneration && (!other || other->generation == j.otherGeneration)) {
                continue;
            }
            // A new frame or partner takes a new rest pose; a rebuilt body keeps the old one.
            if (!joint.captured_ || !Same(d.anchor, j.built.anchor) || !Same(d.axis, j.built.axis) ||
                !Same(d.secondary, j.built.secondary) || d.connected != j.built.connected) {
                Capture(joint, connected);
            }
            if (j.constraint) {
                world.removeConstraint(j.constraint.get());
                j.constraint.reset();
            }
            if (still) {
                j.made = false;
                j.waiting = true;
                j.own = own;
                j.other = other;
                j.built = d;
                continue;
            }
            j.waiting = false;
            Make(j, *own, other, d);
        }
    }

    // After a step: a joint that carried more than it may lets go.
    void CheckBreaks() {
        for (auto& jp : joints) {
            JointSlot& j = *jp;
            if (!j.made || !j.built.watchBreak || !j.constraint->isEnabled()) {
                continue;
            }
            Joint& joint = *j.joint;
            const btVector3 force =
                j.ownIsA ? j.feedback.m_appliedForceBodyA : j.feedback.m_appliedForceBodyB;
            const btVector3 torque =
                j.ownIsA ? j.feedback.m_appliedTorqueBodyA : j.feedback.m_appliedTorqueBodyB;
            const btTransform& body = j.own->rb->getWorldTransform();
            const btVector3 arm = body * j.ownFrame.getOrigin() - body.getOrigin();
            // The torque about the anchor: what the joint's own turning stiffness carried.
            const float f = force.length();
            const float t = (torque - arm.cross(force)).length();
            if (f > joint.breakForce || t > joint.breakTorque) {
                joint.broken_ = true;
                Log::Infof("joint on \"{}\" broke under {:.1f} N and {:.1f} N m (limits {} N, {} N m)",
                           joint.gameObject().name, f, t, joint.breakForce, joint.breakTorque);
                Unmake(j);
            }
        }
    }

    // ---- contacts ----

    ColliderSlot* Resolve(const ObjectTag* tag, int index) const {
        if (!tag) {
            return nullptr;
        }
        if (tag->collider) {
            return tag->collider;
        }
        if (!tag->body || tag->body->children.empty()) {
            return nullptr;
        }
        const auto& c = tag->body->children;
        return index >= 0 && index < static_cast<int>(c.size()) ? c[static_cast<size_t>(index)] : c.front();
    }

    btVector3 VelocityOf(const ColliderSlot& s) const {
        return s.body && s.body->built ? s.body->preVelocity : btVector3(0, 0, 0);
    }

    bool Touching(const PairKey& key) const {
        return std::binary_search(touching.begin(), touching.end(), key);
    }

    // This step's pair for `key`, taken up (its points emptied) on first sight.
    ContactPair& PairFor(const PairKey& key, ColliderSlot* a, ColliderSlot* b) {
        auto at = std::lower_bound(
            pairIndex.begin(), pairIndex.end(), key,
            [](const std::pair<PairKey, size_t>& e, const PairKey& k) { return e.first < k; });
        if (at != pairIndex.end() && at->first == key) {
            return pairs[at->second];
        }
        pairIndex.insert(at, {key, pairCount});
        if (pairCount == pairs.size()) {
            pairs.emplace_back();
        }
        ContactPair& p = pairs[pairCount++];
        p.key = key;
        p.a = a;
        p.b = b;
        p.nearest = std::numeric_limits<float>::infinity();
        p.points.clear();
        p.impulseOnA = btVector3(0, 0, 0);
        return p;
    }

    void GatherContacts() {
        pairCount = 0;
        pairIndex.clear();
        touchingNow.clear();
        // The points of one manifold mostly name the same pair: its lookups are not repeated.
        PairKey goingOn{-1, -1};
        bool goingOnKnown = false;
        // True when the pair's contact goes on (it raises no event, so its points are not gathered).
        const auto goesOn = [&](const PairKey& key) {
            if (goingOnKnown && key == goingOn) {
                return true;
            }
            if (!Touching(key)) {
                return false;
            }
            touchingNow.push_back(key);
            goingOn = key;
            goingOnKnown = true;
            return true;
        };
        const int n = dispatcher.getNumManifolds();
        for (int m = 0; m < n; ++m) {
            btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(m);
            auto* t0 = static_cast<const ObjectTag*>(manifold->getBody0()->getUserPointer());
            auto* t1 = static_cast<const ObjectTag*>(manifold->getBody1()->getUserPointer());
            if (manifold->getNumContacts() == 0 || !t0 || !t1) {
                continue;
            }
            // Two objects of one collider each (most are) name one pair at every point: a contact
            // that goes on is noted once, without looking at its points.
            const ColliderSlot* single0 = Single(*t0);
            const ColliderSlot* single1 = Single(*t1);
            if (single0 && single1 && single0 != single1) {
                const int64_t id0 = single0->collider->InstanceId(), id1 = single1->collider->InstanceId();
                const PairKey key = id0 < id1 ? std::make_pair(id0, id1) : std::make_pair(id1, id0);
                if (goesOn(key)) {
                    continue;
                }
            }
            for (int i = 0; i < manifold->getNumContacts(); ++i) {
                const btManifoldPoint& pt = manifold->getContactPoint(i);
                ColliderSlot* s0 = Resolve(t0, pt.m_index0);
                ColliderSlot* s1 = Resolve(t1, pt.m_index1);
                if (!s0 || !s1 || s0 == s1) {
                    continue;
                }
                const int64_t id0 = s0->collider->InstanceId(), id1 = s1->collider->InstanceId();
                const bool flip = id0 > id1;
                ColliderSlot* a = flip ? s1 : s0;
                ColliderSlot* b = flip ? s0 : s1;
                auto key = std::make_pair(a->collider->InstanceId(), b->collider->InstanceId());
                if (goesOn(key)) {
                    continue;
                }
                ContactPair& p = PairFor(key, a, b);
                p.nearest = std::min(p.nearest, pt.getDistance());
                // The library's normal points from body 1 to body 0.
                btVector3 towardA = flip ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
                ContactPoint cp;
                cp.point = FromBt((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
                cp.normal = FromBt(towardA);
                cp.separation = pt.getDistance();
                cp.thisCollider = Ref<Collider>(a->collider);
                cp.otherCollider = Ref<Collider>(b->collider);
                p.points.push_back(cp);
                p.impulseOnA += towardA * pt.getAppliedImpulse();
            }
        }

        for (size_t i = 0; i < pairCount; ++i) {
            ContactPair& p = pairs[i];
            // A contact begins when the shapes really touch; it lasts while the library keeps its points.
            if (p.nearest > 0) {
                continue;
            }
            touchingNow.push_back(p.key);
            ContactEvent e;
            e.a = Ref<Collider>(p.a->collider);
            e.b = Ref<Collider>(p.b->collider);
            e.trigger = p.a->trigger || p.b->trigger;
            if (!e.trigger) {
                const btVector3 va = VelocityOf(*p.a), vb = VelocityOf(*p.b);
                e.forA.collider = e.b;
                e.forA.rigidbody = Ref<Rigidbody>(p.b->collider->attachedRigidbody());
                e.forA.relativeVelocity = FromBt(vb - va);
                e.forA.impulse = FromBt(p.impulseOnA);
                e.forA.contacts = p.points;
                e.forB.collider = e.a;
                e.forB.rigidbody = Ref<Rigidbody>(p.a->collider->attachedRigidbody());
                e.forB.relativeVelocity = FromBt(va - vb);
                e.forB.impulse = FromBt(-p.impulseOnA);
                for (ContactPoint cp : p.points) {
                    cp.normal = -cp.normal;
                    std::swap(cp.thisCollider, cp.otherCollider);
                    e.forB.contacts.push_back(cp);
                }
            }
            pending.push_back(std::move(e));
        }
        std::sort(touchingNow.begin(), touchingNow.end());
        touchingNow.erase(std::unique(touchingNow.begin(), touchingNow.end()), touchingNow.end());
        touching.swap(touchingNow);
    }

    // The behaviours that hear about a contact of `c`: those on its object, and on its body's object.
    static std::vector<Ref<Behaviour>> Receivers(Collider& c) {
        std::vector<Ref<Behaviour>> out;
        for (Behaviour* b : c.gameObject().GetComponents<Behaviour>()) {
            out.emplace_back(b);
        }
        if (Rigidbody* r = c.attachedRigidbody(); r && &r->gameObject() != &c.gameObject()) {
            for (Behaviour* b : r->gameObject().GetComponents<Behaviour>()) {
                out.emplace_back(b);
            }
        }
        return out;
    }

    void Dispatch() {
        std::vector<ContactEvent> events = std::move(pending);
        pending.clear();
        for (ContactEvent& e : events) {
            for (int side = 0; side < 2; ++side) {
                Collider* self = side == 0 ? e.a.Get() : e.b.Get();
                Collider* other = side == 0 ? e.b.Get() : e.a.Get();
                if (!self || !other) {
                    continue;
                }
                const Collision& collision = side == 0 ? e.forA : e.forB;
                Ref<Collider> otherRef(other);
                for (Ref<Behaviour>& ref : Receivers(*self)) {
                    Behaviour* b = ref.Get();
                    Collider* o = otherRef.Get();
                    if (!b || !o || !b->isActiveAndEnabled()) {
                        continue;
                    }
                    if (e.trigger) {
                        FailurePolicy::Hook(*b, "OnTriggerEnter", [&] { b->OnTriggerEnter(*o); });
                    } else {
                        FailurePolicy::Hook(*b, "OnCollisionEnter", [&] { b->OnCollisionEnter(collision); });
                    }
                }
            }
        }
    }

    // ---- queries ----

    struct Ray {
        Vector3 origin;
        Vector3 direction; // unit
        float maxDistance = 0;
    };

    static bool MakeRay(Vector3 origin, Vector3 direction, float maxDistance, Ray& ray) {
        if (!Finite(origin) || !Finite(direction) || std::isnan(maxDistance) || maxDistance < 0) {
            return false;
        }
        float len = direction.Magnitude();
        if (!(len > 0)) {
            return false;
        }
        ray.origin = origin;
        ray.direction = direction / len;
        ray.maxDistance = maxDistance;
        return true;
    }

    static void RequireRadius(float radius) {
        if (!(radius >= 0) || !std::isfinite(radius)) {
            throw std::invalid_argument("a sphere query needs a finite radius of 0 or more, not " +
                                        std::to_string(radius));
        }
    }

    // A little beyond a box, so clipped segments start and end clear of the shape (the library's
    // casts lose a surface that begins within a few millimetres of their start).
    static float Pad(const Bounds& b) { return 0.05f + 1e-3f * b.extents.Magnitude(); }

    // Takes a hit into the results: for a nearest-only cast it replaces them and shortens the cast.
    static void Keep(std::vector<RaycastHit>& hits, const RaycastHit& hit, bool nearestOnly, float& limit) {
        if (nearestOnly) {
            limit = std::min(limit, hit.distance);
            hits.clear();
        }
        hits.push_back(hit);
    }

    static void SortByDistance(std::vector<RaycastHit>& hits) {
        std::stable_sort(hits.begin(), hits.end(),
                         [](const RaycastHit& x, const RaycastHit& y) { return x.distance < y.distance; });
    }

    // The colliders whose tree boxes, grown by `reach` on every side, the ray meets within its
    // length, in list order.
    void RayCandidates(const Ray& ray, float reach) {
        if (!culling) {
            AllCandidates();
            return;
        }
        candidates.clear();
        if (queryTree.m_root) {
            // An endless ray ends beyond the far side of everything there is.
            const btDbvtVolume& all = queryTree.m_root->volume;
            const float across =
                (FromBt(all.Center()) - ray.origin).Magnitude() + FromBt(all.Extents()).Magnitude();
            const float length = std::min(ray.maxDistance, 2 * across + 1);
            const btVector3 from = ToBt(ray.origin), to = ToBt(ray.origin + ray.direction * length);
            btVector3 inverse;
            unsigned int signs[3];
            for (int i = 0; i < 3; ++i) {
                inverse[i] = ray.direction[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / ray.direction[i];
                signs[i] = inverse[i] < 0;
            }
            const float r = reach * (1 + 1e-5f);
            collector.out = &candidates;
            queryTree.rayTestInternal(queryTree.m_root, from, to, inverse, signs, length,
                                      btVector3(-r, -r, -r), btVector3(r, r, r), treeStack, collector);
        }
        candidates.insert(candidates.end(), untracked.begin(), untracked.end());
        std::sort(candidates.begin(), candidates.end(), ByOrder);
    }

    std::vector<RaycastHit> CastRay(const Ray& ray, int layerMask, bool nearestOnly) {
        Sync();
        std::vector<RaycastHit> hits;
        float limit = ray.maxDistance;
        RayCandidates(ray, 0);
        for (ColliderSlot* sp : candidates) {
            ColliderSlot& s = *sp;
            if (!s.shape() || !((static_cast<uint32_t>(layerMask) >> s.layer) & 1u)) {
                continue;
            }
            Bounds box = s.aabb;
            float pad = Pad(box);
            box.Expand(2 * pad);
            float t0, t1;
            if (!Slab(ray.origin, ray.direction, box, limit, t0, t1)) {
                continue;
            }
            RaycastHit hit;
            if (Solid(s.kind)) {
                // Exact in the shape's own frame; a ray that starts inside does not see the shape.
                const Quaternion inv = Quaternion::Inverse(s.nodeRotation);
                float t;
                Vector3 n;
                if (!ShapeMath::Raycast(s.collider->Shape(), inv * (ray.origin - s.nodePosition),
                                        inv * ray.direction, limit, t, n)) {
                    continue;
                }
                hit.distance = t;
                hit.normal = s.nodeRotation * n;
            } else {
                const float from = std::max(0.0f, t0 - pad);
                const float to = std::min(limit, t1 + pad);
                if (!(to > from)) {
                    continue;
                }
                NearestRay cb(s.pose.getBasis());
                cb.m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
                btTransform a(btQuaternion::getIdentity(), ToBt(ray.origin + ray.direction * from));
                btTransform b(btQuaternion::getIdentity(), ToBt(ray.origin + ray.direction * to));
                btCollisionWorld::rayTestSingle(a, b, &probe, s.shape(), s.pose, cb);
                if (!cb.hasHit()) {
                    continue;
                }
                hit.distance = from + (to - from) * cb.m_closestHitFraction;
                hit.normal = FromBt(cb.normal.safeNormalize());
                hit.triangleIndex = cb.triangle;
            }
            hit.point = ray.origin + ray.direction * hit.distance;
            hit.collider = Ref<Collider>(s.collider);
            Keep(hits, hit, nearestOnly, limit);
        }
        SortByDistance(hits);
        return hits;
    }

    std::vector<RaycastHit> CastSphere(const Ray& ray, float radius, int layerMask, bool nearestOnly) {
        if (radius == 0) {
            return CastRay(ray, layerMask, nearestOnly);
        }
        Sync();
        std::vector<RaycastHit> hits;
        btSphereShape ball(radius);
        float limit = ray.maxDistance;
        RayCandidates(ray, radius);
        for (ColliderSlot* sp : candidates) {
            ColliderSlot& s = *sp;
            if (!s.shape() || !((static_cast<uint32_t>(layerMask) >> s.layer) & 1u)) {
                continue;
            }
            RaycastHit hit;
            hit.collider = Ref<Collider>(s.collider);
            // Overlapping at the start: met at once.
            Vector3 nearest = s.collider->ClosestPoint(ray.origin);
            if ((nearest - ray.origin).SqrMagnitude() <= radius * radius) {
                hit.distance = 0;
                hit.point = nearest;
                hit.normal = -ray.direction;
                Keep(hits, hit, nearestOnly, limit);
                continue;
            }
            Bounds box = s.aabb;
            float pad = Pad(box);
            box.Expand(2 * (radius + pad));
            float t0, t1;
            if (!Slab(ray.origin, ray.direction, box, limit, t0, t1)) {
                continue;
            }
            const float from = std::max(0.0f, t0 - pad);
            const float to = std::min(limit, t1 + pad);
            if (!(to > from)) {
                continue;
            }
            if (Solid(s.kind)) {
                // Conservative advancement: move the sphere on by its distance to the shape until it
                // touches. Exact for convex shapes, and it never steps through one.
                float t = from;
                const float eps = 1e-5f * (1 + radius);
                bool met = false;
                for (int iter = 0; iter < 128 && t <= to; ++iter) {
                    const Vector3 center = ray.origin + ray.direction * t;
                    const float gap = (s.collider->ClosestPoint(center) - center).Magnitude() - radius;
                    if (gap <= eps) {
                        met = true;
                        break;
                    }
                    t += gap;
                }
                if (!met || t > limit) {
                    continue;
                }
                hit.distance = t;
            } else {
                NearestSweep cb;
                btTransform a(btQuaternion::getIdentity(), ToBt(ray.origin + ray.direction * from));
                btTransform b(btQuaternion::getIdentity(), ToBt(ray.origin + ray.direction * to));
                btCollisionWorld::objectQuerySingle(&ball, a, b, &probe, s.shape(), s.pose, cb, 0);
                if (!cb.hit) {
                    continue;
                }
                hit.distance = from + (to - from) * cb.m_closestHitFraction;
                hit.triangleIndex = cb.triangle;
            }
            const Vector3 center = ray.origin + ray.direction * hit.distance;
            // Where the sphere touches: the shape's point nearest its centre.
            Vector3 touch = s.collider->ClosestPoint(center);
            if (touch == center) {
                touch = center + ray.direction * radius;
            }
            hit.point = touch;
            Vector3 n = (center - touch).Normalized();
            hit.normal = n == Vector3::Zero() ? -ray.direction : n;
            Keep(hits, hit, nearestOnly, limit);
        }
        SortByDistance(hits);
        return hits;
    }

    std::vector<Collider*> Overlap(Vector3 position, float radius, int layerMask, bool firstOnly) {
        RequireRadius(radius);
        std::vector<Collider*> out;
        if (!Finite(position)) {
            return out;
        }
        Sync();
        Bounds probeBox(position, Vector3(2 * radius, 2 * radius, 2 * radius));
        BoxCandidates(position, radius);
        for (ColliderSlot* sp : candidates) {
            ColliderSlot& s = *sp;
            if (!s.shape() || !((static_cast<uint32_t>(layerMask) >> s.layer) & 1u) ||
                !s.aabb.Intersects(probeBox)) {
                continue;
            }
            if ((s.collider->ClosestPoint(position) - position).SqrMagnitude() <= radius * radius) {
                out.push_back(s.collider);
                if (firstOnly) {
                    break;
                }
            }
        }
        return out;
    }
};

namespace {

bool SlotsMeet(const ColliderSlot& a, const ColliderSlot& b) {
    if (a.collider->IgnoresCollisionWith(*b.collider)) {
        return false;
    }
    return a.world ? a.world->layers.Collides(a.layer, b.layer) : Layers::Collides(a.layer, b.layer);
}

} // namespace

// ---- PhysicsWorld ----

PhysicsWorld::PhysicsWorld(Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Of(Engine& engine) {
    if (PhysicsWorld* w = Find(engine)) {
        return *w;
    }
    // The engine owns the world, so it lives exactly as long as its engine.
    PhysicsWorld& world = engine.AddSubsystem(std::unique_ptr<PhysicsWorld>(new PhysicsWorld(engine)));
    engine.AddHook(FramePhase::Physics,
                   [&world, &engine] { world.Step(static_cast<float>(engine.time().fixedStep)); });
    engine.AddHook(FramePhase::Contacts, [&world] { world.DispatchContacts(); });
    return world;
}

PhysicsWorld* PhysicsWorld::Find(const Engine& engine) {
    return engine.FindSubsystem<PhysicsWorld>();
}

void PhysicsWorld::Add(Collider& collider) {
    if (collider.slot_) {
        return;
    }
    auto slot = std::make_unique<ColliderSlot>();
    slot->world = impl_.get();
    slot->collider = &collider;
    slot->order = ++impl_->nextOrder;
    collider.slot_ = slot.get();
    Watch w;
    w.slot = slot.get();
    w.node = &collider.transform();
    w.layer = &collider.gameObject().layer;
    w.seenLayer = *w.layer;
    impl_->watches.push_back(w);
    impl_->colliders.push_back(std::move(slot));
    impl_->anyDirty = true;
}

void PhysicsWorld::Add(Rigidbody& body) {
    if (body.slot_) {
        return;
    }
    auto slot = std::make_unique<BodySlot>();
    slot->world = impl_.get();
    slot->body = &body;
    body.slot_ = slot.get();
    impl_->bodies.push_back(std::move(slot));
    impl_->bodiesChanged = true;
    impl_->orderChanged = true;
}

void PhysicsWorld::Detach(Collider& collider) {
    ColliderSlot* s = collider.slot_;
    if (!s) {
        return;
    }
    Impl& w = *s->world;
    w.Unplace(*s);
    if (s->body) {
        // Contacts must not name a collider that is gone.
        std::erase(s->body->children, s);
    }
    w.Retire(*s);
    w.Untrack(*s);
    collider.slot_ = nullptr;
    const auto at = std::find_if(w.colliders.begin(), w.colliders.end(),
                                 [s](const std::unique_ptr<ColliderSlot>& p) { return p.get() == s; });
    w.watches.erase(w.watches.begin() + (at - w.colliders.begin()));
    w.colliders.erase(at);
}

void PhysicsWorld::Add(Joint& joint) {
    if (joint.slot_) {
        return;
    }
    auto slot = std::make_unique<JointSlot>();
    slot->world = impl_.get();
    slot->joint = &joint;
    slot->kind = Impl::KindOf(joint);
    joint.slot_ = slot.get();
    impl_->joints.push_back(std::move(slot));
}

void PhysicsWorld::Detach(Joint& joint) {
    JointSlot* j = joint.slot_;
    if (!j) {
        return;
    }
    Impl& w = *j->world;
    w.Unmake(*j);
    joint.slot_ = nullptr;
    std::erase_if(w.joints, [j](const std::unique_ptr<JointSlot>& p) { return p.get() == j; });
}

bool PhysicsWorld::Holds(const Joint& joint) {
    return joint.slot_ && (joint.slot_->made || joint.slot_->waiting) && !joint.broken_;
}

int PhysicsWorld::jointCount() const {
    int n = 0;
    for (auto& j : impl_->joints) {
        n += j->made || j->waiting ? 1 : 0;
    }
    return n;
}

void PhysicsWorld::PairIgnored(Collider& a, Collider& b) {
    ColliderSlot* sa = a.slot_;
    ColliderSlot* sb = b.slot_;
    if (!sa || !sb || sa->world != sb->world) {
        return;
    }
    const auto proxy = [](const ColliderSlot& s) -> btBroadphaseProxy* {
        if (s.object) {
            return s.object->getBroadphaseHandle();
        }
        return s.member && s.body && s.body->built ? s.body->rb->getBroadphaseHandle() : nullptr;
    };
    btBroadphaseProxy* pa = proxy(*sa);
    btBroadphaseProxy* pb = proxy(*sb);
    if (pa && pb && pa != pb) {
        Impl& w = *sa->world;
        w.broadphase.getOverlappingPairCache()->removeOverlappingPair(pa, pb, &w.dispatcher);
    }
}

void PhysicsWorld::ShapeChanged(Collider& collider) {
    if (ColliderSlot* s = collider.slot_) {
        s->dirty = true;
        s->world->anyDirty = true;
    }
}

void PhysicsWorld::Detach(Rigidbody& body) {
    BodySlot* b = body.slot_;
    if (!b) {
        return;
    }
    Impl& w = *b->world;
    for (auto& j : w.joints) {
        if (j->own == b || j->other == b) {
            w.Unmake(*j);
        }
    }
    if (b->inWorld) {
        w.world.removeRigidBody(b->rb.get());
    }
    for (auto& s : w.colliders) {
        if (s->body == b) {
            w.Unplace(*s);
            s->body = nullptr;
            s->fresh = true;
        }
    }
    body.slot_ = nullptr;
    std::erase_if(w.bodies, [b](const std::unique_ptr<BodySlot>& p) { return p.get() == b; });
    w.bodiesChanged = true;
    w.orderChanged = true;
}

Vector3 PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::SetGravity(Vector3 value) {
    if (!Finite(value)) {
        throw std::invalid_argument("gravity must be finite");
    }
    impl_->gravity = value;
    impl_->world.setGravity(ToBt(value));
    for (auto& b : impl_->bodies) {
        if (b->built) {
            impl_->ApplyGravity(*b);
            b->rb->activate(true);
        }
    }
}

void PhysicsWorld::Step(float seconds) {
    impl_->Step(seconds);
}

void PhysicsWorld::DispatchContacts() {
    impl_->Dispatch();
}

void PhysicsWorld::SyncTransforms() {
    impl_->Sync();
}

bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit* hit, float maxDistance,
                           int layerMask) {
    Impl::Ray ray;
    if (!Impl::MakeRay(origin, direction, maxDistance, ray)) {
        return false;
    }
    auto hits = impl_->CastRay(ray, layerMask, true);
    if (hits.empty()) {
        return false;
    }
    if (hit) {
        *hit = hits.front();
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                                 int layerMask) {
    Impl::Ray ray;
    if (!Impl::MakeRay(origin, direction, maxDistance, ray)) {
        return {};
    }
    return impl_->CastRay(ray, layerMask, false);
}

bool PhysicsWorld::SphereCast(Vector3 origin, float radius, Vector3 direction, RaycastHit* hit,
                              float maxDistance, int layerMask) {
    Impl::RequireRadius(radius);
    Impl::Ray ray;
    if (!Impl::MakeRay(origin, direction, maxDistance, ray)) {
        return false;
    }
    auto hits = impl_->CastSphere(ray, radius, layerMask, true);
    if (hits.empty()) {
        return false;
    }
    if (hit) {
        *hit = hits.front();
    }
    return true;
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(Vector3 origin, float radius, Vector3 direction,
                                                    float maxDistance, int layerMask) {
    Impl::RequireRadius(radius);
    Impl::Ray ray;
    if (!Impl::MakeRay(origin, direction, maxDistance, ray)) {
        return {};
    }
    return impl_->CastSphere(ray, radius, layerMask, false);
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 position, float radius, int layerMask) {
    return impl_->Overlap(position, radius, layerMask, false);
}

bool PhysicsWorld::CheckSphere(Vector3 position, float radius, int layerMask) {
    return !impl_->Overlap(position, radius, layerMask, true).empty();
}

int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}

void PhysicsWorld::SetQueryCulling(bool on) {
    impl_->culling = on;
}

} // namespace pelto
