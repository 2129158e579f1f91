/*
 * Takes the final mix on the audio thread, turns it into 16-bit stereo pieces in a FIFO, and lets
 * the writer store them until a stop commits the file under its name. Two flags guard the capture:
 * one says whether to record, the other that a block is being handled, and a stop clears the first
 * and waits for the second before finishing the writer. The clip functions are separate from this
 * path and work on whole clips in the same folder.
 */
#include "recording/mix_recorder.h"

#include "platform/audio/audio_mixer.h"
#include "platform/files.h"
#include "platform/log.h"
#include "recording/recording_names.h"
#include "recording/recording_reader.h"
#include "recording/wav_format.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace wf
{
namespace
{
std::atomic<MixRecorder*> gInstance{nullptr};

std::string Seconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", seconds);
    return text;
}
} // namespace

// At 48000 Hz the FIFO holds 384000 frames. The tap is added last because OnMix may run from then
// on and uses the members built before it.
MixRecorder::MixRecorder(AudioMixer& mixer, std::filesystem::path folder)
    : _mixer(mixer), _folder(std::move(folder)),
      _fifo(static_cast<int>(std::max(8000.0, mixer.SampleRate())) * kFifoSeconds), _writer(_fifo)
{
    MixRecorder* none = nullptr;
    gInstance.compare_exchange_strong(none, this);
    _mixer.AddTap(this);
}

MixRecorder::~MixRecorder()
{
    // The capture is finished while the tap and the writer still exist, under the next free
    // recording name.
    if (audioListenerActive()) StopAudioListenerRecording(FreeNumberedName(_folder, kRecordingBaseName));
    _mixer.RemoveTap(this);
    MixRecorder* self = this;
    // Clears the pointer only if it names this recorder, so destroying a second one leaves the
    // first registered.
    gInstance.compare_exchange_strong(self, nullptr);
}

MixRecorder* MixRecorder::Instance()
{
    return gInstance.load();
}

bool MixRecorder::StartAudioListenerRecording()
{
    if (audioListenerActive())
    {
        Log::Warning("Cannot record multiple things at once, stop current recording to try again");
        return false;
    }
    _startProblem.clear();
    _sampleRate.store(static_cast<int>(std::lround(_mixer.SampleRate())), std::memory_order_relaxed);
    // The FIFO and the counters are reset while _recOutput is still false, so the audio thread is
    // not pushing at the same time. The writer starts before the flag is raised, so frames have a
    // consumer from the first block.
    _fifo.Reset();
    _capturedFrames.store(0, std::memory_order_relaxed);
    _missedFrames.store(0, std::memory_order_relaxed);
    if (!_writer.Start(_folder, _sampleRate.load()))
    {
        _startProblem = "Recording can not start: " + _writer.File().Problem() + ".";
        return false;
    }
    _active.store(true, std::memory_order_release);
    _recOutput.store(true, std::memory_order_seq_cst);
    Log::Info("Recording started");
    return true;
}

RecordingResult MixRecorder::StopAudioListenerRecording(std::string_view fileName)
{
    if (!audioListenerActive())
    {
        Log::Warning("A recording that has not started can not be stopped");
        return {};
    }
    // Both name checks come before any flag changes, which is why a refused name leaves the
    // capture running and the caller can stop again with another.
    if (fileName.empty())
    {
        Log::Warning("StopAudioRecording requires fileName length greater than 0");
        return {};
    }
    if (!Files::IsSafeName(std::string(fileName) + std::string(kWavExtension)))
    {
        Log::Warning("A recording can not be named \"" + std::string(fileName) + "\"; it goes on");
        return {};
    }
    _active.store(false, std::memory_order_release);
    // From here the audio thread queues nothing more; wait out a block that was being queued.
    _recOutput.store(false, std::memory_order_seq_cst);
    // OnMix sets _inCapture before it reads _recOutput, and this side clears _recOutput before it
    // reads _inCapture. With sequentially consistent order at least one side sees the other, so
    // once the loop ends no push is under way and the writer can drain the FIFO for good.
    while (_inCapture.load(std::memory_order_seq_cst))
        std::this_thread::yield();
    _writer.Finish();
    return Save(fileName);
}

RecordingResult MixRecorder::Save(std::string_view fileName)
{
    RecordingResult result;
    result.frames = _writer.FramesWritten();
    result.missedFrames = MissedFrames();
    result.cutShort = _writer.WriteFailed();
    // The size limit is tested first because it has its own wording and no disk problem to quote.
    if (_writer.ReachedLargestFile())
        result.problem = "The recording reached the longest a WAV file can hold; the part before is kept.";
    else if (result.cutShort)
        result.problem =
            "Recording stopped early: " + _writer.File().Problem() + "; the part before is kept.";
    std::string name(fileName);
    auto& file = _writer.File();
    // Another program may have taken the name since it was chosen; a recording never replaces a file.
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        const auto target = _folder / (name + std::string(kWavExtension));
        if (file.Commit(target, RecordingFile::Mode::NeverReplace))
        {
            result.saved = true;
            result.name = name;
            result.file = target;
            break;
        }
        // Only a taken name is worth another attempt; another failure ends the loop. If "Audio
        // Recording (3)" is taken, the next round tries the free numbered name, and result.name
        // reports the one that was used.
        if (!file.TargetWasTaken()) break;
        name = FreeNumberedName(_folder, kRecordingBaseName);
    }
    if (!result.saved)
    {
        file.Abandon();
        result.problem = "The recording could not be saved: " + file.Problem() + ".";
        Log::Error(result.problem);
        return result;
    }
    Log::Info("Recording saved: " + result.file.string() + " (" +
              Seconds(static_cast<double>(result.frames) / _sampleRate.load()) + " s)");
    if (result.missedFrames > 0)
        Log::Warning("Recording " + name + " misses " + std::to_string(result.missedFrames) +
                     " frames: the disk could not keep up");
    if (!result.problem.empty()) Log::Warning(result.problem);
    return result;
}

