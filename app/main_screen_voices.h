// The eighteen row voices of the main screen, the lead players and their sources, and the master
// transport's settings (message thread only).
//
// Each voice sits on its own screen object with its audio source, holds its row's first sound from
// its group's catalog and starts at 120 beats per minute; the master transport drives the eighteen
// voices directly, so a tempo change is heard from the next audio block.
#pragma once

#include <array>
#include <memory>
#include <string_view>

namespace wf
{
class AudioClip;
class AudioMixer;
class Lead_Play;
class ScreenObject;
class Sequencer;
class SequencerDriver;

// The sound each row holds when the screen first opens, by playing group (0 drums, 1 bass,
// 2 samples) and row: kick, snare, hi-hat, tom, cymbal and rim shot; a bass line's six notes of
// A minor; four chords of A minor, a pad and a voice.
extern const std::array<std::array<std::string_view, 6>, 3> kFirstRowSounds;

// Volume every voice and lead pad starts with: the channel strips' starting knob value 8 on their
// scale of 15.
inline constexpr float kStartVolume = 8.0f / 15.0f;
// Tempo the voices and the master transport start with.
inline constexpr int kStartTempo = 120;
// How many tails may ring at once: drums ring over each other (a cymbal lasts many steps), bass
// notes overlap only a little so the line stays clear.
inline constexpr std::array<int, 3> kTailLimit = {24, 1, 3};

// The eighteen first row sounds in the voices' order, at the given rate and channel count; null where
// the bank lacks one (with a log line).
using FirstRowClips = std::array<std::shared_ptr<AudioClip>, 18>;
// Any thread but the audio thread: loads them together, each file on whichever core is free.
FirstRowClips LoadFirstRowSounds(double sampleRate, int channels);

// Makes the eighteen voices under parent (rows 0-5 drums, 6-11 bass, 12-17 samples), each source
// with the six effect units of a voice, switched off. A sound missing from the bank is logged and
// replaced by a silent clip of the same name, so the row still becomes ready and the transport
// still starts. `loaded` gives the first sounds when they were loaded beforehand at the mixer's rate
// and channel count (null: they load here).
std::array<Sequencer*, 18> BuildRowVoices(ScreenObject& parent, AudioMixer& mixer,
                                          const FirstRowClips* loaded = nullptr);

// Makes the four lead players (screen::kLeadPlayers) under parent, each with an audio source holding
// its lead sound (or, without `withSounds`, a silent clip of its name), the six effect units on it
// (switched off) and its Lead_Play.
std::array<Lead_Play*, 4> BuildLeadPlayers(ScreenObject& parent, AudioMixer& mixer, bool withSounds = true);

// Gives the master transport its elements (the eighteen voices), its tempo and playWhenReady.
void SetUpMasterTransport(SequencerDriver& driver, const std::array<Sequencer*, 18>& voices);
} // namespace wf
