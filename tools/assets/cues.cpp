/*
 * Each cue starts as silence of its length and is layered up from addVoice lambdas and the synth
 * helpers; a layer that needs its own filter is built in a separate Track and mixed in, so the
 * filter touches only that layer. finished() then sets the exact length, fades and normalises. The
 * lambdas keep phase in captured variables, which works because addVoice calls them once per
 * sample in order. Fixed Rng and noise seeds make every cue come out the same on each run.
 */
#include "cues.hpp"

#include <cmath>
#include <numbers>

#include "rng.hpp"

namespace {

constexpr double kPeak = 0.8;
constexpr double kTau = 2.0 * std::numbers::pi;

// Resizing to sampleAt(seconds) cuts anything an addVoice or reverb left past the cue's end and
// pads a short track with silence, so each cue has exactly its stated length before the fade and
// the normalising to kPeak.
Track finished(Track track, double seconds)
{
    track.resize(sampleAt(seconds), 0.0f);
    fadeOut(track, 0.05);
    normalise(track, kPeak);
    return track;
}

// Fills length seconds from start with voice(t), t from 0.
template <typename Voice>
void addVoice(Track& track, double start, double length, Voice voice)
{
    // Grows the track when the voice runs past its end; samples are added, not overwritten, so
    // voices can overlap.
    const std::size_t first = sampleAt(start);
    const std::size_t count = sampleAt(length);
    if (first + count > track.size()) track.resize(first + count, 0.0f);
    for (std::size_t i = 0; i < count; ++i) track[first + i] += static_cast<float>(voice(static_cast<double>(i) / kSampleRate));
}

}  // namespace

Track keyCue()
{
    Track track = silence(1.2);
    const int arpeggio[] = {84, 88, 91, 96};
    for (int i = 0; i < 4; ++i) addBell(track, 0.07 * i, 0.2, noteHz(arpeggio[i]), 0.3);
    addBell(track, 0.28, 0.6, noteHz(103), 0.12);
    addReverb(track, 0.3, 0.8);
    return finished(track, 1.2);
}

Track batteryCue()
{
    Track track = silence(0.7);
    // Two square-wave blips sweeping up, then a fading buzz.
    for (int blip = 0; blip < 2; ++blip) {
        // Declared inside the loop so each blip starts its square wave at phase 0.
        double phase = 0.0;
        addVoice(track, 0.12 * blip, 0.12, [&](double t) {
            // The pitch sweeps up 5000 Hz a second: blip 0 goes from 400 Hz to 1000 Hz over its
            // 0.12 s, blip 1 from 700 Hz to 1300 Hz.
            phase += (400.0 + 5000.0 * t + blip * 300.0) / kSampleRate;
            const double square = std::fmod(phase, 1.0) < 0.5 ? 1.0 : -1.0;
            // Linear fade from 0.25 at the blip's start to 0 at its end, t = 0.12.
            return 0.25 * square * (1.0 - t / 0.12);
        });
    }
    Rng rng(9);
    double phase = 0.0;
    // A 1200 Hz sawtooth, pulsed at 30 Hz and decaying as exp(-8t), down to about 0.04 by its end
    // at t = 0.4.
    addVoice(track, 0.24, 0.4, [&](double t) {
        phase += 1200.0 / kSampleRate;
        const double buzz = std::fmod(phase, 1.0) * 2.0 - 1.0;
        const double crackle = rng.below(40) == 0 ? rng.signedUnit() : 0.0;
        return (0.12 * buzz * (0.5 + 0.5 * std::sin(kTau * 30.0 * t)) + 0.4 * crackle) * std::exp(-t * 8.0);
    });
    lowPass(track, 6000.0, 0.7);
    return finished(track, 0.7);
}

Track memoCue()
{
    Track rustle = silence(0.5);
    const double bursts[][2] = {{0.0, 0.09}, {0.1, 0.06}, {0.18, 0.12}, {0.33, 0.07}};
    std::uint64_t seed = 31;
    for (const auto& burst : bursts)
        addNoise(rustle, burst[0], burst[1], 0.6, seed++, [](double t) { return std::sin(std::numbers::pi * t); });
    bandPass(rustle, 3500.0, 1.0);
    Track track = silence(1.4);
    mixInto(track, rustle, 0.0, 1.0);
    addBell(track, 0.35, 0.5, noteHz(81), 0.12);
    addBell(track, 0.55, 0.6, noteHz(88), 0.1);
    addReverb(track, 0.3, 0.8);
    return finished(track, 1.4);
}

