/*
 * Synthesises the game's sounds as float samples by adding up sines, triangles and filtered noise.
 * The small building blocks (noise, filters, decaying envelopes, a rotating oscillator) keep state
 * and move on by one sample per call. Each sound creates its own set, shapes a few layers in a
 * loop over the samples, then scales the sum to a fixed peak. One-shots also get short fades at
 * both ends, while the two looping sounds are built so that their end runs into their start.
 */
#include "engine/audio/ClipSynth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include "engine/audio/AudioClip.h"

namespace engine::synth {
namespace {

constexpr float kRate = float(AudioClip::kSampleRate);
constexpr float kPi = 3.14159265358979f;
constexpr float kTwoPi = 2.0f * kPi;

int samplesFor(float seconds) {
    // Rounds because a product can land just under a whole number: 2.6f * kRate is slightly below
    // 114660, and truncating would drop a sample.
    return int(std::lround(seconds * kRate));
}

// xorshift64*: small, fast, the same everywhere.
class Noise {
  public:
    // The | 1 keeps the state from being zero, a value the shifts and xors in next() could not
    // leave.
    explicit Noise(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull | 1u) {}
    // Uniform in [-1, 1).
    float next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        const std::uint64_t r = state_ * 2685821657736338717ull;
        // The top 24 bits fit a float exactly; dividing by 2^23 gives 0 up to just under 2, and
        // subtracting 1 centres it.
        return float(double(r >> 40) * (1.0 / 8388608.0)) - 1.0f;
    }
    std::vector<float> block(std::size_t n) {
        std::vector<float> out(n);
        for (float& s : out) s = next();
        return out;
    }

  private:
    std::uint64_t state_;
};

// Sine of a phase given in cycles (any non-negative value), by table.
class SineTable {
  public:
    static constexpr int kSize = 4096;
    SineTable() {
        for (int i = 0; i <= kSize; ++i) table_[i] = std::sin(kTwoPi * float(i) / float(kSize));
    }
    float operator()(float cycles) const {
        // Keeps the fraction of the cycle: 2.25 cycles gives 0.25 * 4096 = 1024, a quarter turn.
        // The extra table entry serves i + 1 when i is 4095.
        const float x = (cycles - float(std::int64_t(cycles))) * float(kSize);
        const int i = int(x);
        const float f = x - float(i);
        return table_[i] + (table_[i + 1] - table_[i]) * f;
    }

  private:
    std::array<float, kSize + 1> table_{};
};

const SineTable& sine() {
    static const SineTable table;
    return table;
}

// Sine and cosine by rotation, one sample per step: no table, and harmonics come cheaply
// (sin 2x = 2 sin x cos x, sin 3x = 3 sin x - 4 sin^3 x).
struct SinCos {
    float s = 0.0f, c = 1.0f, ks, kc;
    explicit SinCos(float hz) : ks(std::sin(kTwoPi * hz / kRate)), kc(std::cos(kTwoPi * hz / kRate)) {}
    void step() {
        // Angle addition, sin(x + d) = sin x cos d + cos x sin d. The new sine waits in ns because
        // the cosine's update still needs the old one.
        const float ns = s * kc + c * ks;
        c = c * kc - s * ks;
        s = ns;
    }
};

// Cheap soft saturation, close to tanh for |x| < 3.
float soft(float x) {
    x = std::clamp(x, -3.0f, 3.0f);
    // Reaches exactly 1 at x = 3 (3 * 36 / 108) with zero slope, so the clamp joins on without a
    // corner.
    return x * (27.0f + x * x) / (27.0f + 9.0f * x * x);
}

struct OnePole {
    float a = 1.0f;
    float y = 0.0f;
    explicit OnePole(float cutoff) { setCutoff(cutoff); }
    // a is the share of the gap to the input closed per sample, about 0.095 at 700 Hz. y is left
    // alone, so the cutoff can move mid-sound.
    void setCutoff(float cutoff) { a = 1.0f - std::exp(-kTwoPi * cutoff / kRate); }
    float low(float x) { return y += a * (x - y); }
    // Steps the filter through low(), so give each sample to low() or high(), not both.
    float high(float x) { return x - low(x); }
};

// exp(-t / tau), stepped one sample per call (far cheaper than std::exp per sample).
class Decay {
  public:
    explicit Decay(float tauSeconds) : k_(std::exp(-1.0f / (tauSeconds * kRate))) {}
    float operator()() {
        // Hands out the value before shrinking it, so the first call after construction or reset()
        // gives exactly 1. Read an envelope once per sample, or it decays at the wrong speed.
        const float v = v_;
        v_ *= k_;
        return v;
    }
    void reset() { v_ = 1.0f; }

