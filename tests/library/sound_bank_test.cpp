// The built-in sound bank, measured from the generated files: format, levels, timing, words in the names,
// tuning, distinctness and reproducibility; plus the catalogs the bank is built from.
#include "platform/juce_pch.h"

#include "library/sound_catalog.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kMinusOneDb = 0.891250938;

// Truncates to whole frames: 0.5 s is 24000.
std::size_t FramesOf(double seconds)
{
    return static_cast<std::size_t>(seconds * kRate);
}

fs::path BankDir()
{
    return fs::path(WUBFORGE_DEFAULT_RESOURCES_DIR);
}

// One decoded sound with the facts about its file. folder keeps its trailing slash, so folder +
// name is the id. The three sample vectors have the same length, and mono is the average of left
// and right.
struct Clip
{
    std::string id; // "Drum/Kick"
    std::string folder, name;
    std::vector<float> left, right, mono;
    double sampleRate = 0.0;
    unsigned channels = 0, bits = 0;
    std::uintmax_t fileBytes = 0;
    bool plainHeader = false; // 44-byte header: "fmt " of 16 bytes, then "data"

    // Uses kRate and not the file's own rate, so the result holds only for 48 kHz clips, which
    // EveryClipMeetsTheFormat checks separately.
    double Seconds() const { return static_cast<double>(mono.size()) / kRate; }
};

// Checks the raw bytes, since a decoder would also accept files with extra chunks. The data size
// plus 44 must equal the file size, which rules out anything after the samples.
bool HasPlainHeader(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char header[44] = {};
    in.read(header, sizeof header);
    // WAV sizes are little-endian. Each byte goes through unsigned char first, because a plain
    // char of 0x80 or more may be negative and would spread its sign into the higher bits.
    auto u32 = [&](int at) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(header[at])) |
               static_cast<std::uint32_t>(static_cast<unsigned char>(header[at + 1])) << 8 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(header[at + 2])) << 16 |
               static_cast<std::uint32_t>(static_cast<unsigned char>(header[at + 3])) << 24;
    };
    // gcount comes first: a file shorter than 44 bytes fails here, before its zero-filled header
    // is compared.
    return in.gcount() == 44 && std::string(header, 4) == "RIFF" && std::string(header + 8, 8) == "WAVEfmt " &&
           u32(16) == 16 && std::string(header + 36, 4) == "data" && u32(40) + 44 == fs::file_size(file);
}

// Returns nullopt both for a file that does not exist and for one the WAV reader rejects;
// SetUpTestSuite lists either as missing.
std::optional<Clip> ReadClip(const std::string& folder, const std::string& name)
{
    const auto file = BankDir() / (folder + name + ".wav");
    if (!fs::exists(file))
        return std::nullopt;
    juce::WavAudioFormat wav;
    // The reader takes ownership of the stream, and the true argument has JUCE delete the stream
    // if no reader can be made, so neither path leaks it.
    std::unique_ptr<juce::AudioFormatReader> reader(
        wav.createReaderFor(new juce::FileInputStream(juce::File(file.string())), true));
    if (!reader)
        return std::nullopt;
    Clip clip;
    clip.id = folder + name;
    clip.folder = folder;
    clip.name = name;
    clip.sampleRate = reader->sampleRate;
    clip.channels = reader->numChannels;
    clip.bits = reader->bitsPerSample;
    clip.fileBytes = fs::file_size(file);
    clip.plainHeader = HasPlainHeader(file);
    const auto frames = static_cast<int>(reader->lengthInSamples);
    // At least one channel is allocated, because channel 0 is read below whatever the file
    // reports.
    juce::AudioBuffer<float> buffer(static_cast<int>(std::max(1u, clip.channels)), frames);
    reader->read(&buffer, 0, frames, 0, true, true);
    // A one-channel file uses channel 0 for both sides, so left, right and mono come out equal.
    const int right = clip.channels > 1 ? 1 : 0;
    clip.left.assign(buffer.getReadPointer(0), buffer.getReadPointer(0) + frames);
    clip.right.assign(buffer.getReadPointer(right), buffer.getReadPointer(right) + frames);
    clip.mono.resize(static_cast<std::size_t>(frames));
    for (std::size_t i = 0; i < clip.mono.size(); ++i)
        clip.mono[i] = 0.5f * (clip.left[i] + clip.right[i]);
    return clip;
}

