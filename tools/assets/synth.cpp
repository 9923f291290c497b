/*
 * Renders notes and effects sample by sample into mono float tracks at kSampleRate. Each
 * instrument builds a per-sample voice lambda, often capturing oscillator, filter or noise state
 * by reference, and hands it to render. render grows the track as needed and adds the voice's
 * output at the note's start offset, so overlapping notes sum. Filters, reverb and echo then
 * rewrite a whole track in place, and foldLoop, fadeOut and normalise finish it. Noise comes from
 * Rng objects seeded from the pitch or from a seed argument.
 */
#include "synth.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "rng.hpp"

namespace {

constexpr double kTau = 2.0 * std::numbers::pi;

// Adds samples of voice(t, age) for a note, where t runs from 0 at the note's start.
template <typename Voice>
void render(Track& track, double start, double seconds, Voice voice)
{
    // Both the start and the duration are rounded to whole samples; for example, start 0.5 s and 1
    // s give first 22050 and count 44100, so the track grows to at least 66150 samples.
    const std::size_t first = sampleAt(start);
    const std::size_t count = sampleAt(seconds);
    // Growing with zeros first lets notes run past the current end; existing samples are added to,
    // never overwritten.
    if (first + count > track.size()) track.resize(first + count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) {
        // The voice is called once per sample in order, which stateful voices (oscillators,
        // filters, delay lines) rely on.
        const double t = static_cast<double>(i) / kSampleRate;
        track[first + i] += static_cast<float>(voice(t));
    }
}

// Attack, hold and release: 0 -> 1 over attack, 1 until length, then down over release.
double envelope(double t, double attack, double length, double release)
{
    // Example with attack 0.8, length 2 and release 1.5: t=0.4 gives 0.5, t=1 gives 1, t=2.75
    // gives 0.5, and from t=3.5 on it is 0.
    if (t < attack) return t / attack;
    if (t < length) return 1.0;
    return std::max(0.0, 1.0 - (t - length) / release);
}

// A band-limited-enough sawtooth from a few harmonics' worth of smoothing (polyBLEP).
double saw(double phase, double increment)
{
    // The naive ramp runs from -1 to 1 over one cycle; the two branches subtract a quadratic
    // correction within one increment on either side of the wrap to soften the jump.
    double value = 2.0 * phase - 1.0;
    if (phase < increment) {
        const double x = phase / increment;
        value -= x + x - x * x - 1.0;
    } else if (phase > 1.0 - increment) {
        const double x = (phase - 1.0) / increment;
        value -= x * x + x + x + 1.0;
    }
    return value;
}

// Runs a saw oscillator and returns its next sample.
struct SawOsc {
    double phase = 0.0;
    double next(double hz)
    {
        // The increment is the fraction of a cycle per sample; at 441 Hz it is 0.01.
        const double increment = hz / kSampleRate;
        const double value = saw(phase, increment);
        phase += increment;
        // Wrapping keeps the phase in 0..1, which saw's edge tests assume.
        if (phase >= 1.0) phase -= 1.0;
        return value;
    }
};

// One state-variable filter step; returns the low-pass output.
struct Svf {
    double low = 0.0, band = 0.0;
    double lowPass(double input, double cutoff, double resonance)
    {
        // Clamping the cutoff to a sixth of the sample rate caps f at 2 sin(pi/6) = 1, keeping the
        // filter from blowing up at high cutoffs.
        const double f = 2.0 * std::sin(std::numbers::pi * std::min(cutoff, kSampleRate / 6.0) / kSampleRate);
        // Resonance below 0.5 is treated as 0.5, so the damping q never exceeds 2.
        const double q = 1.0 / std::max(0.5, resonance);
        // The low output is updated from the previous band value before high is computed; this
        // order is the filter's recurrence, and swapping it changes the response.
        low += f * band;
        const double high = input - low - q * band;
        band += f * high;
        return low;
    }
};

struct Comb {
    std::vector<float> buffer;
    std::size_t index = 0;
    double filtered = 0.0;
    float process(float input, double feedback, double damping)
    {
        const float out = buffer[index];
        // The delayed output is smoothed by a one-pole low-pass before feedback, so higher damping
        // darkens each trip round the loop.
        filtered = out * (1.0 - damping) + filtered * damping;
        buffer[index] = static_cast<float>(input + filtered * feedback);
        // The buffer must be non-empty, since the index wraps modulo its size.
        index = (index + 1) % buffer.size();
        return out;
    }
};

struct AllPass {
    std::vector<float> buffer;
    std::size_t index = 0;
    float process(float input)
    {
        const float delayed = buffer[index];
        // The output is the stored value minus the input, and the write-back feeds half of the
        // stored value forward.
        const float out = delayed - input;
        buffer[index] = input + delayed * 0.5f;
        index = (index + 1) % buffer.size();
        return out;
    }
};

}  // namespace