void MixRecorder::OutputVolume(float gain)
{
    // Values outside the range are ignored, not clamped: 1.5 leaves the earlier gain in place, and
    // so does NaN, which fails both comparisons.
    if (gain >= 0.0f && gain <= 1.0f) _outputVol.store(gain, std::memory_order_relaxed);
}

double MixRecorder::ElapsedSeconds() const noexcept
{
    // 72000 captured frames at 48000 Hz give 1.5 seconds. The floor of 1 keeps the division from
    // ever being by zero.
    return static_cast<double>(_capturedFrames.load(std::memory_order_relaxed)) /
           std::max(1, _sampleRate.load(std::memory_order_relaxed));
}

std::string MixRecorder::Problem() const
{
    // A failed start comes first; its text stays until the next start clears it.
    if (!_startProblem.empty()) return _startProblem;
    if (audioListenerActive() && _writer.WriteFailed())
        return _writer.ReachedLargestFile() ? "The recording reached the longest a WAV file can hold."
                                            : "Recording stopped early: " + _writer.File().Problem() + ".";
    return {};
}

void MixRecorder::OnMix(const float* interleaved, int frames, int channels, std::int64_t) noexcept
{
    // Published before the recording flag is looked at, so the meter moves when nothing is being
    // recorded.
    audioLevels.Publish(interleaved, frames, channels);
    _inCapture.store(true, std::memory_order_seq_cst);
    if (_recOutput.load(std::memory_order_seq_cst)) Capture(interleaved, frames, channels);
    _inCapture.store(false, std::memory_order_seq_cst);
}

void MixRecorder::Capture(const float* interleaved, int frames, int channels) noexcept
{
    if (channels < 1) return;
    const float gain = _outputVol.load(std::memory_order_relaxed);
    // The file is always stereo: a mono mix goes to both channels, channels past the second are left out.
    const int right = channels > 1 ? 1 : 0;
    // The block is cut to fit _piece: 1200 frames go through as 512, 512 and 176.
    for (int done = 0; done < frames;)
    {
        const int n = std::min(kPieceFrames, frames - done);
        const float* in = interleaved + static_cast<std::ptrdiff_t>(done) * channels;
        for (int f = 0; f < n; ++f)
        {
            _piece[static_cast<std::size_t>(2 * f)] = MixValueToPcm16(in[f * channels], gain);
            _piece[static_cast<std::size_t>(2 * f + 1)] = MixValueToPcm16(in[f * channels + right], gain);
        }
        // A refused piece is counted as missed in full and the loop goes on, since waiting here
        // would hold up the audio thread.
        if (!_fifo.Push(_piece.data(), n)) _missedFrames.fetch_add(n, std::memory_order_relaxed);
        done += n;
    }
    // Counts missed frames too, so the elapsed time follows the mix and can exceed the length of
    // the saved file.
    _capturedFrames.fetch_add(frames, std::memory_order_relaxed);
}

bool MixRecorder::ExportClip(std::string_view name, const ClipPtr& clip)
{
    if (!clip)
    {
        Log::Error("Clip is null returning without export");
        return false;
    }
    const auto& values = *clip->Samples();
    std::vector<std::uint8_t> bytes;
    if (clip->Channels() <= 2)
        bytes = EncodeWav(values, clip->Channels(), clip->Frequency());
    else
    {
        // A clip of more channels keeps its first two, as the capture does.
        std::vector<float> stereo;
        stereo.reserve(static_cast<std::size_t>(clip->Frames()) * 2);
        // Frame f starts at value f times the channel count, so in a six-channel clip frame 2
        // supplies values 12 and 13.
        for (std::int64_t f = 0; f < clip->Frames(); ++f)
            for (int c = 0; c < 2; ++c)
                stereo.push_back(values[static_cast<std::size_t>(f * clip->Channels() + c)]);
        bytes = EncodeWav(stereo, 2, clip->Frequency());
    }
    if (!Files::WriteAll(_folder, std::string(name) + std::string(kWavExtension), bytes)) return false;
    Log::Info("Exported " + std::string(name) + std::string(kWavExtension));
    return true;
}

ClipPtr MixRecorder::CropAudioClip(std::string_view name, std::int64_t front, std::int64_t end,
                                   const ClipPtr& clip)
{
    if (!clip)
    {
        Log::Error("Clip is null returning without export");
        return nullptr;
    }
    auto cropped = CropClip(clip, front, end);
    // The cropped clip is handed out only after its file was written, so a non-null result has a
    // file behind it.
    return ExportClip(name, cropped) ? cropped : nullptr;
}

ClipPtr MixRecorder::LoadClip(std::string_view name, std::string_view type) const
{
    const auto file = Files::Join(_folder, std::string(name) + "." + std::string(type));
    ClipPtr clip =
        file ? LoadRecordingClip(*file, std::string(name), _mixer.SampleRate(), _mixer.Channels()) : nullptr;
    // When the joined path was refused there is no path to print, so the log shows the bare name.
    if (!clip) Log::Error("MixRecorder- Error LoadingClip " + (file ? file->string() : std::string(name)));
    return clip;
}
} // namespace wf