  private:
    float v_ = 1.0f;
    float k_;
};

// State-variable filter (trapezoidal), low and band outputs.
struct Svf {
    float ic1 = 0.0f, ic2 = 0.0f, a1 = 0.0f, a2 = 0.0f, a3 = 0.0f;
    Svf(float cutoff, float q) { set(cutoff, q); }
    void set(float cutoff, float q) {
        // tan() shoots up towards half the sample rate, so the cutoff is held to 0.45 of the rate,
        // 19845 Hz. ic1 and ic2 are kept, which lets rocket() sweep a running filter.
        const float g = std::tan(kPi * std::min(cutoff, 0.45f * kRate) / kRate);
        const float k = 1.0f / q;
        a1 = 1.0f / (1.0f + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
    }
    float band(float x) {
        const float v3 = x - ic2;
        const float v1 = a1 * ic1 + a2 * v3;
        const float v2 = ic2 + a2 * ic1 + a3 * v3;
        ic1 = 2.0f * v1 - ic1;
        ic2 = 2.0f * v2 - ic2;
        return v1;
    }
};

float rms(const std::vector<float>& x) {
    double sum = 0.0;
    for (float s : x) sum += double(s) * s;
    return x.empty() ? 0.0f : float(std::sqrt(sum / double(x.size())));
}

void scaleTo(std::vector<float>& x, float targetRms) {
    const float r = rms(x);
    if (r <= 0.0f) return;
    for (float& s : x) s *= targetRms / r;
}

void normalize(std::vector<float>& x, float peak) {
    float top = 0.0f;
    for (float s : x) top = std::max(top, std::fabs(s));
    if (top <= 0.0f) return;
    const float gain = peak / top;
    for (float& s : x) s *= gain;
}

// Short linear ramps at both ends so that a one-shot starts and ends without a click.
void fadeEdges(std::vector<float>& x, float inSeconds, float outSeconds) {
    // Capped at the buffer's length so that a ramp cannot run off a short sound. A ramp of 0
    // samples skips its loop and with it the division. 0.0003 s gives 13 samples, scaled by 0,
    // 1/13, 2/13 and so on.
    const int in = std::min<int>(samplesFor(inSeconds), int(x.size()));
    const int out = std::min<int>(samplesFor(outSeconds), int(x.size()));
    for (int i = 0; i < in; ++i) x[i] *= float(i) / float(in);
    for (int i = 0; i < out; ++i) x[x.size() - 1 - i] *= float(i) / float(out);
}

// One-pole low-pass run round a loop: a first pass settles the filter on the end of the buffer,
// so the output joins its own start.
std::vector<float> loopLowPass(const std::vector<float>& x, float cutoff, int poles) {
    std::vector<float> y = x;
    for (int p = 0; p < poles; ++p) {
        OnePole f(cutoff);
        // The output is thrown away: this run only brings the filter to its state at the loop's
        // end. Each pole needs its own two runs, as it filters the previous pole's result.
        for (float s : y) f.low(s);
        for (float& s : y) s = f.low(s);
    }
    return y;
}

float midiHz(float note) {
    // Twelve semitones double the frequency: note 69 is 440 Hz, 57 is 220 and 45 is 110.
    return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

}  // namespace

std::vector<float> rotor() {
    // 2940 samples; 30 passes make 88200, so the loop ends exactly where a new pass would begin.
    const int period = AudioClip::kSampleRate / 15;  // one blade pass, 15 per second
    const int n = period * 30;                       // 2 s, whole passes
    Noise rng(0x0707);
    const std::vector<float> white = rng.block(n);
    std::vector<float> chop = loopLowPass(white, 700.0f, 1);
    std::vector<float> rumble = loopLowPass(white, 110.0f, 2);
    std::vector<float> slap = white;
    {
        const std::vector<float> low = loopLowPass(white, 2500.0f, 1);
        for (int i = 0; i < n; ++i) slap[i] = white[i] - low[i];
    }
    scaleTo(chop, 0.25f);
    scaleTo(rumble, 0.3f);
    scaleTo(slap, 0.2f);

    std::vector<float> out(n);
    const SineTable& sin = sine();
    float thumpPhase = 0.0f;
    // Decays over one pass: exp(-phi * rate) with phi the fraction of the pass gone.
    const float passSeconds = float(period) / kRate;
    // rate is the number of time constants in one pass: 5 leaves exp(-5), about 0.007, when the
    // next pass resets it.
    auto overPass = [passSeconds](float rate) { return Decay(passSeconds / rate); };
    Decay sweep(1.0f / 25.0f), d70 = overPass(70.0f), d8 = overPass(8.0f), d5 = overPass(5.0f),
                               d50 = overPass(50.0f), d30 = overPass(30.0f), d200 = overPass(200.0f);
    for (int i = 0; i < n; ++i) {
        if (i % period == 0) {
            // The phase can jump back to 0 unheard: 1 - d70 starts thumpEnv at 0, and d8 has
            // brought it down to about 0.0003 by the end of a pass.
            thumpPhase = 0.0f;
            for (Decay* d : {&sweep, &d70, &d8, &d5, &d50, &d30, &d200}) d->reset();
        }
        thumpPhase += (48.0f + 40.0f * sweep()) / kRate;
        const float thumpEnv = (1.0f - d70()) * d8();
        // A fast rise times a slower fall, peaking at about 0.72 some 5% into the pass. The 0.12
        // floor below keeps some chop between blades.
        const float pulse = d5() * (1.0f - d50());
        const float chopEnv = 0.12f + 0.88f * pulse;
        const float slapEnv = d30() * (1.0f - d200());
        const float time = float(i) / kRate;
        // Whole cycles in the 2 s loop keep the turbine tones seamless.
        const float whine = 0.02f * sin(1100.0f * time) + 0.012f * sin(2230.5f * time);
        out[i] = 1.1f * thumpEnv * sin(thumpPhase) + chop[i] * chopEnv +
                 0.5f * rumble[i] * (0.6f + 0.4f * pulse) + slap[i] * slapEnv + whine;
    }
    // No fadeEdges() here: fading the ends would cut a gap into the loop.
    normalize(out, 0.89f);
    return out;
}

std::vector<float> gun() {
    const int n = samplesFor(0.3f);
    Noise rng(0x6011);
    OnePole crackHp(1500.0f);
    Svf body(900.0f, 1.2f);
    OnePole tailLp(500.0f);
    const SineTable& sin = sine();
    std::vector<float> out(n);
    float phase = 0.0f;
    Decay crackEnv(0.006f), bodyEnv(0.035f), sweep(0.02f), thumpEnv(0.05f), attack(0.0008f), tailEnv(0.08f);
    for (int i = 0; i < n; ++i) {
        const float w = rng.next();
        const float crack = 0.9f * crackHp.high(w) * crackEnv();
        const float bodyPart = 1.6f * body.band(w) * bodyEnv();
        // The pitch falls from 180 Hz towards 55 Hz. Summing a step per sample keeps the wave
        // continuous while its frequency changes.
        phase += (55.0f + 125.0f * sweep()) / kRate;
        const float thump = 0.8f * sin(phase) * thumpEnv() * (1.0f - attack());
        const float tail = 3.0f * tailLp.low(w) * tailEnv();
        out[i] = soft(1.5f * (crack + bodyPart + thump + tail));
    }
    fadeEdges(out, 0.0003f, 0.02f);
    normalize(out, 0.89f);
    return out;
}

std::vector<float> rocket() {
    const int n = samplesFor(1.5f);
    Noise rng(0x70c7);
    Svf band(2000.0f, 0.9f);
    OnePole rumbleLp(250.0f);
    OnePole rumbleLp2(250.0f);
    std::vector<float> out(n);
    Decay fall(0.45f);
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        // The sweep is slow enough to update every 32 samples (0.7 ms), sparing an exp and a tan
        // on the others. It falls from 2750 Hz to about 470 Hz; the constructor's 2000 Hz is
        // replaced at i = 0, before use.
        if (i % 32 == 0) band.set(350.0f + 2400.0f * std::exp(-t / 0.5f), 0.9f);
        // fall() is not called during the 0.12 s rise, so it still stands at 1 when the rise gets
        // there, and the two halves meet without a step.
        const float env = t < 0.12f ? t / 0.12f : fall();
        const float w = rng.next();
        const float whoosh = 1.2f * band.band(w);
        const float rumble = 6.0f * rumbleLp2.low(rumbleLp.low(w));
        out[i] = env * (whoosh + rumble);
    }
    fadeEdges(out, 0.002f, 0.05f);
    normalize(out, 0.89f);
    return out;
}

std::vector<float> missileLaunch() {
    const int n = samplesFor(1.8f);
    Noise rng(0x3155);
    Svf hissBand(3200.0f, 0.7f);
    OnePole roarLp(400.0f);
    const SineTable& sin = sine();
    std::vector<float> out(n);
    float popPhase = 0.0f, whinePhase = 0.0f;
    Decay sweep(0.03f), popEnv(0.07f), burst(0.01f), attack(0.0005f), ignite(0.08f), burn(1.0f), rise(0.6f);
    const int ignition = samplesFor(0.03f);
    for (int i = 0; i < n; ++i) {
        const float w = rng.next();
        popPhase += (60.0f + 160.0f * sweep()) / kRate;
        const float pop = (0.9f * sin(popPhase) * popEnv() + 0.6f * w * burst()) * (1.0f - attack());
        // ignite and burn are first read at sample 1323, so the motor swells from 0 there, after
        // the pop. Its filters below run from the first sample and have settled by then.
        const float env = i < ignition ? 0.0f : (1.0f - ignite()) * burn();
        const float hiss = 1.1f * hissBand.band(w);
        const float roar = 2.5f * roarLp.low(w);
        whinePhase += (700.0f + 900.0f * (1.0f - rise())) / kRate;
        const float whine = 0.12f * sin(whinePhase);
        out[i] = pop + env * (hiss + roar + whine);
    }
    fadeEdges(out, 0.0005f, 0.08f);
    normalize(out, 0.89f);
    return out;
}

std::vector<float> explosion() {
    const int n = samplesFor(2.6f);
    Noise rng(0xb00f);
    const std::vector<float> white = rng.block(n);
    std::vector<float> rumble(n);
    {
        // Two poles at 90 Hz leave little of the noise, so the rumble is levelled before mixing.
        // That needs the whole buffer, hence the separate loop over noise made in advance.
        OnePole a(90.0f), b(90.0f);
        for (int i = 0; i < n; ++i) rumble[i] = b.low(a.low(white[i]));
        scaleTo(rumble, 0.35f);
    }
    OnePole bodyLp(3500.0f);
    OnePole bodyLp2(3500.0f);
    const SineTable& sin = sine();
    std::vector<float> out(n);
    float subPhase = 0.0f;
    Decay rise(0.002f), crackEnv(0.015f), bodyEnv(0.45f), swell(0.02f), rumbleEnv(0.9f), sweep(0.15f),
        subEnv(0.5f);
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        if (i % 32 == 0) {
            const float cutoff = 150.0f + 3500.0f * std::exp(-t / 0.25f);
            bodyLp.setCutoff(cutoff);
            bodyLp2.setCutoff(cutoff);
        }
        const float attack = 1.0f - rise();
        const float crack = white[i] * crackEnv();
        const float body = 2.5f * bodyLp2.low(bodyLp.low(white[i])) * bodyEnv();
        const float rumblePart = 2.2f * rumble[i] * (1.0f - swell()) * rumbleEnv();
        subPhase += (32.0f + 40.0f * sweep()) / kRate;
        const float sub = 0.7f * sin(subPhase) * subEnv() * attack;
        // rumblePart stays outside attack because 1 - swell() already brings it in from 0, ten
        // times more slowly.
        out[i] = soft(1.4f * (attack * (crack + body) + rumblePart + sub));
    }
    fadeEdges(out, 0.0005f, 0.15f);
    normalize(out, 0.89f);
    return out;
}

