/*
 * Computes sounds as float samples by formula. Effects are looked up by name in one table, whose
 * functions step oscillators, noise and filters frame by frame, shape the result with envelopes
 * and scale it to a chosen peak. The music adds its notes into a wrapping stereo buffer, runs an
 * echo over it twice and interleaves the result. toPcm16 turns either kind into device samples.
 * Noise starts from fixed seeds and no changing state outlives a call, so the same name and rate
 * give the same samples.
 */
#include "engine/audio/synth.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace ke::synth {

namespace {

constexpr double kTau = 6.283185307179586;

// --- building blocks --------------------------------------------------------------------------

struct Noise {
  // Xorshift state: it must not become zero, because zero shifts and xors to zero forever.
  uint32_t s = 0x9e3779b9u;
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // Maps the 32-bit state to about -1..1: 2^31 gives 0 and 2^30 gives -0.5.
    return float(s) / 2147483648.0f - 1.0f;
  }
};

// One-pole low-pass; coefficient recomputed when the cutoff moves.
struct LowPass {
  // The filter's memory between samples, so each signal needs a LowPass of its own.
  float y = 0;
  float run(float x, float cutoff, int rate) {
    // The share of the gap to the input closed per sample: 1400 Hz at a rate of 44100 gives 1 -
    // exp(-0.199), about 0.18. The floor of 1 Hz keeps it above zero.
    float a = 1.0f - std::exp(float(-kTau) * std::max(cutoff, 1.0f) / float(rate));
    y += a * (x - y);
    return y;
  }
};

// Band-limited step correction, so saws and squares do not alias into hiss.
float polyBlep(double t, double dt) {
  // Just after the wrap the result climbs from -1 to 0 within one step; just before it, from 0 to
  // 1. Subtracted from the saw, this makes both sides of the jump meet at 0. With dt 0 neither
  // branch is taken, so nothing is divided by zero.
  if (t < dt) {
    t /= dt;
    return float(t + t - t * t - 1.0);
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return float(t * t + t + t + 1.0);
  }
  return 0.0f;
}

// step() has to run before a sample is read, since the waveforms use the phase and dt it leaves.
// Phase counts cycles in 0..1 and carries on when the frequency changes, so a sweep has no jumps.
struct Osc {
  double phase = 0;
  double dt = 0;
  void step(double freq, int rate) {
    // Half a cycle per sample is the highest pitch a sample rate can hold; faster requests stay
    // there.
    dt = std::min(freq / rate, 0.5);
    phase += dt;
    phase -= std::floor(phase);
  }
  float sine() const { return float(std::sin(kTau * phase)); }
  float saw() const { return float(2.0 * phase - 1.0) - polyBlep(phase, dt); }
  float square(double duty = 0.5) const {
    float v = phase < duty ? 1.0f : -1.0f;
    // The phase shifted so that it wraps where the square falls: with duty 0.25, phase 0.25 gives
    // 1.0, wrapped to 0. The rise at phase 0 and the fall at duty then get corrections of opposite
    // sign.
    double t2 = phase + (1.0 - duty);
    t2 -= std::floor(t2);
    return v + polyBlep(phase, dt) - polyBlep(t2, dt);
  }
  // Runs from 1 at phase 0 to -1 at 0.5 and back; having no jump, it takes no step correction.
  float tri() const { return float(4.0 * std::fabs(phase - 0.5) - 1.0); }
};

float softClip(float x) { return std::tanh(x); }

// Attack then exponential decay.
float envAD(float t, float attack, float decayRate) {
  // A caller that rounds a note's start down to a whole frame can pass a t slightly below zero.
  if (t < 0) return 0;
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) * decayRate);
}

// Linear fade over the last `fade` seconds of a sound of length `len`.
float tailFade(float t, float len, float fade) { return std::clamp((len - t) / fade, 0.0f, 1.0f); }