// Power spectrum of a stretch of the clip (Hann window, zero-padded to 2^17 frames: 0.37 Hz per bin).
constexpr int kFftOrder = 17;
constexpr int kFftSize = 1 << kFftOrder;

// Returns kFftSize / 2 power values, from 0 Hz up to just below 24 kHz. At most 131072 frames are
// used, about 2.7 s, so what follows in a longer clip has no effect on the result.
std::vector<float> PowerSpectrum(const std::vector<float>& samples, std::size_t from, std::size_t count)
{
    // A start at or past the end gives a count of 0. The subtraction is guarded because the sizes
    // are unsigned, and the loop below then never divides by count.
    count = std::min({count, samples.size() > from ? samples.size() - from : 0, static_cast<std::size_t>(kFftSize)});
    // JUCE's frequency-only transform works in place and needs room for twice the FFT size. The
    // part that is not filled stays zero and serves as the padding.
    std::vector<float> data(2 * kFftSize, 0.0f);
    for (std::size_t i = 0; i < count; ++i)
    {
        const double w = 0.5 - 0.5 * std::cos(2.0 * juce::MathConstants<double>::pi * static_cast<double>(i) / static_cast<double>(count));
        data[i] = static_cast<float>(samples[from + i] * w);
    }
    juce::dsp::FFT fft(kFftOrder);
    fft.performFrequencyOnlyForwardTransform(data.data());
    std::vector<float> power(kFftSize / 2);
    for (std::size_t k = 0; k < power.size(); ++k)
        power[k] = data[k] * data[k];
    return power;
}

// Takes a fractional bin, so that FundamentalHz can convert a peak lying between two bins. One bin
// is 48000 / 131072 = 0.366 Hz.
double BinHz(double bin)
{
    return bin * kRate / kFftSize;
}

// The share runs from 0 to 1. Bin 0 is left out so that a constant offset does not count as
// low-frequency energy, and a silent clip gives 0 instead of dividing by zero.
double EnergyShareBelow(const Clip& clip, double hz)
{
    const auto power = PowerSpectrum(clip.mono, 0, clip.mono.size());
    double below = 0.0, total = 0.0;
    for (std::size_t k = 1; k < power.size(); ++k)
    {
        total += power[k];
        if (BinHz(static_cast<double>(k)) < hz)
            below += power[k];
    }
    return total > 0.0 ? below / total : 0.0;
}

// The fundamental of the held part by harmonic product: among the clear spectral peaks (within 35 dB of the
// strongest), the one whose first four harmonics together carry the most energy, refined between bins.
// Immune to filter sidebands, detuned voices and a weak first harmonic.
double FundamentalHz(const Clip& clip)
{
    // Skips the attack: 80 ms (3840 frames), or a quarter of the clip if that is shorter.
    const std::size_t from = std::min(clip.mono.size() / 4, static_cast<std::size_t>(0.08 * kRate));
    const auto power = PowerSpectrum(clip.mono, from, static_cast<std::size_t>(2.0 * kRate));
    // 25 Hz is bin 68 and 1500 Hz is bin 4096. The scan for the strongest peak runs to 4 * hi, or
    // 6000 Hz, because that is where the fourth harmonic of the highest candidate lies.
    const auto lo = static_cast<std::size_t>(25.0 / BinHz(1.0)), hi = static_cast<std::size_t>(1500.0 / BinHz(1.0));
    float strongest = 0.0f;
    for (std::size_t k = lo; k < 4 * hi; ++k)
        strongest = std::max(strongest, power[k]);
    // 50 dB below the strongest bin. Added inside the logarithm, it limits how much one absent
    // harmonic can pull a score down.
    const double floor = strongest * 1e-5;
    // Log of the highest power within spread bins of k. Adding these logs is the same as
    // multiplying the harmonics' powers.
    auto near = [&](std::size_t k, std::size_t spread) {
        float best = 0.0f;
        for (std::size_t j = k - spread; j <= k + spread && j < power.size(); ++j)
            best = std::max(best, power[j]);
        return std::log(best + floor);
    };
    std::size_t best = 0;
    double bestScore = -1e300;
    for (std::size_t k = lo; k < hi; ++k)
    {
        // 3e-4 in power is about -35 dB. A candidate must also be strictly higher than its three
        // neighbours on each side, so a flat stretch, silence included, yields no peak. lo is 68,
        // so k - 3 cannot wrap.
        bool isPeak = power[k] >= strongest * 3e-4f;
        for (std::size_t j = k - 3; j <= k + 3 && isPeak; ++j)
            isPeak = j == k || power[j] < power[k];
        if (!isPeak)
            continue;
        double score = 0.0;
        // The search width grows with h because an error of a fraction of a bin in the fundamental
        // is h times as large at harmonic h.
        for (std::size_t h = 1; h <= 4; ++h)
            score += near(k * h, h);
        if (score > bestScore)
        {
            bestScore = score;
            best = k;
        }
    }
    // 0 means that no peak was found. CentsToNearest then gets no usable distance and keeps its
    // starting 1e9, so the tuning checks fail instead of passing by chance.
    if (best == 0)
        return 0.0;
    // Fits a parabola through the log powers of the peak and its two neighbours. Equal neighbours
    // give an offset of 0, and a stronger right one moves the result upwards. The 1e-20 keeps log
    // away from zero.
    const double a = std::log(power[best - 1] + 1e-20), b = std::log(power[best] + 1e-20), c = std::log(power[best + 1] + 1e-20);
    return BinHz(static_cast<double>(best) + 0.5 * (a - c) / (a - 2.0 * b + c));
}

