// The session store of the controller: saving the screen's session under a beat number, loading one
// back into the model, the voices and the screen, and the saved-beat slots' save. The keys, the
// checks on what is read back and the commit live in store/; these operations only move values
// between the session and the controller's models and voices.
#include "core/groovebox_engine.h"

#include "fx/voice_push.h"
#include "engine/lead_play.h"
#include "engine/sequencer.h"
#include "fx/effect_parameters.h"
#include "library/catalog_sounds.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/juce_pch.h"
#include "platform/log.h"
#include "platform/preference_store.h"
#include "store/beat_slots.h"
#include "store/session_io.h"
#include "store/session_keys.h"

#include <charconv>

namespace wf
{
namespace
{
// The beat number at the start of a key text ("7" or "7SEQ_QTY"); nothing (with a log line) otherwise.
std::optional<int> BeatOf(std::string_view text)
{
    int beat = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), beat);
    if (error == std::errc() && end != text.data() && beat >= 0) return beat;
    Log::Warning("\"" + std::string(text) + "\" names no saved beat");
    return std::nullopt;
}

// Reads one part of the beat named by `text` ("7", or "7SEQ_QTY") with load(store, beat, notes) and
// reports what it replaced; nothing without a store or a beat number.
template <typename Load>
auto ReadPart(const PreferenceStore* store, std::string_view text, Load load)
    -> std::optional<decltype(load(*store, 0, std::declval<LoadNotes&>()))>
{
    const std::optional<int> beat = BeatOf(text);
    if (store == nullptr || !beat) return std::nullopt;
    LoadNotes notes;
    auto value = load(*store, *beat, notes);
    notes.Report(*beat);
    return value;
}

// Writes one part of the beat named by `text` with save(store, beat, value).
template <typename Save, typename Value>
void WritePart(PreferenceStore* store, std::string_view text, Save save, const Value& value)
{
    if (const std::optional<int> beat = BeatOf(text); beat && store != nullptr) save(*store, *beat, value);
}

// A row sound that no longer resolves: silent, but it keeps its name (so the next save keeps it too)
// and the row keeps stepping.
std::shared_ptr<const AudioClip> SilentSound(const std::string& name, const Sequencer& voice)
{
    const int channels = voice.clip != nullptr ? voice.clip->Channels() : 2;
    const int rate = voice.clip != nullptr ? voice.clip->Frequency() : 48000;
    return AudioClip::Create(name, 1, channels, rate);
}

// The group an effect slot (0-23) belongs to: six slots a group, drums, bass, leads, samples.
Group GroupOfEffectSlot(int slot)
{
    return kAllGroups[static_cast<std::size_t>(slot / kRows)];
}

// Every value of one slot into a voice. A voice whose source carries no effect units (a layout
// that gave it none) takes only its pitch, instead of a log line for every unit it lacks.
template <class Voice> void PushWholeSlot(Voice& voice, const EffectSlots& effects, int slot)
{
    const bool hasUnits = voice.Source() != nullptr && voice.Source()->Effects().Size() > 0;
    for (const EffectParameter& parameter : kEffectParameters)
        if (hasUnits || parameter.control == VoiceControl::Pitch)
            Push(voice, parameter.control, VoiceValue(effects, parameter, slot));
}
} // namespace

Session GrooveboxEngine::CurrentSession() const
{
    Session session;
    for (Group group : kPlayingGroups)
    {
        session.Steps(group) = _patterns.Steps(group);
        session.CurrentSet(group) = _patterns.CurrentSet(group);
        const auto& voices = group == Group::Drums  ? BEAT_sequencer
                             : group == Group::Bass ? BASS_sequencer
                                                    : SAMPLE_sequencer;
        for (int r = 0; r < kRows; ++r)
        {
            const auto g = PlayingIndexOf(group);
            const int index = static_cast<int>(g) * kRows + r;
            const std::string& waiting = _rowSoundsToGive[g][static_cast<std::size_t>(r)];
            const Sequencer* voice = voices[static_cast<std::size_t>(r)];
            if (index >= _nextRowSound && !waiting.empty())
                session.Sound(group, r) = waiting;
            else if (voice != nullptr && voice->clip != nullptr)
                session.Sound(group, r) = voice->clip->Name();
        }
    }
    session.effects = _effects;
    session.lastStepCount = LAST_STEP_QTY;
    session.currentPad = CURRENT_SET;
    session.padStepCounts = SET_STEP_QUANTiTY;
    session.volumes = STRIP_VOLUMES;
    session.tempo = CURRENT_TEMPO;
    return session;
}

void GrooveboxEngine::SAVE_PROGRESS(int CURRENT_PROGRESS_iD)
{
    if (_services.store != nullptr) SaveSession(*_services.store, CURRENT_PROGRESS_iD, CurrentSession());
}

bool GrooveboxEngine::SaveBeatSlot(int slot)
{
    return _services.store != nullptr &&
           beat_slots::Save(*_services.store, slot, CurrentSession(), beat_slots::DateNow());
}