Track silence(double seconds) { return Track(sampleAt(seconds), 0.0f); }

double noteHz(double midi) { return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0); }

std::size_t sampleAt(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kSampleRate)); }

void addBell(Track& track, double start, double length, double hz, double gain)
{
    // Inharmonic partials that die away at their own pace, as a struck metal bar does.
    const double partials[4][3] = {{1.0, 1.0, 1.6}, {2.76, 0.45, 3.5}, {5.4, 0.22, 6.0}, {0.5, 0.18, 1.0}};
    // Each partial row is frequency ratio, amplitude and decay rate per second; the note renders
    // 2.5 s past its length so the slow partials can ring out.
    render(track, start, length + 2.5, [&](double t) {
        double value = 0.0;
        for (const auto& p : partials) value += p[1] * std::sin(kTau * hz * p[0] * t) * std::exp(-t * p[2]);
        // A 3 ms ramp from zero avoids a click at the strike.
        return gain * value * std::min(1.0, t / 0.003);
    });
}

void addPad(Track& track, double start, double length, double hz, double gain)
{
    SawOsc a, b;
    Svf filter;
    const double release = 1.5;
    render(track, start, length + release, [&](double t) {
        const double drift = 1.0 + 0.001 * std::sin(kTau * 0.3 * t);
        // Two saws detuned 0.25% below and above the pitch beat against each other; the slow 0.3
        // Hz drift on one keeps the beating uneven.
        const double raw = a.next(hz * 0.9975 * drift) + b.next(hz * 1.0025);
        // The cutoff sweeps between 0.8 and 3.2 times the pitch at 0.15 Hz.
        const double cutoff = hz * (2.0 + 1.2 * std::sin(kTau * 0.15 * t));
        return gain * 0.45 * filter.lowPass(raw, cutoff, 0.9) * envelope(t, 0.8, length, release);
    });
}

void addPluck(Track& track, double start, double length, double hz, double gain)
{
    // Karplus-Strong: a burst of noise circulating in a delay line the length of one period.
    const std::size_t period = std::max<std::size_t>(2, sampleAt(1.0 / hz));
    std::vector<double> line(period);
    // Seeding from the pitch gives each pitch its own noise burst.
    Rng rng(static_cast<std::uint64_t>(hz * 1000.0));
    for (double& v : line) v = rng.signedUnit();
    // A softened burst gives a rounder, harp-like string rather than a bright twang.
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 1; i < period; ++i) line[i] = 0.5 * (line[i] + line[i - 1]);
    std::size_t index = 0;
    double previous = 0.0;
    render(track, start, length + 1.5, [&](double t) {
        const double value = line[index];
        const double next = line[(index + 1) % period];
        // Averaging neighbours and scaling by 0.996 on each pass round the line makes the string
        // lose its highs first, then fade.
        line[index] = 0.996 * 0.5 * (value + next);
        index = (index + 1) % period;
        // A one-pole smoother on the output rounds off the tone further.
        previous = 0.7 * previous + 0.3 * value;
        // The last 50 ms ramp down to zero at the end of the render.
        return gain * previous * std::min(1.0, (length + 1.5 - t) / 0.05);
    });
}