// Equal temperament around note 69 at 440 Hz: 57 is twelve semitones lower and gives 220 Hz.
double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Shared by mono() and effectSeconds(), so the announced length matches the rendered one.
// Fractions of a frame are dropped, but there is at least one frame.
int monoFrames(int rate, float seconds) { return int(size_t(std::max(1.0f, seconds * float(rate)))); }

Pcm mono(int rate, float seconds) {
  Pcm p;
  p.rate = rate;
  p.channels = 1;
  p.samples.assign(size_t(monoFrames(rate, seconds)), 0.0f);
  return p;
}

void normalise(Pcm& p, float peak) {
  float m = 0;
  for (float v : p.samples) m = std::max(m, std::fabs(v));
  // Silence stays as it is, since dividing by a peak near zero would blow it up.
  if (m <= 1e-6f) return;
  // Quiet sounds are raised too: a measured peak of 0.5 with a target of 0.85 gives a factor of
  // 1.7.
  float k = peak / m;
  for (float& v : p.samples) v *= k;
}

// --- effects -----------------------------------------------------------------------------------

Pcm collide(int rate, float len) {  // a dull thud against a wall
  Pcm p = mono(rate, len);
  Osc o;
  Noise n;
  LowPass lp;
  for (int i = 0; i < p.frames(); ++i) {
    float t = float(i) / float(rate);
    // The pitch drops from 158 Hz towards 48 Hz.
    o.step(48.0 + 110.0 * std::exp(-t * 28.0f), rate);
    float body = o.sine() * std::exp(-t * 16.0f);
    float grit = lp.run(n.next(), 1800.0f * std::exp(-t * 10.0f) + 200.0f, rate) * std::exp(-t * 38.0f);
    p.samples[size_t(i)] = softClip((body * 1.1f + grit * 1.4f)) * tailFade(t, len, 0.03f);
  }
  normalise(p, 0.85f);
  return p;
}

Pcm shield(int rate, float len) {  // a bright shimmer rising as the shield takes the hit
  Pcm p = mono(rate, len);
  std::array<Osc, 3> o;
  const std::array<float, 3> ratio = {1.0f, 1.5f, 2.0f}, amp = {0.6f, 0.35f, 0.25f};
  Noise n;
  LowPass lp;
  for (int i = 0; i < p.frames(); ++i) {
    float t = float(i) / float(rate);
    // Rises from 520 to 1040 Hz in the first 0.35 s, fastest at the start, then holds.
    float base = 520.0f + 520.0f * std::sqrt(std::min(t / 0.35f, 1.0f));
    float v = 0;
    for (size_t k = 0; k < o.size(); ++k) {
      o[k].step(base * ratio[k], rate);
      v += o[k].sine() * amp[k];
    }
    float trem = 0.75f + 0.25f * float(std::sin(kTau * 14.0 * t));
    float sparkle = (n.next() - lp.run(n.next(), 3000.0f, rate)) * 0.08f;
    p.samples[size_t(i)] = (v * trem + sparkle) * envAD(t, 0.02f, 4.5f) * tailFade(t, len, 0.08f);
  }
  normalise(p, 0.7f);
  return p;
}

Pcm death(int rate, float len) {  // the craft breaks up: a falling, crunching tone
  Pcm p = mono(rate, len);
  Osc a, b;
  Noise n;
  LowPass lp, ln;
  for (int i = 0; i < p.frames(); ++i) {
    float t = float(i) / float(rate);
    double f = 55.0 + 520.0 * std::exp(-t * 3.2);
    a.step(f, rate);
    // The second saw runs 1.2% sharp, so the pair beats, about 7 times a second at the opening 575
    // Hz.
    b.step(f * 1.012, rate);
    float tone = lp.run((a.saw() + b.saw()) * 0.5f, 300.0f + 3800.0f * std::exp(-t * 3.0f), rate);
    float stutter = 0.6f + 0.4f * (std::sin(kTau * (30.0 - 18.0 * t) * t) > 0 ? 1.0f : 0.0f);
    float crunch = ln.run(n.next(), 2200.0f, rate) * std::exp(-t * 6.0f);
    p.samples[size_t(i)] = softClip(1.4f * (tone * stutter * 0.9f + crunch)) * envAD(t, 0.005f, 2.2f) * tailFade(t, len, 0.1f);
  }
  normalise(p, 0.8f);
  return p;
}

