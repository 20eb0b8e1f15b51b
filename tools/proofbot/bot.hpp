#pragma once
// The proof bot's shared pieces: the planning grid, the hazards' recorded motion, the pilot's settings, one flight.
// planning.cpp plans routes on the grid of the level's free space (and the way ahead again as the craft flies);
// spacetime.cpp records where moving hazards are at each step and plans around them in space and time; flight.cpp
// is the steering controller that flies one attempt; search.cpp searches settings for a proof, respawns.cpp for
// flights from each checkpoint's respawn; output.cpp replays recorded proofs for pictures, frame times and traces.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/level_check.hpp"
#include "engine/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/random.hpp"

namespace kestrel {
class PlayerScript;
}

namespace proofbot {
using namespace kestrel;

// --- route planning on a grid of the level's free space ---------------------------------------------------------------

// The grid lies in the frame of the run: u along the run direction `ax`, v across it (ax turned a quarter left).
// Running right (the default) the frame is the world's x and y.
struct Grid {
  ke::Vec2 ax{1, 0};
  float x0 = 0, y0 = 0, cell = 0.25f;
  int w = 0, h = 0;
  std::vector<uint8_t> blocked;
  std::vector<float> clearance;  // distance to the nearest blocked cell, world units
  bool at(int i, int j) const { return i < 0 || j < 0 || i >= w || j >= h || blocked[size_t(j) * w + i]; }
  float cx(int i) const { return x0 + (i + 0.5f) * cell; }
  float cy(int j) const { return y0 + (j + 0.5f) * cell; }
  ke::Vec2 across() const { return {-ax.y, ax.x}; }
  ke::Vec3 toFrame(ke::Vec3 p) const { return {p.x * ax.x + p.y * ax.y, p.x * -ax.y + p.y * ax.x, p.z}; }
  ke::Vec2 toFrame(ke::Vec2 p) const { return {p.x * ax.x + p.y * ax.y, p.x * -ax.y + p.y * ax.x}; }
  ke::Vec2 toWorld(float u, float v) const { return {u * ax.x - v * ax.y, u * ax.y + v * ax.x}; }
};

// Hazards (what the craft itself calls deadly), and solid things, which cost collisions.
bool blocking(const ke::Collider2D& c);
// Hazards whose place is not fixed: on a kinematic body (saws on tracks, bars, shuttles, floating blocks) or a dynamic
// one (shots, missiles).
bool kinematicHazard(const ke::Collider2D& c);
bool flyingHazard(const ke::Collider2D& c);

// --- the gun (planning.cpp) ------------------------------------------------------------------------------------------
int shotsNeeded(ke::Engine& e);
bool shotTarget(ke::Engine& e, const PlayerScript& ps, ke::Vec3 craft, float nearX, float farX, ke::Vec2& tap,
                bool turrets = false);

// --- the grid (planning.cpp) -----------------------------------------------------------------------------------------
Grid buildGrid(ke::Engine& e, float xStart, float xEnd, float yMin, float yMax, float margin, bool skipMoving = false,
               ke::Vec2 ax = {1, 0});
std::vector<float> planRoute(const Grid& g, float sx, float sy, float endX, float wallWeight);
float routeAt(const std::vector<float>& route, const Grid& g, float x);

// --- moving hazards: recorded along a flight, planned around in space and time ---------------------------------------
// A first flight records where every moving deadly shape is at each physics step (the hazards run on game time, not
// on the craft). Later flights plan a short stretch ahead again every few frames: a cell is blocked at the time the
// craft would reach its column, with a little slack either side so a shifted step phase still clears. Shots in
// flight are seen live and extrapolated along their velocity. Items are waypoints the route must pass through.

struct Shape {
  bool disc = true;
  ke::Vec2 c;
  float r = 0;
  std::vector<ke::Vec2> poly;  // world points of a box or polygon
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0;
};

struct Motion {
  std::map<int64_t, std::vector<Shape>> at;  // by physics step since the engine started
  bool moving = false;                       // some kinematic hazard changed place during the recording
  bool shots = false;                        // shots or missiles flew
  // Drifting blocks wander at random (the shared random source, so another flight sways them otherwise): planned
  // around as the whole box they have been seen to sway through, keyed by their rest place.
  std::map<std::pair<int, int>, Shape> envelopes;
};


struct SpaceTimeOpts {
  float horizon = 30;     // world units planned ahead each time
  int replanEvery = 4;    // frames
  int slackSteps = 6;     // physics steps of slack either side of the arrival time
  float dynMargin = 0.45f;
};

// Controller settings. The wanted vertical speed follows the route's slope a little ahead of the craft (`lead`
// seconds, to make up for the craft's lag) and closes the gap to the route within `correct` seconds; the steering
// offset asks for the acceleration that reaches that speed within `tau` seconds.
struct Settings {
  float correct = 0.3f, lead = 0.15f, tau = 0.12f, wallWeight = 0.6f, margin = 0.35f;
  // A rough stand-in for a person: the craft is seen this many frames late and the finger moves at most maxDrag
  // pixels a frame. Used by --human to check that a level is fair; proofs use the defaults.
  int lateFrames = 0;
  float maxDrag = 60;
  // Braking: held while the route within `brakeLook` seconds needs a vertical speed above vyLimit (0: never).
  float vyLimit = 0, brakeLook = 0.6f;
  // Dynamic planning (--dynamic): every `replan` frames the way ahead is planned again from the hazards where they
  // will be when the craft gets there; items become gates the route must pass; mines and blobs are given the room
  // their blasts and swells take. 0: one plan at the start, from the level as it stands.
  int replan = 0;
  float predictSlack = 0.25f;  // seconds of uncertainty around the craft's arrival at a moving hazard
  // Shots a "Shoot less than N" objective leaves (N - 1; -1: no such objective). Shots the way needs come first;
  // shots to spare go at turrets.
  int shotBudget = -1;
};

// Where the moving hazards were at the last plan, to tell their velocity (missiles move their transform, not their
// body, so the body's velocity says nothing).
struct Tracker {
  std::map<uint64_t, ke::Vec3> last;
  int64_t lastFrame = -1;
};


// --- dynamic planning (--dynamic, planning.cpp) -----------------------------------------------------------------------
void blockRoomyHazards(ke::Engine& e, Grid& g, float margin);
void gateThroughItems(ke::Engine& e, Grid& g);
// Plans the way ahead again (a window of the global grid's columns from the craft on) and writes it into `route`.
void replanAhead(ke::Engine& e, const Grid& global, std::vector<float>& route, Tracker& tr, int64_t frame,
                 ke::Vec3 craft, float vx, const Settings& s);

// --- space and time (spacetime.cpp) ----------------------------------------------------------------------------------
void recordMotion(ke::Engine& e, Motion& m);
// The items still to collect, by x.
std::vector<ke::Vec2> itemsAhead(ke::Engine& e);
bool planThrough(const Grid& g, const std::vector<uint8_t>& dyn, int i0, float sx, float sy, int ei,
                 const std::vector<ke::Vec2>& via, float wallWeight, const std::function<float(int)>& endCost,
                 std::vector<float>& route);
// Plans the stretch ahead of the craft again around the moving hazards and the shots in flight, and writes it into
// `route`; keeps the old route where no way is found.
void replanAhead(ke::Engine& e, ke::GameObject* craft, const Grid& g, const Motion& m, const SpaceTimeOpts& o,
                 const Settings& s, const std::vector<float>& globalRoute, int endCol, std::vector<float>& route);

// --- one flight (flight.cpp) -----------------------------------------------------------------------------------------
struct Attempt {
  RunResult result;
  std::vector<TouchChange> touches;
};

// What a flight may lean on besides its settings: the hazards' recorded motion (plan in space and time), and where to
// record the motion seen in this flight.
struct FlightAids {
  const Motion* motion = nullptr;
  Motion* record = nullptr;
  SpaceTimeOpts st;
  // A flight from a checkpoint's respawn (--respawns): this proof's touches up to `killAt`, the craft killed there.
  const Proof* prefix = nullptr;
  int64_t killAt = -1;
};

// The active boss of the scene, if any.
ke::GameObject* findBoss(ke::Engine& e);
Attempt fly(const std::filesystem::path& assets, const std::string& level, const Settings& s, int64_t maxFrames,
            std::vector<float>* routeOut, Grid* gridOut, const FlightAids& aids = {});

// --- the searches (search.cpp, respawns.cpp) -------------------------------------------------------------------------
void varyPlanning(FlightAids& aids, ke::Random& stRng);
void widenSearch(Settings& s, ke::Random& rng, int replan);
// Searches settings for a level's proof and writes it; with `human` (a slowed pilot) only reports whether one flies.
// Returns 1 when none is found.
int makeProof(const std::filesystem::path& assets, const std::string& level, int attempts, int replan,
              uint64_t searchSeed, bool human, int lateFrames, float maxDrag);
int makeRespawns(const std::filesystem::path& assets, const std::string& level, int attempts, int replan,
                 uint64_t searchSeed);

// --- replays of recorded proofs (output.cpp) -------------------------------------------------------------------------
// Reads a level's recorded proof into `p`; false (with the reason printed) when it cannot be read.
bool readProof(const std::filesystem::path& assets, const std::string& level, Proof& p);
void traceReplay(const std::filesystem::path& assets, const Proof& p, int shift);
int shoot(const std::filesystem::path& assets, const std::string& level, const std::filesystem::path& dir, int every);
int frameTimes(const std::filesystem::path& assets, const std::string& level);

}  // namespace proofbot