void addBass(Track& track, double start, double length, double hz, double gain)
{
    SawOsc osc;
    Svf filter;
    render(track, start, length + 0.08, [&](double t) {
        // The cutoff starts at 7.5 times the pitch and falls toward 1.5 times it at a rate of 12
        // per second, giving a plucked attack.
        const double cutoff = hz * (1.5 + 6.0 * std::exp(-t * 12.0));
        // A sine an octave below is added under the saw for weight.
        const double raw = osc.next(hz) + 0.6 * std::sin(kTau * hz * 0.5 * t);
        return gain * filter.lowPass(raw, cutoff, 1.2) * envelope(t, 0.005, length, 0.08);
    });
}

void addOrgan(Track& track, double start, double length, double hz, double gain)
{
    render(track, start, length + 0.6, [&](double t) {
        const double vibrato = 1.0 + 0.003 * std::sin(kTau * 5.0 * t);
        const double f = hz * vibrato;
        // Four harmonics with weights 1, 0.5, 0.25 and 0.12, all under a 5 Hz vibrato of 0.3%.
        const double value = std::sin(kTau * f * t) + 0.5 * std::sin(kTau * 2.0 * f * t) +
                             0.25 * std::sin(kTau * 3.0 * f * t) + 0.12 * std::sin(kTau * 4.0 * f * t);
        return gain * 0.5 * value * envelope(t, 0.12, length, 0.6);
    });
}

void addFlute(Track& track, double start, double length, double hz, double gain)
{
    Rng rng(static_cast<std::uint64_t>(hz * 77.0));
    double breath = 0.0;
    render(track, start, length + 0.25, [&](double t) {
        // The vibrato depth grows from zero over the first 0.4 s, so the note starts steady.
        const double vibrato = 1.0 + 0.004 * std::sin(kTau * 5.5 * t) * std::min(1.0, t / 0.4);
        const double phase = hz * vibrato * t;
        const double tone = std::sin(kTau * phase) + 0.2 * std::sin(kTau * 2.0 * phase) + 0.08 * std::sin(kTau * 3.0 * phase);
        // Breath is white noise smoothed by a one-pole filter, added at a quarter of the tone's
        // level.
        breath = 0.9 * breath + 0.1 * rng.signedUnit();
        return gain * (tone + 0.25 * breath) * envelope(t, 0.06, length, 0.25);
    });
}

void addThump(Track& track, double start, double hz, double length, double gain)
{
    double phase = 0.0;
    render(track, start, length, [&](double t) {
        // The pitch starts at 2.5 times hz and falls to hz within a few tens of milliseconds.
        const double f = hz * (1.0 + 1.5 * std::exp(-t * 40.0));
        // The phase is accumulated rather than computed as f*t, so the falling pitch glides
        // without jumps.
        phase += f / kSampleRate;
        // The amplitude falls to e^-6 (about 0.25%) by the end of the length, whatever the length.
        return gain * std::sin(kTau * phase) * std::exp(-t * 6.0 / length) * std::min(1.0, t / 0.002);
    });
}

void addTick(Track& track, double start, double length, double gain, std::uint64_t seed)
{
    Rng rng(seed);
    double previous = 0.0;
    render(track, start, length, [&](double t) {
        const double white = rng.signedUnit();
        // Subtracting the previous sample high-passes the noise into a crisp tick.
        const double high = white - previous;
        previous = white;
        return gain * high * std::exp(-t * 5.0 / length);
    });
}

void addNoise(Track& track, double start, double length, double gain, std::uint64_t seed, double (*shape)(double))
{
    Rng rng(seed);
    // shape sees the fraction of the length elapsed, from 0 up to just under 1.
    render(track, start, length, [&](double t) { return gain * rng.signedUnit() * shape(t / length); });
}

void lowPass(Track& track, double (*cutoffAt)(double), double resonance)
{
    Svf filter;
    for (std::size_t i = 0; i < track.size(); ++i)
        track[i] = static_cast<float>(filter.lowPass(track[i], cutoffAt(static_cast<double>(i) / kSampleRate), resonance));
}

void lowPass(Track& track, double cutoff, double resonance)
{
    Svf filter;
    for (float& sample : track) sample = static_cast<float>(filter.lowPass(sample, cutoff, resonance));
}

