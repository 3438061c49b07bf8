/*
 * Computes every sound of the set from a few numbers. A slot number picks a row of voice
 * parameters, and synthesize() takes that row frame by frame through pitch glide, vibrato,
 * oscillator, optional noise and envelope, then hands the bytes to the WAV writer. Phase and noise
 * state start afresh in each call, from zero and from a seed, so asking for the same slot again
 * gives the same bytes. The voice table and the name list are tied only by position, so they have
 * to change together.
 */
#include "tools/sample-data/sounds.h"

#include "fixtures/wav_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace sample {
namespace {

constexpr int rate = 11025;
constexpr double pi = 3.14159265358979323846;

enum class wave { sine, square, saw, noise, triangle };

// What a sample sounds like: a tone gliding from one pitch to another under
// an envelope, with vibrato, noise and a number of pulses.
struct voice {
  double from_hz, to_hz;
  int ms;
  wave shape;
  double attack = 0.02;   // of the length
  double noise = 0;       // 0..1 noise mixed in
  double vibrato_hz = 0, vibrato = 0;   // rate and depth (fraction of the pitch)
  // The length in ms covers all pulses together: two pulses in 160 ms last 80 ms each.
  int pulses = 1;         // the envelope repeated this many times
};

// The row number is the slot and must match level_sample_names(). Values left out at the end of a
// row take the defaults of voice: the sixth row has no noise, no vibrato and one pulse. In rows of
// the noise shape the pitches, the vibrato and the noise share change nothing, because the
// oscillator ignores the phase there and the mixing step is skipped.
const voice level_voices[44] = {
    {180, 90, 260, wave::square, 0.01, 0.3},               // door
    {120, 60, 220, wave::saw, 0.05, 0.2},                  // dugh
    {110, 110, 400, wave::saw, 0.1, 0.1, 6, 0.02},         // lift0
    {140, 160, 400, wave::saw, 0.1, 0.1, 6, 0.02},         // lift1
    {160, 120, 300, wave::square, 0.05, 0.1},              // lift2
    {1800, 1800, 90, wave::sine, 0.01},                    // cink1
    {2200, 2000, 110, wave::sine, 0.01, 0, 0, 0, 2},       // cink2
    {300, 900, 250, wave::sine, 0.02, 0, 12, 0.05},        // oing
    {1200, 1600, 160, wave::triangle, 0.01, 0, 0, 0, 2},   // key
    {400, 380, 450, wave::noise, 0.2, 1.0},                // rails
    {700, 1400, 200, wave::square, 0.01, 0, 0, 0, 3},      // bonus0
    {90, 300, 500, wave::saw, 0.3, 0.3},                   // gate
    {600, 200, 300, wave::sine, 0.05, 0.1},                // manout
    {500, 2000, 400, wave::sine, 0.05, 0, 20, 0.08},       // charm
    {250, 250, 350, wave::noise, 0.1, 0.6},                // movecell
    {200, 60, 300, wave::noise, 0.01, 0.8},                // bbfall
    {300, 100, 250, wave::saw, 0.01, 0.5},                 // ugfall
    {150, 150, 120, wave::noise, 0.005, 0.9, 0, 0, 3},     // beat
    {1000, 500, 300, wave::noise, 0.05, 0.7},              // tear
    {220, 110, 450, wave::square, 0.02, 0.2, 8, 0.1},      // die_trd
    {800, 800, 500, wave::noise, 0.2, 1.0, 9, 0.3},        // fire
    {900, 100, 600, wave::sine, 0.01, 0.1},                // fall_dth
    {400, 300, 150, wave::square, 0.005, 0.2, 0, 0, 2},    // lever1
    {120, 80, 400, wave::sine, 0.1, 0.2},                  // hole
    {260, 260, 350, wave::triangle, 0.05, 0, 4, 0.1},      // sphere
    {330, 200, 250, wave::triangle, 0.02},                 // sphere1
    {200, 330, 250, wave::triangle, 0.02},                 // sphere2
    {1200, 300, 500, wave::saw, 0.01, 0.1},                // die_fly
    {150, 40, 500, wave::noise, 0.01, 0.7},                // die_sph
    {100, 50, 600, wave::noise, 0.01, 1.0},                // die_bld
    {400, 2400, 450, wave::sine, 0.02, 0, 30, 0.1},        // teleport
    {523, 1046, 420, wave::square, 0.01, 0, 0, 0, 3},      // start
    {900, 300, 400, wave::triangle, 0.02, 0.3},            // flwrdie
    {2500, 1500, 300, wave::noise, 0.005, 0.5, 0, 0, 4},   // ice_br
    {350, 500, 300, wave::triangle, 0.05, 0, 0, 0, 2},     // bridge
    {300, 600, 200, wave::sine, 0.05},                     // h_enter
    {600, 300, 200, wave::sine, 0.05},                     // h_leave
    {880, 1760, 250, wave::triangle, 0.01, 0, 0, 0, 2},    // mbox_get
    {1760, 880, 300, wave::triangle, 0.01, 0.1, 15, 0.05}, // mbox_use
    {700, 900, 200, wave::sine, 0.1, 0.2, 10, 0.2},        // ripple1
    {600, 500, 220, wave::sine, 0.1, 0.2, 7, 0.2},         // ripple2
    {80, 80, 700, wave::noise, 0.3, 1.0, 3, 0.5},          // storm
    {500, 150, 550, wave::sine, 0.05, 0.2, 5, 0.15},       // gh_death
    {1000, 1000, 120, wave::noise, 0.005, 0.9, 0, 0, 1},   // baloon
};

// The phase counts whole cycles, so only its fraction matters: a triangle gives -1, 0 and 1 at 0,
// 0.25 and 0.5. Results stay within -1..1, and only the noise shape moves noise_state on.
double oscillator(wave shape, double phase, uint32_t& noise_state) {
  const double frac = phase - std::floor(phase);
  switch (shape) {
    case wave::sine: return std::sin(2 * pi * frac);
    case wave::square: return frac < 0.5 ? 0.8 : -0.8;
    case wave::saw: return 2 * frac - 1;
    case wave::triangle: return frac < 0.5 ? 4 * frac - 1 : 3 - 4 * frac;
    case wave::noise: break;
  }
  // The low bits of such a generator repeat after a short time, so the value comes from bits 16 to
  // 30.
  noise_state = noise_state * 1103515245u + 12345u;
  return static_cast<double>((noise_state >> 16) & 0x7FFF) / 16384.0 - 1.0;
}

fixtures::bytes synthesize(const voice& v, uint32_t seed) {
  // An even length: the file then needs no pad byte behind its data.
  const int frames = rate * v.ms / 1000 & ~1;
  fixtures::bytes pcm(static_cast<size_t>(frames));
  uint32_t noise_state = seed * 2654435761u + 1;
  double phase = 0;
  const int pulse = std::max(1, frames / std::max(v.pulses, 1));
  for (int i = 0; i < frames; ++i) {
    const double t = double(i) / frames;
    // The glide spans the whole sample and does not restart with a pulse: three pulses from 523 to
    // 1046 Hz begin near 523, 697 and 872 Hz.
    const double hz = v.from_hz + (v.to_hz - v.from_hz) * t;
    const double vib = 1.0 + v.vibrato * std::sin(2 * pi * v.vibrato_hz * i / rate);
    // Summing the steps keeps the wave unbroken while the pitch moves; 440 Hz adds about 0.04 of a
    // cycle per frame.
    phase += hz * vib / rate;
    double s = oscillator(v.shape, phase, noise_state);
    if (v.noise > 0 && v.shape != wave::noise) {
      uint32_t n = noise_state;
      s = s * (1 - v.noise) + v.noise * oscillator(wave::noise, 0, n);
      noise_state = n;
    }
    // Each pulse rises over the attack and falls away after it.
    const double p = double(i % pulse) / pulse;
    // With an attack of 0.05 a pulse is at half height at p = 0.025, at full height at 0.05 and
    // down to about 0.35 at 0.525. It starts at zero and ends close to it, which avoids clicks.
    const double env = p < v.attack ? p / v.attack : std::pow(1.0 - (p - v.attack) / (1.0 - v.attack), 1.5);
    // Silence is 128 in unsigned 8-bit PCM. With s and env no larger than 1 the value stays within
    // 18..238.
    const int value = 128 + static_cast<int>(std::lround(s * env * 110));
    pcm[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(value, 1, 255));
  }
  fixtures::wav_desc desc;
  desc.rate = rate;
  return fixtures::wav_file(desc, pcm);
}

}  // namespace

