#pragma once
// 2D physics on Box2D: the engine module that owns the Box2D world, keeps it in step with the components, steps it
// at the engine's fixed rate and reports contacts. App: engine.addModule(std::make_unique<ke::Physics2D>(engine)).
// Scene settings: "gravity":[x, y] (default [0, -9.81]).
//
// One step: transforms and fields -> Box2D (teleports, rebuilt shapes), effector pushes, Box2D step (8 velocity and
// 3 position iterations), bodies -> transforms, then contact reports to every component of both sides' objects
// (the collider's object and, when different, its body's object): onCollisionEnter / Exit for solid contacts,
// onTriggerEnter, onTriggerStay (every later step while they overlap) and onTriggerExit for triggers. Contacts are
// judged, as Box2D does, from the poses the step starts with. Reports go to every component of an active object,
// disabled components included, but for types narrowed to others of one tag (ComponentType::triggerTag). Overlaps
// Box2D leaves out (a trigger and a kinematic body with no dynamic body involved) are found by a pass of our own,
// which leaves out pairs no component would hear about: a listener that appears later on an object already inside
// such a trigger hears an enter first. A collider that leaves the simulation (disabled, its object deactivated
// or destroyed) ends its contacts with leaves at once, or right after the report being delivered when that report
// caused it; the collider and its object are still readable then (pendingDestroy() tells a destruction).
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/module.hpp"
#include "engine/physics/collision2d.hpp"
#include "engine/physics/overlap_memo.hpp"
#include "engine/physics/shape_check.hpp"

class b2World;
class b2Body;
class b2Contact;
class b2Fixture;
struct b2AABB;
class b2Shape;
struct b2Vec2;
struct b2BodyDef;

namespace ke {

class Engine;
class GameObject;
class Component;
class Collider2D;
class Rigidbody2D;
class AreaEffector2D;

class Physics2D : public Module {
 public:
  static constexpr int kVelocityIterations = 8;
  static constexpr int kPositionIterations = 3;

  explicit Physics2D(Engine& engine);
  ~Physics2D() override;
  Physics2D(const Physics2D&) = delete;
  Physics2D& operator=(const Physics2D&) = delete;

  void fixedStep() override;
  void sceneLoaded(const nlohmann::json& settings) override;
  void sceneUnloading() override;
  // The load builds the scene's shapes, as the first step's sync would (see shapesAtLoad below).
  void sceneStarted() override;

  Vec2 gravity() const;
  void setGravity(Vec2 g);

  // Colliders (triggers included) under a point, or overlapping a box (angle in degrees) or a disc, ordered by when
  // they entered the simulation. Edges have no inside: only the box and disc queries meet them.
  std::vector<Collider2D*> overlapPoint(Vec2 p);
  std::vector<Collider2D*> overlapBox(Vec2 center, Vec2 size, float angleDeg = 0);
  std::vector<Collider2D*> overlapCircle(Vec2 center, float radius);
  // The nearest collider (triggers included) that a ray from `origin` along `direction` meets within `maxDistance`
  // and that `accept` takes (all when empty). No hit: a null collider and the distance `maxDistance`. With `fresh`
  // false the ray sees the shapes as of the last step (or query): cheap for many rays a frame against still walls.
  // `likelyWithin` (a distance, 0 for none) is a guess of where the hit is, as last frame's: the answer is the same,
  // found sooner when the guess is right.
  struct RayHit {
    Collider2D* collider = nullptr;
    Vec2 point;
    Vec2 normal;
    float distance = 0;
  };
  RayHit raycast(Vec2 origin, Vec2 direction, float maxDistance,
                 const std::function<bool(const Collider2D&)>& accept = {}, bool fresh = true,
                 float likelyWithin = 0);

  // A digest of every body's position, angle and velocities (bit patterns), in the order the bodies were added.
  uint64_t stateHash() const;
  size_t bodyCount() const { return bodies_.size(); }

  // Brings Box2D up to date with transforms and fields; runs before every step and query.
  void sync();

  // Building every shape costs the first step of a level a millisecond or more, so the load does it instead
  // (physics2d_early.cpp). Box2D's results hang on the order its calls come in, so what the load built is kept only
  // if the first sync would have made exactly the same calls: nothing it reads changed in between and no other call
  // reached a body that does not commute with the build. Otherwise the world goes back to how it stood before the
  // build (a fresh one with the same bodies, made and pushed the same way) and that sync builds it, as it always did.
  // Until then the load's shapes stay out of sight: colliders report not simulated and cached rays meet nothing.
  struct LoadBuildStats {
    int built = 0;    // loads that built the shapes
    int kept = 0;     // ... whose build the first sync confirmed
    int dropped = 0;  // ... that had to be undone
  };
  void setShapesAtLoad(bool on) { shapesAtLoad_ = on; }
  const LoadBuildStats& loadBuildStats() const { return loadBuild_; }
  bool loadBuildPending() const { return earlyPending_; }
  // A call on a body from outside (Rigidbody2D): the load's build is undone first unless the call commutes with it.
  enum class BodyCall : uint8_t { Velocity, AngularVelocity, Force, Torque, Impulse };
  void beforeBodyCall(Rigidbody2D& rb, BodyCall call, Vec2 v = {}, float f = 0);

