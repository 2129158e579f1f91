/*
 * Shows the library as rows in a scroll view and plays them. In LateUpdate, RecordingsList
 * compares the library's revision with the last one it saw and, when they differ, runs Sync, which
 * removes, builds, refreshes and places rows. AudioRecords runs one row: its buttons act on the
 * library, the recorder or the sharer through the list and never remove the row themselves, so a
 * delete comes back as a revision change. isplaying records what the row last asked of its player,
 * which lets LateUpdate tell a natural end from a pause.
 */
#include "recording/recordings_list.h"

#include "platform/files.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/raw_image_view.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"
#include "recording/desktop_share.h"
#include "recording/mix_recorder.h"
#include "recording/panel_widgets.h"
#include "recording/recording_names.h"
#include "recording/recordings_library.h"
#include "recording/waveform_picture.h"

namespace wf
{
namespace
{
// Places an object against its parent's right edge (negative x offsets from it) or across it.
void PlaceFromRight(ScreenObject& object, float fromRight, float y, float width, float height)
{
    // The x offsets count from the right edge: 480 and a width of 110 cover -480 to -370, so the
    // button keeps its distance from that edge at any parent width.
    object.SetAnchors(1, 0, 1, 0);
    object.SetOffsets(-fromRight, y, -fromRight + width, y + height);
}

void PlaceAcross(ScreenObject& object, float left, float y, float rightMargin, float height)
{
    // Anchored to both sides, so the width follows the parent: left 392 and margin 500 in a parent
    // 1600 wide run from 392 to 1100.
    object.SetAnchors(0, 0, 1, 0);
    object.SetOffsets(left, y, -rightMargin, y + height);
}
} // namespace

AudioRecords::AudioRecords(RecordingsList& list, int number, Widgets widgets)
    : _list(list), _number(number), _w(widgets)
{
}

void AudioRecords::SET_AUDiO_NAME(std::string name)
{
    AudioFileName = std::move(name);
    // A name without the extension is shown whole, as rfind then gives npos.
    if (_w.name != nullptr) _w.name->SetText(AudioFileName.substr(0, AudioFileName.rfind(kWavExtension)));
}

void AudioRecords::Start()
{
    RefreshTime();
}

void AudioRecords::Refresh(std::int64_t frames, double lengthSeconds, std::uint64_t thumbnailStamp)
{
    // _frames starts at -1, so the first Refresh passes here and sets the length before the sound
    // is loaded.
    if (frames != _frames)
    {
        // A trimmed recording: the sound is loaded again when it next plays.
        if (_player)
        {
            _player->Stop();
            // Without a clip, the next PlayStopRecording goes through LoadClip again.
            _player->SetClip(nullptr);
        }
        ShowPlaying(false);
        isplaying = false;
        _frames = frames;
        tracklength = lengthSeconds;
        currentTrackTime = 0.0;
        RefreshTime();
    }
    // Checked apart from the length: when PlayStopRecording saves a missing thumbnail, only the
    // stamp moves, and the sound that has just started plays on.
    if (thumbnailStamp != _thumbnailStamp)
    {
        _thumbnailStamp = thumbnailStamp;
        StartRoutine(LoadThumbnail());
    }
}

Routine AudioRecords::LoadThumbnail()
{
    // Decoded a frame later, so a long list does not decode every picture in one frame.
    co_await NextFrame{};
    if (_w.thumbnail == nullptr) co_return;
    // With no picture to read, the plain one set in Build stays.
    if (const auto picture = _list.Library().LoadThumbnail(_number)) ShowPicture(*_w.thumbnail, *picture);
}

void AudioRecords::ShowPlaying(bool playing)
{
    if (_w.PlayRecordingButton == nullptr) return;
    _w.PlayRecordingButton->SetPicture(playing ? Picture::Stop : Picture::Play);
    _w.PlayRecordingButton->SetColours(playing ? Theme::kAccent : Theme::kRaised,
                                       Theme::kAccent.darker(0.2f));
}

void AudioRecords::RefreshTime()
{
    if (_w.time != nullptr) _w.time->SetText(PositionText(currentTrackTime, tracklength));
}

void AudioRecords::PlayStopRecording()
{
    if (_player && _player->IsPlaying())
    {
        _player->Pause();
        ShowPlaying(false);
        isplaying = false;
        return;
    }
    if (!_player) _player = std::make_unique<AudioSource>(_list.Recorder().Mixer());
    if (!_player->Clip())
    {
        const std::string name = AudioFileName.substr(0, AudioFileName.rfind(kWavExtension));
        auto clip = _list.Recorder().LoadClip(name);
        // Nothing has been marked as playing yet, so the row stays stopped and the next press
        // tries to load again.
        if (!clip)
        {
            if (_w.time != nullptr) _w.time->SetText("Can not be played");
            return;
        }
        // The loaded clip's own length replaces the one worked out from the file, as the player's
        // time is measured against it.
        tracklength = clip->LengthSeconds();
        // A recording without a thumbnail (made elsewhere, or its picture lost) gets one now.
        if (!Files::Exists(_list.Library().ThumbnailFile(_number)))
            _list.Library().SaveThumbnail(_number, DrawWaveform(ComputeWaveform(*clip)));
        _player->SetClip(std::move(clip));
    }
    _list.CurrentRecord = this;
    // Resumes only a player that is paused past the start; otherwise, as with a new clip or one
    // that has ended, Play is called.
    if (_player->IsPaused() && _player->Time() > 0.0)
        _player->UnPause();
    else
        _player->Play();
    ShowPlaying(true);
    isplaying = true;
}

void AudioRecords::StopAudio_External()
{
    if (_player) _player->Pause();
    ShowPlaying(false);
    isplaying = false;
}

void AudioRecords::OutputVolumeChange(float gain)
{
    _list.Recorder().OutputVolume(gain);
}

void AudioRecords::Share()
{
    if (_w.ShareRecordingButton != nullptr)
        _w.ShareRecordingButton->SetColours(Theme::kAccent, Theme::kAccent.darker(0.2f));
    const std::string name = AudioFileName.substr(0, AudioFileName.rfind(kWavExtension));
    _list.Sharer().Share(_list.Recorder().Folder() / AudioFileName, name);
    Invoke("ShareButton_Up", 0.15, [this] { ShareButton_Up(); });
}

void AudioRecords::ShareButton_Up()
{
    if (_w.ShareRecordingButton != nullptr)
        _w.ShareRecordingButton->SetColours(Theme::kRaised, Theme::kAccent.darker(0.2f));
}

void AudioRecords::DELETE_AUDiO()
{
    StopAudio_External();
    // Delete moves the revision, and the row goes in the list's Sync, so it is still there while
    // its own button's click runs. On failure the row stays, paused.
    if (!_list.Library().Delete(_number) && _w.time != nullptr) _w.time->SetText("Can not be deleted");
    // The list lets the item go once the library no longer holds it.
}

void AudioRecords::Update()
{
    if (_player && _player->Clip() && _player->IsPlaying())
    {
        currentTrackTime = _player->Time();
        RefreshTime();
        // 30 seconds into 120 gives 0.25 on the 0 to 1 slider; the length check keeps out a
        // division by zero.
        if (isplaying && _w.playbackSli != nullptr && tracklength > 0.0)
            _w.playbackSli->SetValueSilently(currentTrackTime / tracklength);
    }
}

void AudioRecords::LateUpdate()
{
    // Finished when the player reached the end by itself; the next press plays from the start.
    if (isplaying && _player && !_player->IsPlaying() && !_player->IsPaused())
    {
        isplaying = false;
        ShowPlaying(false);
        // The last Update may have read a time short of the end, so the full length is shown.
        currentTrackTime = tracklength;
        RefreshTime();
        if (_w.playbackSli != nullptr) _w.playbackSli->SetValueSilently(1.0);
    }
}

RecordingsList::RecordingsList(MixRecorder& recorder, RecordingsLibrary& library, RecordingShare& share,
                               ScrollView& view)
    : _recorder(recorder), _library(library), _share(share), _view(view)
{
}

std::vector<AudioRecords*> RecordingsList::Items() const
{
    std::vector<AudioRecords*> items;
    // Child order is list order because Sync sets each row's sibling index. The vector holds plain
    // pointers, good until a row is destroyed.
    for (int i = 0; i < _view.ChildCount(); ++i)
        if (auto* item = _view.Child(i)->GetComponent<AudioRecords>()) items.push_back(item);
    return items;
}

AudioRecords* RecordingsList::Find(int number) const
{
    for (auto* item : Items())
        if (item->Number() == number) return item;
    return nullptr;
}

void RecordingsList::StopAll()
{
    for (auto* item : Items())
        if (item->isplaying) item->StopAudio_External();
}

void RecordingsList::Forget(AudioRecords& item)
{
    // CurrentRecord would otherwise point at a destroyed row.
    if (CurrentRecord == &item) CurrentRecord = nullptr;
}

void RecordingsList::LateUpdate()
{
    if (_library.Revision() != _seenRevision) Sync();
}

AudioRecords& RecordingsList::Build(int number)
{
    using namespace RecordingLook;
    auto& item = _view.AddChild<ImageView>("Recording_Object");
    item.SetColour(Theme::kRaised.darker(0.3f));
    item.SetCornerRadius(20);
    AudioRecords::Widgets w;
    w.name =
        &Text(item, "RecordName", "", 392, 12, 600, 60, 40, Theme::kText, juce::Justification::centredLeft);
    // Replaces the fixed width of 600 given to Text, so the name stretches with the row.
    PlaceAcross(*w.name, 392, 12, 500, 60);
    w.thumbnail = &item.AddChild<RawImageView>("RecordThumbnail");
    w.thumbnail->SetRect(12, 12, 360, kItemHeight - 24);
    ShowPicture(*w.thumbnail, RgbaImage(1, 1, Waveform::kBackground)); // until its picture is read
    w.PlayRecordingButton = &Key(item, "PlayRecordingButton", "", 0, 0, 110, 110, Picture::Play);
    PlaceFromRight(*w.PlayRecordingButton, 480, 20, 110, 110);
    w.ShareRecordingButton = &Key(item, "ShareRecordingButton", "Share", 0, 0, 150, 110);
    PlaceFromRight(*w.ShareRecordingButton, 355, 20, 150, 110);
    w.DeleteRecordingButton = &Key(item, "DeleteRecordingButton", "Delete", 0, 0, 170, 110);
    PlaceFromRight(*w.DeleteRecordingButton, 190, 20, 170, 110);
    w.time = &Text(item, "RecordTime", "", 392, 84, 240, 50, 30, Theme::kMutedText,
                   juce::Justification::centredLeft);
    w.playbackSli = &item.AddChild<SliderView>("RecordSlider");
    w.playbackSli->SetRange(0.0, 1.0);
    w.playbackSli->SetColour(Theme::kSamples);
    // The slider only shows progress; clicks pass through it.
    w.playbackSli->setInterceptsMouseClicks(false, false);
    PlaceAcross(*w.playbackSli, 640, 88, 500, 44);

    // Added last because w is handed over by value: its pointers must be filled in by now.
    auto& records = item.AddComponent<AudioRecords>(*this, number, w);
    w.PlayRecordingButton->onClick = [&records] { records.PlayStopRecording(); };
    w.ShareRecordingButton->onClick = [&records] { records.Share(); };
    w.DeleteRecordingButton->onClick = [&records] { records.DELETE_AUDiO(); };
    return records;
}

void RecordingsList::Sync()
{
    _seenRevision = _library.Revision();
    const auto& listed = _library.Items();
    // Removal comes first and works on the separate vector from Items(), so destroying a row does
    // not upset the loop.
    for (auto* item : Items())
        if (_library.Find(item->Number()) == nullptr)
        {
            item->StopAudio_External();
            Forget(*item);
            // The component leaves the lookups at once; its object goes at the end of the frame.
            item->Destroy();
            item->Owner().Destroy();
        }
    int row = 0;
    for (const auto& entry : listed)
    {
        AudioRecords* item = Find(entry.number);
        if (item == nullptr)
        {
            item = &Build(entry.number);
            item->SET_AUDiO_NAME(entry.FileName());
        }
        item->Refresh(entry.frames, entry.LengthSeconds(), entry.thumbnailStamp);
        auto& object = item->Owner();
        // Row 2 starts at 2 * 162 = 324 and ends at 474, 12 above row 3.
        const float top = static_cast<float>(row * kItemPitch);
        object.SetAnchors(0, 0, 1, 0);
        object.SetOffsets(0, top, 0, top + kItemHeight);
        // Keeps Items() in number order when a row built late belongs further up.
        object.SetSiblingIndex(row);
        ++row;
    }
    _view.SetContentHeight(row * kItemPitch);
}

RecordingsList& BuildRecordingsList(ScreenObject& parent, MixRecorder& recorder, RecordingsLibrary& library,
                                    RecordingShare& share)
{
    auto& view = parent.AddChild<ScrollView>("RecordingsScroll");
    view.Stretch();
    // The component sits on the same scroll view whose children it manages; its Start does the
    // first Sync.
    return view.AddComponent<RecordingsList>(recorder, library, share, view);
}
} // namespace wf