// Cents from hz to the nearest note of the given pitch classes (0 = A, 2 = B, 3 = C, ...), in any octave.
double CentsToNearest(double hz, const std::vector<int>& pitchClasses)
{
    // 100 cents make a semitone. Middle C, 261.63 Hz, is about -900 cents from A 440; less the 300
    // of pitch class 3 that is -1200, a whole octave, so its distance is about 0.
    const double fromA = 1200.0 * std::log2(hz / 440.0);
    double best = 1e9;
    for (int pc : pitchClasses)
    {
        // fmod keeps the sign of its first operand, so notes below A 440 come out negative and are
        // lifted by an octave.
        double d = std::fmod(fromA - 100.0 * pc, 1200.0);
        if (d < 0)
            d += 1200.0;
        // Both directions count: 1190 cents above one note is only 10 below the same note an
        // octave up.
        best = std::min({best, d, 1200.0 - d});
    }
    return best;
}

// Semitones above A for A, B, C, D, E, F and G.
const std::vector<int> kKeyOfAMinor = {0, 2, 3, 5, 7, 8, 10};

// Only the capitals A to G are accepted; at() throws std::out_of_range for another character.
int PitchClassOfLetter(char letter)
{
    static const std::map<char, int> kClasses = {{'A', 0}, {'B', 2}, {'C', 3}, {'D', 5}, {'E', 7}, {'F', 8}, {'G', 10}};
    return kClasses.at(letter);
}

// Level of the half-open range from..to, cut off at the end of the samples. A range that is empty
// or lies past the end gives 0, which FingerprintOf relies on for short clips.
double Rms(const std::vector<float>& s, std::size_t from, std::size_t to)
{
    to = std::min(to, s.size());
    double sum = 0.0;
    for (std::size_t i = from; i < to; ++i)
        sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
}

// For amplitudes, not powers. The floor of 1e-9 turns silence into -180 dB instead of minus
// infinity.
double Db(double v)
{
    return 20.0 * std::log10(std::max(v, 1e-9));
}