Pcm endJingle(int rate, float len) {  // level finished: a rising arpeggio with an echo
  Pcm p = mono(rate, len);
  const std::array<int, 4> notes = {72, 76, 79, 84};  // C5 E5 G5 C6
  for (size_t k = 0; k < notes.size(); ++k) {
    Osc o, sub;
    const float start = 0.11f * float(k);
    // The last note, starting at 0.33 s, decays slowly and rings; the earlier ones make room for
    // the next.
    const float decay = k + 1 == notes.size() ? 2.8f : 9.0f;
    for (int i = int(start * float(rate)); i < p.frames(); ++i) {
      float t = float(i) / float(rate) - start;
      o.step(noteHz(notes[k]), rate);
      sub.step(noteHz(notes[k] - 12), rate);
      p.samples[size_t(i)] += (o.square(0.25) * 0.35f + sub.tri() * 0.45f) * envAD(t, 0.004f, decay);
    }
  }
  // Echo: a quarter-second tap fed back.
  const size_t d = size_t(0.16f * float(rate));
  // Works in place, so a repeat is itself repeated: 0.35 of the original, then 0.1225. The fade
  // has to follow, or the echoes would be cut off at the end.
  for (size_t i = d; i < p.samples.size(); ++i) p.samples[i] += p.samples[i - d] * 0.35f;
  for (int i = 0; i < p.frames(); ++i) p.samples[size_t(i)] *= tailFade(float(i) / float(rate), len, 0.2f);
  normalise(p, 0.7f);
  return p;
}

Pcm typing(int rate, float len) {  // one short key blip per typed letter
  Pcm p = mono(rate, len);
  Osc o;
  Noise n;
  for (int i = 0; i < p.frames(); ++i) {
    float t = float(i) / float(rate);
    o.step(1650.0, rate);
    float click = t < 0.003f ? n.next() * (1 - t / 0.003f) : 0;
    p.samples[size_t(i)] = (o.square(0.5) * 0.5f * std::exp(-t * 110.0f) + click * 0.5f) * tailFade(t, len, 0.008f);
  }
  normalise(p, 0.45f);
  return p;
}

Pcm item(int rate, float len) {  // pickup: two quick rising notes
  Pcm p = mono(rate, len);
  Osc o;
  for (int i = 0; i < p.frames(); ++i) {
    float t = float(i) / float(rate);
    bool second = t >= 0.07f;
    o.step(second ? 1318.5 : 987.77, rate);
    // Time since the current note began, so the envelope starts afresh for the second one.
    float tn = second ? t - 0.07f : t;
    float v = (o.tri() * 0.7f + o.sine() * 0.3f) * envAD(tn, 0.003f, second ? 11.0f : 18.0f);
    p.samples[size_t(i)] = v * tailFade(t, len, 0.03f);
  }
  normalise(p, 0.6f);
  return p;
}

Pcm shoot(int rate, float len) {  // a laser "pew"
  Pcm p = mono(rate, len);
  Osc o;
  LowPass lp;
  Noise n;
  for (int i = 0; i < p.frames(); ++i) {
    float t = float(i) / float(rate);
    o.step(260.0 + 1150.0 * std::exp(-t * 24.0), rate);
    float v = lp.run(o.square(0.5), 5200.0f, rate) * envAD(t, 0.002f, 14.0f);
    float onset = t < 0.01f ? n.next() * (1 - t / 0.01f) * 0.3f : 0;
    p.samples[size_t(i)] = (v + onset) * tailFade(t, len, 0.02f);
  }
  normalise(p, 0.55f);
  return p;
}

