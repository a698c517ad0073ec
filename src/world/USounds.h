// Sound effects and music. Effects are ".wav" files placed in stereo and loudness by where they happen
// relative to the local player; any other file is music. Everything goes through a TAudioMixer
// (SDL2_mixer in the program, a recording fake in tests); without an audio device the game is silent.
#pragma once
#include "UAudio.h"

#include <memory>
#include <string>
#include <vector>

// Configuration values "soundfxon", "musicon", "usewinamp" (music loops on its own for ever) and
// "reversestereo"; the options set them.
extern bool SoundFxOn, MusicOn, UseWinamp, ReverseStereo;
// Frames since the current music was started.
extern int MusicCounter;
// The local player's looped sounds (names as given to PlaySoundAt).
extern std::vector<std::string> PlayerLoopedSounds;
// Who hears the sounds: the local player (its X, Y in tiles of its level); nullptr: nobody, and no
// effect plays.
class TDrawableObject;
extern const TDrawableObject* SoundListener;

// The mixer to use (tests install a fake before InitSound); without one InitSound makes SDL's.
void SetAudioMixer(std::unique_ptr<TAudioMixer> mixer);
TAudioMixer* AudioMixer();

void InitMusic();
void InitSound();
void ApplySoundOption();
void FreeSound();
// Plays the game's sound file of that bare name (any folder part is ignored; a leading "+" on the name
// asks for a looped sound) at (x, y) tiles of the level in column and row (0..2) of the 3 x 3 levels
// around the local player. A name the file index does not know is asked for online and not played.
void PlaySoundAt(const std::string& fileName, int column, int row, double x, double y);
void PollMusic();
void StopMusic();
void StopPlayerSounds();
// Stops the first loaded wave whose bare name equals that of `fileName`.
void StopSound(const std::string& fileName);
// Once per frame: counts the music's frames and restarts a finished MIDI piece when it is due.
void CountMusicTick();
// Once per frame: every common sound may play again.
void ClearSoundFlags();

// Placement in the game's units: pan -10000 (left) .. 10000 (right), volume -10000 .. 0 in
// hundredths of a decibel (0 = full).
int SoundPan(double dx);
int SoundVolume(double dx, double dy);
// The game's hundredths of a decibel as the mixer's scales (see USounds.cpp).
int MixerVolume(int volume);
void MixerPanning(int pan, int& left, int& right);