std::string Lower(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// rfind with position 0 can match only at the start, so it does not search the rest of the string.
bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

// A fingerprint for telling sounds apart: twelfth-octave band levels (what it sounds like, to a semitone) and a
// 10 ms envelope (how it moves), both in dB below the clip's own maximum down to -40 dB, so a louder or softer
// copy, or one with a little hiss, has the same fingerprint.
struct Fingerprint
{
    std::vector<double> bands, envelope;
};

// Both vectors have a fixed length whatever the clip's length, because MeanAbsDifference compares
// them entry by entry.
Fingerprint FingerprintOf(const std::vector<float>& mono)
{
    Fingerprint f;
    const auto power = PowerSpectrum(mono, 0, mono.size());
    double edge = 30.0;
    while (edge < 20000.0)
    {
        // Each band is 2^(1/12), about 1.06, times as wide as the one before. The lowest, 30 to
        // 31.8 Hz, still covers five bins (81 to 85), so no band is left without one.
        const double next = edge * std::pow(2.0, 1.0 / 12.0);
        double sum = 1e-12;
        for (auto k = static_cast<std::size_t>(edge / BinHz(1.0)); k < static_cast<std::size_t>(next / BinHz(1.0)) && k < power.size(); ++k)
            sum += power[k];
        f.bands.push_back(10.0 * std::log10(sum));
        edge = next;
    }
    constexpr std::size_t kFrame = 480; // 10 ms
    // 150 frames of 10 ms cover the first 1.5 s. Frames past the end of a shorter clip read as
    // silence and end up at the -40 dB limit.
    for (std::size_t at = 0; at < 150 * kFrame; at += kFrame)
        f.envelope.push_back(Db(Rms(mono, at, at + kFrame)));
    for (auto* values : {&f.bands, &f.envelope})
    {
        // Subtracting the maximum removes loudness: a copy at 0.7 times the level is about 3.1 dB
        // lower in each value and in the maximum alike.
        const double top = *std::max_element(values->begin(), values->end());
        for (auto& v : *values)
            v = std::max(v - top, -40.0);
    }
    return f;
}

// Indexes b by the size of a, so both must have the same, non-zero length.
double MeanAbsDifference(const std::vector<double>& a, const std::vector<double>& b)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(a[i] - b[i]);
    return sum / static_cast<double>(a.size());
}

// Two sounds count as alike when both their spectra and their envelopes differ by less than these (dB).
constexpr double kAlikeSpectrumDb = 1.0;
constexpr double kAlikeEnvelopeDb = 1.0;

// Both differences must be small. Two sounds with the same spectrum but a different movement in
// time remain distinct.
bool Alike(const Fingerprint& a, const Fingerprint& b)
{
    return MeanAbsDifference(a.bands, b.bands) < kAlikeSpectrumDb && MeanAbsDifference(a.envelope, b.envelope) < kAlikeEnvelopeDb;
}

// Every distinct sound of the bank, read once for all tests.
class SoundBank : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite. The clips sit behind static pointers because
    // each test gets its own fixture object, and TearDownTestSuite frees them.
    static void SetUpTestSuite()
    {
        _clips = new std::vector<Clip>();
        _missing = new std::vector<std::string>();
        std::set<std::string> seen;
        for (auto folder : {wf::kDrumFolder, wf::kBassFolder, wf::kLeadFolder})
            for (auto name : wf::CatalogOfFolder(folder))
            {
                const std::string id = std::string(folder) + std::string(name);
                // "Sample A" stands twice in the bass list. Without this check it would be loaded
                // twice and NoTwoClipsAreAlike would report it against itself.
                if (!seen.insert(id).second)
                    continue;
                // A file that cannot be read is noted rather than failed here, so
                // EveryCatalogNameResolvesUnderItsFolder can report the number and the first name.
                if (auto clip = ReadClip(std::string(folder), std::string(name)))
                    _clips->push_back(std::move(*clip));
                else
                    _missing->push_back(id);
            }
    }
    static void TearDownTestSuite()
    {
        delete _clips;
        delete _missing;
    }
    static const std::vector<Clip>& Clips() { return *_clips; }

    static std::vector<Clip>* _clips;
    static std::vector<std::string>* _missing;
};
std::vector<Clip>* SoundBank::_clips = nullptr;
std::vector<std::string>* SoundBank::_missing = nullptr;