// Adds a noise rumble and a falling boom to what p already holds, from start seconds on, and stops
// at len or at the end of p, whichever comes first. The boom slides from boomHz towards half of
// it: 70 falls to 35 Hz.
void blast(Pcm& p, float start, float len, float bright, float boomHz, float gain) {
  const int rate = p.rate;
  Osc boom;
  Noise n;
  LowPass lp, lp2;
  for (int i = int(start * float(rate)); i < p.frames(); ++i) {
    float t = float(i) / float(rate) - start;
    if (t > len) break;
    float cutoff = bright * std::exp(-t * 3.0f) + 90.0f;
    // Two filters in series cut the highs more steeply than one.
    float rumble = lp2.run(lp.run(n.next(), cutoff, rate), cutoff * 1.5f, rate) * 2.2f;
    boom.step(boomHz * (0.5 + 0.5 * std::exp(-t * 8.0)), rate);
    float v = rumble * envAD(t, 0.004f, 3.0f) + boom.sine() * envAD(t, 0.002f, 6.0f) * 0.9f;
    p.samples[size_t(i)] += softClip(v * 1.3f) * gain * tailFade(t, len, 0.25f);
  }
}

Pcm explosion(int rate, float len) {
  Pcm p = mono(rate, len);
  // 1.3 is also this effect's length in kEffects; a longer entry there would end in silence.
  blast(p, 0, 1.3f, 3200.0f, 70.0f, 1.0f);
  normalise(p, 0.85f);
  return p;
}

Pcm mine(int rate, float len) {  // the arming beep, then the blast
  Pcm p = mono(rate, len);
  Osc o;
  // This loop is bounded by the beep and not by the buffer, so the effect's table length must stay
  // above 0.09 s.
  for (int i = 0; i < int(0.09f * float(rate)); ++i) {
    float t = float(i) / float(rate);
    o.step(1175.0, rate);
    p.samples[size_t(i)] = o.square(0.5) * 0.35f * tailFade(t, 0.09f, 0.01f) * std::min(1.0f, t / 0.002f);
  }
  // Starting at 0.1 s and lasting 0.95 s, the blast ends with the 1.05 s buffer.
  blast(p, 0.1f, 0.95f, 4200.0f, 85.0f, 1.0f);
  normalise(p, 0.85f);
  return p;
}

Pcm laser(int rate, float len) {
  // A steady hum that loops: every partial and the vibrato complete whole cycles in the half second.
  Pcm p = mono(rate, len);
  const int n = p.frames();
  Osc a, b;
  LowPass lp;
  // Run twice so the filter has settled when the kept pass begins: the loop point is then seamless.
  for (int pass = 0; pass < 2; ++pass) {
    a.phase = b.phase = 0;
    for (int i = 0; i < n; ++i) {
      // In half a second 110 Hz makes 55 cycles, 880 Hz makes 440 and the 8 Hz vibrato 4; a
      // changed pitch or length has to keep these counts whole.
      double t = double(i) / double(n) * len;
      a.step(110.0, rate);
      b.step(220.0, rate);
      float buzz = lp.run(a.saw() * 0.6f + b.square(0.5) * 0.25f, 1400.0f, rate);
      float whine = float(std::sin(kTau * 880.0 * t + 0.6 * std::sin(kTau * 8.0 * t))) * 0.25f;
      if (pass == 1) p.samples[size_t(i)] = buzz + whine;
    }
  }
  // There is no tail fade here, as it would be heard as a dip at each repeat.
  normalise(p, 0.5f);
  return p;
}

Pcm click(int rate, float len) {  // user interface tap
  Pcm p = mono(rate, len);
  Osc o;
  Noise nz;
  for (int i = 0; i < p.frames(); ++i) {
    float t = float(i) / float(rate);
    o.step(1250.0 - 400.0 * t / len, rate);
    float tick = t < 0.002f ? nz.next() * 0.6f : 0;
    p.samples[size_t(i)] = (o.sine() * std::exp(-t * 85.0f) + tick) * tailFade(t, len, 0.01f);
  }
  normalise(p, 0.5f);
  return p;
}

