/*
 * Composes the tunes from a table of keys, chords and seeds, computing the sounds as well as the
 * notes. tune_module finds the named entry, takes the samples from instruments(), calls pattern()
 * for each pattern index and hands the result to the module writer. Inside pattern(), degree()
 * turns scale degrees into semitones and note() turns semitones into periods. The random
 * generators start from fixed seeds, so a tune gets the same notes on every run.
 */
#include "tools/sample-data/tunes.h"

#include "fixtures/mod_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace sample {
namespace {

constexpr double pi = 3.14159265358979323846;

// Tracker periods of three octaves (C-1 .. B-3).
constexpr uint16_t periods[36] = {856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
                                  428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
                                  214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113};

// Counts from 1 because sample number 0 in a module note means no sample. The order must match the
// list in instruments(), which is tied to these numbers by position alone.
enum instrument : uint8_t { lead = 1, bass, chords, kick, snare, hat };

struct tune {
  const char* name;
  int root;            // semitone of the key, 0 = C
  bool minor;
  uint8_t speed, tempo;
  int chords[4];       // scale degrees of the four bars
  uint32_t seed;       // the melody's
  int patterns;        // 2 or 3
};

constexpr tune tunes[] = {
    {"game01", 0, false, 6, 125, {0, 5, 3, 4}, 11, 3},
    {"game02", 9, true, 5, 120, {0, 3, 4, 0}, 23, 3},
    {"game03", 2, true, 6, 110, {0, 5, 6, 4}, 37, 3},
    {"game04", 7, false, 5, 130, {0, 3, 0, 4}, 41, 3},
    {"game05", 4, true, 4, 135, {0, 6, 5, 4}, 59, 3},
    {"password", 5, false, 6, 125, {0, 4, 5, 3}, 61, 2},
    {"gameover", 9, true, 8, 100, {0, 5, 3, 4}, 73, 2},
    {"intro", 0, false, 6, 118, {0, 3, 4, 4}, 89, 3},
    {"map", 7, false, 6, 115, {0, 4, 3, 4}, 97, 2},
    {"the_end", 5, false, 7, 110, {0, 3, 1, 4}, 101, 3},
};

// Takes the shape at even steps of t from 0 up to, but not including, 1, so the loop joins without
// a doubled point. The shape's peak times amplitude must stay within int8_t.
std::vector<int8_t> cycle(int length, double (*shape)(double), int amplitude) {
  std::vector<int8_t> out(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) out[static_cast<size_t>(i)] = static_cast<int8_t>(std::lround(shape(double(i) / length) * amplitude));
  return out;
}

std::vector<int8_t> noise(int length, int amplitude, uint32_t seed, bool fall) {
  std::vector<int8_t> out(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    seed = seed * 1664525u + 1013904223u;
    const double env = fall ? 1.0 - double(i) / length : 1.0;
    // The generator's top byte decides the sign alone: 129 to 255 give plus, the rest minus. The
    // size comes from the envelope, so with fall set the noise fades evenly towards zero.
    out[static_cast<size_t>(i)] = static_cast<int8_t>(static_cast<int>((seed >> 24) & 0xFF) - 128 > 0
                                                          ? std::lround(amplitude * env)
                                                          : -std::lround(amplitude * env));
  }
  return out;
}

std::vector<int8_t> thump(int length) {
  std::vector<int8_t> out(static_cast<size_t>(length));
  double phase = 0;
  for (int i = 0; i < length; ++i) {
    // Adding up the phase keeps the wave unbroken while its step falls from 120/8287 towards
    // 30/8287 of a cycle. A length of 1600 makes about 14.5 cycles.
    phase += (120.0 - 90.0 * i / length) / 8287.0;
    out[static_cast<size_t>(i)] = static_cast<int8_t>(std::lround(std::sin(2 * pi * phase) * 110 * (1.0 - double(i) / length)));
  }
  return out;
}

std::vector<fixtures::mod_sample> instruments() {
  auto looped = [](const char* name, std::vector<int8_t> data, uint8_t volume) {
    fixtures::mod_sample s;
    s.name = name;
    s.volume = volume;
    s.loop_start = 0;
    // The length has to be read before the next lines move data away.
    s.loop_length = static_cast<uint32_t>(data.size());
    s.data = std::move(data);
    return s;
  };
  auto once = [](const char* name, std::vector<int8_t> data, uint8_t volume) {
    fixtures::mod_sample s;
    s.name = name;
    s.volume = volume;
    s.data = std::move(data);
    return s;
  };
  return {
      looped("lead", cycle(32, [](double t) { return t < 0.5 ? 0.7 : -0.7; }, 100), 44),
      looped("bass", cycle(64, [](double t) { return t < 0.5 ? 4 * t - 1 : 3 - 4 * t; }, 110), 56),
      looped("chords", cycle(32, [](double t) { return 2 * t - 1; }, 70), 28),
      once("kick", thump(1600), 60),
      once("snare", noise(1800, 90, 7, true), 40),
      once("hat", noise(300, 60, 9, true), 24),
  };
}

// The semitone of a scale degree (may run past the octave).
int degree(const tune& t, int d) {
  static constexpr int major[7] = {0, 2, 4, 5, 7, 9, 11}, minor[7] = {0, 2, 3, 5, 7, 8, 10};
  // Rounds the octave down for negative degrees too. In major, d = 9 gives octave 1, step 2 and 16
  // semitones; d = -1 gives octave -1, step 6 and -1.
  const int octave = d >= 0 ? d / 7 : -((6 - d) / 7);
  const int step = ((d % 7) + 7) % 7;
  return 12 * octave + (t.minor ? minor : major)[step];
}

fixtures::mod_note note(instrument i, int semitone) {
  fixtures::mod_note n;
  n.sample = i;
  // Notes outside the three octaves are held at the nearest end. A lead in root 9 minor on degree
  // 10 asks for 12 + 9 + 17 = 38 and gets entry 35.
  n.period = periods[std::clamp(semitone, 0, 35)];
  return n;
}

fixtures::mod_pattern pattern(const tune& t, int index) {
  fixtures::mod_pattern p;
  uint32_t state = t.seed * 7919u + static_cast<uint32_t>(index) * 104729u;
  auto next = [&state](int n) {
    // Uses the bits from 16 up, because the low bits of such a generator repeat in short cycles.
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 16) % static_cast<uint32_t>(n));
  };
  // One melody shape for the tune, varied by the pattern's own choices.
  int motif[8];
  uint32_t motif_state = t.seed;
  for (int& m : motif) {
    motif_state = motif_state * 1103515245u + 12345u;
    m = static_cast<int>((motif_state >> 16) % 6);
  }
  for (int bar = 0; bar < 4; ++bar) {
    // Each pattern starts the chord row one bar later: {0, 5, 3, 4} becomes 5, 3, 4, 0 in pattern
    // 1.
    const int chord = t.chords[(bar + index) % 4];
    for (int step = 0; step < 16; ++step) {
      auto& row = p.rows[static_cast<size_t>(bar * 16 + step)];
      // The motif has one entry for each even step and repeats every bar. The value 5 is a rest in
      // even patterns and a note in odd ones. One played note in four, on average, moves up a
      // degree.
      if (step % 2 == 0 && (motif[step / 2] != 5 || index % 2)) {
        const int d = chord + motif[step / 2] + (next(4) == 0 ? 1 : 0);
        row[0] = note(lead, 24 + t.root % 12 + degree(t, d) - 12);
      }
      if (step % 4 == 0) row[1] = note(bass, t.root % 12 + degree(t, chord));
      // Steps 2, 6, 10 and 14 play the chord's root, third, fifth and root again, since (step / 4)
      // % 3 runs 0, 1, 2, 0.
      if (step % 4 == 2) row[2] = note(chords, 12 + t.root % 12 + degree(t, chord + 2 * ((step / 4) % 3)));
      if (step % 8 == 0) row[3] = note(kick, 12);
      else if (step % 8 == 4) row[3] = note(snare, 17);
      else if (step % 2 == 1) row[3] = note(hat, 24);
    }
  }
  auto& first = p.rows[0];
  // Speed and tempo share one effect, told apart by the parameter: below 32 it is a speed, from 32
  // a tempo. They need two channels as a cell holds one effect. The tempo stays in force after
  // pattern 0, so later patterns leave it out.
  first[3].effect = fixtures::mod_set_speed;
  first[3].param = t.speed;
  if (index == 0) {
    first[2].effect = fixtures::mod_set_speed;
    first[2].param = t.tempo;
  }
  return p;
}

}  // namespace

const std::vector<std::string>& tune_names() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n;
    for (const tune& t : tunes) n.push_back(t.name);
    return n;
  }();
  return names;
}

fixtures::bytes tune_module(const std::string& name) {
  for (const tune& t : tunes) {
    if (name != t.name) continue;
    fixtures::mod_desc d;
    d.title = t.name;
    d.samples = instruments();
    for (int i = 0; i < t.patterns; ++i) d.patterns.push_back(pattern(t, i));
    d.order = t.patterns == 3 ? std::vector<uint8_t>{0, 1, 0, 2} : std::vector<uint8_t>{0, 1};
    return fixtures::mod_file(d);
  }
  throw std::invalid_argument("no tune " + name);
}

}  // namespace sample