TEST_F(SoundBank, EveryCatalogNameResolvesUnderItsFolder)
{
    EXPECT_TRUE(_missing->empty()) << "missing or unreadable under " << BankDir() << ": " << _missing->size()
                                   << " sounds, first " << (_missing->empty() ? "" : _missing->front())
                                   << " (build with WUBFORGE_BUILD_SOUNDS=ON)";
    // 151 drums, 135 basses and 4 leads: 290 clips.
    EXPECT_EQ(Clips().size(), 151u + 135u + 4u);
    // Each folder holds exactly its own names: nothing stray that a path could reach.
    for (auto folder : {wf::kDrumFolder, wf::kBassFolder, wf::kLeadFolder})
    {
        // directory_iterator throws on a folder that does not exist, so such a folder is skipped;
        // its sounds are already listed in _missing.
        const auto dir = BankDir() / std::string(folder);
        if (!fs::exists(dir))
            continue;
        for (const auto& entry : fs::directory_iterator(dir))
            EXPECT_TRUE(wf::FindCatalogIndex(wf::CatalogOfFolder(folder), entry.path().stem().string()).has_value() &&
                        entry.path().extension() == ".wav")
                << entry.path();
    }
}

TEST_F(SoundBank, EveryClipMeetsTheFormat)
{
    std::uintmax_t totalBytes = 0;
    for (const auto& clip : Clips())
    {
        SCOPED_TRACE(clip.id);
        totalBytes += clip.fileBytes;
        EXPECT_EQ(clip.sampleRate, kRate);
        EXPECT_EQ(clip.channels, 2u);
        EXPECT_EQ(clip.bits, 16u);
        EXPECT_TRUE(clip.plainHeader);

        // The peak is taken over both channels together, so one side may be quieter than the
        // other.
        float peak = 0.0f;
        for (float v : clip.left)
            peak = std::max(peak, std::abs(v));
        for (float v : clip.right)
            peak = std::max(peak, std::abs(v));
        EXPECT_NEAR(Db(peak), -1.0, 0.05) << "peak normalised to -1 dBFS";
        for (const auto* channel : {&clip.left, &clip.right})
        {
            double sum = 0.0;
            for (float v : *channel)
                sum += v;
            EXPECT_LT(std::abs(sum / static_cast<double>(channel->size())), 0.001) << "DC offset";
        }
        EXPECT_GT(Db(Rms(clip.mono, 0, clip.mono.size())), -40.0) << "nearly silent";

        // Ends in silence after a fade: the last 2 ms are silent, and the 2 ms before them are either soft or well
        // below the level 20 ms earlier (a fade, not a cut).
        const std::size_t n = clip.mono.size();
        // ASSERT and not EXPECT: the sizes are unsigned, and n - 96 below would wrap on a very
        // short clip.
        ASSERT_GT(n, 2000u);
        EXPECT_LT(Db(Rms(clip.mono, n - 96, n)), -60.0) << "does not end in silence";
        // Walks back over trailing frames in which both channels are below 1e-4 (-80 dB), so that
        // end marks where the audible sound stops.
        std::size_t end = n;
        while (end > 1 && std::abs(clip.left[end - 1]) < 1e-4f && std::abs(clip.right[end - 1]) < 1e-4f)
            --end;
        // Windows of 96 frames are 2 ms. The earlier one starts 1056 frames before end, so this
        // bound also keeps that subtraction from wrapping.
        if (end > 1200)
        {
            const double last = Db(Rms(clip.mono, end - 96, end)), before = Db(Rms(clip.mono, end - 1056, end - 960));
            EXPECT_TRUE(last < -40.0 || last < before - 10.0) << "cut off without a fade: " << last << " dB after " << before << " dB";
        }

        const double seconds = clip.Seconds();
        if (clip.folder == "Drum/")
        {
            EXPECT_LE(seconds, 3.0);
            // Counts frames until either channel reaches 0.01 (-40 dB). The 96 frames allowed are
            // 2 ms, so a triggered drum does not lag behind its step.
            std::size_t onset = 0;
            while (onset < n && std::abs(clip.left[onset]) < 0.01f && std::abs(clip.right[onset]) < 0.01f)
                ++onset;
            EXPECT_LE(onset, 96u) << "drum starts late (frames)";
        }
        else if (clip.folder == "Bass/")
            EXPECT_LE(seconds, 8.0);
        else
        {
            // Leads are held: long enough, and still sounding late in the clip.
            EXPECT_GE(seconds, 6.0);
            // Compares the second around 1 s with the second around 5 s. The level may fall by
            // less than 6 dB, which is about half the amplitude.
            const double early = Rms(clip.mono, FramesOf(0.5), FramesOf(1.5));
            const double late = Rms(clip.mono, FramesOf(4.5), FramesOf(5.5));
            EXPECT_GT(Db(late), Db(early) - 6.0) << "lead does not sustain";
        }
    }
    // At 192000 bytes per second of 16-bit stereo, 80 MB holds about 416 s, or some 1.4 s per clip
    // on average.
    EXPECT_LT(totalBytes, 80u * 1000u * 1000u) << "bank too large";
}

