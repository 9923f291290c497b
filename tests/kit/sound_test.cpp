// Sounds of the headless kit: lengths on the simulated clock, the three playback buffers of a
// sound, looping and stopping, failed loads, and the calls the trace sees.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include "crafted_sounds.hpp"
#include "fixture_files.hpp"
#include "kit_folder.hpp"
#include "ogg_pages.hpp"
#include "ogg_walk.hpp"
#include "sound_decode.hpp"
#include "vorbis_setup.hpp"
#include "unprivileged.hpp"

namespace {

// A quiet 440 Hz tone of exactly `frames` samples per channel, as an Ogg Vorbis file.
void writeTone(const std::string& path, long rate, int channels, long frames)
{
    writeOggTone(path, rate, channels, frames, 0.3f);
}

class SoundTest : public KitFolderTest {
protected:
    // Loads a one-second tone from "Music\\<name>" with the game's three buffers.
    int loadOneSecond(const std::string& name = "tone.ogg")
    {
        std::string gamePath = "Music\\" + name;
        writeTone(diskPath(gamePath), 44100, 1, 44100);
        return loadSound(gamePath.c_str(), 3, -1);
    }

    static void present(int times)
    {
        for (int i = 0; i < times; ++i) ASSERT_EQ(presentFrame(), 0);
    }

    // Presentations until the sound falls silent (at most `limit`).
    static int presentationsUntilSilent(int handle, int limit = 1000)
    {
        int count = 0;
        while (isSoundPlaying(handle) == 1 && count < limit) {
            presentFrame();
            ++count;
        }
        return count;
    }
};

TEST_F(SoundTest, APlayedOnceSoundSoundsForItsDecodedLength)
{
    struct Case { long rate; int channels; long frames; int presentations; };
    const Case cases[] = {
        {44100, 1, 44100, 60},  // one second
        {22050, 2, 11025, 30},  // half a second, stereo, another rate
        {44100, 1, 44101, 61},  // a sample more than a second still sounds in the 61st
        {48000, 1, 800, 1},     // exactly one presentation
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.frames);
        writeTone(diskPath("Music\\len.ogg"), c.rate, c.channels, c.frames);
        int handle = loadSound("Music\\len.ogg", 3, -1);
        ASSERT_GT(handle, 0);
        EXPECT_EQ(isSoundPlaying(handle), 0) << "a loaded sound is silent until played";
        ASSERT_EQ(playSound(handle, kPlayOnce, 1), 0);
        EXPECT_EQ(presentationsUntilSilent(handle), c.presentations);
    }
}

TEST_F(SoundTest, ALoopedSoundSoundsUntilStopped)
{
    int handle = loadOneSecond();
    ASSERT_EQ(playSound(handle, kPlayLoop, 1), 0);
    present(600);
    EXPECT_EQ(isSoundPlaying(handle), 1);
    EXPECT_EQ(stopSound(handle), 0);
    EXPECT_EQ(isSoundPlaying(handle), 0);
}

TEST_F(SoundTest, StopSilencesEveryBuffer)
{
    int handle = loadOneSecond();
    playSound(handle, kPlayOnce, 1);
    present(10);
    playSound(handle, kPlayLoop, 1);
    playSound(handle, kPlayOnce, 1);
    stopSound(handle);
    EXPECT_EQ(isSoundPlaying(handle), 0);
    present(1);
    EXPECT_EQ(isSoundPlaying(handle), 0);
}

// A loop on the first buffer survives two more plays, which take the second and third buffers.
TEST_F(SoundTest, PlayingWhileSoundingTakesTheNextBuffer)
{
    int handle = loadOneSecond();
    playSound(handle, kPlayLoop, 1);
    playSound(handle, kPlayOnce, 1);
    playSound(handle, kPlayOnce, 1);
    present(300);
    EXPECT_EQ(isSoundPlaying(handle), 1);
}

