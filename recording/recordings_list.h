// The recordings list: one item per recording of the library, in number order, each with its name,
// waveform thumbnail, a play/stop button with the position and a progress bar, a share button and a
// delete button. The list follows the library (new recordings appear, trimmed ones refresh, deleted
// ones go) and loads a recording's sound only when it is first played. Message thread only.
//
// Names built here: the list "RecordingsScroll"; per item "Recording_Object" holding, in this order,
// "RecordName" (its first text), "RecordThumbnail" (its first raw image), "PlayRecordingButton",
// "ShareRecordingButton", "DeleteRecordingButton" (its first three buttons), "RecordTime", "RecordSlider".
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/frame/behaviour.h"
#include "recording/clip_tools.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace wf
{
class ButtonView;
class MixRecorder;
class RawImageView;
class RecordingShare;
class RecordingsLibrary;
class RecordingsList;
class ScreenObject;
class ScrollView;
class SliderView;
class TextView;

class AudioRecords final : public Behaviour
{
  public:
    struct Widgets
    {
        TextView* name = nullptr;
        RawImageView* thumbnail = nullptr;
        ButtonView* PlayRecordingButton = nullptr;
        ButtonView* ShareRecordingButton = nullptr;
        ButtonView* DeleteRecordingButton = nullptr;
        TextView* time = nullptr;
        SliderView* playbackSli = nullptr;
    };

    AudioRecords(RecordingsList& list, int number, Widgets widgets);

    int Number() const { return _number; }
    std::string AudioFileName; // the file name with ".wav", in the data folder
    bool isplaying = false;
    double tracklength = 0.0;
    double currentTrackTime = 0.0;
    // The item's player (made when it first plays); null before.
    AudioSource* currentAsrc() const { return _player.get(); }
    const Widgets& Parts() const { return _w; }

    // Shows the name without its extension.
    void SET_AUDiO_NAME(std::string name);
    // Plays the recording from where it was, or pauses it.
    void PlayStopRecording();
    // Pauses it from outside (the list panel opening or closing).
    void StopAudio_External();
    // The recorder's gain (only 0..1 is taken).
    void OutputVolumeChange(float gain);
    void Share();
    void ShareButton_Up();
    // Deletes the recording and its thumbnail; the item leaves the list.
    void DELETE_AUDiO();

    // The library's item changed: a new length (a trim) drops the loaded sound, a new stamp reloads
    // the thumbnail.
    void Refresh(std::int64_t frames, double lengthSeconds, std::uint64_t thumbnailStamp);

  protected:
    void Start() override;
    void Update() override;
    void LateUpdate() override;

  private:
    void ShowPlaying(bool playing);
    void RefreshTime();
    Routine LoadThumbnail();

    RecordingsList& _list;
    int _number;
    Widgets _w;
    std::unique_ptr<AudioSource> _player;
    std::int64_t _frames = -1;
    std::uint64_t _thumbnailStamp = 0;
};

class RecordingsList final : public Behaviour
{
  public:
    static constexpr int kItemHeight = 150;
    static constexpr int kItemPitch = 162;

    RecordingsList(MixRecorder& recorder, RecordingsLibrary& library, RecordingShare& share,
                   ScrollView& view);

    // The item that started playing last (null until one does).
    AudioRecords* CurrentRecord = nullptr;
    // Pauses every item (the controller's RECORD_PANEL2_ON and RECORD_PANEL2_OFF).
    void StopAll();
    // The items in list order.
    std::vector<AudioRecords*> Items() const;
    AudioRecords* Find(int number) const;

    MixRecorder& Recorder() const { return _recorder; }
    RecordingsLibrary& Library() const { return _library; }
    RecordingShare& Sharer() const { return _share; }
    // Called by an item that is going away.
    void Forget(AudioRecords& item);

  protected:
    void Start() override { Sync(); }
    void LateUpdate() override;

  private:
    void Sync();
    AudioRecords& Build(int number);

    MixRecorder& _recorder;
    RecordingsLibrary& _library;
    RecordingShare& _share;
    ScrollView& _view;
    std::uint64_t _seenRevision = ~std::uint64_t{0};
};

// Builds the list as a scroll view filling parent and attaches RecordingsList to it; recorder,
// library and share must outlive it.
RecordingsList& BuildRecordingsList(ScreenObject& parent, MixRecorder& recorder, RecordingsLibrary& library,
                                    RecordingShare& share);
} // namespace wf
