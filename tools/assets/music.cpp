/*
 * Composes the game's four music tracks from the score helpers: each starts as silence of a set
 * length, gets chords, note lists and percussion added at given gains, then reverb and
 * normalisation to one peak. Chords reach playChords as lists of start beat, length in beats, then
 * MIDI notes, which chordAt assembles; notes are start, length and MIDI note. Parts that need
 * their own echo are built on a separate track and mixed in afterwards. The title piece is cut and
 * faded at a fixed end, while the three looped pieces go through foldLoop at the length their
 * loop-seconds function reports.
 */
#include "music.hpp"

#include "score.hpp"

namespace {

// Every track is normalised to this one peak, so all four share the same peak level.
constexpr double kPeak = 0.8;

constexpr double kTitleTempo = 72.0;
constexpr double kDungeonTempo = 90.0;
constexpr int kDungeonBars = 24;  // of four beats: 64 seconds
constexpr double kGameOverTempo = 60.0;
constexpr double kHappyTempo = 84.0;

// Chords by name, low to high, for the minor key of D and the major key of F.
const std::vector<double> kDm = {38, 50, 57, 62, 65};
const std::vector<double> kBb = {34, 46, 58, 62, 65};
const std::vector<double> kGm = {31, 43, 58, 62, 67};
const std::vector<double> kA = {33, 45, 57, 61, 64};

// Packs a chord the way playChords reads it: start beat, length, then the notes; for example
// chordAt(4, 4, kBb) gives {4, 4, 34, 46, 58, 62, 65}.
std::vector<double> chordAt(double beat, double length, const std::vector<double>& notes)
{
    std::vector<double> chord{beat, length};
    chord.insert(chord.end(), notes.begin(), notes.end());
    return chord;
}

}  // namespace

// These lengths match what each track is built to fill: 96 beats for the dungeon, 16 for game
// over, 32 for the happy end.
double dungeonLoopSeconds() { return beats(4.0 * kDungeonBars, kDungeonTempo); }
double gameOverLoopSeconds() { return beats(16.0, kGameOverTempo); }
double happyEndLoopSeconds() { return beats(32.0, kHappyTempo); }

Track titleMusic()
{
    const double tempo = kTitleTempo;
    // One chord per bar over thirteen bars; the last is held for eight beats, so the pad runs from
    // beat 0 to 48 + 8 = 56, the length of its track.
    const std::vector<const std::vector<double>*> bars = {&kDm, &kDm, &kBb, &kGm, &kA, &kDm, &kBb,
                                                          &kGm, &kA,  &kDm, &kGm, &kA,  &kDm};
    Track strings = silence(beats(56.0, tempo));
    std::vector<std::vector<double>> chords;
    for (std::size_t bar = 0; bar < bars.size(); ++bar)
        chords.push_back(chordAt(4.0 * static_cast<double>(bar), bar + 1 == bars.size() ? 8.0 : 4.0, *bars[bar]));
    playChords(strings, chords, addPad, tempo, 0.16);

    const std::vector<Note> melody = {
        {0, 1, 74},    {1, 1, 77},    {2, 1.5, 81},  {3.5, 0.5, 79}, {4, 1.5, 77},  {5.5, 0.5, 74},
        {6, 2, 70},    {8, 1, 67},    {9, 1, 70},    {10, 1, 74},   {11, 1, 76},   {12, 2, 73},
        {14, 2, 69},   {16, 1, 74},   {17, 1, 77},   {18, 1, 81},   {19, 1, 86},   {20, 1, 84},
        {21, 1, 82},   {22, 1, 81},   {23, 1, 77},   {24, 1.5, 79}, {25.5, 0.5, 77}, {26, 1, 76},
        {27, 1, 74},   {28, 3, 73},   {31, 1, 76},   {32, 1, 77},   {33, 1, 76},   {34, 1, 74},
        {35, 1, 69},   {36, 1, 70},   {37, 1, 69},   {38, 1, 67},   {39, 1, 70},   {40, 2, 69},
        {42, 1, 73},   {43, 1, 76},   {44, 4, 74},
    };
    Track musicBox = silence(beats(56.0, tempo));
    playNotes(musicBox, melody, addBell, tempo, 0.22, 4.0);
    // The echo goes on the music box alone, before mixing, so the string pad stays dry.
    addEcho(musicBox, beats(0.75, tempo), 0.35, 0.3);

    // Four beats longer than the parts, leaving room after the last chord ends at beat 56 for the
    // reverb and the fade.
    Track track = silence(beats(60.0, tempo));
    mixInto(track, strings, 0.0, 1.0);
    mixInto(track, musicBox, 0.0, 1.0);
    addReverb(track, 0.35, 1.3);
    // Sets the length to exactly 60 beats of samples, whatever the reverb left, so the fade lands
    // on a known end.
    track.resize(sampleAt(beats(60.0, tempo)));
    fadeOut(track, 4.0);
    normalise(track, kPeak);
    return track;
}

