/*
 * Runs pooled particles through emission, motion, collision and drawing. The first alive_ entries
 * of pool_ are the live ones; a death copies the last live entry over the dead one, so order is
 * not kept and a loop stays on the same index after a removal. Each frame lateUpdate() moves the
 * old particles, emits new ones, resolves collisions and only then tells the objects hit; draw()
 * reads the result. Positions and velocities are kept in world or emitter space, as the space
 * field says.
 */
#include "engine/particles/particle_system.hpp"

#include <algorithm>
#include <cmath>

#include "engine/engine.hpp"
#include "engine/physics/collider2d.hpp"
#include "engine/physics/physics2d.hpp"
#include "engine/render/canvas.hpp"

namespace ke {

void Codec<FloatRange>::read(const json& j, FloatRange& r, LoadContext& c) {
  if (j.is_number()) {
    float v = 0;
    Codec<float>::read(j, v, c);
    r = FloatRange(v);
    return;
  }
  float f[2]{0, 0};
  readFloats(j, f, 2, 2, c, "a number or [min, max]");
  if (f[0] > f[1]) c.fail("min is above max");
  r = FloatRange(f[0], f[1]);
}

void ParticleSystem::schema(Schema& s) {
  KE_FIELDS(s, playOnAwake, looping, duration, maxParticles, emissionRate, bursts, startLifetime, startSpeed,
      startSize, startColor, endColor, sizeOverLife, shape, angle, radius, space, gravityModifier, drag, collision,
      collisionKills, bounce, collideWithTriggers, look, streakLength)
      .method("play", &ParticleSystem::play)
      .method("stop", &ParticleSystem::stop)
      .method("clear", &ParticleSystem::clear)
      .method("emit", &ParticleSystem::emit);
}

// Sizes the pool to maxParticles, at most 100000, and seeds the random stream once. play(), emit()
// and lateUpdate() call it again, so a changed maxParticles takes effect then; shrinking drops the
// live particles past the new end.
void ParticleSystem::ensurePool() {
  if (!seeded_) {
    // Own stream, so the number of particles drawn never shifts the game's random draws.
    rng_.reseed(engine().config().seed * 0x9E3779B97F4A7C15ull ^ (gameObject().id() + 0x51ED27ull));
    seeded_ = true;
  }
  size_t n = size_t(std::clamp(maxParticles, 0, 100000));
  if (pool_.size() != n) {
    pool_.resize(n);
    alive_ = std::min(alive_, int(n));
  }
}

void ParticleSystem::awake() { ensurePool(); }

void ParticleSystem::onEnable() {
  if (playOnAwake) play();
}

// Unlike stop(), this removes the live particles at once. Zeroing hitCount_ also ends the outer
// loop of dispatchHits() when a receiver disables the system.
void ParticleSystem::onDisable() {
  playing_ = emitting_ = false;
  alive_ = 0;
  hitCount_ = 0;
}

// No effect while still emitting; otherwise the cycle starts again at time 0, and particles left
// from an earlier run live on.
void ParticleSystem::play() {
  if (playing_ && emitting_) return;
  ensurePool();
  playing_ = emitting_ = true;
  time_ = 0;
  emitAcc_ = 0;
}

void ParticleSystem::stop() {
  playing_ = emitting_ = false;
}

ParticleSystem::Pose ParticleSystem::pose() const {
  const GameObject& o = gameObject();
  Pose p;
  Vec3 w = o.position();
  p.origin = {w.x, w.y};
  float rad = o.rotation().zDegrees() * kDeg2Rad;
  p.cs = std::cos(rad);
  p.sn = std::sin(rad);
  Vec3 s = o.lossyScale();
  p.scale = std::fabs(s.x);
  return p;
}

// A full pool ignores the request rather than replacing an older particle. The order of the random
// draws is part of the result: changing it gives a different effect for the same seed.
void ParticleSystem::spawn(const Pose& p, float preAge) {
  if (alive_ >= int(pool_.size())) return;
  Particle& q = pool_[size_t(alive_++)];
  float speed = rng_.range(startSpeed.min, startSpeed.max);
  Vec2 offset, dir;
  switch (shape) {
    case EmitShape::Point: {
      float a = rng_.range(0.0f, 6.2831853f);
      dir = {std::cos(a), std::sin(a)};
      break;
    }
    case EmitShape::Circle: {
      float a = rng_.range(0.0f, 6.2831853f);
      dir = {std::cos(a), std::sin(a)};
      offset = dir * (radius * p.scale * std::sqrt(rng_.value()));  // uniform over the disc
      break;
    }
    case EmitShape::Cone: {
      // angle is the half-width about the emitter's x axis: 30 gives directions from -30 to 30
      // degrees.
      float a = rng_.range(-angle, angle) * kDeg2Rad;
      dir = {std::cos(a), std::sin(a)};
      offset = {0, rng_.range(-radius, radius) * p.scale};
      break;
    }
  }
  // Directions are in the emitter's frame; world-space particles take its pose now.
  if (space == SimulationSpace::World) {
    q.pos = p.origin + p.rotate(offset);
    q.vel = p.rotate(dir) * speed;
  } else {
    q.pos = offset;
    q.vel = dir * speed;
  }
  // The floor keeps age / life from dividing by zero.
  q.life = std::max(rng_.range(startLifetime.min, startLifetime.max), 1e-4f);
  q.size = rng_.range(startSize.min, startSize.max);
  q.age = 0;
  q.inside = false;
  if (preAge > 0) {
    // Born during the frame, not at its end: streams stay even at low frame rates.
    q.age = std::min(preAge, q.life * 0.999f);
    q.pos += q.vel * q.age;
  }
}

// With 4 streamed over 0.02 s the starting ages are 0.015, 0.01, 0.005 and 0. Bursts go first, so
// they take the room left in the pool before the stream does.
void ParticleSystem::emitAll(const Pose& p, int bursts, int streamed, float dt) {
  for (int i = 0; i < bursts; ++i) spawn(p, 0);
  // Streamed particles were due across the frame: the earliest has travelled longest.
  for (int i = 0; i < streamed; ++i) spawn(p, streamed > 1 ? dt * float(streamed - 1 - i) / float(streamed) : 0.0f);
}

void ParticleSystem::emit(int n) {
  ensurePool();
  Pose p = pose();
  for (int i = 0; i < n; ++i) spawn(p, 0);
}

void ParticleSystem::emitDue(const Pose* known, float dt) {
  const bool reduced = engine().platform().qualityLevel >= 1;
  int n = 0;
  double t0 = time_, t1 = time_ + dt;
  double len = std::max(duration, 0.01f);
  // Bursts whose time falls in [t0, t1), lap by lap when the cycle wraps.
  auto burstsIn = [&](double a, double b) {
    // The end is left out, so a burst falling exactly between two frames fires once. Reduced mode
    // rounds up: 5 becomes 3 and 1 stays 1.
    for (const ParticleBurst& b0 : bursts)
      if (b0.time >= a && b0.time < b && b0.count > 0) n += reduced ? (b0.count + 1) / 2 : b0.count;
  };
  double rateTime = dt;
  if (t1 < len) {
    burstsIn(t0, t1);
    time_ = t1;
  } else if (looping) {
    burstsIn(t0, len);
    // With a length of 1, a time of 0.9 and a dt of 0.3, bursts in [0.9, 1) and then [0, 0.2)
    // fire, and the cycle goes on from 0.2.
    double rest = std::fmod(t1 - len, len);
    burstsIn(0, rest);
    time_ = rest;
  } else {
    burstsIn(t0, len);
    // Only the part of the frame before the end emits. playing_ stays set until the last particle
    // dies.
    rateTime = len - t0;
    time_ = len;
    emitting_ = false;
  }
  // The fraction carries over: a rate of 50 at 0.016 s adds 0.8 a frame, so from zero the first
  // frame emits none and the second emits one, leaving 0.6.
  emitAcc_ += double(std::max(emissionRate, 0.0f)) * rateTime * (reduced ? 0.5 : 1.0);
  // More than the pool holds is never due (and an absurd rate cannot spin here).
  const int fromRate = int(std::min(std::floor(emitAcc_), double(pool_.size())));
  // Takes off the whole part even when the pool size capped the count, so the excess is dropped,
  // not queued.
  emitAcc_ -= std::floor(emitAcc_);
  const int bursts = std::min(n, int(pool_.size()));
  if (bursts + fromRate == 0) return;
  emitAll(known ? *known : pose(), bursts, fromRate, dt);
}

Vec2 ParticleSystem::gravity() const {
  const Physics2D* phys = engine().module<Physics2D>();
  return phys ? phys->gravity() : Vec2{0, -9.81f};
}

void ParticleSystem::lateUpdate() {
  hitCount_ = 0;
  const float dt = engine().time().deltaTime();
  if (dt <= 0 || (alive_ == 0 && !emitting_)) {
    if (playing_ && !emitting_ && alive_ == 0) playing_ = false;
    return;
  }
  ensurePool();
  // The emitter's pose costs trigonometry: world-space particles without collisions only need it to spawn.
  const bool posed = space == SimulationSpace::Local || collision;
  const Pose p = posed ? pose() : Pose{};
  // Most systems ignore gravity: skip the module lookup for them.
  Vec2 g = gravityModifier != 0 ? gravity() * gravityModifier : Vec2{};
  // Local velocities are in the emitter's frame, so world gravity is turned into it; otherwise a
  // rotated emitter's particles would fall sideways.
  if (space == SimulationSpace::Local) g = p.unrotate(g);
  // This form cannot reverse the velocity however long the frame: drag 2 at 0.5 s gives a factor
  // of 0.5, where 1 - drag * dt would already give 0.
  const float damp = drag > 0 ? 1.0f / (1.0f + drag * dt) : 1.0f;
  for (int i = 0; i < alive_;) {
    Particle& q = pool_[size_t(i)];
    q.age += dt;
    if (q.age >= q.life) {
      q = pool_[size_t(--alive_)];
      continue;
    }
    // Velocity before position: collide() finds the frame's start as position minus velocity times
    // dt, which relies on this order.
    q.vel = (q.vel + g * dt) * damp;
    q.pos += q.vel * dt;
    ++i;
  }
  // After the move loop, because streamed newborns already carry their share of the frame.
  if (emitting_) emitDue(posed ? &p : nullptr, dt);
  if (collision) collide(p, dt);
  // Settled before the receivers run, so a play() called by one of them is not undone here.
  if (!emitting_ && alive_ == 0) playing_ = false;
  dispatchHits();
}

void ParticleSystem::collide(const Pose& p, float dt) {
  Physics2D* phys = engine().module<Physics2D>();
  if (!phys || alive_ == 0) return;
  const bool world = space == SimulationSpace::World;
  auto worldPos = [&](const Particle& q) { return world ? q.pos : p.toWorld(q.pos); };
  auto worldVel = [&](const Particle& q) { return world ? q.vel : p.rotate(q.vel); };
  // One query over where the particles went this frame.
  Vec2 lo = worldPos(pool_[0]), hi = lo;
  for (int i = 0; i < alive_; ++i) {
    const Vec2 to = worldPos(pool_[size_t(i)]), from = to - worldVel(pool_[size_t(i)]) * dt;
    lo = {std::min({lo.x, to.x, from.x}), std::min({lo.y, to.y, from.y})};
    hi = {std::max({hi.x, to.x, from.x}), std::max({hi.y, to.y, from.y})};
  }
  colliders_.gather(*phys, RectF{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, gameObject(), collideWithTriggers);
  for (int i = 0; i < alive_;) {
    Particle& q = pool_[size_t(i)];
    const Vec2 to = worldPos(q);
    Collider2D* hit = colliders_.empty() ? nullptr : colliders_.hit(to - worldVel(q) * dt, to);
    if (!hit) {
      q.inside = false;
      ++i;
      continue;
    }
    // A particle that stays in contact reports once, on entry. Each object is listed once a frame,
    // and those past kMaxHits are not reported.
    if (!q.inside || collisionKills) {
      GameObject* other = &hit->gameObject();
      bool seen = false;
      for (int k = 0; k < hitCount_ && !seen; ++k) seen = hits_[k].get() == other;
      if (!seen && hitCount_ < kMaxHits) hits_[hitCount_++] = ObjRef(other);
    }
    if (collisionKills) {
      q = pool_[size_t(--alive_)];
      continue;
    }
    // Only on entry, since turning round every frame could trap the particle. The whole velocity
    // is reversed, not mirrored on the surface: (4, -2) with bounce 0.5 becomes (-2, 1).
    if (!q.inside) {
      // Turn back where it came from, slower.
      q.pos -= q.vel * dt;
      q.vel = q.vel * -bounce;
    }
    q.inside = true;
    ++i;
  }
}

// Runs last because a receiver may emit or stop, which would upset the loops over the pool. This
// object's components hear first, then the other's; reading the ObjRef again after a call shows
// whether the other object is still there.
void ParticleSystem::dispatchHits() {
  GameObject& self = gameObject();
  for (int k = 0; k < hitCount_; ++k) {
    GameObject* other = hits_[k].get();
    if (!other || other->pendingDestroy()) continue;
    // Receivers may change either object: walk by index and re-check.
    for (size_t i = 0; i < self.components().size() && self.activeInHierarchy(); ++i) {
      Component* c = self.components()[i].get();
      c->onParticleCollision(*other);
      if (!hits_[k].get()) break;
    }
    other = hits_[k].get();
    if (!other || !other->activeInHierarchy()) continue;
    for (size_t i = 0; i < other->components().size() && other->activeInHierarchy(); ++i) {
      Component* c = other->components()[i].get();
      c->onParticleCollision(self);
      if (self.destroyed()) return;
    }
  }
  hitCount_ = 0;
}

// The result is in world space whichever space is simulated. i is not checked and must be below
// the live count.
ParticleSystem::View ParticleSystem::particle(int i) const {
  const Particle& q = pool_[size_t(i)];
  const Pose p = pose();
  float t = q.age / q.life;
  View v;
  v.position = space == SimulationSpace::World ? q.pos : p.toWorld(q.pos);
  v.velocity = space == SimulationSpace::World ? q.vel : p.rotate(q.vel);
  v.size = q.size * (sizeOverLife.x + (sizeOverLife.y - sizeOverLife.x) * t);
  v.color = Color::lerp(startColor, endColor, t);
  return v;
}

}  // namespace ke

namespace ke {

// The factors have to match those in draw(). For start sizes 1 to 2 and sizeOverLife 1 to 0.5,
// sizes run from 0.5 to 2 and the glows of a glowing dot from 0.3 to 3, before px.
void ParticleSystem::warm(DrawContext& ctx) {
  if (look == ParticleLook::Dot) return;
  // Sizes run from startSize over sizeOverLife; a glowing dot draws two glows (1.5 and 0.6 of it), a streak one.
  const float lo = std::max(0.0f, std::min(startSize.min, startSize.max) * std::min(sizeOverLife.x, sizeOverLife.y));
  const float hi = std::max(startSize.min, startSize.max) * std::max(sizeOverLife.x, sizeOverLife.y);
  const float px = 2.0f * ctx.canvas.transform().meanScale();
  if (look == ParticleLook::Glow) ctx.canvas.warmGlows(lo * 0.6f * px, hi * 1.5f * px);
  else ctx.canvas.warmGlows(lo * px, hi * px);
}

void ParticleSystem::draw(DrawContext& ctx) {
  if (alive_ == 0) return;
  Canvas& cv = ctx.canvas;
  const Pose p = pose();
  const bool world = space == SimulationSpace::World;
  const BlendMode before = cv.blend();
  cv.setBlend(BlendMode::Add);
  for (int i = 0; i < alive_; ++i) {
    const Particle& q = pool_[size_t(i)];
    const float t = q.age / q.life;
    const float size = q.size * (sizeOverLife.x + (sizeOverLife.y - sizeOverLife.x) * t);
    const Vec2 pos = world ? q.pos : p.toWorld(q.pos);
    // A streak trails behind its head, so culling by size alone would drop it while its tail is
    // still in view.
    const float reach = size + (look == ParticleLook::Streak ? q.vel.length() * streakLength : 0.0f);
    if (size <= 0 || !ctx.visible(pos, reach * 2)) continue;
    const Color g = Color::lerp(startColor, endColor, t);
    const Color c{g.r * color.r, g.g * color.g, g.b * color.b, g.a * color.a};
    if (c.a <= 0) continue;
    switch (look) {
      case ParticleLook::Glow:
        cv.glow(pos, size * 1.5f, withAlpha(c, c.a * 0.6f));
        cv.glow(pos, size * 0.6f, c);
        break;
      case ParticleLook::Dot:
        cv.fillCircle(pos, size * 0.5f, c);
        break;
      case ParticleLook::Streak: {
        const Vec2 vel = world ? q.vel : p.rotate(q.vel);
        // streakLength acts as seconds of travel: speed 10 at 0.05 gives a tail of 0.5.
        cv.strokeLine(pos - vel * streakLength, pos, size * 0.5f, withAlpha(c, c.a * 0.8f));
        cv.glow(pos, size, c);
        break;
      }
    }
  }
  cv.setBlend(before);
}

}  // namespace ke