Pcm checkpoint(int rate, float len) {  // a checkpoint passed: three bright rising notes, a little ring after the last
  Pcm p = mono(rate, len);
  Osc o, h;
  constexpr double kNotes[3] = {783.99, 1046.5, 1567.98};  // G5 C6 G6
  for (int i = 0; i < p.frames(); ++i) {
    float t = float(i) / float(rate);
    // The first two notes take 0.06 s each and the third the rest: t = 0.13 gives k = 2 and tn =
    // 0.01.
    const int k = t < 0.06f ? 0 : t < 0.12f ? 1 : 2;
    const float tn = t - 0.06f * float(k);
    o.step(kNotes[k], rate);
    h.step(kNotes[k] * 2.0, rate);
    float v = (o.tri() * 0.65f + h.sine() * 0.2f) * envAD(tn, 0.002f, k == 2 ? 6.0f : 20.0f);
    p.samples[size_t(i)] = v * tailFade(t, len, 0.05f);
  }
  normalise(p, 0.55f);
  return p;
}

Pcm spawn(int rate, float len) {  // a craft appears: a soft rising sweep with a shimmer on top
  Pcm p = mono(rate, len);
  Osc o, h;
  LowPass lp;
  for (int i = 0; i < p.frames(); ++i) {
    float t = float(i) / float(rate);
    // Squaring makes the sweep start slowly: 220 Hz at first, 385 Hz halfway, 880 Hz at the end.
    const double f = 220.0 + 660.0 * (t / len) * (t / len);
    o.step(f, rate);
    h.step(f * 3.01, rate);
    float v = lp.run(o.saw() * 0.5f + h.sine() * 0.25f, 900.0f + 3000.0f * t / len, rate) * envAD(t, 0.12f, 7.0f);
    p.samples[size_t(i)] = v * tailFade(t, len, 0.06f);
  }
  normalise(p, 0.45f);
  return p;
}

Pcm count(int rate, float len) {  // one beat of the resume countdown: a short clean beep
  Pcm p = mono(rate, len);
  Osc o;
  for (int i = 0; i < p.frames(); ++i) {
    float t = float(i) / float(rate);
    o.step(880.0, rate);
    p.samples[size_t(i)] = (o.sine() * 0.8f + o.tri() * 0.2f) * envAD(t, 0.003f, 22.0f) * tailFade(t, len, 0.02f);
  }
  normalise(p, 0.5f);
  return p;
}

// Every effect by name with its length, the one place a length is written: effectSeconds answers from it.
struct Effect {
  std::string_view name;
  float seconds;
  Pcm (*render)(int rate, float len);
};
// A new row is enough to make an effect known, since kNames, renderEffect and effectSeconds all
// read this table. Names must be unique, because a lookup takes the first match.
constexpr Effect kEffects[] = {
    {"collide", 0.24f, collide},
    {"shield", 0.6f, shield},
    {"death", 1.0f, death},
    {"end", 1.4f, endJingle},
    {"typing", 0.04f, typing},
    {"item", 0.32f, item},
    {"shoot", 0.16f, shoot},
    {"explosion", 1.3f, explosion},
    {"laser", 0.5f, laser},
    {"click", 0.05f, click},
    {"mine", 1.05f, mine},
    {"checkpoint", 0.55f, checkpoint},
    {"spawn", 0.42f, spawn},
    {"count", 0.12f, count},
};

// Built at compile time with static storage, so the span from effectNames() stays valid for the
// whole run.
constexpr auto kNames = [] {
  std::array<std::string_view, std::size(kEffects)> names{};
  for (size_t i = 0; i < names.size(); ++i) names[i] = kEffects[i].name;
  return names;
}();

}  // namespace

