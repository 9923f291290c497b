// A small sequencer: notes placed in beats, played by one of the synthesiser's instruments.
#pragma once

#include <vector>

#include "synth.hpp"

struct Note {
    double beat;    // start, in beats from the start of the part
    double length;  // in beats
    int midi;       // MIDI note number
};

using Instrument = void (*)(Track&, double start, double length, double hz, double gain);

// Plays every note with the instrument at the tempo (beats a minute), shifted by offsetBeats.
void playNotes(Track& track, const std::vector<Note>& notes, Instrument instrument, double tempo, double gain,
               double offsetBeats = 0.0);
// The same chord (several notes at once) for each entry: {beat, length, root, third, fifth...}.
void playChords(Track& track, const std::vector<std::vector<double>>& chords, Instrument instrument, double tempo,
                double gain);
// Seconds of a number of beats at the tempo.
double beats(double count, double tempo);
