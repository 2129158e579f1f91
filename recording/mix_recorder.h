// MixRecorder: records the final mix, after every voice, effect, channel volume and the master
// limiter, into "Audio Recording (k).wav" files in the data folder, and writes and cuts clips.
//
// The capture runs on three threads. The audio thread (OnMix, a final-mix tap) publishes each block
// for the level meter (audioLevels) and, while recording, converts it to 16-bit stereo frames into a
// fixed FIFO: no allocation, no lock, no file. The writer thread streams the FIFO into a hidden file
// beside the recordings, so memory stays flat however long the user records. The UI thread starts and
// stops: a stop writes the last moments and the header and gives the file its name, never over
// another file. A full FIFO is counted (MissedFrames), never waited for. A full disk ends the writing:
// what was written stays a valid recording, and Problem() tells the user.
//
// Every operation but OnMix is for the UI thread.
#pragma once

#include "platform/audio/mix_tap.h"
#include "recording/capture_fifo.h"
#include "recording/capture_writer.h"
#include "recording/clip_tools.h"
#include "recording/mix_levels.h"
#include "recording/wav_format.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace wf
{
class AudioMixer;

// What a stop left on the disk.
struct RecordingResult
{
    bool saved = false;            // a WAV file was written
    std::string name;              // its name without ".wav" (the clip's name)
    std::filesystem::path file;    // where it is
    std::int64_t frames = 0;       // frames in the file
    std::int64_t missedFrames = 0; // frames the writer could not keep up with
    bool cutShort = false;         // the disk filled (or the file reached the WAV size limit) first
    std::string problem;           // what went wrong, in the user's words; empty when nothing did
};

class MixRecorder final : public MixTap
{
  public:
    // Seconds of audio the FIFO holds before the writer thread must have taken them.
    static constexpr int kFifoSeconds = 8;
    // Frames converted per piece on the audio thread.
    static constexpr int kPieceFrames = 512;

    // Listens on the mixer's final mix (which must outlive it) and writes into `folder`.
    MixRecorder(AudioMixer& mixer, std::filesystem::path folder);
    // Leaves the final mix; a recording still running is finished and kept as a stop would keep it.
    ~MixRecorder() override;
    MixRecorder(const MixRecorder&) = delete;
    MixRecorder& operator=(const MixRecorder&) = delete;

    // The recorder that was made first and still lives (null when none).
    static MixRecorder* Instance();

    const int headerSize = kWavHeaderSize;
    // The latest block of the final mix, recording or not (the level meter reads it).
    MixLevels audioLevels;

    // Starts a capture. False with a log line while one runs ("Cannot record multiple things at once,
    // stop current recording to try again") or when the folder can not take a new file (Problem()).
    bool StartAudioListenerRecording();
    // Ends the capture and saves it as fileName + ".wav" (a recording name, e.g. "Audio Recording (3)";
    // should that name have been taken meanwhile, the next free recording name). With no capture
    // running, or an empty or unsafe name, nothing is saved and a log line says why; with a bad name
    // the capture goes on.
    RecordingResult StopAudioListenerRecording(std::string_view fileName);

    // Any thread: a capture is running / the audio thread is capturing.
    bool audioListenerActive() const noexcept { return _active.load(std::memory_order_acquire); }
    bool recOutput() const noexcept { return _recOutput.load(std::memory_order_acquire); }
    // Gain applied at capture, 0.8 at first; OutputVolume takes only gains within 0..1.
    float outputVol() const noexcept { return _outputVol.load(std::memory_order_relaxed); }
    void OutputVolume(float gain);
    // Any thread: seconds captured by the running (or last) recording.
    double ElapsedSeconds() const noexcept;
    // Any thread: frames lost because the writer fell behind, in the running (or last) recording.
    std::int64_t MissedFrames() const noexcept { return _missedFrames.load(std::memory_order_relaxed); }
    // Any thread: frames captured but not yet taken by the writer thread.
    int QueuedFrames() const noexcept { return _fifo.ReadyFrames(); }
    // Any thread: the running recording can no longer be written (a full disk); stop it to keep it.
    bool WriteFailed() const noexcept { return _writer.WriteFailed(); }
    // What went wrong with the last start or the running recording, in the user's words ("" when all is
    // well).
    std::string Problem() const;

    // Writes the clip as name + ".wav" in the folder (replacing a file of that name in one step), at
    // the clip's rate, one channel for a mono clip and two otherwise. False with a log line when there
    // is no clip ("Clip is null returning without export") or the file can not be written.
    bool ExportClip(std::string_view name, const ClipPtr& clip);
    // The values front..end − 1 of the clip (on whole frames) exported under the name; the new clip,
    // or null when nothing was written.
    ClipPtr CropAudioClip(std::string_view name, std::int64_t front, std::int64_t end, const ClipPtr& clip);
    // The file name + "." + type of the folder as a clip at the mixer's rate and channel count, read as
    // WAV whatever the type says (recordings of up to kMaxRecordingSeconds); null with
    // "MixRecorder- Error LoadingClip " in the log.
    ClipPtr LoadClip(std::string_view name, std::string_view type = "wav") const;

    const std::filesystem::path& Folder() const { return _folder; }
    AudioMixer& Mixer() const { return _mixer; }

    // Audio thread (the final-mix tap).
    void OnMix(const float* interleaved, int frames, int channels,
               std::int64_t clockFrames) noexcept override;

  private:
    void Capture(const float* interleaved, int frames, int channels) noexcept;
    RecordingResult Save(std::string_view fileName);

    AudioMixer& _mixer;
    std::filesystem::path _folder;
    CaptureFifo _fifo;
    CaptureWriter _writer;
    std::string _startProblem;
    std::atomic<int> _sampleRate{48000};

    std::atomic<bool> _active{false};
    std::atomic<bool> _recOutput{false};
    std::atomic<bool> _inCapture{false};
    std::atomic<float> _outputVol{0.8f};
    std::atomic<std::int64_t> _capturedFrames{0};
    std::atomic<std::int64_t> _missedFrames{0};
    std::array<std::int16_t, kPieceFrames * CaptureFifo::kChannels> _piece{}; // audio thread's
};
} // namespace wf
