/*
 * Turns beat positions into seconds at a tempo and hands every pitch to an instrument function.
 */
#include "score.hpp"

// At tempo 120, 2 beats give 2 * 60 / 120 = 1 second.
double beats(double count, double tempo) { return count * 60.0 / tempo; }

void playNotes(Track& track, const std::vector<Note>& notes, Instrument instrument, double tempo, double gain,
               double offsetBeats)
{
    for (const Note& note : notes)
        instrument(track, beats(note.beat + offsetBeats, tempo), beats(note.length, tempo), noteHz(note.midi), gain);
}

void playChords(Track& track, const std::vector<std::vector<double>>& chords, Instrument instrument, double tempo,
                double gain)
{
    for (const auto& chord : chords)
        for (std::size_t i = 2; i < chord.size(); ++i)
            instrument(track, beats(chord[0], tempo), beats(chord[1], tempo), noteHz(chord[i]), gain);
}