// The fourth play takes the first buffer again: the loop on it is replaced by a single play.
TEST_F(SoundTest, TheFourthPlayRestartsTheFirstBuffer)
{
    int handle = loadOneSecond();
    playSound(handle, kPlayLoop, 1);
    playSound(handle, kPlayOnce, 1);
    playSound(handle, kPlayOnce, 1);
    playSound(handle, kPlayOnce, 1);
    EXPECT_EQ(presentationsUntilSilent(handle), 60);
}

// Plays 10 presentations apart: the fourth restarts the first buffer from its start, so the sound
// lasts until 60 presentations after the fourth play, not after the third.
TEST_F(SoundTest, ARestartedBufferSoundsFromItsStart)
{
    int handle = loadOneSecond();
    for (int play = 0; play < 4; ++play) {
        playSound(handle, kPlayOnce, 1);
        present(10);
    }
    EXPECT_EQ(presentationsUntilSilent(handle), 50);
}

TEST_F(SoundTest, ASoundCanBePlayedAgainAfterItEnded)
{
    int handle = loadOneSecond();
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        playSound(handle, kPlayOnce, 1);
        EXPECT_EQ(presentationsUntilSilent(handle), 60);
    }
}

TEST_F(SoundTest, SoundsAreFoundWithoutRegardToCaseAndKeepTheirBuffersApart)
{
    writeTone(diskPath("Music\\Tone.ogg"), 44100, 1, 44100);
    int first = loadSound("music\\TONE.ogg", 3, -1);
    int second = loadOneSecond("other.ogg");
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    EXPECT_NE(first, second);
    playSound(first, kPlayLoop, 1);
    EXPECT_EQ(isSoundPlaying(second), 0);
    playSound(second, kPlayOnce, 1);
    stopSound(first);
    EXPECT_EQ(isSoundPlaying(first), 0);
    EXPECT_EQ(isSoundPlaying(second), 1);
}

TEST_F(SoundTest, ABadFileFailsIsLoggedAndItsHandleDoesNothing)
{
    writeTone(diskPath("Music\\good.ogg"), 44100, 1, 44100);
    std::vector<std::uint8_t> good = readBytes("Music\\good.ogg");
    std::vector<std::uint8_t> headerOnly(good.begin(), good.begin() + 40);
    std::vector<std::uint8_t> noise(4000);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    std::vector<std::uint8_t> notOgg = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};

    struct Case { const char* path; const std::vector<std::uint8_t>* bytes; };
    const Case cases[] = {{"Music\\missing.ogg", nullptr}, {"Music\\empty.ogg", nullptr},
                          {"Music\\cut.ogg", &headerOnly}, {"Music\\noise.ogg", &noise},
                          {"Music\\wave.ogg", &notOgg}};
    writeBytes("Music\\empty.ogg", {});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.bytes != nullptr) writeBytes(c.path, *c.bytes);
        int handle = loadSound(c.path, 3, -1);
        EXPECT_EQ(handle, -1);
        EXPECT_NE(logText().find(std::string("failed to load ") + c.path), std::string::npos) << logText();
        EXPECT_EQ(playSound(handle, kPlayLoop, 1), -1);
        EXPECT_EQ(isSoundPlaying(handle), 0);
        EXPECT_EQ(stopSound(handle), -1);
    }
}

// Files in place of a sound that are no regular file, too large, or that the game may not read.
struct RefusedFile {
    const char* name;
    void (*make)(const std::string& path);
    std::string reason;
};

void makeFolder(const std::string& path) { std::filesystem::create_directory(path); }
void makeFifo(const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }
void makeLinkToDevZero(const std::string& path) { std::filesystem::create_symlink("/dev/zero", path); }

void makeUnreadable(const std::string& path)
{
    writeOggTone(path, 44100, 1, 4410, 0.3f);
    ASSERT_EQ(chmod(path.c_str(), 0), 0);
}

// Holes all through: nothing is written, yet the file is a byte larger than a sound may be.
void makeTooLarge(const std::string& path)
{
    writeOggTone(path, 44100, 1, 4410, 0.3f);
    std::filesystem::resize_file(path, kitsound::kMostSoundBytes + 1);
}