std::span<const std::string_view> effectNames() { return kNames; }

Pcm renderEffect(std::string_view name, int rate) {
  // The same limits as in effectSeconds; if they differed, the two would disagree on lengths.
  rate = std::clamp(rate, 8000, 192000);
  for (const Effect& e : kEffects)
    if (e.name == name) return e.render(rate, e.seconds);
  // An unknown name gives no frames but a valid rate, so its seconds() is 0.
  Pcm none;
  none.rate = rate;
  return none;
}

float effectSeconds(std::string_view name, int rate) {
  rate = std::clamp(rate, 8000, 192000);
  for (const Effect& e : kEffects)
    if (e.name == name) return float(monoFrames(rate, e.seconds)) / float(rate);
  return 0;
}

// --- music ---------------------------------------------------------------------------------------
// Four bars in A minor at 100 beats a minute: Am F C G, with bass, pad, arpeggio and drums.
// Notes that ring past the end wrap to the start, and the delay runs over the loop twice, so the loop
// is seamless when repeated.

namespace {

struct Loop {
  int rate;
  size_t frames;
  std::vector<float> l, r;
  void add(size_t i, float vl, float vr) {
    // Notes may run past the end: the last bar's pad starts at 7.2 s and lasts 3.0 s, so its final
    // 0.6 s lands at the start of the 9.6 s loop. frames must not be zero.
    i %= frames;
    l[i] += vl;
    r[i] += vr;
  }
};

constexpr double kBpm = 100.0;
constexpr int kBars = 4;

void kick(Loop& m, double at) {
  Osc o;
  const size_t n = size_t(0.32 * m.rate), s = size_t(at * m.rate);
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / float(m.rate);
    o.step(45.0 + 120.0 * std::exp(-t * 30.0), m.rate);
    float v = softClip(o.sine() * 1.6f) * envAD(t, 0.001f, 9.0f) * 0.62f;
    m.add(s + i, v, v);
  }
}

void snare(Loop& m, double at, uint32_t seed) {
  Osc o;
  Noise nz;
  // Gives each hit its own noise; the seeds passed, 1 to 15, are too small to turn the state into
  // zero.
  nz.s ^= seed;
  LowPass lp;
  const size_t n = size_t(0.25 * m.rate), s = size_t(at * m.rate);
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / float(m.rate);
    o.step(185.0, m.rate);
    float x = nz.next();
    // The input minus its low-passed copy leaves the highs.
    float hiss = x - lp.run(x, 900.0f, m.rate);
    float v = (hiss * envAD(t, 0.001f, 16.0f) * 0.32f + o.sine() * envAD(t, 0.001f, 30.0f) * 0.22f);
    m.add(s + i, v * 0.95f, v);
  }
}

void hat(Loop& m, double at, float gain, uint32_t seed) {
  Noise nz;
  nz.s ^= seed * 2654435761u;
  LowPass lp;
  const size_t n = size_t(0.06 * m.rate), s = size_t(at * m.rate);
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / float(m.rate);
    float x = nz.next();
    float v = (x - lp.run(x, 7000.0f, m.rate)) * envAD(t, 0.0005f, 70.0f) * gain;
    m.add(s + i, v * 0.8f, v);
  }
}

void bassNote(Loop& m, double at, double len, int midi) {
  Osc a, b;
  LowPass lp;
  const size_t n = size_t(len * m.rate), s = size_t(at * m.rate);
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / float(m.rate);
    a.step(noteHz(midi), m.rate);
    b.step(noteHz(midi) * 1.006, m.rate);
    float cutoff = 260.0f + 900.0f * std::exp(-t * 14.0f);
    float v = lp.run(a.saw() * 0.6f + b.square(0.5) * 0.4f, cutoff, m.rate);
    v *= envAD(t, 0.004f, 2.5f) * tailFade(t, float(len), 0.02f) * 0.5f;
    m.add(s + i, v, v);
  }
}

