// The record panel: BasicAudio, the component that runs it, and BuildRecordPanel, which builds its
// widgets beneath a parent (message thread only).
//
// The panel starts and ends captures of the final mix under the next free "Audio Recording (k)" name,
// lists the recordings in its drop-down (the chosen one plays), draws the selected one's waveform,
// plays it in a loop between two crop markers, trims it (the trimmed file replaces the old one in one
// step), removes silence from its ends, exports it as "Export Clip ...", shares it and saves a copy.
// Its status line tells the user what happened, a disk that filled included.
//
// Widget names built here (stable for the layout and tests): "recordDropdown", "RecWaveform",
// "playbackSli", "leftcropSli", "rightcropSli", "RecTimeTv", "RecInfoTv", "audioRecordButton",
// "playRecordingButton", "trimButton", "RemoveSilenceButton", "ExportButton", "ShareButton",
// "SaveToDeviceButton", "RecPanelCloseButton", "RecPopUp".
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/frame/behaviour.h"
#include "recording/clip_tools.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace wf
{
class ButtonView;
class DropDown;
class MixRecorder;
class RawImageView;
class RecordingShare;
class RecordingsLibrary;
class ScreenObject;
class SliderView;
class TextView;

class BasicAudio final : public Behaviour
{
  public:
    // The panel's widgets; every one may be null (then that part is not shown or driven).
    struct Widgets
    {
        DropDown* recordDropdown = nullptr;
        RawImageView* waveform = nullptr;
        SliderView* playbackSli = nullptr;
        SliderView* leftcropSli = nullptr;
        SliderView* rightcropSli = nullptr;
        TextView* time = nullptr;
        TextView* info = nullptr;
        ButtonView* audioRecordButton = nullptr;
        ButtonView* playRecordingButton = nullptr;
        ButtonView* trimButton = nullptr;
        ScreenObject* popUp = nullptr;
    };

    // Entry 0 of the drop-down, before the recordings.
    static constexpr const char* kFirstEntry = "Choose a recording";

    BasicAudio(MixRecorder& recorder, RecordingsLibrary& library, RecordingShare& share, Widgets widgets);
    ~BasicAudio() override;

    // Called after every finished recording, trim and silence removal (the controller's RECORD_PANEL_ON).
    std::function<void()> onShowPanel;
    // Called by the panel's close button (the controller's RECORD_PANEL_OFF).
    std::function<void()> onClose;
    // Called when a recording could not be saved or ended early, with the text the panel shows.
    std::function<void(const std::string&)> onProblem;

    // The panel's player; its clip is the selected recording.
    AudioSource& currentAsrc() { return *_player; }
    ClipPtr afterRecordingAudio;            // the recording loaded last
    bool isRecording = false;               // a capture started from the panel (or the record button) runs
    bool isplaying = false;                 // the player was started from the panel and loops
    bool PlayHeadTouch = false;             // the user holds the playback slider
    int recordNum = 0;                      // finished captures and exports since the screen started
    double tracklength = 0.0;               // seconds
    double currentTrackTime = 0.0;          // seconds
    std::map<std::string, ClipPtr> myClips; // recordings loaded so far, by name
    const Widgets& Parts() const { return _w; }

    // Starts a capture, or ends the running one and saves it under the next free recording name.
    void ListenerStartStop();
    // Exports the player's clip as the next free "Export Clip" name.
    void ExportToWavFile();
    // Free names in the data folder: base, then base (1), ... / base (1), base (2), ...
    std::string CheckFileName(std::string_view base) const;
    std::string CheckFileNameV2(std::string_view base) const;
    // A recording was loaded back from its file: it becomes the selected one.
    void ClipLoaded(ClipPtr clip, std::string name);
    // Selects drop-down entry index (1.. the recordings) for the player.
    void DropdownChanged(int index);
    // Plays the selection in a loop, or pauses it.
    void PlayStopRecording();
    // Pauses the player if it plays.
    void StopRecording();
    // Keeps what lies between the crop markers; the file is replaced in one step.
    void TrimClip();
    // Removes the silence at both ends of the selection and replaces its file.
    void RemoveSilenceFromEnds();
    // The recorder's gain (only 0..1 is taken); the status shows the value asked for.
    void OutputVolumeChange(float gain);
    void PlayHeadPointerDown();
    void PlayHeadPointerUp();
    void PlayHeadPositionChange();
    // Shares the selected recording.
    void Share();
    // Saves a copy of the selection under a free "str" name beside the recordings.
    void SAVE_in_DEViCE();

  protected:
    void Start() override;
    void Update() override;

  private:
    void SetInfo(const std::string& text);
    void SetButtonText(ButtonView* button, const std::string& text);
    void RefreshEntries();
    void ShowClip(const ClipPtr& clip);
    void RefreshTime();
    void SeekToFrame(std::int64_t frame);
    // The file of a clip was rewritten: list it again, redraw its thumbnail, select it.
    void Replaced(const ClipPtr& clip, const std::filesystem::path& file);
    // Writes replacement over the selection's file in one step and selects it.
    void ReplaceSelection(const ClipPtr& clip, const ClipPtr& replacement);
    ClipPtr ClipOfEntry(int index);
    Routine LoadRecording(std::string name, std::filesystem::path file);

    MixRecorder& _recorder;
    RecordingsLibrary& _library;
    RecordingShare& _share;
    Widgets _w;
    std::unique_ptr<AudioSource> _player;
    std::vector<std::string> _entries; // drop-down entries 1..n
    std::uint64_t _seenRevision = ~std::uint64_t{0};
    ClipPtr _previousClip;
};

// Builds the panel's widgets beneath parent (a 1600 × 780 design-pixel area) and attaches BasicAudio
// to it; the recorder, library and share must outlive the panel.
BasicAudio& BuildRecordPanel(ScreenObject& parent, MixRecorder& recorder, RecordingsLibrary& library,
                             RecordingShare& share);
} // namespace wf
