/*
 * Shows a searchable list of catalog sounds, previews one at a time and hands the chosen one to a
 * callback. BuildSoundPicker creates the widgets and attaches the SoundPicker, whose first Open
 * starts a coroutine that loads one sound and adds one item per frame. The items share the
 * picker's single AudioSource through TakePreview, and the holder is recorded on both sides, as
 * _previewing in the picker and _ownsPreview in the item. During a preview, Update copies the
 * source's position to the item's time and bar, then LateUpdate decides whether the preview has
 * ended.
 */
#include "library/sound_picker.h"

#include "platform/audio/audio_mixer.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/screen/button_view.h"
#include "platform/screen/image_view.h"
#include "platform/screen/raw_image_view.h"
#include "platform/screen/scroll_view.h"
#include "platform/screen/slider_view.h"
#include "platform/screen/text_field.h"
#include "platform/screen/text_view.h"
#include "platform/screen/theme.h"
#include "recording/panel_widgets.h"
#include "recording/waveform_picture.h"

#include <algorithm>
#include <cctype>

namespace wf
{
namespace
{
std::string Lower(std::string_view text)
{
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for UTF-8 bytes above 127. Folding goes byte by byte, so in the C
    // locale only A to Z change.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

TextView& Text(ScreenObject& parent, const std::string& name, const std::string& text, float x, float y,
               float w, float h, float size, juce::Colour colour)
{
    return RecordingLook::Text(parent, name, text, x, y, w, h, size, colour,
                               juce::Justification::centredLeft);
}
} // namespace

// Under kDrumPreviewEnd a 2 s clip finishes at 1.94 s and a 0.4 s clip at 0.3 s. The limit flag
// matters only at exactly shortLength: a 0.5 s clip finishes at 0.485 s in the drum list but at
// 0.375 s in the bass list. A length of 0 counts as finished at position 0.
bool PreviewEnd::Finished(double position, double length) const
{
    const bool isShort = shortIncludesLimit ? length <= shortLength : length < shortLength;
    return position >= length * fraction || (isShort && position >= length * 0.75);
}

// ---- One item ---------------------------------------------------------------------------------------

RecordVinlys::RecordVinlys(SoundPicker& picker, int audioNo, Widgets widgets)
    : Audio_NO(audioNo), _picker(picker), _w(widgets)
{
}

void RecordVinlys::SET_AUDiO_NAME(std::string THE_NAME)
{
    AudioFileName = std::move(THE_NAME);
    // Only the shown text is cut, so "Kick.01.wav" reads "Kick". AudioFileName keeps the full
    // name, which the search and the previous-sound mark compare against.
    const std::string shown = juce::String::fromUTF8(AudioFileName.c_str())
                                  .upToFirstOccurrenceOf(".", false, false)
                                  .trim()
                                  .toStdString();
    // Available() looks at clip, so clip has to be set before this method runs or the item is
    // labelled unavailable.
    if (_w.name != nullptr) _w.name->SetText(Available() ? shown : shown + " (unavailable)");
}

void RecordVinlys::ShowPlaying(bool playing)
{
    if (_w.PlayRecordingButton == nullptr) return;
    _w.PlayRecordingButton->SetPicture(playing ? Picture::Stop : Picture::Play);
    _w.PlayRecordingButton->SetColours(playing ? Theme::kAccent : Theme::kRaised,
                                       Theme::kAccent.darker(0.2f));
}

void RecordVinlys::ShowTime()
{
    if (_w.time != nullptr) _w.time->SetText(PositionText(currentTrackTime, tracklength));
}

void RecordVinlys::PlayStopRecording()
{
    if (!Available()) return;
    if (isplaying)
    {
        // Paused where it stands: the next press goes on from the progress bar.
        if (_ownsPreview) _picker.TakePreview(*this).Pause();
        isplaying = false;
        ShowPlaying(false);
        return;
    }
    // Taking the source first stops any other item's preview, so the paused state read next can
    // only be this item's own.
    AudioSource& preview = _picker.TakePreview(*this);
    // Without the ownership test a source paused for another reason could resume with the wrong
    // clip. An item whose preview was taken over has _ownsPreview cleared by StopPreview and so
    // starts afresh.
    const bool resume = _ownsPreview && preview.IsPaused();
    _ownsPreview = true;
    if (resume)
        preview.UnPause();
    else
    {
        preview.SetClip(clip);
        const double from = _w.playbackSli != nullptr ? _w.playbackSli->Value() : 0.0;
        // The bar holds a share of the length, so 0.25 of an 8 s clip starts at 2 s. LateUpdate
        // leaves the bar at 1.0 while the tail of a finished preview still sounds; a press then
        // restarts from 0 instead of seeking to the very end.
        preview.SetTime(from < 1.0 ? from * tracklength : 0.0);
        preview.Play();
    }
    isplaying = true;
    ShowPlaying(true);
}

void RecordVinlys::StopPreview()
{
    // Release comes before the flag is cleared. When TakePreview is the caller, the picker has
    // already dropped this item, so ReleasePreview returns at once and the source is left alone.
    if (_ownsPreview) _picker.ReleasePreview(*this);
    _ownsPreview = false;
    isplaying = false;
    currentTrackTime = 0.0;
    ShowPlaying(false);
    ShowTime();
    if (_w.playbackSli != nullptr) _w.playbackSli->SetValueSilently(0.0);
}

void RecordVinlys::SET_AUDiO_CLiP()
{
    if (Available() && _picker.onSet) _picker.onSet(*this);
}

void RecordVinlys::MarkPrevious(bool previous)
{
    if (_w.plate != nullptr)
        _w.plate->SetColour(previous ? Theme::kRaised.brighter(0.25f) : Theme::kRaised.darker(0.3f));
}

void RecordVinlys::Update()
{
    // TakePreview hands the source to whoever calls it, so an item that does not own the preview
    // must return here; otherwise each frame it would cut off the item that is playing.
    if (!_ownsPreview || !isplaying) return;
    const AudioSource& preview = _picker.TakePreview(*this);
    if (!preview.IsPlaying()) return;
    currentTrackTime = preview.Time();
    ShowTime();
    // A clip of length 0 would divide by zero, and a position past the end is held at 1.0.
    if (_w.playbackSli != nullptr && tracklength > 0.0)
        _w.playbackSli->SetValueSilently(std::min(1.0, currentTrackTime / tracklength));
}

void RecordVinlys::LateUpdate()
{
    if (!_ownsPreview) return;
    const AudioSource& preview = _picker.TakePreview(*this);
    // Uses the position that Update stored earlier, and clearing isplaying here also stops Update
    // from moving the bar back from 1.0.
    if (isplaying && _picker.End().Finished(currentTrackTime, tracklength))
    {
        // Finished for the eye; the sound itself plays out.
        isplaying = false;
        ShowPlaying(false);
        if (_w.playbackSli != nullptr) _w.playbackSli->SetValueSilently(1.0);
    }
    // A paused preview also has isplaying false, so the IsPaused test is what keeps its position
    // from being reset.
    if (!isplaying && !preview.IsPlaying() && !preview.IsPaused())
        StopPreview(); // played out: the bar goes back to the start
}

// ---- The picker -------------------------------------------------------------------------------------

SoundPicker::SoundPicker(AudioMixer& mixer, std::span<const std::string_view> catalog, Loader loader,
                         PreviewEnd end, Widgets widgets)
    : _preview(mixer), _catalog(catalog), _loader(std::move(loader)), _end(end), _w(widgets)
{
}

SoundPicker::~SoundPicker()
{
    // Stops the source directly and does not call the item in _previewing.
    _preview.Stop();
}

AudioSource& SoundPicker::TakePreview(RecordVinlys& item)
{
    if (_previewing != nullptr && _previewing != &item)
    {
        RecordVinlys* other = _previewing;
        // Cleared before other->StopPreview(), which calls back into ReleasePreview; with no
        // holder recorded, that call does nothing and the source is stopped just once.
        _previewing = nullptr;
        _preview.Stop();
        other->StopPreview();
    }
    _previewing = &item;
    return _preview;
}

void SoundPicker::ReleasePreview(RecordVinlys& item)
{
    // An item that no longer holds the source cannot stop the preview of the one that does.
    if (_previewing != &item) return;
    _previewing = nullptr;
    _preview.Stop();
}

bool SoundPicker::IsOpen() const
{
    return _w.overlay != nullptr && _w.overlay->Shown();
}

void SoundPicker::Open(const std::string& title, const std::string& prompt, const std::string& previous)
{
    if (_w.overlay != nullptr) _w.overlay->SetShown(true);
    if (_w.title != nullptr) _w.title->SetText(title);
    if (_w.prompt != nullptr) _w.prompt->SetText(prompt);
    // Kept as a member because items built in later frames are compared with it in Populate; the
    // loop below reaches only those that exist now.
    _previous = previous;
    if (_w.undo != nullptr)
    {
        _w.undo->SetShown(!previous.empty());
        _w.undo->SetLabel("Undo pick: " + previous);
    }
    for (RecordVinlys* item : _items)
        item->MarkPrevious(!previous.empty() && item->AudioFileName == previous);
    if (_w.search != nullptr) _w.search->SetText({});
    // Called directly, so the full list returns whether or not SetText raises onTextChanged.
    Filter({});
    ScrollbarReset();
    if (!PLAKLAR_YUKLENDi)
    {
        // Set before the build starts, so reopening during loading does not launch a second Build
        // that would advance the same catalog index.
        PLAKLAR_YUKLENDi = true;
        LoadAudio();
    }
}

void SoundPicker::Close()
{
    // Goes through the item rather than the source, so its button, time and bar are reset too.
    if (_previewing != nullptr) _previewing->StopPreview();
    if (_w.overlay != nullptr) _w.overlay->SetShown(false);
}

void SoundPicker::LoadAudio()
{
    if (_w.loadingPanel != nullptr) _w.loadingPanel->SetShown(true);
    StartRoutine(Build());
}

Routine SoundPicker::Build()
{
    const int size = static_cast<int>(_catalog.size());
    // An empty catalog skips the loop, and with it the division by size, and counts as built
    // straight away.
    while (CURRENT_AUDiO_CLiP_NO < size)
    {
        // Shows the share finished before this sound: with four sounds the fill goes 0, 0.25, 0.5,
        // 0.75, and the panel is hidden instead of reaching 1.
        if (_w.loadingBar != nullptr)
            _w.loadingBar->SetFillAmount(static_cast<float>(CURRENT_AUDiO_CLiP_NO) /
                                         static_cast<float>(size));
        const std::string_view name = _catalog[static_cast<std::size_t>(CURRENT_AUDiO_CLiP_NO)];
        clip = _loader ? _loader(name) : nullptr;
        if (clip == nullptr)
            Log::Warning("Sound \"" + std::string(name) +
                         "\" could not be loaded; the picker shows it as unavailable");
        Populate(CURRENT_AUDiO_CLiP_NO, name, clip);
        // Gives up the frame after each sound so the screen can redraw; the index moves on only
        // after the wait.
        co_await NextFrame{};
        ++CURRENT_AUDiO_CLiP_NO;
        if (_w.loadingText != nullptr) _w.loadingText->SetText(std::string(name));
    }
    _built = true;
    if (_w.loadingPanel != nullptr) _w.loadingPanel->SetShown(false);
    ScrollbarReset();
}

void SoundPicker::Populate(int ClipNo, std::string_view audioFileName, PickerClip ac)
{
    // Without a list no item is made, though Build still walks through the catalog.
    if (_w.list == nullptr) return;
    auto& plate = _w.list->AddChild<ImageView>("RecordVinly_Object");
    plate.SetColour(Theme::kRaised.darker(0.3f));
    plate.SetCornerRadius(20);
    RecordVinlys::Widgets w;
    w.plate = &plate;
    w.name = &Text(plate, "RecordVinlyName", "", 24, 10, 420, 110, 36, ac ? Theme::kText : Theme::kMutedText);
    w.waveform = &plate.AddChild<RawImageView>("RecordVinlyWave");
    w.waveform->SetRect(460, 12, 520, kItemHeight - 24);
    w.waveform->setInterceptsMouseClicks(false, false);
    if (ac)
    {
        w.PlayRecordingButton =
            &RecordingLook::Key(plate, "RecordVinlyPlay", "", 1000, 10, 110, 110, Picture::Play);
        w.SETButton = &RecordingLook::Key(plate, "RecordVinlySet", "SET", 1360, 10, 140, 110);
        w.time = &Text(plate, "RecordVinlyTime", PositionText(0.0, ac->LengthSeconds()), 1125, 12, 220, 50,
                       30, Theme::kMutedText);
        w.playbackSli = &plate.AddChild<SliderView>("RecordVinlySlider");
        w.playbackSli->SetRange(0.0, 1.0);
        w.playbackSli->setInterceptsMouseClicks(false, false);
        w.playbackSli->SetRect(1120, 66, 230, 44);
        ShowPicture(*w.waveform, DrawWaveform(ComputeWaveform(*ac)));
    }
    // The widget struct is passed by value, so every pointer in it must be filled before this
    // line.
    auto& item = plate.AddComponent<RecordVinlys>(*this, ClipNo, w);
    // Moves ac away, so the code below reads item.clip. It also has to precede SET_AUDiO_NAME,
    // which checks availability.
    item.clip = std::move(ac);
    item.tracklength = item.clip ? item.clip->LengthSeconds() : 0.0;
    item.SET_AUDiO_NAME(std::string(audioFileName));
    item.MarkPrevious(!_previous.empty() && item.AudioFileName == _previous);
    // The button handlers hold a reference to the item, so the item must live as long as its
    // buttons.
    if (w.PlayRecordingButton != nullptr)
        w.PlayRecordingButton->onClick = [&item] { item.PlayStopRecording(); };
    if (w.SETButton != nullptr) w.SETButton->onClick = [&item] { item.SET_AUDiO_CLiP(); };
    _items.push_back(&item);
    // A search typed while the list is loading applies to new items as well. LayOut then places
    // the item, which is why it must already be in _items.
    plate.SetShown(_filter.empty() || Lower(item.AudioFileName).find(_filter) != std::string::npos);
    LayOut();
}

void SoundPicker::Filter(const std::string& text)
{
    // The filter is stored trimmed and in lower case, so Populate can use it as it is. It is
    // matched against the full file name, so text after the first full stop matches too although
    // the list does not show it.
    _filter = Lower(juce::String::fromUTF8(text.c_str()).trim().toStdString());
    for (RecordVinlys* item : _items)
        item->Owner().SetShown(_filter.empty() ||
                               Lower(item->AudioFileName).find(_filter) != std::string::npos);
    LayOut();
    if (_w.list != nullptr) _w.list->ResetToTop();
}

void SoundPicker::LayOut()
{
    int row = 0;
    for (RecordVinlys* item : _items)
    {
        ScreenObject& object = item->Owner();
        // Hidden items take no row, so matches close up: the third shown item spans 280 to 410,
        // and three shown items give a content height of 420.
        if (!object.Shown()) continue;
        const float top = static_cast<float>(row * kItemPitch);
        object.SetAnchors(0, 0, 1, 0);
        object.SetOffsets(0, top, -24, top + kItemHeight);
        ++row;
    }
    if (_w.list != nullptr) _w.list->SetContentHeight(std::max(1, row * kItemPitch));
}

void SoundPicker::ScrollbarReset()
{
    if (_w.list != nullptr) _w.list->ResetToTop();
    StartRoutine(ResetScroll());
}

Routine SoundPicker::ResetScroll()
{
    // Once more after this frame's layout, so a list that grew meanwhile still opens at its top.
    co_await EndOfFrame{};
    if (_w.list != nullptr) _w.list->ResetToTop();
    co_await NextFrame{};
}

SoundPicker& BuildSoundPicker(ScreenObject& overlay, TextView& title, TextView& prompt,
                              const PickerNames& names, AudioMixer& mixer,
                              std::span<const std::string_view> catalog, SoundPicker::Loader loader,
                              PreviewEnd end, std::uint32_t argb)
{
    const juce::Colour colour(argb);
    SoundPicker::Widgets w;
    w.overlay = &overlay;
    w.title = &title;
    w.prompt = &prompt;
    w.search = &overlay.AddChild<TextField>(names.search, "", "Search sounds");
    w.search->SetRect(960, 24, 480, 64);
    w.undo = &RecordingLook::Key(overlay, names.undo, "Undo pick", 960, 92, 480, 50);
    w.undo->SetShown(false);
    w.close = &RecordingLook::Key(overlay, names.close, "", 1470, 20, 110, 110, Picture::Close);

    w.list = &overlay.AddChild<ScrollView>(names.list);
    w.list->SetRect(40, 150, 1540, 610);
    w.list->SetContentHeight(1);

    // Covers the same rectangle as the list and blocks input while the items are being built. The
    // header describes its images and texts by position, so the order in which these children are
    // added matters.
    auto& loading = overlay.AddChild<ImageView>(names.loading);
    loading.SetColour(Theme::kSurface);
    loading.SetCornerRadius(20);
    loading.SetBlocksInput(true);
    loading.SetRect(40, 150, 1540, 610);
    Text(loading, "LoadingCaption", "Loading sounds...", 320, 170, 900, 70, 44, Theme::kText);
    auto& track = loading.AddChild<ImageView>("LoadingTrack");
    track.SetColour(Theme::kOutline);
    track.SetCornerRadius(18);
    track.SetRect(320, 270, 900, 60);
    auto& inner = track.AddChild<ImageView>("LoadingTrackInner");
    inner.SetColour(Theme::kBackground);
    inner.SetCornerRadius(14);
    inner.SetRect(4, 4, 892, 52);
    w.loadingBar = &inner.AddChild<ImageView>("LoadingBar");
    w.loadingBar->SetColour(colour);
    w.loadingBar->SetCornerRadius(14);
    w.loadingBar->SetFill(ImageView::Fill::Horizontal, 0.0f);
    w.loadingBar->Stretch();
    w.loadingText = &Text(loading, "LoadingName", "", 320, 350, 900, 60, 32, Theme::kMutedText);
    loading.SetShown(false);
    w.loadingPanel = &loading;

    // The picker copies w here, so a widget pointer assigned later would never reach it. The
    // callbacks are attached afterwards because they need the picker's reference.
    auto& picker = overlay.AddComponent<SoundPicker>(mixer, catalog, std::move(loader), end, w);
    w.search->onTextChanged = [&picker](const std::string& text) { picker.Filter(text); };
    w.undo->onClick = [&picker]
    {
        if (picker.onUndo) picker.onUndo();
    };
    w.close->onClick = [&picker]
    {
        // A set onClose replaces the default, so that handler has to call Close itself if the
        // picker is to hide and its preview to stop.
        if (picker.onClose)
            picker.onClose();
        else
            picker.Close();
    };
    return picker;
}
} // namespace wf