  // What the steps cost, for the benchmark: totals since the last reset, in nanoseconds of wall time.
  struct StepStats {
    int64_t steps = 0;
    int64_t stepNs = 0;   // the whole fixedStep: sync, effectors, overlaps, Box2D, write-back, reports
    int64_t box2dNs = 0;  // b2World::Step alone
    // The step's parts in the order they run; their sum is stepNs less the clock reads between them.
    enum Part { Sync, Effectors, Overlaps, Box2D, WriteBack, Contacts, Reports, kParts };
    int64_t partNs[kParts] = {};
    static const char* partName(int i);
  };
  const StepStats& stepStats() const { return stepStats_; }
  void resetStepStats() { stepStats_ = {}; }
  // Clock reads cost a few per cent of a step: only the benchmark turns them on.
  void setStepTiming(bool on) { timeSteps_ = on; }
  // The Box2D world, read-only: the benchmark copies it into a world of its own.
  const b2World& box2d() const { return *world_; }

  // --- used by the components ---------------------------------------------------------------------------------
  void addBody(Rigidbody2D& rb);
  void removeBody(Rigidbody2D& rb);
  void addCollider(Collider2D& c);
  void removeCollider(Collider2D& c);
  void addEffector(AreaEffector2D& e);
  void removeEffector(AreaEffector2D& e);
  // A component's memory is going away: forget it and stop any report that might still point at it.
  void forget(Component& c);
  // A collider's fields were written (Collider2D::shapeChanged).
  void shapeChanged(Collider2D& c);

 private:
  enum class Kind : uint8_t { Enter, Stay, Exit };
  // Two colliders in contact; `a` has the lower serial.
  struct Pair {
    uint64_t key = 0;
    Collider2D* a = nullptr;
    Collider2D* b = nullptr;
    bool trigger = false;
    bool heard = false;            // a stay of it reaches a component that acts on it, as of heardEpoch
    uint64_t heardEpoch = ~0ull;
  };
  struct Touch {
    Pair pair;
    b2Contact* contact = nullptr;  // null for overlaps found by our own pass
    uint32_t seq = 0;
  };
  struct Event {
    Kind kind;
    Pair pair;
    uint32_t serialA = 0, serialB = 0;
    uint32_t firstPoint = 0, pointCount = 0;  // into points_, normals from a toward b
    Vec2 relVel;                               // b's velocity minus a's
    uint64_t quietEpoch = ~0ull;               // a stay nobody acts on while listenEpoch() is this
  };

  void makeWorld(Vec2 gravity);
  void createBody(Rigidbody2D& rb, const b2BodyDef& def);
  void unbuilt(Collider2D& c);
  // The load's build (physics2d_early.cpp).
  void buildAtLoad();
  void confirmLoadBuild();
  void dropLoadBuild();
  void closeBirths();
  // Inside the sync that checks the load's build: it stops short of any change to Box2D and says so.
  bool checkingOnly() {
    if (!earlyChecking_) return false;
    earlySpoilt_ = true;
    return true;
  }
  void adoptLive();
  void syncAll();
  void syncBody(Rigidbody2D& rb);
  void syncCollider(Collider2D& c);
  void syncColliders();
  void groupColliders(uint64_t epoch);
  void applyMass(Rigidbody2D& rb);
  void destroyFixtures(Collider2D& c);
  void createFixtures(Collider2D& c);
  void reportShapeError(Collider2D& c, const std::string& reason);
  std::string where(const Component& c) const;
  void applyEffectors();
  void beginMoves(float dt);
  void endMoves();
  void writeBack();

  // Contacts (physics2d_contacts.cpp).
  void gatherTouches();
  void overlapPass();
  void diffTouches();
  void dispatchEvents();
  void deliver(Kind kind, const Pair& p, const Event* ev);
  void deliverSide(Kind kind, bool trigger, Collider2D& self, Collider2D& other, const Collision2D* col);
  // Who hears a stay changes only with the hierarchy (parents, components) or a component going.
  uint64_t listenEpoch() const;
  bool stayHeard(const Pair& p) const;
  static bool sideHears(const Collider2D& self, const Collider2D& other, uint32_t hook);
  void endPairsOf(Collider2D& c);
  void flushExits();
  bool stale() const { return epoch_ != dispatchEpoch_; }
  static uint64_t pairKey(uint32_t a, uint32_t b) { return (uint64_t(a) << 32) | b; }
  using PairMap = std::map<uint64_t, Pair>;
  PairMap::iterator findPair(uint64_t key) { return pairs_.find(key); }
  // Reported pairs, with each collider's own list of its keys kept alongside.
  void addPair(const Pair& p);
  PairMap::iterator erasePair(PairMap::iterator it);
  // The keys of the pairs the colliders of `o` are in, ascending (the order a walk of all pairs would meet them).
  void pairKeysOf(const GameObject& o, std::vector<uint64_t>& out) const;