TEST_F(SoundBank, WordsInNamesHold)
{
    int kicks = 0, hats = 0;
    for (const auto& clip : Clips())
    {
        if (clip.folder != "Drum/")
            continue;
        SCOPED_TRACE(clip.id);
        const auto lower = Lower(clip.name);
        // The same words the randomizer reads decide what the sound must be.
        if (lower.find("kick") != std::string::npos || lower.find("drum") != std::string::npos)
        {
            ++kicks;
            EXPECT_GT(EnergyShareBelow(clip, 200.0), 0.5) << "kick-like name without most energy below 200 Hz";
        }
        else if (lower.find("hh") != std::string::npos)
        {
            ++hats;
            EXPECT_LT(EnergyShareBelow(clip, 4000.0), 0.5) << "hi-hat name without most energy above 4 kHz";
        }
    }
    // The counts show that the loop really met these names. Without them, missing clips or renamed
    // sounds would let the test pass with nothing measured.
    EXPECT_EQ(kicks, 41);
    EXPECT_EQ(hats, 17);
}

// Vocals must match the letter in their name, while the listed basses and the leads may sit on any
// note of the key. Drums and the other bass sounds are not measured.
TEST_F(SoundBank, TonalSoundsAreInTune)
{
    int vocals = 0, basses = 0;
    for (const auto& clip : Clips())
    {
        if (clip.folder == "Drum/")
            continue;
        SCOPED_TRACE(clip.id);
        const auto& name = clip.name;
        if (StartsWith(name, "Vocal "))
        {
            ++vocals;
            const double hz = FundamentalHz(clip);
            if (std::getenv("WUBFORGE_BANK_NEAREST"))
                std::printf("tune %s %.2f Hz\n", clip.id.c_str(), hz);
            // The last character of the name is the note sung, as in "Vocal G". The octave is
            // free.
            EXPECT_LT(CentsToNearest(hz, {PitchClassOfLetter(name.back())}), 30.0) << "sings " << hz << " Hz";
        }
        else if ((StartsWith(name, "Bass ") && !StartsWith(name, "Bass Drop")) || StartsWith(name, "DubBass") ||
                 StartsWith(name, "Dubstep Bass") || StartsWith(name, "BASSBLOB") || name == "BASSRAW" ||
                 StartsWith(name, "BASSWIGGLE") || name == "Metallic Bass" || clip.folder == "Lead/")
        {
            ++basses;
            const double hz = FundamentalHz(clip);
            if (std::getenv("WUBFORGE_BANK_NEAREST"))
                std::printf("tune %s %.2f Hz %.1f cents\n", clip.id.c_str(), hz, CentsToNearest(hz, kKeyOfAMinor));
            // Notes outside the key lie 100 cents from their neighbours in it, so a limit of 30
            // cannot let a wrong semitone through.
            EXPECT_LT(CentsToNearest(hz, kKeyOfAMinor), 30.0) << "fundamental " << hz << " Hz is off the key";
        }
    }
    EXPECT_EQ(vocals, 7);
    // 67 sounds in all, of which the final 4 are the leads. "Bass Drop" names are left out by the
    // condition above.
    EXPECT_EQ(basses, 25 + 11 + 11 + 2 + 1 + 12 + 1 + 4);
}