bool GrooveboxEngine::GET_PROGRESS(int CURRENT_PROGRESS_iD)
{
    if (_services.store == nullptr) return false;
    // An empty slot would load a beat of nothing but defaults over the one playing.
    if (!beat_slots::HoldsBeat(*_services.store, CURRENT_PROGRESS_iD))
    {
        Log::Warning("Saved beat " + std::to_string(CURRENT_PROGRESS_iD) + " is empty; nothing was loaded");
        return false;
    }
    ApplySession(LoadSession(*_services.store, CURRENT_PROGRESS_iD));
    return true;
}

void GrooveboxEngine::ApplySession(const Session& session)
{
    StartRowSounds(session.sounds);
    ApplyPatterns(session.patterns);
    ApplyEffects(session.effects);
    SET_FX_ROW_DEFAULT();
    SET_STEP_QUANTiTY = session.padStepCounts;
    LAST_STEP_QTY = session.lastStepCount;
    STRIP_VOLUMES = session.volumes;
    ApplyStripVolumes();
    SET_TEMPO(session.tempo);
    // Every group plays the set it was saved with, at that set's own step count.
    SelectStoredSets(session.currentSets, session.currentPad);
    CHECK_ALL_PAD_SEQ_ACTiViTY();
    Leds_OFF();
}

void GrooveboxEngine::ApplyPatterns(const std::array<StepArray, 3>& patterns)
{
    for (Group group : kPlayingGroups)
        _patterns.Steps(group) = patterns[PlayingIndexOf(group)];
    _patterns.RecountActivity();
    _changes.Mark(ModelAspect::Pattern);
}

void GrooveboxEngine::ApplyEffects(const EffectSlots& effects)
{
    // Only the lead pan of the pan values belongs to a beat.
    const std::array<float, 16> pans = STEREO_PAN_VALUES;
    _effects = effects;
    STEREO_PAN_VALUES = pans;
    STEREO_PAN_VALUES[EffectSlots::kLeadPanEntry] = effects.STEREO_PAN_VALUES[EffectSlots::kLeadPanEntry];
    // The four lead players share one setting: the first lead slot's, whole (slots 13-17 stay in the
    // slots for the effects panel), with the lead pan.
    for (int slot = 0; slot < kEffectSlots; ++slot)
        if (GroupOfEffectSlot(slot) != Group::Leads || slot == EffectSlotBase(Group::Leads))
            PushEffectSlot(slot);
    for (int player = 0; player < 4; ++player)
        if (Lead_Play* lead = LEAD_sequencer[static_cast<std::size_t>(player)])
            lead->SET_STEREO_PAN(STEREO_PAN_VALUES[EffectSlots::kLeadPanEntry]);
    _changes.Mark(ModelAspect::Effects);
}

void GrooveboxEngine::PushEffectSlot(int slot)
{
    if (slot < 0 || slot >= kEffectSlots) return;
    const Group group = GroupOfEffectSlot(slot);
    if (group == Group::Leads)
    {
        for (int player = 0; player < 4; ++player)
            if (Lead_Play* lead = LEAD_sequencer[static_cast<std::size_t>(player)])
                PushWholeSlot(*lead, _effects, slot);
        return;
    }
    if (Sequencer* voice = VoicesOf(group)[static_cast<std::size_t>(slot % kRows)])
        PushWholeSlot(*voice, _effects, slot);
}

void GrooveboxEngine::SelectStoredSets(const std::array<int, 3>& sets, int pad)
{
    const std::optional<Group> padGroup = GroupOfPad(pad);
    auto select = [this](Group group, int set)
    {
        switch (group)
        {
        case Group::Drums:
            SET_DRUM_SEQUENCE_VARiABLES(set);
            break;
        case Group::Bass:
            SET_BASS_SEQUENCE_VARiABLES(set);
            break;
        case Group::Samples:
            SET_SAMPLE_SEQUENCE_VARiABLES(set);
            break;
        case Group::Leads:
            SET_LEAD_SEQUENCE_VARiABLES(set);
            break;
        }
        STEP_CONTROL_FOR_SETS();
    };
    // The selected pad's group goes last, so the screen ends on the pad that was selected. Each
    // selection shows its group's keys; only the last one's stay, so the keys switch once at the end.
    HoldStepKeys();
    for (Group group : kPlayingGroups)
        if (group != padGroup) select(group, sets[PlayingIndexOf(group)]);
    if (padGroup) select(*padGroup, SetOfPad(pad));
    ReleaseStepKeys();
}

void GrooveboxEngine::StartRowSounds(const std::array<std::array<std::string, kRows>, 3>& sounds)
{
    StopRoutine(_rowSoundRoutine);
    _rowSoundsToGive = sounds;
    _nextRowSound = 0;
    _rowSoundRoutine = StartRoutine(RestoreRowSounds());
}

