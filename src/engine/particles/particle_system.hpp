#pragma once
// Particles: emission by rate and bursts, motion under gravity and drag, size and colour over life, and collision with
// the physics colliders. Simulated on game time (frozen at time scale 0), from a fixed pool (no allocation per frame).
// Quality level 1 halves emission.
// Scene data:
//   {"type":"ParticleSystem", "looping":true, "duration":5, "playOnAwake":true, "maxParticles":200,
//    "emissionRate":40, "bursts":[{"time":0, "count":30}], "startLifetime":[0.5,1], "startSpeed":[2,4],
//    "startSize":0.12, "sizeOverLife":[1,0], "startColor":"#ff3366", "endColor":"#ff336600", "gravityModifier":0.2,
//    "drag":0, "shape":"cone", "angle":15, "radius":0.1, "space":"world", "look":"streak",
//    "collision":true, "collisionKills":true, "bounce":0.5}
// A particle that hits a collider (not one on the system's object or below it, not a trigger unless
// collideWithTriggers) sends onParticleCollision(hit object) to the components of the system's object and
// onParticleCollision(system's object) to those of the hit object (disabled components included, as contact reports
// are), once per object per frame. Drawn additively: glowing dots or streaks.
#include <cstdint>
#include <vector>

#include "engine/particles/particle_collision.hpp"
#include "engine/particles/particle_types.hpp"
#include "engine/random.hpp"
#include "engine/render/renderer2d.hpp"

namespace ke {

class Collider2D;

class ParticleSystem : public Renderer2D {
  KE_COMPONENT(ParticleSystem, Renderer2D)
 public:
  // Emission
  bool playOnAwake = true;  // plays each time it is enabled
  bool looping = true;
  float duration = 5;  // seconds of one cycle
  int maxParticles = 500;
  float emissionRate = 10;  // particles per second
  std::vector<ParticleBurst> bursts;
  // Birth
  FloatRange startLifetime{1};
  FloatRange startSpeed{3};
  FloatRange startSize{0.1f};
  Color startColor{1, 1, 1, 1};
  Color endColor{1, 1, 1, 0};  // blended from startColor over each particle's life
  Vec2 sizeOverLife{1, 1};     // size factor at birth and at death
  EmitShape shape = EmitShape::Cone;
  float angle = 25;   // cone half-angle, degrees
  float radius = 0;   // circle radius; cone base half-width
  SimulationSpace space = SimulationSpace::World;
  // Motion
  float gravityModifier = 0;  // times the physics gravity
  float drag = 0;             // velocity damping per second
  // Collision
  bool collision = false;
  bool collisionKills = false;  // otherwise the particle turns back at `bounce` of its speed
  float bounce = 0.5f;
  bool collideWithTriggers = false;
  // Look
  ParticleLook look = ParticleLook::Glow;
  float streakLength = 0.04f;  // streaks: seconds of travel they show
  // (sortingOrder and color, which tints every particle, come from Renderer2D)

  static void schema(Schema& s);

  // Starts emitting from the cycle's start (does nothing while already playing).
  void play();
  // Stops emitting; particles alive live out their lives.
  void stop();
  void stopAndClear() { stop(); clear(); }
  void clear() { alive_ = 0; }
  // Emits n particles now.
  void emit(int n);
  bool isPlaying() const { return playing_; }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return alive_; }
  float systemTime() const { return float(time_); }

  // A particle as drawn: world position and velocity, size and colour now.
  struct View {
    Vec2 position;
    Vec2 velocity;
    float size;
    Color color;
  };
  View particle(int i) const;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;
  void draw(DrawContext& ctx) override;
  // The glow discs of every size its particles can take at the view's scale, made in the load: a system that
  // starts emitting on the first frame would otherwise make them all in that frame.
  void warm(DrawContext& ctx) override;

 private:
  struct Particle {
    Vec2 pos, vel;  // in world or emitter space (see `space`)
    float age, life, size;
    bool inside;  // overlapping a collider already (bounce mode): hit reported once per entry
  };
  struct Pose {
    Vec2 origin;
    float cs = 1, sn = 0;
    float scale = 1;
    Vec2 toWorld(Vec2 p) const { return {origin.x + cs * p.x - sn * p.y, origin.y + sn * p.x + cs * p.y}; }
    Vec2 rotate(Vec2 v) const { return {cs * v.x - sn * v.y, sn * v.x + cs * v.y}; }
    Vec2 unrotate(Vec2 v) const { return {cs * v.x + sn * v.y, -sn * v.x + cs * v.y}; }
  };
  Pose pose() const;
  void ensurePool();
  void spawn(const Pose& p, float preAge);
  void emitAll(const Pose& p, int bursts, int streamed, float dt);
  void emitDue(const Pose* known, float dt);  // the pose when already known, else taken if something spawns
  void collide(const Pose& p, float dt);
  void dispatchHits();
  Vec2 gravity() const;

  std::vector<Particle> pool_;
  int alive_ = 0;
  Random rng_;
  bool seeded_ = false;
  bool playing_ = false;
  bool emitting_ = false;
  double time_ = 0;      // within the current cycle
  double emitAcc_ = 0;   // fractional particles owed by the rate
  static constexpr int kMaxHits = 16;
  ObjRef hits_[kMaxHits];
  ParticleColliders colliders_;
  int hitCount_ = 0;
};

}  // namespace ke