const RefusedFile kRefusedFiles[] = {
    {"Folder", makeFolder, "not a regular file"},
    {"Fifo", makeFifo, "not a regular file"},
    {"LinkToDevZero", makeLinkToDevZero, "not a regular file"},
    {"Unreadable", makeUnreadable, "Permission denied"},
    {"TooLarge", makeTooLarge, "file too large (over " + std::to_string(kitsound::kMostSoundBytes) + " bytes)"},
};

void PrintTo(const RefusedFile& file, std::ostream* out) { *out << file.name; }

class RefusedSoundFileTest : public SoundTest, public ::testing::WithParamInterface<RefusedFile> {};

// Refused at once, without waiting on a FIFO or reading a device, and Log.txt says why. The game
// runs as a user without privileges here, as root reads every file.
TEST_P(RefusedSoundFileTest, IsRefusedAtOnceAndLoggedWithWhy)
{
    std::string gamePath = std::string("Music\\") + GetParam().name + ".ogg";
    GetParam().make(diskPath(gamePath));
    std::filesystem::permissions(".", std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                          std::filesystem::perms::others_exec);
    std::string expected = "failed to load " + gamePath + ": " + GetParam().reason + "\n";
    EXPECT_TRUE(passesWithoutPrivileges([&] {
        return loadSound(gamePath.c_str(), 3, -1) == -1 && logText().find(expected) != std::string::npos;
    })) << logText();
}

INSTANTIATE_TEST_SUITE_P(Kinds, RefusedSoundFileTest, ::testing::ValuesIn(kRefusedFiles),
                         [](const ::testing::TestParamInfo<RefusedFile>& row) { return std::string(row.param.name); });

// A header field changed in a tone's file, its pages' checksums mended, so only the field is wrong.
struct ChangedHeader {
    const char* name;
    std::uint32_t rate;           // written over the stated sample rate, 0 to keep it
    std::uint64_t lastGranule;    // written over the last page's sample count, 0 to keep it
    std::string reason;           // empty when the file still loads
};

const ChangedHeader kChangedHeaders[] = {
    {"RateOfOne", 1, 0, "unsupported sample rate (1 Hz)"},
    {"RateOfFive", 5, 0, "unsupported sample rate (5 Hz)"},
    {"RateJustBelowTheLowest", 7999, 0, "unsupported sample rate (7999 Hz)"},
    {"TheLowestRate", 8000, 0, ""},
    {"TheHighestRate", 192000, 0, ""},
    {"RateJustAboveTheHighest", 192001, 0, "unsupported sample rate (192001 Hz)"},
    {"RateOfFourBillion", 4000000000u, 0, "unsupported sample rate (4000000000 Hz)"},
    {"TwoToThe44Samples", 0, std::uint64_t{1} << 44, "longer than 3600 s"},
    {"AnHourAndASample", 0, 3600 * 44100 + 1, "longer than 3600 s"},
    {"JustAnHour", 0, 3600 * 44100, ""},
};

void PrintTo(const ChangedHeader& header, std::ostream* out) { *out << header.name; }

class ChangedHeaderTest : public SoundTest, public ::testing::WithParamInterface<ChangedHeader> {};