  std::vector<Collider2D*> overlapShape(const b2Shape& shape);
  static Collider2D* colliderOf(b2Fixture* f);
  static uint32_t serialOf(const Collider2D* c);

  Engine& engine_;
  std::unique_ptr<b2World> world_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  // Consecutive colliders of one object on one body, looked at together: one walk up the object's parents tells
  // whether any of them can need a look (see syncColliders).
  struct ColliderRun {
    const GameObject* obj = nullptr;
    const GameObject* bodyObj = nullptr;
    uint32_t first = 0, count = 0;
    uint64_t poseSig = 0, worldSig = 0;  // the chain's write counters when its colliders were last looked at
    uint32_t head = 0;                   // the first run of its object: the cookie of the object's watch
    uint32_t nextOfObj = ~0u;            // the next run of the same object
    bool onBody = false;                 // on a simulated body: the body's own moves do not matter
    bool settled = false;                // every collider was built and clean then
    bool touched = false;                // a collider's fields were written since
    // Who hears its colliders' trigger reports, as of listenEpoch() hearEpoch and hearTags filter tags known:
    // kHearsAll, or bit i for others tagged filterTags_[i]; and its object's own tag among them (-1: none).
    uint64_t hearEpoch = ~0ull;
    size_t hearTags = 0;
    uint64_t hears = 0;
    int tagSlot = -1;
  };
  static constexpr uint64_t kHearsAll = 1ull << 63;
  static uint64_t tagBit(int slot) { return slot < 0 ? 0 : 1ull << slot; }
  // The run of `c`, its hearing up to date.
  ColliderRun& hearingOf(const Collider2D& c);
  void workOutHearing(ColliderRun& run, const Collider2D& c);
  int filterSlot(const char* tag);
  // Neither side has a component that would act on a trigger report about the other.
  bool quietPair(const Collider2D& x, const Collider2D& y);
  // Colliders some report about them may reach (they hear, or carry a tag someone listens for), in colliders_ order.
  void gatherLoud();
  std::vector<Collider2D*> loud_;
  uint64_t loudEpoch_ = ~0ull, loudVersion_ = ~0ull;
  size_t loudTags_ = ~size_t(0);
  // The loud colliders' fixture children in the same order, each with its box: the overlap pass reads these
  // instead of chasing collider, fixture list and shape for every one. Good while no fixture came or went.
  struct LoudChild {
    const b2AABB* box;  // the child's proxy box, updated in place by Box2D
    b2Fixture* fixture;
    const Collider2D* collider;
    const b2Body* body;
  };
  std::vector<LoudChild> loudChildren_;
  const std::vector<LoudChild>& loudChildren();
  uint64_t loudChildrenOf_ = ~0ull;      // the fixturesVersion_ they were gathered at
  uint64_t loudGathered_ = 0;            // bumps whenever loud_ is gathered again
  uint64_t loudChildrenGathered_ = ~0ull;
  uint64_t fixturesVersion_ = 0;         // bumps whenever a collider's fixtures are made, destroyed or forgotten
  std::vector<const char*> filterTags_;  // the distinct tags of narrowed trigger hooks met so far
  std::vector<ColliderRun> runs_;
  // Runs to look at in the next sync besides those whose object's watch went off: written fields, or unsettled.
  std::vector<uint32_t> touchedRuns_;
  std::vector<uint32_t> restlessRuns_;
  std::vector<uint32_t> visitRuns_;
  void watchRuns();
  uint64_t runsEpoch_ = ~0ull;     // the hierarchy and body changes the runs were made for
  uint64_t collidersVersion_ = 0;  // bumps whenever colliders_ changes
  uint64_t runsVersion_ = ~0ull;
  std::vector<AreaEffector2D*> effectors_;
  PairMap pairs_;                  // reported and not yet ended, by key
  std::vector<uint64_t> scratchKeys_;
  std::vector<Touch> touches_;     // touching after this step
  std::vector<Event> events_;
  std::vector<ContactPoint2D> points_;
  std::vector<Pair> pendingExits_;
  std::vector<float> scratchParams_;
  std::vector<b2Body*> scratchBodies_;
  std::vector<b2Vec2> scratchVerts_;
  std::vector<b2Fixture*> scratchFixtures_;
  ShapeSet shapes_;
  OverlapMemo overlapMemo_;        // our overlap pass's answers, while they hold
  uint32_t nextSerial_ = 1;
  uint64_t nextBuild_ = 1;
  uint64_t bodyEpoch_ = 0;      // bumps whenever a body enters or leaves the simulation
  uint64_t epoch_ = 0;          // bumps whenever a component's memory goes (or the scene goes)
  uint64_t dispatchEpoch_ = 0;  // epoch when the current reports were prepared
  int depth_ = 0;               // inside a report
  StepStats stepStats_;
  bool timeSteps_ = false;
  struct Early;                   // what undoing the load's build needs
  std::unique_ptr<Early> early_;
  bool shapesAtLoad_ = true;
  bool earlyPending_ = false;     // built at the load, not yet confirmed by a sync
  bool earlyChecking_ = false;
  bool earlySpoilt_ = false;
  LoadBuildStats loadBuild_;
};

}  // namespace ke