TEST_F(SoundBank, NoTwoClipsAreAlike)
{
    std::vector<Fingerprint> prints;
    for (const auto& clip : Clips())
        prints.push_back(FingerprintOf(clip.mono));
    // Setting WUBFORGE_BANK_NEAREST prints each clip's closest neighbour. This changes no result
    // and helps to judge how much room the limits leave.
    if (std::getenv("WUBFORGE_BANK_NEAREST"))
        for (std::size_t a = 0; a < prints.size(); ++a)
        {
            double best = 1e9;
            std::size_t other = a;
            for (std::size_t b = 0; b < prints.size(); ++b)
            {
                // The larger of the two differences, each measured against its limit. A value
                // below 1 means Alike would be true: 0.8 and 1.5 give 1.5, so that pair is
                // distinct.
                const double d = std::max(MeanAbsDifference(prints[a].bands, prints[b].bands) / kAlikeSpectrumDb,
                                          MeanAbsDifference(prints[a].envelope, prints[b].envelope) / kAlikeEnvelopeDb);
                if (b != a && d < best)
                {
                    best = d;
                    other = b;
                }
            }
            std::printf("nearest %.3f %s ~ %s\n", best, Clips()[a].id.c_str(), Clips()[other].id.c_str());
        }
    int alike = 0;
    // b starts after a, so each pair is compared once and no clip with itself: 290 clips give
    // 41905 pairs.
    for (std::size_t a = 0; a < prints.size(); ++a)
        for (std::size_t b = a + 1; b < prints.size(); ++b)
            if (Alike(prints[a], prints[b]))
            {
                ++alike;
                // ADD_FAILURE does not stop the test, so one run names all the pairs that are too
                // close.
                ADD_FAILURE() << Clips()[a].id << " and " << Clips()[b].id << " are alike (spectra "
                              << MeanAbsDifference(prints[a].bands, prints[b].bands) << " dB, envelopes "
                              << MeanAbsDifference(prints[a].envelope, prints[b].envelope) << " dB apart)";
            }
    EXPECT_EQ(alike, 0);
}

// The likeness check must catch what a careless recipe makes: the same sound a little louder, a little later,
// a hair higher, or with a touch of noise.
TEST_F(SoundBank, LikenessCheckCatchesNearCopies)
{
    ASSERT_FALSE(Clips().empty());
    for (const char* id : {"Drum/Kick", "Drum/HH 3", "Bass/Piano 1", "Bass/BASSWIGGLE4"})
    {
        SCOPED_TRACE(id);
        const auto found = std::find_if(Clips().begin(), Clips().end(), [&](const Clip& c) { return c.id == id; });
        ASSERT_NE(found, Clips().end());
        const auto& original = found->mono;
        const auto print = FingerprintOf(original);

        // later begins with 48 silent frames, a delay of 1 ms, which is a tenth of an envelope
        // frame.
        std::vector<float> louder(original), later(48, 0.0f), higher;
        for (auto& v : louder)
            v *= 0.7f;
        later.insert(later.end(), original.begin(), original.end());
        // Reading 1.003 frames per output frame raises the pitch by about 5 cents and shortens the
        // copy by 0.3 %. Samples between frames are interpolated, and the loop condition keeps i +
        // 1 inside the clip.
        for (double at = 0.0; at + 1.0 < static_cast<double>(original.size()); at += 1.003)
        {
            const auto i = static_cast<std::size_t>(at);
            const auto t = static_cast<float>(at - static_cast<double>(i));
            higher.push_back(original[i] * (1.0f - t) + original[i + 1] * t);
        }
        // The fixed seed gives the same noise on each run, so the outcome does not vary.
        juce::Random random(7);
        std::vector<float> noisy(original);
        // The noise stays within 0.0005 of full scale, about -66 dB.
        for (auto& v : noisy)
            v += 0.0005f * (random.nextFloat() * 2.0f - 1.0f);
        // The unchanged original is in the list as a baseline; its differences must be 0.
        for (const std::vector<float>* copy : std::initializer_list<const std::vector<float>*>{&original, &louder, &later, &higher, &noisy})
        {
            const auto other = FingerprintOf(*copy);
            EXPECT_TRUE(Alike(print, other)) << MeanAbsDifference(print.bands, other.bands) << " "
                                             << MeanAbsDifference(print.envelope, other.envelope);
            if (std::getenv("WUBFORGE_BANK_NEAREST"))
                std::printf("copy %s %.3f %.3f\n", id, MeanAbsDifference(print.bands, other.bands), MeanAbsDifference(print.envelope, other.envelope));
        }
    }
}