void padChord(Loop& m, double at, double len, const std::array<int, 3>& notes) {
  for (size_t k = 0; k < notes.size(); ++k) {
    std::array<Osc, 2> o;
    LowPass lp;
    // The extra 0.6 s holds the release, which has fallen to exp(-3.6), about 0.03, when it is
    // cut, and overlaps the next chord.
    const size_t n = size_t((len + 0.6) * m.rate), s = size_t(at * m.rate);
    const float pan = k == 0 ? 0.5f : (k == 1 ? 0.25f : 0.75f);
    for (size_t i = 0; i < n; ++i) {
      float t = float(i) / float(m.rate);
      o[0].step(noteHz(notes[k]) * 0.997, m.rate);
      o[1].step(noteHz(notes[k]) * 1.003, m.rate);
      float v = lp.run((o[0].saw() + o[1].saw()) * 0.5f, 1100.0f, m.rate);
      // Slow swell in, gentle release after the chord's length.
      float env = std::min(1.0f, t / 0.35f) * (t > float(len) ? std::exp(-(t - float(len)) * 6.0f) : 1.0f);
      v *= env * 0.085f;
      // Pan 0.5 gives a gain of 1 on both sides; 0.25 gives 1.5 on the left and 0.5 on the right.
      m.add(s + i, v * (1 - pan) * 2, v * pan * 2);
    }
  }
}

void arpNote(Loop& m, double at, int midi, float gain) {
  Osc o;
  LowPass lp;
  const size_t n = size_t(0.3 * m.rate), s = size_t(at * m.rate);
  for (size_t i = 0; i < n; ++i) {
    float t = float(i) / float(m.rate);
    o.step(noteHz(midi), m.rate);
    float v = lp.run(o.square(0.25), 2400.0f + 2400.0f * std::exp(-t * 20.0f), m.rate);
    v *= envAD(t, 0.002f, 13.0f) * gain;
    m.add(s + i, v, v);
  }
}

}  // namespace

namespace {
// Four bars of four beats at 0.6 s make 9.6 s, or 423360 frames at 44100. musicSeconds and
// renderMusic both take the length from here, so they agree.
size_t musicFrames(int rate) { return size_t(std::llround(60.0 / kBpm * 4 * kBars * rate)); }
}  // namespace

float musicSeconds(int rate) {
  rate = std::clamp(rate, 8000, 192000);
  return float(musicFrames(rate)) / float(rate);
}