Track dungeonMusic()
{
    // Three parts of eight bars, each its own: the creeping D minor, a darker climb through
    // G minor and E flat with a faster heart, then a hushed B flat and A where a music box
    // plays and the bass climbs back to the start.
    const double tempo = kDungeonTempo;
    Track track = silence(dungeonLoopSeconds());

    // Six low chords over the 96 beats, 0-32, 32-48, 48-56, 56-64, 64-80 and 80-96, covering the
    // loop without a gap.
    playChords(track,
               {{0, 32, 26, 38, 45}, {32, 16, 31, 43, 50}, {48, 8, 27, 39, 46}, {56, 8, 33, 45, 52},
                {64, 16, 34, 46, 53}, {80, 16, 33, 45, 52}},
               addPad, tempo, 0.14);
    // Single high notes, each held eight beats at half the gain of the low chords.
    playChords(track, {{16, 8, 51}, {24, 8, 50}, {40, 8, 55}, {56, 8, 57}}, addPad, tempo, 0.07);

    // Eighth-note bass figures, 0 for a rest; each bar names its figure.
    const int figures[9][8] = {{38, 38, 50, 38, 39, 38, 48, 38}, {34, 34, 46, 34, 35, 34, 44, 34},
                               {36, 36, 48, 36, 37, 38, 39, 40}, {31, 0, 43, 31, 0, 34, 33, 31},
                               {27, 0, 39, 27, 0, 30, 29, 27},   {33, 33, 45, 33, 34, 33, 44, 45},
                               {34, 0, 0, 0, 34, 0, 0, 0},       {33, 0, 0, 0, 33, 0, 0, 0},
                               {33, 0, 33, 0, 34, 35, 36, 37}};
    // Maps each of the 24 bars to a figure row; bar 3 uses row 2, whose sixth step is note 38 at
    // beat 3 × 4 + 5 × 0.5 = 14.5.
    const int barFigures[kDungeonBars] = {0, 0, 1, 2, 0, 0, 1, 2, 3, 3, 4, 4, 3, 3, 5, 5,
                                          6, 6, 6, 6, 7, 7, 5, 8};
    std::vector<Note> bass;
    for (int bar = 0; bar < kDungeonBars; ++bar)
        for (int step = 0; step < 8; ++step)
            if (const int midi = figures[barFigures[bar]][step]; midi != 0)
                bass.push_back({bar * 4.0 + step * 0.5, 0.4, midi});
    playNotes(track, bass, addBass, tempo, 0.22);

    // The heart beats once a bar, twice in the middle part, and once every two bars in the hush.
    for (int bar = 0; bar < kDungeonBars; ++bar) {
        // Bars 0-7 are part 0, 8-15 part 1, 16-23 part 2.
        const int part = bar / 8;
        // In the hush odd bars are skipped, thumps and ticks alike.
        if (part == 2 && bar % 2 == 1) continue;
        for (double beat : part == 1 ? std::vector<double>{0.0, 2.0} : std::vector<double>{0.0}) {
            const double gain = part == 2 ? 0.6 : 1.0;
            // Each beat is a pair of thumps, the second 0.45 beats later, lower and softer; the
            // hush scales both by 0.6.
            addThump(track, beats(bar * 4.0 + beat, tempo), 52.0, 0.35, 0.5 * gain);
            addThump(track, beats(bar * 4.0 + beat + 0.45, tempo), 48.0, 0.3, 0.35 * gain);
        }
        // In the hush the ticks stay out for bars 16 to 19 and return for the last four bars.
        if (part == 2 && bar < 20) continue;
        // The middle part ticks every half beat from 0.25 (0.25, 0.75, ...); the others tick once
        // a beat from 0.5, e.g. beats 0.5, 1.5, 2.5 and 3.5 in bar 0.
        const int ticks = part == 1 ? 8 : 4;
        for (int step = 0; step < ticks; ++step)
            addTick(track, beats(bar * 4.0 + step * 4.0 / ticks + (part == 1 ? 0.25 : 0.5), tempo), 0.05, 0.05,
                    static_cast<std::uint64_t>(bar * 8 + step));
    }

    Track bells = silence(dungeonLoopSeconds());
    playNotes(bells,
              {{6, 2, 86},  {14, 2, 87}, {22, 2, 85}, {30, 2, 81}, {38, 1, 91}, {39, 1, 90},
               {46, 2, 86}, {54, 1, 87}, {55, 1, 86}, {62, 2, 81}},
              addBell, tempo, 0.12);
    // Echo on the bells' own track only, so the bass and pads are not echoed.
    addEcho(bells, beats(0.75, tempo), 0.45, 0.5);
    mixInto(track, bells, 0.0, 1.0);

    // Starts at beat 64 and ends by beat 94, so it plays only in the hush, bars 16 to 23.
    const std::vector<Note> musicBox = {{64, 1, 81}, {65, 1, 82}, {66, 2, 86}, {70, 2, 85}, {72, 1, 81},
                                        {73, 1, 82}, {74, 2, 89}, {78, 2, 88}, {80, 3, 86}, {84, 1, 85},
                                        {85, 1, 82}, {86, 2, 81}, {88, 2, 77}, {90, 4, 76}};
    playNotes(track, musicBox, addBell, tempo, 0.09);

    // The organ covers beats 16 to 64: the second half of the first part and the whole middle
    // part, staying out of the hush.
    playNotes(track,
              {{16, 3, 62}, {20, 2, 63}, {22, 2, 61}, {24, 6, 62}, {32, 4, 67}, {36, 4, 66},
               {40, 4, 63}, {44, 4, 62}, {48, 4, 63}, {52, 4, 62}, {56, 4, 61}, {60, 4, 64}},
              addOrgan, tempo, 0.05);

    addReverb(track, 0.3, 1.2);
    foldLoop(track, dungeonLoopSeconds());
    normalise(track, kPeak);
    return track;
}

