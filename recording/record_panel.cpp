/*
 * A press on the record button starts a capture; the next one saves it, lists the file in the
 * library, and a routine loads it back a frame later. ClipLoaded then selects its drop-down entry,
 * and DropdownChanged hands the clip to the player and resets the sliders. Trimming and cutting
 * silence write a new file under the old name and come back through ClipLoaded. Sliders count
 * interleaved sample values while the player counts frames, so positions are divided or multiplied
 * by the channel count. Update keeps the loop between the crop markers and follows changes of the
 * library.
 */
#include "recording/record_panel.h"

#include "platform/juce_pch.h"
#include "platform/screen/button_view.h"
#include "platform/screen/drop_down.h"
#include "platform/screen/image_view.h"
#include "platform/screen/raw_image_view.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"
#include "recording/desktop_share.h"
#include "recording/mix_recorder.h"
#include "recording/panel_widgets.h"
#include "recording/recording_names.h"
#include "recording/recordings_library.h"
#include "recording/sav_wav.h"
#include "recording/waveform_picture.h"

#include <algorithm>
#include <cmath>

namespace wf
{
namespace
{
void Show(ScreenObject* object, bool shown)
{
    if (object != nullptr) object->SetShown(shown);
}

// Counted in sample values over all channels, 67,108,864 in total; one stereo clip of 33,554,432
// frames reaches it.
constexpr std::size_t kClipCacheValues = std::size_t{1} << 26;

// A missing slider reads as 0, which suits the left marker; callers that read the right marker
// test for null themselves and take the clip's end.
std::int64_t ValueOf(const SliderView* slider)
{
    return slider != nullptr ? static_cast<std::int64_t>(slider->Value()) : 0;
}
} // namespace

BasicAudio::BasicAudio(MixRecorder& recorder, RecordingsLibrary& library, RecordingShare& share,
                       Widgets widgets)
    : _recorder(recorder), _library(library), _share(share), _w(widgets),
      _player(std::make_unique<AudioSource>(recorder.Mixer()))
{
}

BasicAudio::~BasicAudio() = default;

void BasicAudio::Start()
{
    RefreshEntries();
    RefreshTime();
}

void BasicAudio::SetInfo(const std::string& text)
{
    if (_w.info != nullptr) _w.info->SetText(text);
}

void BasicAudio::SetButtonText(ButtonView* button, const std::string& text)
{
    if (button != nullptr) button->SetLabel(text);
}

std::string BasicAudio::CheckFileName(std::string_view base) const
{
    return FreeName(_recorder.Folder(), base);
}

std::string BasicAudio::CheckFileNameV2(std::string_view base) const
{
    return FreeNumberedName(_recorder.Folder(), base);
}

void BasicAudio::ListenerStartStop()
{
    // Either flag ends the capture, so a press also stops one that was started elsewhere than in
    // this panel.
    if (isRecording || _recorder.audioListenerActive())
    {
        // Cleared first, so that Update's check for a failed write ends the capture once and not
        // again on the following frames.
        isRecording = false;
        Show(_w.playRecordingButton, true);
        SetButtonText(_w.audioRecordButton, "2. Audio Record");
        Show(_w.popUp, true);
        const auto result = _recorder.StopAudioListenerRecording(CheckFileNameV2(kRecordingBaseName));
        Show(_w.popUp, false);
        if (!result.saved)
        {
            const std::string why =
                result.problem.empty() ? "The recording could not be saved." : result.problem;
            SetInfo(why);
            if (onProblem) onProblem(why);
            return;
        }
        ++recordNum;
        // A saved recording can still carry a problem; its text then replaces "Done.", but the
        // file is listed and loaded all the same.
        SetInfo(result.problem.empty() ? "Done." : result.problem);
        if (!result.problem.empty() && onProblem) onProblem(result.problem);
        // Must come before the loading: ClipLoaded calls RefreshEntries, which drops from myClips
        // the clips whose names the library does not know.
        _library.Add(result.file);
        StartRoutine(LoadRecording(result.name, result.file));
        if (onShowPanel) onShowPanel();
        return;
    }
    // The player sits on the recorder's mixer, so it is paused before the capture starts. This
    // also clears isplaying, which keeps Update from restarting the loop.
    if (_player->IsPlaying()) PlayStopRecording();
    Show(_w.playRecordingButton, false);
    if (!_recorder.StartAudioListenerRecording())
    {
        // A refused start has no later stop that would bring the play button back, so it is shown
        // again here.
        Show(_w.playRecordingButton, true);
        const std::string why =
            _recorder.Problem().empty() ? "A recording is running already." : _recorder.Problem();
        SetInfo(why);
        if (onProblem) onProblem(why);
        return;
    }
    SetInfo("Audio recording...");
    isRecording = true;
    SetButtonText(_w.audioRecordButton, "Stop");
}

// Both arguments are taken by value because the routine resumes after ListenerStartStop has
// returned and its local result is gone.
Routine BasicAudio::LoadRecording(std::string name, std::filesystem::path file)
{
    // A frame later, so the stop's own frame stays short.
    co_await NextFrame{};
    auto clip = _recorder.LoadClip(name);
    if (!clip) co_return;
    // Only a file name that parses as a recording number gets a thumbnail, since thumbnails are
    // stored by that number.
    if (const auto number = ParseRecordingNumber(file.filename().string()))
        _library.SaveThumbnail(*number, DrawWaveform(ComputeWaveform(*clip)));
    ClipLoaded(std::move(clip), name);
}

void BasicAudio::ClipLoaded(ClipPtr clip, std::string name)
{
    if (!clip) return;
    if (name.empty()) name = "untitled";
    afterRecordingAudio = clip;
    // Stored before the entry is selected, so ClipOfEntry can find it without reading the file.
    // After a trim it takes the old clip's place under the same name.
    myClips[name] = clip;
    RefreshEntries();
    auto at = std::find(_entries.begin(), _entries.end(), name);
    // A name the library does not list is still made selectable, by adding it at the end until the
    // next RefreshEntries rebuilds the list.
    if (at == _entries.end())
    {
        _entries.push_back(name);
        if (_w.recordDropdown != nullptr)
        {
            std::vector<std::string> all{kFirstEntry};
            all.insert(all.end(), _entries.begin(), _entries.end());
            _w.recordDropdown->SetEntries(all);
        }
        at = _entries.end() - 1;
    }
    // Entry 0 is the prompt, so the recording at position 2 of _entries is drop-down entry 3.
    const int index = static_cast<int>(at - _entries.begin()) + 1;
    // After a trim the same entry is usually still selected although its clip is new. The change
    // handler is not relied on then, and the selection runs directly.
    if (_w.recordDropdown != nullptr && _w.recordDropdown->SelectedIndex() != index)
        _w.recordDropdown->SetSelectedIndex(index); // its change handler selects the clip
    else
        DropdownChanged(index);
    // Set last, because DropdownChanged has just written its own status text.
    SetInfo("Clip loaded.");
}

ClipPtr BasicAudio::ClipOfEntry(int index)
{
    if (index < 1 || index > static_cast<int>(_entries.size())) return nullptr;
    const std::string& name = _entries[static_cast<std::size_t>(index - 1)];
    if (const auto cached = myClips.find(name); cached != myClips.end()) return cached->second;
    auto clip = _recorder.LoadClip(name);
    if (!clip)
    {
        SetInfo(name + " can not be played (see the log).");
        return nullptr;
    }
    // Long recordings are large as clips: keep a few hundred megabytes of them at most.
    std::size_t values = clip->Samples()->size();
    // The new clip is counted along with the cached ones. With 50,000,000 values cached, a clip of
    // 20,000,000 passes the limit: the whole map is emptied and only the new clip goes in. A clip
    // that exceeds the limit alone is still kept.
    for (const auto& entry : myClips)
        values += entry.second->Samples()->size();
    if (values > kClipCacheValues) myClips.clear();
    myClips[name] = clip;
    return clip;
}

void BasicAudio::DropdownChanged(int index)
{
    // Choosing an entry during a capture started here ends and saves that capture first.
    if (isRecording && _recorder.audioListenerActive()) ListenerStartStop();
    _player->Stop();
    _player->SetTimeFrames(0);
    // Update restarts a stopped player while this is set, so it has to be cleared together with
    // the stop.
    isplaying = false;
    Show(_w.playRecordingButton, true);
    SetButtonText(_w.playRecordingButton, "Play Recording");
    if (_w.playRecordingButton != nullptr) _w.playRecordingButton->SetPicture(Picture::Play);
    // Written before ClipOfEntry runs, whose message about an unplayable clip would otherwise be
    // overwritten.
    SetInfo("Stopped playback.");
    if (index >= 1)
        if (auto clip = ClipOfEntry(index))
        {
            _player->SetClip(clip);
            tracklength = clip->LengthSeconds();
            ShowClip(clip);
        }
    if (_w.playbackSli != nullptr) _w.playbackSli->SetValueSilently(0);
}

void BasicAudio::RefreshEntries()
{
    _seenRevision = _library.Revision();
    // The selection is remembered by name, as indexes shift when recordings come or go, and it
    // must be read before _entries is cleared.
    const std::string selected =
        _w.recordDropdown != nullptr && _w.recordDropdown->SelectedIndex() >= 1 &&
                _w.recordDropdown->SelectedIndex() <= static_cast<int>(_entries.size())
            ? _entries[static_cast<std::size_t>(_w.recordDropdown->SelectedIndex() - 1)]
            : std::string();
    _entries.clear();
    for (const auto& item : _library.Items())
        _entries.push_back(item.name);
    // A recording that left the library (deleted) leaves the player too.
    for (auto it = myClips.begin(); it != myClips.end();)
        it = _library.FindByName(it->first) == nullptr ? myClips.erase(it) : std::next(it);
    // The match relies on a clip's name being the name of its library item. Clearing isplaying
    // keeps Update from looping a player that has lost its clip.
    if (const auto& clip = _player->Clip(); clip && _library.FindByName(clip->Name()) == nullptr)
    {
        _player->Stop();
        _player->SetClip(nullptr);
        isplaying = false;
        tracklength = 0.0;
        if (_w.waveform != nullptr) _w.waveform->Create(1, 1);
    }
    if (_w.recordDropdown == nullptr) return;
    std::vector<std::string> all{kFirstEntry};
    all.insert(all.end(), _entries.begin(), _entries.end());
    _w.recordDropdown->SetEntries(all);
    const auto at = std::find(_entries.begin(), _entries.end(), selected);
    // Restored without notification: the change handler would run DropdownChanged and stop the
    // playback each time the library changes.
    if (!selected.empty() && at != _entries.end())
        _w.recordDropdown->Box().setSelectedItemIndex(static_cast<int>(at - _entries.begin()) + 1,
                                                      juce::dontSendNotification);
}

void BasicAudio::ShowClip(const ClipPtr& clip)
{
    if (_w.waveform != nullptr) ShowPicture(*_w.waveform, DrawWaveform(ComputeWaveform(*clip)));
    // A stereo clip of 48,000 frames gives sliders from 0 to 96,000. The left marker then stands
    // at 0 and the right one at 96,000, so the whole clip is kept and Update hides the trim
    // button.
    const double values = static_cast<double>(clip->Frames() * clip->Channels());
    for (SliderView* slider : {_w.playbackSli, _w.leftcropSli, _w.rightcropSli})
        if (slider != nullptr)
        {
            slider->SetRange(0.0, values);
            slider->SetValueSilently(0.0);
        }
    if (_w.rightcropSli != nullptr) _w.rightcropSli->SetValueSilently(values);
}

void BasicAudio::RefreshTime()
{
    if (_w.time != nullptr) _w.time->SetText(PositionText(currentTrackTime, tracklength));
}

void BasicAudio::SeekToFrame(std::int64_t frame)
{
    // Only the lower end is limited here; callers keep the frame within the clip.
    _player->SetTimeFrames(std::max<std::int64_t>(0, frame));
}

void BasicAudio::PlayStopRecording()
{
    if (_player->IsPlaying())
    {
        _player->Pause();
        SetInfo("Stopped playback.");
        SetButtonText(_w.playRecordingButton, "Play Recording");
        if (_w.playRecordingButton != nullptr) _w.playRecordingButton->SetPicture(Picture::Play);
        // Cleared with the pause, so that isplaying stays set only while the loop is wanted.
        isplaying = false;
        return;
    }
    if (!_player->Clip())
    {
        SetInfo("Choose a recording to play.");
        return;
    }
    // Playback stays within the crop markers: a paused player inside them goes on, anything else
    // starts at the left marker.
    const auto& clip = _player->Clip();
    // Whole-number division rounds down to the frame that holds the value: 96,001 in a stereo clip
    // is frame 48,000.
    const std::int64_t left = ValueOf(_w.leftcropSli) / clip->Channels();
    const std::int64_t right =
        _w.rightcropSli != nullptr ? ValueOf(_w.rightcropSli) / clip->Channels() : clip->Frames();
    const std::int64_t at = _player->TimeFrames();
    // With markers at frames 1,000 and 5,000, a player paused at 3,000 goes on from there, while
    // one paused at 6,000 starts at 1,000.
    if (_player->IsPaused() && at > 0 && at >= left && at < right)
        _player->UnPause();
    else
    {
        _player->Stop(); // a paused player would otherwise forget the seek when it plays
        SeekToFrame(left);
        _player->Play();
    }
    SetInfo("Looping playback...");
    SetButtonText(_w.playRecordingButton, "Stop");
    if (_w.playRecordingButton != nullptr) _w.playRecordingButton->SetPicture(Picture::Stop);
    isplaying = true;
}

void BasicAudio::StopRecording()
{
    if (_player->IsPlaying()) PlayStopRecording();
}

void BasicAudio::Replaced(const ClipPtr& clip, const std::filesystem::path& file)
{
    _library.Add(file);
    if (const auto number = ParseRecordingNumber(file.filename().string()))
        _library.SaveThumbnail(*number, DrawWaveform(ComputeWaveform(*clip)));
    myClips[clip->Name()] = clip;
    ClipLoaded(clip, clip->Name());
    if (onShowPanel) onShowPanel();
}

void BasicAudio::TrimClip()
{
    // Held by value, because the player is given another clip before ReplaceSelection returns.
    const auto clip = _player->Clip();
    if (!clip)
    {
        SetInfo("Choose a recording to trim.");
        return;
    }
    const std::int64_t left = ValueOf(_w.leftcropSli);
    const std::int64_t right =
        _w.rightcropSli != nullptr ? ValueOf(_w.rightcropSli) : clip->Frames() * clip->Channels();
    // Compared in frames, not values: stereo markers at 10 and 11 both fall in frame 5 and are
    // refused, while 10 and 12 keep one frame. Crossed markers give a negative count and are
    // refused too.
    if (right / clip->Channels() - left / clip->Channels() < 1)
    {
        SetInfo("The crop markers keep nothing: move them apart.");
        return;
    }
    ReplaceSelection(clip, CropClip(clip, left, right));
}

// The replacement has to carry the old clip's name: the file is written under the old name, and
// Replaced then caches and selects by the name in the new clip.
void BasicAudio::ReplaceSelection(const ClipPtr& clip, const ClipPtr& replacement)
{
    StopRecording();
    Show(_w.popUp, true);
    const bool written = _recorder.ExportClip(clip->Name(), replacement);
    Show(_w.popUp, false);
    // Library, cache and player are touched only after a successful write, so a failure leaves the
    // old recording selected.
    if (!written)
    {
        SetInfo("The trimmed recording could not be saved; the old one is kept.");
        return;
    }
    Replaced(replacement, _recorder.Folder() / (clip->Name() + std::string(kWavExtension)));
    // Comes after Replaced, since ClipLoaded leaves "Clip loaded." in the status line.
    SetInfo("Trimmed & replaced file");
}

void BasicAudio::RemoveSilenceFromEnds()
{
    const auto clip = _player->Clip();
    if (!clip)
    {
        SetInfo("Choose a recording first.");
        return;
    }
    const auto trimmed = RemoveSilenceFromEndOfAudioClip(RemoveSilenceFromFrontOfAudioClip(clip));
    // The same clip or an equal frame count means nothing was cut, and the file is not rewritten.
    if (trimmed == clip || trimmed->Frames() == clip->Frames())
    {
        SetInfo("No silence at the ends.");
        return;
    }
    ReplaceSelection(clip, trimmed);
}

void BasicAudio::ExportToWavFile()
{
    const auto clip = _player->Clip();
    Show(_w.popUp, true);
    // CheckFileName picks a free name, so earlier exports stay beside the new one.
    const bool written = _recorder.ExportClip(CheckFileName(kExportBaseName), clip);
    Show(_w.popUp, false);
    // Tested before the write's result, so that a missing selection gets its own message.
    if (!clip)
        SetInfo("Nothing to export: choose a recording first.");
    else if (!written)
        SetInfo("The export could not be written.");
    else
    {
        ++recordNum;
        SetInfo("Export done.");
    }
}

void BasicAudio::OutputVolumeChange(float gain)
{
    _recorder.OutputVolume(gain);
    char text[32];
    // Prints at most six significant digits without trailing zeros: 0.75 gives "0.75", 1 gives
    // "1", and the float nearest to 0.8 gives "0.8".
    std::snprintf(text, sizeof text, "%g", static_cast<double>(gain));
    SetInfo(std::string("Volume: ") + text);
}

void BasicAudio::PlayHeadPointerDown()
{
    // While this is set, Update leaves the slider where the user holds it, and
    // PlayHeadPositionChange accepts its values.
    PlayHeadTouch = true;
}

void BasicAudio::PlayHeadPointerUp()
{
    PlayHeadTouch = false;
}

void BasicAudio::PlayHeadPositionChange()
{
    // Value changes outside a drag are ignored, so only the user's hand seeks.
    if (!PlayHeadTouch) return;
    // Paused rather than stopped, so the next play can go on from the chosen frame if it lies
    // between the markers.
    if (_player->IsPlaying()) PlayStopRecording();
    const auto& clip = _player->Clip();
    if (!clip || _w.playbackSli == nullptr) return;
    const std::int64_t frame = ValueOf(_w.playbackSli) / clip->Channels();
    SeekToFrame(frame);
    // Written here because Update refreshes the time only while playing or when the clip changes.
    // Value 72,000 of a stereo clip at 48,000 Hz is frame 36,000, or 0.75 s.
    currentTrackTime = static_cast<double>(frame) / clip->Frequency();
    RefreshTime();
}

void BasicAudio::Share()
{
    const auto& clip = _player->Clip();
    if (!clip)
    {
        SetInfo("Choose a recording to share.");
        return;
    }
    // Shares the file on disk, not the clip in memory; the path is rebuilt from the clip's name,
    // which must therefore match its file name.
    _share.Share(_recorder.Folder() / (clip->Name() + std::string(kWavExtension)), clip->Name());
    SetInfo("Shared " + clip->Name() + ": its path is on the clipboard.");
}

void BasicAudio::SAVE_in_DEViCE()
{
    const auto& clip = _player->Clip();
    if (!clip)
    {
        SetInfo("Choose a recording to save.");
        return;
    }
    const auto saved = SavWav::Save(_recorder.Folder(), kSavedCopyBaseName, clip);
    SetInfo(saved ? "Saved a copy as " + saved->filename().string() : "The copy could not be saved.");
}

void BasicAudio::Update()
{
    // _seenRevision begins with all bits set. After that the entries are rebuilt only when the
    // library's revision has moved.
    if (_library.Revision() != _seenRevision) RefreshEntries();
    // A disk that fills ends the recording at once, keeping what was written.
    if (isRecording && _recorder.WriteFailed()) ListenerStartStop();

    const auto clip = _player->Clip();
    // Read once for the frame: if the loop is restarted below, the check against the right marker
    // still sees the old state and waits for the next frame.
    const bool playing = _player->IsPlaying();
    if (clip != _previousClip)
    {
        _previousClip = clip;
        currentTrackTime = _player->Time();
        RefreshTime();
    }
    if (clip && playing)
    {
        currentTrackTime = _player->Time();
        RefreshTime();
    }
    const int channels = clip ? clip->Channels() : 1;
    const std::int64_t total = clip ? clip->Frames() * channels : 0;
    std::int64_t left = ValueOf(_w.leftcropSli);
    std::int64_t right = _w.rightcropSli != nullptr ? ValueOf(_w.rightcropSli) : total;
    // The loop: a player that reached the end by itself starts again at the left marker.
    if (clip && isplaying && !playing && !_player->IsPaused())
    {
        SeekToFrame(left / channels);
        isplaying = false;
        PlayStopRecording();
    }
    // Shown only while the markers would cut something off.
    Show(_w.trimButton, clip && (left > 0 || right < total));
    // The left marker can not pass the right one: with left at 900 and right at 600 it is put back
    // to 600.
    if (_w.leftcropSli != nullptr && _w.rightcropSli != nullptr && left > right)
    {
        _w.leftcropSli->SetValueSilently(static_cast<double>(right));
        left = right;
    }
    // The other way round the loop, for a right marker before the clip's end: the player's frame
    // times the channels is compared with the marker's value.
    if (clip && playing && _player->TimeFrames() * channels >= right)
    {
        SeekToFrame(left / channels);
        // Dividing and multiplying again lands on a whole frame: a stereo marker at 7 puts the
        // slider at 6.
        if (_w.playbackSli != nullptr)
            _w.playbackSli->SetValueSilently(static_cast<double>(left / channels * channels));
    }
    else if (isplaying && !PlayHeadTouch && _w.playbackSli != nullptr)
        _w.playbackSli->SetValueSilently(static_cast<double>(_player->TimeFrames() * channels));
}

BasicAudio& BuildRecordPanel(ScreenObject& parent, MixRecorder& recorder, RecordingsLibrary& library,
                             RecordingShare& share)
{
    using namespace RecordingLook;
    BasicAudio::Widgets w;
    Text(parent, "RecTitleTv", "RECORDINGS", 40, 20, 480, 80, 48, Theme::kText,
         juce::Justification::centredLeft)
        .SetBold(true);
    w.recordDropdown = &parent.AddChild<DropDown>("recordDropdown");
    w.recordDropdown->SetRect(540, 30, 780, 80);
    auto& close = Key(parent, "RecPanelCloseButton", "", 1460, 20, 110, 100, Picture::Close);
    w.info = &Text(parent, "RecInfoTv", "", 40, 110, 1100, 50, 32, Theme::kMutedText,
                   juce::Justification::centredLeft);
    w.time = &Text(parent, "RecTimeTv", "0:00 / 0:00", 1160, 110, 400, 50, 34, Theme::kText,
                   juce::Justification::centredRight);
    auto& frame = parent.AddChild<ImageView>("RecWaveformFrame");
    frame.SetColour(Theme::kRaised);
    frame.SetCornerRadius(16);
    frame.SetBlocksInput(false);
    frame.SetRect(40, 170, 1520, 280);
    w.waveform = &frame.AddChild<RawImageView>("RecWaveform");
    w.waveform->SetRect(8, 8, 1504, 264);
    w.waveform->setInterceptsMouseClicks(false, false);
    // Each slot points at the member of w that receives the slider, so one loop builds all three.
    const struct
    {
        const char* name;
        const char* label;
        float y;
        juce::Colour colour;
        SliderView** slot;
    } sliders[] = {{"playbackSli", "PLAY", 460, Theme::kText, &w.playbackSli},
                   {"leftcropSli", "START", 520, Theme::kSamples, &w.leftcropSli},
                   {"rightcropSli", "END", 580, Theme::kDrums, &w.rightcropSli}};
    for (const auto& s : sliders)
    {
        Text(parent, std::string(s.name) + "Tv", s.label, 40, s.y, 140, 56, 28, Theme::kMutedText,
             juce::Justification::centredLeft);
        auto& slider = parent.AddChild<SliderView>(s.name);
        slider.SetColour(s.colour);
        slider.SetRect(180, s.y, 1380, 56);
        *s.slot = &slider;
    }
    struct KeySpec
    {
        const char* name;
        const char* label;
        float width;
        Picture picture;
    };
    // The order matters: the buttons are picked by position below, so a key inserted in the middle
    // shifts the bindings after it.
    const KeySpec keys[] = {{"audioRecordButton", "2. Audio Record", 380, Picture::Record},
                            {"playRecordingButton", "Play Recording", 320, Picture::Play},
                            {"trimButton", "Trim", 110, Picture::None},
                            {"RemoveSilenceButton", "Cut Silence", 190, Picture::None},
                            {"ExportButton", "Export", 140, Picture::None},
                            {"ShareButton", "Share", 120, Picture::None},
                            {"SaveToDeviceButton", "Save copy", 180, Picture::None}};
    std::vector<ButtonView*> buttons;
    float x = 40;
    for (const auto& k : keys)
    {
        buttons.push_back(&Key(parent, k.name, k.label, x, 650, k.width, 110, k.picture));
        // With gaps of 10 the keys start at 40, 430, 760, 880, 1080, 1230 and 1360, and the last
        // one ends at 1540, inside the 1600 wide area.
        x += k.width + 10;
    }
    w.audioRecordButton = buttons[0];
    w.playRecordingButton = buttons[1];
    w.trimButton = buttons[2];
    w.popUp = &BusyOverlay(parent, "RecPopUp");

    // The component receives w as it is now, so its widgets must be filled in before this line;
    // the handlers need the component and follow it.
    auto& panel = parent.AddComponent<BasicAudio>(recorder, library, share, w);
    buttons[0]->onClick = [&panel] { panel.ListenerStartStop(); };
    buttons[1]->onClick = [&panel] { panel.PlayStopRecording(); };
    buttons[2]->onClick = [&panel] { panel.TrimClip(); };
    buttons[3]->onClick = [&panel] { panel.RemoveSilenceFromEnds(); };
    buttons[4]->onClick = [&panel] { panel.ExportToWavFile(); };
    buttons[5]->onClick = [&panel] { panel.Share(); };
    buttons[6]->onClick = [&panel] { panel.SAVE_in_DEViCE(); };
    close.onClick = [&panel]
    {
        // Pauses the player only; a running capture goes on after the panel closes.
        panel.StopRecording();
        if (panel.onClose) panel.onClose();
    };
    w.recordDropdown->onChanged = [&panel](int index) { panel.DropdownChanged(index); };
    w.playbackSli->onValueChanged = [&panel](double) { panel.PlayHeadPositionChange(); };
    w.playbackSli->Slider().onDragStart = [&panel] { panel.PlayHeadPointerDown(); };
    w.playbackSli->Slider().onDragEnd = [&panel] { panel.PlayHeadPointerUp(); };
    w.trimButton->SetShown(false);
    return panel;
}
} // namespace wf