std::vector<float> hit() {
    const int n = samplesFor(0.3f);
    struct Partial {
        float hz, decay, gain;
    };
    // Frequencies that are not whole multiples of the lowest (2790 / 1870 is about 1.49) ring like
    // struck metal, and higher ones die sooner. rings is filled in this order and shares the index
    // k.
    static constexpr Partial partials[] = {
        {1870.0f, 0.055f, 1.0f},  {2790.0f, 0.045f, 0.7f},  {4030.0f, 0.03f, 0.5f},
        {5450.0f, 0.022f, 0.35f}, {7130.0f, 0.015f, 0.25f},
    };
    Noise rng(0x4171);
    OnePole clickHp(3000.0f);
    const SineTable& sin = sine();
    std::vector<float> out(n);
    std::vector<Decay> rings;
    for (const Partial& p : partials) rings.emplace_back(p.decay);
    Decay clickEnv(0.0015f);
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        float ring = 0.0f;
        for (std::size_t k = 0; k < rings.size(); ++k)
            ring += partials[k].gain * sin(partials[k].hz * t) * rings[k]();
        const float click = 0.8f * clickHp.high(rng.next()) * clickEnv();
        out[i] = 0.4f * ring + click;
    }
    fadeEdges(out, 0.0002f, 0.02f);
    normalize(out, 0.89f);
    return out;
}

