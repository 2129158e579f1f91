// The sound pickers: a list of every sound of a catalog, built the first time the picker opens (one
// item a frame behind a loading bar) and kept; each item shows the sound's name and waveform, previews
// it (one preview at a time for the whole picker) and gives it to the row. A search field narrows
// the list by name; an "undo pick" key gives the row back the sound it had before. Message thread.
//
// Objects built inside the picker's overlay (names given by the screen layout, see PickerNames):
// the list, the loading overlay (its own image, the track, the track's inner shade,
// then the fill as its fourth image; caption and sound name as its first and second texts), the
// search field, the undo key and the close key. Per item "RecordVinly_Object" holding the name
// (first text), the waveform (first raw image), the preview and set keys (first and second
// buttons), the time text and the progress slider.
#pragma once

#include "platform/audio/audio_source.h"
#include "platform/frame/behaviour.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wf
{
class AudioMixer;
class ButtonView;
class ImageView;
class RawImageView;
class ScreenObject;
class ScrollView;
class SliderView;
class SoundPicker;
class TextField;
class TextView;

using PickerClip = std::shared_ptr<const AudioClip>;

// When a preview counts as finished: at `fraction` of its length, or at 75 % of a short clip.
struct PreviewEnd
{
    double fraction = 0.97;
    double shortLength = 0.5;
    bool shortIncludesLimit = false; // a clip of exactly shortLength counts as short

    bool Finished(double position, double length) const;
};
// The drum list ends previews at 97 % (short below 0.5 s); the bass list at 95 % (short up to 0.5 s).
inline constexpr PreviewEnd kDrumPreviewEnd{0.97, 0.5, false};
inline constexpr PreviewEnd kBassPreviewEnd{0.95, 0.5, true};

// One sound of the list.
class RecordVinlys final : public Behaviour
{
  public:
    struct Widgets
    {
        ImageView* plate = nullptr;
        TextView* name = nullptr;
        RawImageView* waveform = nullptr;
        ButtonView* PlayRecordingButton = nullptr;
        ButtonView* SETButton = nullptr;
        TextView* time = nullptr;
        SliderView* playbackSli = nullptr;
    };

    RecordVinlys(SoundPicker& picker, int audioNo, Widgets widgets);

    std::string AudioFileName;
    int Audio_NO = 0;
    bool isplaying = false;
    double tracklength = 0.0;
    double currentTrackTime = 0.0;
    // The item's sound; null when the catalog sound did not load (the item says so, no keys).
    PickerClip clip;
    bool Available() const { return clip != nullptr; }
    const Widgets& Parts() const { return _w; }

    // The name shown: the part before the first full stop, trimmed.
    void SET_AUDiO_NAME(std::string THE_NAME);
    // Preview key: plays from where the progress bar stands, or pauses.
    void PlayStopRecording();
    // Set key: the picker gives this sound to its row.
    void SET_AUDiO_CLiP();
    // Ends the preview from outside (another item previews, the picker closes); the bar goes back to 0.
    void StopPreview();
    // Marks the item as the row's sound before the last pick.
    void MarkPrevious(bool previous);

  protected:
    void Update() override;
    void LateUpdate() override;

  private:
    void ShowPlaying(bool playing);
    void ShowTime();

    SoundPicker& _picker;
    Widgets _w;
    bool _ownsPreview = false;
};

// Names of the objects a picker builds (they differ between the drum and the bass picker).
struct PickerNames
{
    std::string list;    // the list container
    std::string loading; // the loading overlay
    std::string search;  // the search field
    std::string undo;    // the "undo pick" key
    std::string close;   // the close key
};

class SoundPicker final : public Behaviour
{
  public:
    using Loader = std::function<PickerClip(std::string_view name)>;
    struct Widgets
    {
        ScreenObject* overlay = nullptr;
        TextView* title = nullptr;
        TextView* prompt = nullptr;
        ScrollView* list = nullptr;
        ScreenObject* loadingPanel = nullptr;
        ImageView* loadingBar = nullptr;
        TextView* loadingText = nullptr;
        TextField* search = nullptr;
        ButtonView* undo = nullptr;
        ButtonView* close = nullptr;
    };

    static constexpr int kItemHeight = 130;
    static constexpr int kItemPitch = 140;

    // `catalog` must outlive the picker; `loader` loads a catalog sound by name (null: not there).
    SoundPicker(AudioMixer& mixer, std::span<const std::string_view> catalog, Loader loader, PreviewEnd end,
                Widgets widgets);
    ~SoundPicker() override;

    // Given the item whose set key was pressed.
    std::function<void(const RecordVinlys& item)> onSet;
    // The undo key was pressed.
    std::function<void()> onUndo;
    // The close key was pressed.
    std::function<void()> onClose;

    // True once the list build has started (the design's PLAKLAR_YUKLENDi).
    bool PLAKLAR_YUKLENDi = false;
    // Catalog index of the next item to build.
    int CURRENT_AUDiO_CLiP_NO = 0;
    // The sound loaded last by the build.
    PickerClip clip;

    // Shows the picker with its title and prompt, at the top of the whole list; builds the list the
    // first time. `previous` names the row's sound before its last pick (empty: no undo).
    void Open(const std::string& title, const std::string& prompt, const std::string& previous);
    // Hides the picker; a running preview stops.
    void Close();
    bool IsOpen() const;
    // Shows the loading overlay and starts the build, one item per frame.
    void LoadAudio();
    bool Built() const { return _built; }
    // Back to the top at the end of this frame.
    void ScrollbarReset();
    // Shows only the items whose name contains `text` (any case); empty shows all.
    void Filter(const std::string& text);

    const std::vector<RecordVinlys*>& Items() const { return _items; }
    std::span<const std::string_view> Catalog() const { return _catalog; }
    const Widgets& Parts() const { return _w; }
    const PreviewEnd& End() const { return _end; }
    // The one source the previews play through; `item` takes it over (any other preview stops).
    AudioSource& TakePreview(RecordVinlys& item);
    RecordVinlys* Previewing() const { return _previewing; }
    // The item letting go of the preview.
    void ReleasePreview(RecordVinlys& item);

  private:
    Routine Build();
    Routine ResetScroll();
    void Populate(int ClipNo, std::string_view audioFileName, PickerClip ac);
    void LayOut();

    AudioSource _preview;
    std::span<const std::string_view> _catalog;
    Loader _loader;
    PreviewEnd _end;
    Widgets _w;
    std::vector<RecordVinlys*> _items;
    RecordVinlys* _previewing = nullptr;
    std::string _filter;
    std::string _previous;
    bool _built = false;
};

// Builds a picker's list, loading overlay, search field and keys into `overlay` (which holds the
// title and prompt texts already) and attaches SoundPicker to it.
SoundPicker& BuildSoundPicker(ScreenObject& overlay, TextView& title, TextView& prompt,
                              const PickerNames& names, AudioMixer& mixer,
                              std::span<const std::string_view> catalog, SoundPicker::Loader loader,
                              PreviewEnd end, std::uint32_t argb);
} // namespace wf