Track gameOverMusic()
{
    const double tempo = kGameOverTempo;
    // Four chords of one bar each and a falling line that ends at beat 16 fill the loop.
    Track track = silence(gameOverLoopSeconds());
    playChords(track, {chordAt(0, 4, kDm), chordAt(4, 4, kBb), chordAt(8, 4, kGm), chordAt(12, 4, kA)}, addOrgan,
               tempo, 0.06);
    const std::vector<Note> fall = {{0, 2, 81},  {2, 2, 77}, {4, 2, 74}, {6, 1, 77},  {7, 1, 76},
                                    {8, 2, 74},  {10, 2, 70}, {12, 3, 73}, {15, 1, 69}};
    playNotes(track, fall, addBell, tempo, 0.16);
    addReverb(track, 0.45, 1.4);
    foldLoop(track, gameOverLoopSeconds());
    normalise(track, kPeak);
    return track;
}

Track happyEndMusic()
{
    const double tempo = kHappyTempo;
    const std::vector<std::vector<double>> harmony = {
        {41, 53, 57, 60, 65}, {40, 52, 55, 60, 64}, {38, 50, 57, 62, 65}, {34, 46, 58, 62, 65},
        {41, 53, 57, 60, 65}, {36, 48, 55, 60, 64}, {34, 46, 58, 62, 65}, {36, 48, 55, 60, 64}};
    // Eight bars of four beats fill the 32-beat loop exactly.
    Track track = silence(happyEndLoopSeconds());
    std::vector<std::vector<double>> chords;
    std::vector<Note> harp;
    for (std::size_t bar = 0; bar < harmony.size(); ++bar) {
        const double start = 4.0 * static_cast<double>(bar);
        // Only notes 1, 3 and 4 of each chord reach the pad; the lowest note and note 2 are left
        // out.
        chords.push_back(chordAt(start, 4, {harmony[bar][1], harmony[bar][3], harmony[bar][4]}));
        // The harp climbs through the chord in eighths and turns back at the top.
        const int order[8] = {0, 1, 2, 3, 4, 3, 2, 1};
        for (int step = 0; step < 8; ++step)
            harp.push_back({start + step * 0.5, 0.5, static_cast<int>(harmony[bar][static_cast<std::size_t>(order[step])]) + 12});
    }
    playChords(track, chords, addPad, tempo, 0.1);
    playNotes(track, harp, addPluck, tempo, 0.3);
    const std::vector<Note> tune = {
        {0, 1.5, 81},  {1.5, 0.5, 79}, {2, 1, 77},   {3, 1, 84},    {4, 1, 84},   {5, 1, 82},  {6, 2, 81},
        {8, 1, 77},    {9, 1, 81},     {10, 1.5, 86}, {11.5, 0.5, 84}, {12, 2, 82}, {14, 1, 81}, {15, 1, 79},
        {16, 1.5, 81}, {17.5, 0.5, 84}, {18, 2, 77},  {20, 1, 76},   {21, 1, 79},  {22, 2, 84}, {24, 1, 86},
        {25, 1, 84},   {26, 1, 82},    {27, 1, 81},  {28, 3, 79},   {31, 1, 76}};
    playNotes(track, tune, addFlute, tempo, 0.16);
    addReverb(track, 0.3, 1.2);
    foldLoop(track, happyEndLoopSeconds());
    normalise(track, kPeak);
    return track;
}