std::vector<float> click() {
    const int n = samplesFor(0.08f);
    Noise rng(0xc11c);
    const SineTable& sin = sine();
    std::vector<float> out(n);
    Decay main(0.012f), overtone(0.006f), tick(0.0008f);
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / kRate;
        out[i] =
            sin(1600.0f * t) * main() + 0.3f * sin(3200.0f * t) * overtone() + 0.3f * rng.next() * tick();
    }
    fadeEdges(out, 0.0003f, 0.005f);
    normalize(out, 0.8f);
    return out;
}

// Kept whole as one function: it is the tune's table of notes, read bar by bar.
std::vector<float> music() {
    // 17640 samples, which divides by 4, so eighths (8820) and sixteenths (4410) start on whole
    // samples without drifting.
    const int beat = samplesFor(0.4f);  // 150 beats per minute
    const int bar = 4 * beat;
    const int bars = 8;
    const int n = bars * bar;
    std::vector<float> out(n, 0.0f);
    const SineTable& sin = sine();

    // Notes are rendered into `note`, then added round the loop, so tails of the last bar sound under
    // the first.
    std::vector<float> note;
    auto addLooped = [&](int start, const std::vector<float>& x, float gain) {
        // The last arpeggio note starts at 560070 of 564480 samples and is 12348 long, so 7938
        // samples land at the front.
        int at = start % n;
        for (float v : x) {
            out[at] += gain * v;
            if (++at == n) at = 0;
        }
    };
    // One envelope per part: linear attack, exponential decay (0: none), and a 15 ms fade at the end
    // so that no note stops on a step.
    auto envelope = [](int length, float attack, float decay) {
        std::vector<float> env(length);
        const int fade = samplesFor(0.015f);
        const float k = decay > 0.0f ? std::exp(-1.0f / (decay * kRate)) : 1.0f;
        // The floor of 1 avoids dividing by zero when the attack is 0.
        const float rise = 1.0f / std::max(1.0f, attack * kRate);
        float d = 1.0f;
        for (int i = 0; i < length; ++i) {
            env[i] = std::min(1.0f, float(i) * rise) * d * std::min(1.0f, float(length - i) / float(fade));
            d *= k;
        }
        return env;
    };

    struct Chord {
        int root;    // bass note
        int pad[3];  // voicing
    };
    static constexpr Chord chords[bars] = {
        {45, {57, 60, 64}},  // Am
        {41, {57, 60, 65}},  // F
        {48, {55, 60, 64}},  // C
        {43, {55, 59, 62}},  // G
        {45, {57, 60, 64}},  // Am
        {41, {57, 60, 65}},  // F
        {38, {57, 62, 65}},  // Dm
        {40, {56, 59, 64}},  // E
    };

    // Pad: each chord note as two slightly detuned triangles, through a soft low-pass; held for the bar.
    {
        const int length = bar + samplesFor(0.5f);
        std::vector<float> env = envelope(length, 0.15f, 0.0f);
        Decay release(0.08f);
        // Past the bar line the pad dies away under the next bar's 0.15 s attack, which smooths
        // the chord change. After the extra 0.5 s it is down to about 0.002.
        for (int i = bar; i < length; ++i) env[i] *= release();
        note.resize(length);
        for (int b = 0; b < bars; ++b) {
            float inc[6], phase[6] = {};
            for (int k = 0; k < 3; ++k) {
                const float hz = midiHz(float(chords[b].pad[k]));
                // Cycles per sample. The pair lies 0.15% either side of the note: 220 Hz becomes
                // 220.33 and 219.67, beating about 0.66 times a second.
                inc[2 * k] = hz * 1.0015f / kRate;
                inc[2 * k + 1] = hz * 0.9985f / kRate;
            }
            OnePole lp(1800.0f);
            for (int i = 0; i < length; ++i) {
                // Six triangles, 4 |phase - 1/2| - 1 each, phases kept in [0, 1).
                float sum = 0.0f;
                for (int k = 0; k < 6; ++k) {
                    phase[k] += inc[k];
                    phase[k] -= phase[k] >= 1.0f ? 1.0f : 0.0f;
                    sum += std::fabs(phase[k] - 0.5f);
                }
                note[i] = env[i] * lp.low(4.0f * sum - 6.0f);
            }
            addLooped(b * bar, note, 0.08f);
        }
    }

    // Bass: plucked eighths on the root.
    const int eighth = beat / 2;
    {
        static constexpr int steps[8] = {0, 0, 12, 0, 7, 0, 12, 7};
        const std::vector<float> env = envelope(samplesFor(0.19f), 0.003f, 0.12f);
        // addLooped() adds the whole vector, so each part must resize note, or leftovers of the
        // longer pad would be mixed in.
        note.resize(env.size());
        for (int b = 0; b < bars; ++b) {
            for (int s = 0; s < 8; ++s) {
                SinCos osc(midiHz(float(chords[b].root + steps[s])));
                for (std::size_t i = 0; i < env.size(); ++i) {
                    osc.step();
                    // s * c is half of sin 2x, so this adds the octave at a quarter strength. A
                    // note's 8379 samples fit within an eighth, so bass notes do not overlap.
                    note[i] = env[i] * (soft(2.0f * osc.s) + 0.5f * osc.s * osc.c);
                }
                addLooped(b * bar + s * eighth, note, 0.2f);
            }
        }
    }

    // Arpeggio: sixteenths over the chord an octave up; rising in the first half, falling in the second.
    {
        static constexpr int rising[8] = {0, 1, 2, 3, 2, 1, 3, 1};
        static constexpr int falling[8] = {3, 2, 1, 0, 1, 2, 0, 2};
        const int sixteenth = beat / 4;
        const std::vector<float> env = envelope(samplesFor(0.28f), 0.002f, 0.09f);
        note.resize(env.size());
        for (int b = 0; b < bars; ++b) {
            const int* steps = b < 4 ? rising : falling;
            for (int s = 0; s < 16; ++s) {
                const int k = steps[s % 8];
                // Index 3 stands for the first pad note an octave higher. In the first bar k = 0
                // gives 57 + 12 = 69 (440 Hz) and k = 3 gives 81 (880 Hz).
                const int pitch = (k == 3 ? chords[b].pad[0] + 12 : chords[b].pad[k]) + 12;
                SinCos osc(midiHz(float(pitch)));
                for (std::size_t i = 0; i < env.size(); ++i) {
                    osc.step();
                    const float x = osc.s;
                    note[i] = env[i] * (x + 0.7f * x * osc.c + 0.15f * (3.0f * x - 4.0f * x * x * x));
                }
                addLooped(b * bar + s * sixteenth, note, s % 4 == 0 ? 0.07f : 0.0525f);
            }
        }
    }

    // Drums: kick on 1 and 3, snare on 2 and 4, hats on the eighths.
    const std::vector<float> kickEnv = envelope(samplesFor(0.35f), 0.001f, 0.16f);
    const std::vector<float> snareEnv = envelope(samplesFor(0.25f), 0.001f, 0.0f);
    const std::vector<float> hatEnv = envelope(samplesFor(0.06f), 0.0005f, 0.018f);
    for (int b = 0; b < bars; ++b) {
        for (int e = 0; e < 8; ++e) {
            const int start = b * bar + e * eighth;
            // One seed per step gives each of the 64 eighths its own noise, repeatable on every
            // run. The snare draws from rng before the hat does, so changing the snare's length
            // also changes the hat on that step.
            Noise rng(0xd000u + std::uint64_t(b * 8 + e));
            if (e == 0 || e == 4 || (e == 7 && b % 4 == 3)) {
                note.resize(kickEnv.size());
                float phase = 0.0f;
                Decay sweep(0.03f);
                for (std::size_t i = 0; i < kickEnv.size(); ++i) {
                    phase += (45.0f + 90.0f * sweep()) / kRate;
                    note[i] = kickEnv[i] * sin(phase);
                }
                addLooped(start, note, 0.4f);
            }
            if (e == 2 || e == 6) {
                note.resize(snareEnv.size());
                Svf band(2000.0f, 0.8f);
                Decay toneEnv(0.05f), rattleEnv(0.07f);
                for (std::size_t i = 0; i < snareEnv.size(); ++i) {
                    const float tone = 0.3f * sin(185.0f * float(i) / kRate) * toneEnv();
                    const float rattle = 0.9f * band.band(rng.next()) * rattleEnv();
                    note[i] = snareEnv[i] * (tone + rattle);
                }
                addLooped(start, note, 0.22f);
            }
            note.resize(hatEnv.size());
            OnePole hatLp(6000.0f);
            for (std::size_t i = 0; i < hatEnv.size(); ++i) note[i] = hatEnv[i] * hatLp.high(rng.next());
            addLooped(start, note, e % 2 == 1 ? 0.09f : 0.05f);
        }
    }

    // The gains above set only the balance between parts; this sets the final level.
    normalize(out, 0.85f);
    return out;
}

const std::vector<BuiltInClip>& builtInClips() {
    // The library sets a clip's length from this table before make has run, so a duration changed
    // in a function must be changed here too. Music is 32 beats of 17640, or 564480 samples.
    static const std::vector<BuiltInClip> clips = [] {
        const auto n = [](int samples) { return static_cast<std::size_t>(samples); };
        return std::vector<BuiltInClip>{
            {"rotor", rotor, n(AudioClip::kSampleRate / 15 * 30)},
            {"gun", gun, n(samplesFor(0.3f))},
            {"rocket", rocket, n(samplesFor(1.5f))},
            {"missile_launch", missileLaunch, n(samplesFor(1.8f))},
            {"explosion", explosion, n(samplesFor(2.6f))},
            {"hit", hit, n(samplesFor(0.3f))},
            {"click", click, n(samplesFor(0.08f))},
            {"music", music, n(8 * 4 * samplesFor(0.4f))},
        };
    }();
    return clips;
}

}  // namespace engine::synth