Track eatenCue()
{
    Track track = silence(1.6);
    // A growl: a low sawtooth that wobbles and falls, through a closing filter.
    double phase = 0.0;
    addVoice(track, 0.0, 1.3, [&](double t) {
        // The growl falls from 95 Hz to about 50 Hz over its 1.3 s, wobbling 12 Hz either way 18
        // times a second.
        const double hz = 95.0 - 35.0 * t + 12.0 * std::sin(kTau * 18.0 * t);
        phase += hz / kSampleRate;
        const double raw = std::fmod(phase, 1.0) * 2.0 - 1.0;
        // A 50 ms fade-in, a linear fade to 0 at t = 1.3 and a 23 Hz tremolo between 0.4 and 1.0
        // of full level.
        return 0.4 * raw * std::min(1.0, t / 0.05) * (1.0 - t / 1.3) * (0.7 + 0.3 * std::sin(kTau * 23.0 * t));
    });
    // Filtered before the crunch is mixed in, so the bites keep their brighter 2500 Hz filter.
    lowPass(track, 900.0, 1.5);
    // Three bites: short bursts of noise with a hard thump under each.
    Track crunch = silence(1.6);
    const double bites[] = {0.2, 0.5, 0.75};
    std::uint64_t seed = 50;
    for (double bite : bites) {
        addNoise(crunch, bite, 0.12, 0.7, seed++, [](double t) { return std::exp(-t * 6.0); });
        addThump(crunch, bite, 70.0, 0.2, 0.6);
    }
    lowPass(crunch, 2500.0, 0.8);
    mixInto(track, crunch, 0.0, 1.0);
    return finished(track, 1.6);
}

Track doorCue()
{
    Track track = silence(2.0);
    // The hinge creaks: a rough tone whose pitch wavers, through a narrow band.
    Track creak = silence(0.8);
    double phase = 0.0;
    Rng rng(12);
    addVoice(creak, 0.0, 0.7, [&](double t) {
        const double hz = 180.0 + 120.0 * t + 25.0 * std::sin(kTau * 7.0 * t) + 10.0 * rng.signedUnit();
        phase += hz / kSampleRate;
        // A narrow pulse, on for 15% of each cycle; its pitch rises from 180 Hz to 300 Hz over 0.7
        // s.
        const double pulse = std::fmod(phase, 1.0) < 0.15 ? 1.0 : 0.0;
        return 0.8 * pulse * std::sin(std::numbers::pi * t / 0.7);
    });
    bandPass(creak, 1100.0, 3.0);
    mixInto(track, creak, 0.0, 1.0);
    // The thump lands at 0.7 s, where the creak's sine envelope has returned to 0.
    addThump(track, 0.7, 60.0, 0.3, 0.5);
    // Four footsteps on stone.
    for (int step = 0; step < 4; ++step) {
        // Steps fall at 1.0, 1.24, 1.48 and 1.72 s, each 4 Hz lower: 90, 86, 82, 78 Hz.
        const double at = 1.0 + 0.24 * step;
        addThump(track, at, 90.0 - step * 4.0, 0.12, 0.35);
        Track scuff = silence(0.1);
        addNoise(scuff, 0.0, 0.06, 0.3, static_cast<std::uint64_t>(70 + step), [](double t) { return std::exp(-t * 5.0); });
        lowPass(scuff, 1800.0, 0.7);
        mixInto(track, scuff, at, 1.0);
    }
    addReverb(track, 0.25, 0.9);
    return finished(track, 2.0);
}

Track doorCloseCue()
{
    Track track = silence(0.9);
    addThump(track, 0.0, 55.0, 0.6, 0.8);
    Track slam = silence(0.3);
    addNoise(slam, 0.0, 0.2, 0.6, 88, [](double t) { return std::exp(-t * 7.0); });
    lowPass(slam, 1200.0, 0.8);
    mixInto(track, slam, 0.0, 1.0);
    addTick(track, 0.12, 0.03, 0.25, 89);
    addReverb(track, 0.3, 1.0);
    return finished(track, 0.9);
}
