// Sound effects synthesized from small recipes, and one MIDI piece written note by note.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "Content.h"

namespace gen {

namespace {

// Samples a second of the mono effects; times in seconds become sample counts with it, so 0.25 s
// gives 5512 samples.
constexpr int Rate = 22050;

enum Wave { Sine, Square, Triangle, Noise, Saw };

// One voice of a sound: a wave gliding from f0 to f1 Hz, shaped by attack and decay (seconds).
struct Voice {
  Wave wave;
  double start, length;  // seconds
  double f0, f1;
  double volume;         // 0..1
  double attack = 0.005;
  double vibrato = 0;    // Hz of a slow wobble of the pitch, 0 = none
};

// The name serves twice: as the file's name and as the seed of the noise. The seconds fix the
// file's length, and a voice that would run past them is cut.
struct Recipe {
  const char* name;
  double seconds;
  std::vector<Voice> voices;
};

// Fixed pseudo-random numbers for the noise voices.
struct Lcg {
  uint32_t s;
  double next() {
    s = s * 1664525u + 1013904223u;
    return double(s >> 8) / double(1u << 24) * 2.0 - 1.0;
  }
};

// Adds all voices into one buffer of doubles, clips the sum and stores it as 16-bit samples behind
// a WAV header.
std::string Wav(const Recipe& r) {
  size_t n = size_t(r.seconds * Rate);
  std::vector<double> mix(n, 0.0);
  // Seeding from the name gives the same noise on every run; each voice then takes the next seed,
  // so two noise voices of one sound differ. Renaming a sound or reordering its voices changes its
  // noise.
  uint32_t seed = 12345;
  for (const char* p = r.name; *p; ++p) seed = seed * 31 + uint8_t(*p);
  for (auto& v : r.voices) {
    Lcg rng{seed++};
    double phase = 0, held = 0;
    size_t a = size_t(v.start * Rate), len = size_t(v.length * Rate);
    // A voice of length 0 never enters the loop, so the division by len below cannot meet a zero.
    for (size_t i = 0; i < len && a + i < n; ++i) {
      double t = double(i) / Rate, k = double(i) / double(len);
      double f = v.f0 + (v.f1 - v.f0) * k;
      // The wobble moves the pitch by up to 3 percent either way; the field sets only how fast.
      if (v.vibrato > 0) f *= 1.0 + 0.03 * std::sin(2 * M_PI * v.vibrato * t);
      // The phase is summed step by step instead of computed as f * t, so a gliding pitch has no
      // jumps. Only the fraction is kept: 0..1 is one cycle of the wave.
      phase += f / Rate;
      phase -= std::floor(phase);
      double s = 0;
      switch (v.wave) {
        case Sine: s = std::sin(2 * M_PI * phase); break;
        case Square: s = phase < 0.5 ? 0.6 : -0.6; break;
        case Triangle: s = phase < 0.5 ? 4 * phase - 1 : 3 - 4 * phase; break;
        case Saw: s = 2 * phase - 1; break;
        case Noise:
          // a new random value each cycle of f: the pitch colours the noise
          if (phase < f / Rate) held = rng.next();
          // The value holds until the phase wraps again: at 6000 Hz a step is 0.27 of a cycle, so
          // it lasts three or four samples. Before the first wrap it is 0.
          s = held;
          break;
      }
      // A straight rise during the attack, then a falling square: halfway through the voice a
      // quarter of the volume is left. k counts from the voice's start, not from the attack's end.
      // An attack of 0 skips the division.
      double env = t < v.attack ? t / v.attack : std::pow(1.0 - k, 2.0);
      mix[a + i] += s * env * v.volume;
    }
  }
  std::string data;
  for (double m : mix) {
    // Voices that add up to more than full volume are clipped here; without it the conversion to
    // 16 bits could overflow. 26000 keeps the peak below the limit of 32767.
    double c = m > 1 ? 1 : m < -1 ? -1 : m;
    int16_t v = int16_t(std::lround(c * 26000));
    data += char(v & 255);
    data += char((v >> 8) & 255);
  }
  auto le32 = [](uint32_t v) {
    return std::string{char(v & 255), char((v >> 8) & 255), char((v >> 16) & 255), char((v >> 24) & 255)};
  };
  auto le16 = [](uint16_t v) { return std::string{char(v & 255), char((v >> 8) & 255)}; };
  // The size field leaves out the first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8 for
  // the data chunk's head make the 36.
  std::string out = "RIFF" + le32(uint32_t(36 + data.size())) + "WAVE";
  // PCM, one channel, the rate, bytes a second, 2 bytes a sample frame, 16 bits a sample.
  out += "fmt " + le32(16) + le16(1) + le16(1) + le32(Rate) + le32(Rate * 2) + le16(2) + le16(16);
  out += "data" + le32(uint32_t(data.size())) + data;
  return out;
}

// The voice values follow the order of Voice's fields; attack and vibrato may be left out. In
// "chest" the notes start 0.12 s apart but last 0.15 s, so each runs a little into the next.
const std::vector<Recipe>& Recipes() {
  static const std::vector<Recipe> r = {
      {"arrow", 0.25, {{Noise, 0, 0.25, 6000, 2000, 0.5}, {Sine, 0, 0.2, 900, 500, 0.2}}},
      {"arrowon", 0.2, {{Square, 0, 0.15, 1800, 1500, 0.3}, {Noise, 0, 0.05, 8000, 8000, 0.3}}},
      {"axe", 0.3, {{Noise, 0, 0.3, 3000, 600, 0.6}, {Saw, 0, 0.25, 220, 110, 0.3}}},
      {"bomb", 0.9, {{Noise, 0, 0.9, 1200, 100, 0.9, 0.002}, {Sine, 0, 0.6, 80, 30, 0.6}}},
      {"chest", 0.6, {{Triangle, 0, 0.15, 523, 523, 0.4}, {Triangle, 0.12, 0.15, 659, 659, 0.4},
                      {Triangle, 0.24, 0.15, 784, 784, 0.4}, {Triangle, 0.36, 0.24, 1047, 1047, 0.45}}},
      {"compudead", 0.6, {{Square, 0, 0.6, 400, 60, 0.4}, {Noise, 0, 0.3, 2000, 500, 0.3}}},
      {"crush", 0.35, {{Noise, 0, 0.35, 4000, 800, 0.7}}},
      {"extra", 0.25, {{Sine, 0, 0.12, 1319, 1319, 0.4}, {Sine, 0.1, 0.15, 1760, 1760, 0.4}}},
      {"fire", 0.6, {{Noise, 0, 0.6, 1500, 400, 0.6, 0.08}}},
      {"frog", 0.3, {{Square, 0, 0.12, 180, 260, 0.4}, {Square, 0.15, 0.12, 200, 280, 0.4}}},
      {"horse", 0.3, {{Noise, 0, 0.08, 900, 500, 0.6}, {Noise, 0.15, 0.08, 900, 500, 0.6}}},
      {"horse2", 0.2, {{Noise, 0, 0.08, 700, 400, 0.5}}},
      {"item", 0.3, {{Triangle, 0, 0.3, 660, 990, 0.45}}},
      {"item2", 0.15, {{Square, 0, 0.15, 880, 880, 0.25}}},
      {"jump", 0.35, {{Square, 0, 0.35, 300, 700, 0.3}}},
      {"lift", 0.3, {{Triangle, 0, 0.3, 220, 180, 0.5, 0.01, 6}}},
      {"lift2", 0.3, {{Triangle, 0, 0.3, 420, 360, 0.5, 0.01, 6}}},
      {"nextpage", 0.12, {{Square, 0, 0.06, 1200, 1200, 0.2}, {Square, 0.06, 0.06, 1600, 1600, 0.2}}},
      {"put", 0.15, {{Noise, 0, 0.12, 1500, 600, 0.5}}},
      {"steps", 0.08, {{Noise, 0, 0.08, 1200, 700, 0.35}}},
      {"steps2", 0.08, {{Noise, 0, 0.08, 1000, 600, 0.3}}},
      {"stonemove", 0.5, {{Noise, 0, 0.5, 400, 250, 0.7}, {Sine, 0, 0.5, 60, 50, 0.3}}},
      {"sword", 0.25, {{Noise, 0, 0.25, 9000, 3000, 0.45}, {Sine, 0, 0.2, 1200, 600, 0.15}}},
      {"swordon", 0.3, {{Square, 0, 0.3, 2400, 2200, 0.3}, {Sine, 0, 0.3, 3300, 3100, 0.3}}},
      {"thunder", 1.4, {{Noise, 0, 1.4, 300, 60, 0.9, 0.02}, {Noise, 0.1, 0.6, 3000, 400, 0.4}}},
      {"water", 0.35, {{Noise, 0, 0.35, 2500, 1200, 0.45}, {Sine, 0, 0.2, 500, 900, 0.2}}},
  };
  return r;
}

// A short village tune: one melody track over a bass line, format 0, 480 ticks a quarter note.
std::string Midi() {
  std::string track;
  // MIDI's variable-length number: 7 bits a byte, highest first, with the top bit set on all but
  // the last byte. 480 becomes 0x83 0x60.
  auto varlen = [&](uint32_t v) {
    std::string b(1, char(v & 0x7f));
    while ((v >>= 7)) b.insert(b.begin(), char(0x80 | (v & 0x7f)));
    track += b;
  };
  // The delta counts ticks since the event before it, so events must be appended in the order of
  // time.
  auto event = [&](uint32_t delta, std::initializer_list<int> bytes) {
    varlen(delta);
    for (int b : bytes) track += char(b);
  };
  event(0, {0xff, 0x51, 0x03, 0x07, 0xa1, 0x20});  // 500000 us a quarter: 120 beats a minute
  event(0, {0xc0, 73});                            // flute on channel 0
  event(0, {0xc1, 32});                            // bass on channel 1
  // melody notes (MIDI number, eighths) and the bass (one note per bar of 8 eighths)
  const int melody[][2] = {{72, 2}, {74, 2}, {76, 2}, {79, 2}, {77, 2}, {76, 2}, {74, 4},
                           {72, 2}, {74, 2}, {76, 2}, {72, 2}, {71, 4}, {67, 4},
                           {69, 2}, {71, 2}, {72, 2}, {76, 2}, {74, 2}, {72, 2}, {71, 4},
                           {72, 2}, {71, 2}, {69, 2}, {67, 2}, {72, 8}};
  // The melody adds up to 64 eighths, which is eight bars; a change to its lengths must keep step
  // with these eight notes.
  const int bass[] = {48, 45, 41, 43, 45, 41, 43, 48};
  int eighth = 240, bar = 0, inBar = 0;
  uint32_t pending = 0;
  event(0, {0x91, bass[0], 70});
  for (auto& m : melody) {
    event(pending, {0x90, m[0], 90});
    int len = m[1] * eighth;
    int left = len;
    pending = 0;
    // a new bar starts inside this note: change the bass at the bar line
    while (inBar * eighth + left >= 8 * eighth) {
      // Ticks from here to the bar line. A note that ends right on the line has until equal to
      // left, so its own note-off follows with a delta of 0.
      int until = 8 * eighth - inBar * eighth;
      event(uint32_t(until), {0x81, bass[bar % 8], 0});
      ++bar;
      // At the end of the eighth bar the bass only stops; no ninth note starts.
      if (bar < 8) event(0, {0x91, bass[bar % 8], 70});
      left -= until;
      inBar = 0;
      if (left == 0) break;
    }
    event(uint32_t(left), {0x80, m[0], 0});
    inBar += left / eighth;
  }
  event(0, {0xff, 0x2f, 0x00});
  auto be32 = [](uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; };
  // Format 0, one track, 480 ticks. The braces build the string from single chars, so its zero
  // bytes are kept.
  std::string out = "MThd" + be32(6) + std::string{0, 0, 0, 1, char(480 >> 8), char(480 & 255)};
  out += "MTrk" + be32(uint32_t(track.size())) + track;
  return out;
}

}  // namespace

void WriteSounds(Output& out) {
  for (auto& r : Recipes()) out.Write(std::string("sounds/") + r.name + ".wav", Wav(r));
  out.Write("sounds/village.mid", Midi());
}

}  // namespace gen