// The identification header's rate sits 12 bytes into the first page's body; a page's sample
// count is the 8 bytes from its sixth.
TEST_P(ChangedHeaderTest, IsRefusedAtLoadWhenNoDeviceCouldPlayIt)
{
    constexpr std::size_t kRateInBody = 12;
    constexpr std::size_t kGranuleAt = 6;
    std::string gamePath = std::string("Music\\") + GetParam().name + ".ogg";
    std::vector<std::uint8_t> bytes = readBytes(writeOggTone(diskPath(gamePath), 44100, 1, 441000, 0.3f));
    std::vector<std::size_t> pages = oggPageStarts(bytes.data(), bytes.size());
    ASSERT_GE(pages.size(), 4u) << "the headers, a first and a last page of samples";
    if (GetParam().rate != 0) {
        std::size_t body = pages.front() + 27 + bytes[pages.front() + 26];
        for (std::size_t i = 0; i < 4; ++i) bytes[body + kRateInBody + i] = static_cast<std::uint8_t>(GetParam().rate >> (8 * i));
    }
    if (GetParam().lastGranule != 0) {
        for (std::size_t i = 0; i < 8; ++i) bytes[pages.back() + kGranuleAt + i] = static_cast<std::uint8_t>(GetParam().lastGranule >> (8 * i));
    }
    mendOggChecksums(bytes.data(), bytes.size());
    writeBytes(gamePath, bytes);

    int handle = loadSound(gamePath.c_str(), 3, -1);
    if (GetParam().reason.empty()) {
        EXPECT_GT(handle, 0) << logText();
        return;
    }
    EXPECT_EQ(handle, -1);
    EXPECT_NE(logText().find("failed to load " + gamePath + ": " + GetParam().reason + "\n"), std::string::npos) << logText();
}

INSTANTIATE_TEST_SUITE_P(Fields, ChangedHeaderTest, ::testing::ValuesIn(kChangedHeaders),
                         [](const ::testing::TestParamInfo<ChangedHeader>& row) { return std::string(row.param.name); });

TEST_F(SoundTest, AFileCutShortPlaysWhatIsThereAndIsNamedInTheLog)
{
    writeTone(diskPath("Music\\whole.ogg"), 44100, 1, 441000);
    std::vector<std::uint8_t> whole = readBytes("Music\\whole.ogg");
    writeBytes("Music\\half.ogg", std::vector<std::uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));

    EXPECT_GT(loadSound("Music\\whole.ogg", 3, -1), 0);
    EXPECT_EQ(logText().find("cut short"), std::string::npos) << "a whole file is no cut file: " << logText();
    int half = loadSound("Music\\half.ogg", 3, -1);
    EXPECT_GT(half, 0) << "the part that is there still plays";
    EXPECT_NE(logText().find("sound Music\\half.ogg: cut short"), std::string::npos) << logText();
}

// Files that vorbisfile would take, or work on far beyond their size, refused before it sees them.
struct CraftedFile {
    const char* name;
    OggBytes (*make)();
    std::string reason;  // empty when the file loads
};

OggBytes codebookWithoutDimensions() { return craftSound({.extraBooks = 1, .extraDimensions = 0}); }
// Three codewords of two bits leave the fourth unused: libvorbis cannot build the book's decoder.
OggBytes codebookWithCodewordsLeftOver() { return craftSound({.extraBooks = 1, .extraEntries = 3, .extraWholeCode = false}); }
OggBytes codebookJustInTheBudget() { return craftSound({.extraBooks = 1, .extraEntries = kitsound::kMostBookEntries}); }
OggBytes codebookOverTheBudget() { return craftSound({.extraBooks = 1, .extraEntries = kitsound::kMostBookEntries + 1}); }
OggBytes codebooksOverTheirBudgetTogether() { return craftSound({.extraBooks = 5, .extraEntries = 60000}); }
OggBytes lookupTableOverTheBudget()
{
    return craftSound({.extraBooks = 1, .extraEntries = 60000, .extraDimensions = 9, .extraLookup = true});
}
OggBytes lookupTablesOverTheirBudgetTogether()
{
    return craftSound({.extraBooks = 3, .extraEntries = 50000, .extraDimensions = 8, .extraLookup = true});
}
OggBytes linksJustInTheBudget() { return craftChain({}, kitsound::kMostLinks); }
OggBytes linksOverTheBudget() { return craftChain({}, kitsound::kMostLinks + 1); }
OggBytes fakePageStartsAfterTheLastPage() { return withFakePageTail(craftSound({}), 4096); }