Pcm renderMusic(int rate) {
  rate = std::clamp(rate, 8000, 192000);
  const double beat = 60.0 / kBpm;
  Loop m;
  m.rate = rate;
  m.frames = musicFrames(rate);
  m.l.assign(m.frames, 0.0f);
  m.r.assign(m.frames, 0.0f);

  // Am F C G: bass roots and pad voicings (MIDI numbers).
  const std::array<int, 4> roots = {45, 41, 48, 43};
  const std::array<std::array<int, 3>, 4> pads = {{{57, 60, 64}, {57, 60, 65}, {55, 60, 64}, {55, 59, 62}}};
  const std::array<std::array<int, 4>, 4> arps = {
      {{69, 72, 76, 81}, {69, 72, 77, 81}, {67, 72, 76, 79}, {67, 71, 74, 79}}};

  for (int bar = 0; bar < kBars; ++bar) {
    const double b0 = bar * 4 * beat;
    padChord(m, b0, 4 * beat, pads[size_t(bar)]);
    for (int e = 0; e < 8; ++e) {  // driving eighth-note bass, octave up on the off-beats
      int note = roots[size_t(bar)] + (e % 2 == 1 ? 12 : 0);
      // Each note fills 0.276 s of its 0.3 s slot, which leaves a short gap before the next.
      bassNote(m, b0 + e * beat / 2, beat / 2 * 0.92, note);
    }
    for (int s = 0; s < 16; ++s) {  // sixteenth arpeggio: up, then down the chord
      // Indexes into the chord's four notes, gone through twice per bar.
      static constexpr int kOrder[8] = {0, 1, 2, 3, 2, 1, 2, 1};
      int note = arps[size_t(bar)][size_t(kOrder[s % 8])];
      float accent = (s % 4 == 0) ? 0.16f : 0.11f;
      arpNote(m, b0 + s * beat / 4, note, accent);
    }
    for (int q = 0; q < 4; ++q) {
      if (q == 0 || q == 2) kick(m, b0 + q * beat);
      if (q == 1 || q == 3) snare(m, b0 + q * beat, uint32_t(bar * 4 + q));
    }
    if (bar == kBars - 1) kick(m, b0 + 3.5 * beat);  // a push into the loop point
    for (int e = 0; e < 8; ++e) hat(m, b0 + e * beat / 2, e % 2 == 1 ? 0.22f : 0.12f, uint32_t(bar * 8 + e + 1));
  }

  // Stereo echo (dotted eighth, ping-pong) over two passes so the tail wraps into the loop start.
  const size_t d = size_t(std::llround(beat * 0.75 * rate));
  std::vector<float> dl(d, 0.0f), dr(d, 0.0f);
  std::vector<float> outL(m.frames), outR(m.frames);
  size_t w = 0;
  for (int pass = 0; pass < 2; ++pass) {
    for (size_t i = 0; i < m.frames; ++i) {
      // Read before the slot is overwritten: it holds what went in d frames ago.
      float el = dl[w], er = dr[w];
      // Each line is fed from the opposite channel and the opposite line, so a repeat changes
      // sides and drops to 0.4 of its level each time.
      dl[w] = m.r[i] * 0.3f + er * 0.4f;
      dr[w] = m.l[i] * 0.3f + el * 0.4f;
      w = (w + 1) % d;
      // The first pass only charges the delay lines. They and w carry over, so the second pass
      // opens with the echoes of the loop's end.
      if (pass == 1) {
        outL[i] = m.l[i] + el * 0.5f;
        outR[i] = m.r[i] + er * 0.5f;
      }
    }
  }

  Pcm p;
  p.rate = rate;
  p.channels = 2;
  p.samples.resize(m.frames * 2);
  for (size_t i = 0; i < m.frames; ++i) {
    // Rounds off peaks where notes coincide; otherwise a single one would make normalise turn the
    // whole loop down further.
    p.samples[2 * i] = softClip(outL[i] * 1.1f);
    p.samples[2 * i + 1] = softClip(outR[i] * 1.1f);
  }
  normalise(p, 0.8f);
  return p;
}

std::vector<int16_t> toPcm16(const Pcm& pcm, int channels) {
  channels = std::max(channels, 1);
  const int frames = pcm.frames();
  std::vector<int16_t> out(size_t(frames) * size_t(channels));
  // Clamping comes before the cast, as int16_t cannot hold larger values. -1 becomes -32767, so
  // both signs scale alike.
  auto q = [](float v) { return int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f)); };
  for (int f = 0; f < frames; ++f) {
    float l, r;
    // Only the first two channels of a wider source are used.
    if (pcm.channels >= 2) {
      l = pcm.samples[size_t(f) * size_t(pcm.channels)];
      r = pcm.samples[size_t(f) * size_t(pcm.channels) + 1];
    } else {
      l = r = pcm.samples[size_t(f)];
    }
    int16_t* o = &out[size_t(f) * size_t(channels)];
    if (channels == 1) {
      // Unlike a plain sum, the average cannot exceed the louder side.
      o[0] = q((l + r) * 0.5f);
      continue;
    }
    o[0] = q(l);
    o[1] = q(r);
    // Outputs beyond the first two get the mono mix.
    for (int c = 2; c < channels; ++c) o[c] = q((l + r) * 0.5f);
  }
  return out;
}

}  // namespace ke::synth