const std::vector<std::string>& level_sample_names() {
  static const std::vector<std::string> names = {
      "door",    "dugh",     "lift0",   "lift1",    "lift2",    "cink1",   "cink2",   "oing",     "key",
      "rails",   "bonus0",   "gate",    "manout",   "charm",    "movecell", "bbfall", "ugfall",   "beat",
      "tear",    "die_trd",  "fire",    "fall_dth", "lever1",   "hole",    "sphere",  "sphere1",  "sphere2",
      "die_fly", "die_sph",  "die_bld", "teleport", "start",    "flwrdie", "ice_br",  "bridge",   "h_enter",
      "h_leave", "mbox_get", "mbox_use", "ripple1", "ripple2",  "storm",   "gh_death", "baloon"};
  return names;
}

// A slot out of range gets the nearest row, but the seed still comes from the slot as passed.
fixtures::bytes level_sample(int slot) {
  return synthesize(level_voices[std::clamp(slot, 0, 43)], static_cast<uint32_t>(slot));
}

// Of these three only the refusal mixes in noise, so only its bytes depend on the seed.
fixtures::bytes intro_sample(int slot) {
  static const voice intro_voices[3] = {
      {1500, 1500, 40, wave::triangle, 0.01},            // a menu move
      {300, 150, 200, wave::square, 0.01, 0.1},          // a refusal
      {660, 1320, 180, wave::triangle, 0.01, 0, 0, 0, 2} // Enter
  };
  return synthesize(intro_voices[std::clamp(slot, 0, 2)], 100u + static_cast<uint32_t>(slot));
}

fixtures::bytes test_sample() {
  return synthesize({440, 440, 700, wave::triangle, 0.05, 0, 5, 0.01}, 200u);
}

}  // namespace sample