// A page of the first stream after the second has begun: two streams at a time.
OggBytes streamsInterleaved()
{
    OggBytes first = craftSound({}, 1);
    OggBytes second = craftSound({}, 2);
    std::vector<std::size_t> pages = oggPageStarts(first.data(), first.size());
    OggBytes bytes(first.begin(), first.begin() + static_cast<std::ptrdiff_t>(pages.back()));
    bytes.insert(bytes.end(), second.begin(), second.end());
    bytes.insert(bytes.end(), first.begin() + static_cast<std::ptrdiff_t>(pages.back()), first.end());
    return bytes;
}

// A byte of a page in the middle changed without mending its checksum.
OggBytes brokenPageInTheMiddle()
{
    OggBytes bytes = craftSound({.packets = 40, .packetBytes = 300});
    std::vector<std::size_t> pages = oggPageStarts(bytes.data(), bytes.size());
    bytes[pages[pages.size() / 2] + 40] ^= 0x55;
    return bytes;
}

const CraftedFile kCraftedFiles[] = {
    {"CodebookWithoutDimensions", codebookWithoutDimensions, "a Vorbis codebook without dimensions"},
    {"CodebookWithCodewordsLeftOver", codebookWithCodewordsLeftOver,
     "a Vorbis codebook whose codeword lengths make no whole code"},
    {"CodebookJustInTheBudget", codebookJustInTheBudget, ""},
    {"CodebookOverTheBudget", codebookOverTheBudget, "a Vorbis codebook of 65537 entries (at most 65536)"},
    {"CodebooksOverTheirBudgetTogether", codebooksOverTheirBudgetTogether,
     "Vorbis codebooks of more than 262144 entries together"},
    {"LookupTableOverTheBudget", lookupTableOverTheBudget, "a Vorbis codebook of 540000 values (at most 524288)"},
    {"LookupTablesOverTheirBudgetTogether", lookupTablesOverTheirBudgetTogether,
     "Vorbis codebooks of more than 1048576 values together"},
    {"LinksJustInTheBudget", linksJustInTheBudget, ""},
    {"LinksOverTheBudget", linksOverTheBudget, "more than 64 chained streams"},
    {"FakePageStartsAfterTheLastPage", fakePageStartsAfterTheLastPage, "no Ogg page at byte "},
    {"StreamsInterleaved", streamsInterleaved, "a second stream inside the first"},
    {"BrokenPageInTheMiddle", brokenPageInTheMiddle, "no Ogg page at byte "},
};

void PrintTo(const CraftedFile& file, std::ostream* out) { *out << file.name; }

class CraftedFileTest : public SoundTest, public ::testing::WithParamInterface<CraftedFile> {};

TEST_P(CraftedFileTest, IsRefusedBeforeTheLibraryWorksOnItWithWhy)
{
    std::string gamePath = std::string("Music\\") + GetParam().name + ".ogg";
    writeBytes(gamePath, GetParam().make());
    int handle = loadSound(gamePath.c_str(), 3, -1);
    if (GetParam().reason.empty()) {
        EXPECT_GT(handle, 0) << logText();
        return;
    }
    EXPECT_EQ(handle, -1);
    EXPECT_NE(logText().find("failed to load " + gamePath + ": " + GetParam().reason), std::string::npos) << logText();
}

INSTANTIATE_TEST_SUITE_P(Files, CraftedFileTest, ::testing::ValuesIn(kCraftedFiles),
                         [](const ::testing::TestParamInfo<CraftedFile>& row) { return std::string(row.param.name); });

// Three sounds of 48 MiB: two fit in the budget of all sounds together, the third is refused,
// and once the kit has let go of its sounds the budget is whole again.
TEST_F(SoundTest, SoundsTogetherStayWithinTheirBudget)
{
    constexpr std::size_t kPacketBytes = 4000;
    constexpr int kPackets = (48 << 20) / kPacketBytes;
    writeBytes("Music\\large.ogg", craftSound({.packets = kPackets, .packetBytes = kPacketBytes}));
    EXPECT_GT(loadSound("Music\\large.ogg", 1, -1), 0);
    EXPECT_GT(loadSound("Music\\large.ogg", 1, -1), 0);
    EXPECT_EQ(loadSound("Music\\large.ogg", 1, -1), -1);
    std::string left = std::to_string(kitsound::kMostSoundBytesTogether - 2 * readBytes("Music\\large.ogg").size());
    EXPECT_NE(logText().find("failed to load Music\\large.ogg: sound too large (over " + left +
                             " bytes) for what is left of the 134217728 bytes all sounds may take together"),
              std::string::npos)
        << logText();
    endKit();
    ASSERT_EQ(initKit(), 0);
    EXPECT_GT(loadSound("Music\\large.ogg", 1, -1), 0);
}

