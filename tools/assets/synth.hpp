// The synthesiser behind the music and sounds: mono tracks of float samples, instruments that
// add one note into a track, filters, reverb, and the finishing steps (loop folding, level).
#pragma once

#include <cstdint>
#include <vector>

constexpr int kSampleRate = 44100;

using Track = std::vector<float>;

// A silent track of the given length in seconds.
Track silence(double seconds);
// The frequency of a MIDI note number (69 = A4 = 440 Hz).
double noteHz(double midi);
// The sample index of a time in seconds.
std::size_t sampleAt(double seconds);

// Instruments: each adds a note starting at start (seconds), held for length seconds, at gain.
void addBell(Track& track, double start, double length, double hz, double gain);
void addPad(Track& track, double start, double length, double hz, double gain);
void addPluck(Track& track, double start, double length, double hz, double gain);
void addBass(Track& track, double start, double length, double hz, double gain);
void addOrgan(Track& track, double start, double length, double hz, double gain);
void addFlute(Track& track, double start, double length, double hz, double gain);
// Percussion: a soft low thump (heartbeat, footstep, door), a short noise tick.
void addThump(Track& track, double start, double hz, double length, double gain);
void addTick(Track& track, double start, double length, double gain, std::uint64_t seed);

// White noise shaped by an envelope sampled at t in 0..1 of the length.
void addNoise(Track& track, double start, double length, double gain, std::uint64_t seed, double (*envelope)(double));

// A resonant low-pass (state-variable) filter whose cutoff may change over time.
void lowPass(Track& track, double (*cutoffAt)(double seconds), double resonance);
void lowPass(Track& track, double cutoff, double resonance);
// A band of the track kept around centre (band-pass).
void bandPass(Track& track, double centre, double resonance);
// A one-pole high-pass that takes out the rumble below cutoff.
void highPass(Track& track, double cutoff);
// A small room's reverb mixed in at wet.
void addReverb(Track& track, double wet, double size);
// An echo: the track delayed by delay seconds and fed back.
void addEcho(Track& track, double delay, double feedback, double wet);

// For a seamless loop: the part past loopSeconds is folded back onto the start, then cut off.
void foldLoop(Track& track, double loopSeconds);
// Fades the last seconds out to silence.
void fadeOut(Track& track, double seconds);
// Scales the track so that its highest peak is peak (below full scale).
void normalise(Track& track, double peak);
// Adds source into target from start seconds at gain.
void mixInto(Track& target, const Track& source, double start, double gain);