void bandPass(Track& track, double centre, double resonance)
{
    Svf filter;
    for (float& sample : track) {
        filter.lowPass(sample, centre, resonance);
        // The band state after the step is the band-pass output; the returned low-pass value is
        // discarded.
        sample = static_cast<float>(filter.band);
    }
}

void highPass(Track& track, double cutoff)
{
    // Example: cutoff 100 Hz gives rc of about 0.00159 s and alpha of about 0.986.
    const double rc = 1.0 / (kTau * cutoff);
    const double alpha = rc / (rc + 1.0 / kSampleRate);
    double previousIn = 0.0, previousOut = 0.0;
    for (float& sample : track) {
        const double out = alpha * (previousOut + sample - previousIn);
        previousIn = sample;
        previousOut = out;
        sample = static_cast<float>(out);
    }
}

void addReverb(Track& track, double wet, double size)
{
    const int combDelays[4] = {1116, 1188, 1277, 1356};
    const int allPassDelays[2] = {556, 441};
    std::vector<Comb> combs;
    // Comb lengths scale with size; the all-pass lengths stay fixed.
    for (int d : combDelays) combs.push_back({std::vector<float>(static_cast<std::size_t>(d * size)), 0, 0.0});
    std::vector<AllPass> allPasses;
    for (int d : allPassDelays) allPasses.push_back({std::vector<float>(static_cast<std::size_t>(d)), 0});
    // The track grows by 2*size seconds of silence so the reverb tail has room to decay.
    track.resize(track.size() + sampleAt(2.0 * size), 0.0f);
    for (float& sample : track) {
        float out = 0.0f;
        // Four parallel combs each get a quarter of the input, and their outputs are summed before
        // the two all-passes in series.
        for (Comb& comb : combs) out += comb.process(sample * 0.25f, 0.84, 0.3);
        for (AllPass& allPass : allPasses) out = allPass.process(out);
        // The dry signal is reduced by half the wet amount, so wet 1 leaves the dry signal at half
        // level.
        sample = static_cast<float>(sample * (1.0 - wet * 0.5) + out * wet);
    }
}

void addEcho(Track& track, double delay, double feedback, double wet)
{
    const std::size_t lag = sampleAt(delay);
    // Four lags of silence are added so the first repeats of the tail fit.
    track.resize(track.size() + lag * 4, 0.0f);
    std::vector<float> echo(track.size(), 0.0f);
    for (std::size_t i = lag; i < track.size(); ++i)
        echo[i] = static_cast<float>(track[i - lag] + echo[i - lag] * feedback);
    for (std::size_t i = 0; i < track.size(); ++i) track[i] += static_cast<float>(echo[i] * wet);
}

void foldLoop(Track& track, double loopSeconds)
{
    const std::size_t loop = sampleAt(loopSeconds);
    // A track shorter than the loop is padded with silence to the loop's length.
    track.resize(std::max(track.size(), loop), 0.0f);
    // Every sample past the loop is added at its position modulo the loop; for example, with a 2 s
    // loop and a 2.5 s track, the last 0.5 s lands on the first 0.5 s.
    for (std::size_t i = loop; i < track.size(); ++i) track[i % loop] += track[i];
    track.resize(loop);
}

void fadeOut(Track& track, double seconds)
{
    const std::size_t count = std::min(track.size(), sampleAt(seconds));
    // i counts back from the end, so the final sample is scaled by 0 and the sample count-1 from
    // the end by (count-1)/count.
    for (std::size_t i = 0; i < count; ++i) track[track.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / static_cast<double>(count));
}

void normalise(Track& track, double peak)
{
    float highest = 0.0f;
    for (float sample : track) highest = std::max(highest, std::abs(sample));
    // A silent track is left as it is, which avoids dividing by zero.
    if (highest <= 0.0f) return;
    const auto factor = static_cast<float>(peak / highest);
    for (float& sample : track) sample *= factor;
}

void mixInto(Track& target, const Track& source, double start, double gain)
{
    const std::size_t first = sampleAt(start);
    // The target grows to hold the whole source.
    if (first + source.size() > target.size()) target.resize(first + source.size(), 0.0f);
    for (std::size_t i = 0; i < source.size(); ++i) target[first + i] += static_cast<float>(source[i] * gain);
}