struct SampleCase {
    const char* name;
    float decoded;
    std::int16_t sample;
};

const SampleCase kSampleCases[] = {
    {"Silence", 0.0f, 0},
    {"Half", 0.5f, 16383},
    {"FullScale", 1.0f, 32767},
    {"OverFullScale", 3.0f, 32767},
    {"UnderFullScale", -3.0f, -32767},
    {"Infinity", std::numeric_limits<float>::infinity(), 32767},
    {"NegativeInfinity", -std::numeric_limits<float>::infinity(), -32767},
    {"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0},
    {"NegativeNotANumber", -std::numeric_limits<float>::quiet_NaN(), 0},
};

class SampleTest : public ::testing::TestWithParam<SampleCase> {};

// A decoder may hand out any float: every one becomes a 16-bit sample, one that is not a number
// silence (converting it as it stands is undefined).
TEST_P(SampleTest, EveryDecodedValueBecomesASample) { EXPECT_EQ(kitsound::toSample(GetParam().decoded), GetParam().sample); }

INSTANTIATE_TEST_SUITE_P(Values, SampleTest, ::testing::ValuesIn(kSampleCases),
                         [](const ::testing::TestParamInfo<SampleCase>& row) { return std::string(row.param.name); });

TEST_F(SoundTest, HandlesThatNameNoSoundDoNothing)
{
    int handle = loadOneSecond();
    for (int bad : {0, -1, handle + 1, 1000}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(playSound(bad, kPlayOnce, 1), -1);
        EXPECT_EQ(isSoundPlaying(bad), 0);
        EXPECT_EQ(stopSound(bad), -1);
    }
    EXPECT_EQ(playSound(handle, 2, 1), -1) << "only once (1) and loop (3) are play modes";
    EXPECT_EQ(isSoundPlaying(handle), 0);
}

TEST_F(SoundTest, ShuttingDownForgetsSoundsAndTheirPlaying)
{
    int handle = loadOneSecond();
    playSound(handle, kPlayLoop, 1);
    endKit();
    ASSERT_EQ(initKit(), 0);
    EXPECT_EQ(isSoundPlaying(handle), 0);
    EXPECT_EQ(playSound(handle, kPlayOnce, 1), -1);
    EXPECT_EQ(loadOneSecond(), 1) << "handles start again from 1";
}

TEST_F(SoundTest, LoadsPlaysAndStopsAreRecordedWithTheLoadPath)
{
    int handle = loadOneSecond();
    loadSound("Music\\missing.ogg", 3, -1);
    playSound(handle, kPlayOnce, 1);
    playSound(handle, kPlayLoop, 1);
    stopSound(handle);
    playSound(-1, kPlayOnce, 1);
    std::vector<headless::KitCall> calls = headless::takeCalls();
    ASSERT_EQ(calls.size(), 5u);
    const headless::KitCall expected[] = {{"loadSound", "Music\\tone.ogg", 0}, {"loadSound", "Music\\missing.ogg", 0},
                                          {"play", "Music\\tone.ogg", kPlayOnce}, {"play", "Music\\tone.ogg", kPlayLoop},
                                          {"stop", "Music\\tone.ogg", 0}};
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].op, expected[i].op);
        EXPECT_EQ(calls[i].path, expected[i].path);
        EXPECT_EQ(calls[i].mode, expected[i].mode);
    }
}

}  // namespace