bool GrooveboxEngine::GiveNextRowSound()
{
    const int index = _nextRowSound++;
    const Group group = kPlayingGroups[static_cast<std::size_t>(index / kRows)];
    const int row = index % kRows;
    const std::string& name = _rowSoundsToGive[PlayingIndexOf(group)][static_cast<std::size_t>(row)];
    Sequencer* voice = VoicesOf(group)[static_cast<std::size_t>(row)];
    if (name.empty() || voice == nullptr) return false; // the row keeps its sound
    // A row that already plays this sound keeps it: no file read, and a hit sounding goes on untouched.
    if (voice->clip != nullptr && voice->clip->Name() == name) return false;
    std::shared_ptr<const AudioClip> clip = LoadCatalogSound(FolderOf(group), name);
    if (clip == nullptr)
    {
        Log::Warning("Sound \"" + std::string(FolderOf(group)) + name + "\" of " + NameOf(group) + " row " +
                     std::to_string(row + 1) + " is not in the catalog; the row plays silence");
        clip = SilentSound(name, *voice);
    }
    voice->SetAudioClip(clip);
    _changes.Mark(ModelAspect::Sounds);
    return true;
}

Routine GrooveboxEngine::RestoreRowSounds()
{
    // One sound per frame: a clip load reads a file and converts it, which must not stall one frame.
    while (_nextRowSound < kRowSoundCount)
        if (GiveNextRowSound()) co_await NextFrame{};
    SET_SEQUENCER_NAMES();
    SET_SAMPLE_NAME();
}

// ---- The parts ---------------------------------------------------------------------------------------

void GrooveboxEngine::SAVE_SEQUENCER_STEPS(int N)
{
    if (_services.store != nullptr) SavePatterns(*_services.store, N, CurrentSession().patterns);
}

void GrooveboxEngine::GET_SEQUENCER_STEPS(int N)
{
    if (_services.store == nullptr) return;
    ApplyPatterns(LoadPatterns(*_services.store, N));
    for (Group group : kPlayingGroups)
        LoadSetIntoVoices(group, _patterns.CurrentSet(group));
    CHECK_ALL_PAD_SEQ_ACTiViTY();
}

void GrooveboxEngine::SAVE_AUDiO_CLiPS(std::string N)
{
    WritePart(_services.store, N, SaveRowSounds, CurrentSession().sounds);
}

void GrooveboxEngine::GET_AUDiO_CLiPS(std::string N)
{
    if (const auto sounds = ReadPart(_services.store, N, LoadRowSounds)) StartRowSounds(*sounds);
}

void GrooveboxEngine::SAVE_AUDiO_SETS(std::string N)
{
    WritePart(_services.store, N, SaveCurrentSets, CurrentSession().currentSets);
}

void GrooveboxEngine::GET_AUDiO_SETS(std::string N)
{
    const auto sets = ReadPart(_services.store, N, LoadCurrentSets);
    if (!sets) return;
    // The selected pad moves to its group's stored set.
    int pad = CURRENT_SET;
    if (const std::optional<Group> group = GroupOfPad(pad); group && IsPlaying(*group))
        pad = PadOf(*group, (*sets)[PlayingIndexOf(*group)]);
    SelectStoredSets(*sets, pad);
}

void GrooveboxEngine::SAVE_VOLUME_VALUE(std::string N)
{
    WritePart(_services.store, N, SaveVolumes, STRIP_VOLUMES);
}

void GrooveboxEngine::GET_VOLUME_VALUE(std::string N)
{
    if (const auto volumes = ReadPart(_services.store, N, LoadVolumes))
    {
        STRIP_VOLUMES = *volumes;
        ApplyStripVolumes();
    }
}

void GrooveboxEngine::SAVE_TEMPO(std::string N)
{
    WritePart(_services.store, N, SaveTempo, CURRENT_TEMPO);
}

void GrooveboxEngine::GET_TEMPO(std::string N)
{
    if (const auto tempo = ReadPart(_services.store, N, LoadTempo)) SET_TEMPO(*tempo);
}

void GrooveboxEngine::SAVE_STEP_QUANTiTY(std::string N_SEQ_QTY)
{
    WritePart(_services.store, N_SEQ_QTY, SaveStepCounts, SET_STEP_QUANTiTY);
}

void GrooveboxEngine::GETSET_STEP_QUANTiTY(std::string N_SEQ_QTY)
{
    if (const auto counts = ReadPart(_services.store, N_SEQ_QTY, LoadStepCounts)) SET_STEP_QUANTiTY = *counts;
}

void GrooveboxEngine::GETSET_LAST_ACTiVE_PAD(int N)
{
    if (_services.store == nullptr) return;
    LoadNotes notes;
    const int pad = LoadLastActivePad(*_services.store, N, notes);
    notes.Report(N);
    SelectStoredSets({CURRENT_DRUM_SET, CURRENT_BASS_SET, CURRENT_SAMPLE_SET}, pad);
}

std::string GrooveboxEngine::SEQUENCE_STEPS_NAME(std::string code, int set, int row, int step)
{
    return session_keys::PatternPart(code, set, row, step);
}
} // namespace wf