// The bank is the same, byte for byte, whenever and however often it is generated.
TEST_F(SoundBank, GeneratorIsReproducible)
{
    // The generator is run as a program from the build tree, so it has to be built before this
    // test can pass.
    const fs::path generator = fs::path(WUBFORGE_TEST_BINARY_DIR) / "tools" / "soundbank" / "wubforge_soundbank";
    ASSERT_TRUE(fs::exists(generator)) << generator;
    const wf::test::TempFolder out;
    const std::vector<std::string> ids = {"Drum/Snare", "Drum/HH 12", "Drum/Snare 3", "Bass/Piano 1", "Bass/BASSWIGGLE5", "Lead/Lead 4"};
    std::string command = "\"" + generator.string() + "\" --jobs 3 --out \"" + out.Path().string() + "\"";
    // --only gets the name without its folder, "Piano 1" for "Bass/Piano 1". The quotes keep names
    // with spaces in one argument.
    for (const auto& id : ids)
        command += " --only \"" + id.substr(id.find('/') + 1) + "\"";
    ASSERT_EQ(std::system((command + " > /dev/null").c_str()), 0) << command;
    // A file that cannot be opened yields an empty string, which is why the result is checked for
    // content before it is compared.
    auto bytes = [](const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    };
    for (const auto& id : ids)
    {
        const auto again = bytes(out / (id + ".wav"));
        EXPECT_FALSE(again.empty()) << id;
        EXPECT_TRUE(again == bytes(BankDir() / (id + ".wav"))) << id << " differs from the bank";
    }
}

// Pins some positions in the lists as well as their contents, so inserting or reordering names
// ahead of these entries is noticed.
TEST(SoundCatalog, ListsHoldTheirNames)
{
    EXPECT_EQ(wf::BeatAudioClipList::SOUNDS[0], "Kick");
    EXPECT_EQ(wf::BeatAudioClipList::SOUNDS[56], "Rim Shot 1");
    EXPECT_EQ(wf::BeatAudioClipList::SOUNDS[150], "TrapPerc");
    EXPECT_EQ(wf::AudioClipList::SOUNDS[112], "Sample A");
    EXPECT_EQ(wf::AudioClipList::SOUNDS[113], "Sample A");
    EXPECT_EQ(wf::AudioClipList::SOUNDS[135], "Vocal G");
    std::set<std::string_view> drums(wf::BeatAudioClipList::SOUNDS.begin(), wf::BeatAudioClipList::SOUNDS.end());
    std::set<std::string_view> basses(wf::AudioClipList::SOUNDS.begin(), wf::AudioClipList::SOUNDS.end());
    EXPECT_EQ(drums.size(), 151u);
    EXPECT_EQ(basses.size(), 135u) << "only \"Sample A\" appears twice";
    // No drum name is also a bass name, so a name without its folder belongs to one of the two
    // lists at most.
    for (auto name : drums)
    {
        EXPECT_FALSE(basses.count(name)) << name;
        EXPECT_EQ(name.find('.'), std::string_view::npos) << name;
    }
    for (auto name : wf::BeatAudioClipList::LEADS)
        EXPECT_TRUE(name.empty());
}

TEST(SoundCatalog, OnlyCatalogPathsAreBuiltInSounds)
{
    // A path must match folder and name exactly. Changed case, an added extension, a doubled
    // slash, a step through ".." or a name under the other folder each turn a known sound into a
    // path that is refused.
    const std::vector<std::pair<std::string_view, bool>> cases = {
        {"Drum/Rim Shot 5", true}, {"Bass/BASSPHRASE 1", true}, {"Bass/Sample A", true}, {"Lead/Lead 3", true},
        {"Drum/Open hat", true},   {"Drum/open hat", false},    {"Bass/Kick", false},    {"Drum/Bass 1", false},
        {"Drum/Kick.wav", false},  {"Drum/../Bass/Bass 1", false}, {"Drum//Kick", false}, {"Kick", false},
        {"drum/Kick", false},      {"Drum/", false},            {"", false},             {"Bass/Bass 1/x", false},
    };
    for (const auto& [path, expected] : cases)
        EXPECT_EQ(wf::IsBuiltInSoundPath(path), expected) << path;
}
} // namespace
