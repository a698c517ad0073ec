#include "USounds.h"

#include "UGameFiles.h"
#include "UGlobals.h"
#include "UServerFiles.h"
#include "USurfaceOwner.h"

#include <algorithm>
#include <cmath>
#include <map>

bool SoundFxOn = true, MusicOn = true, UseWinamp = false, ReverseStereo = false;
int MusicCounter = 0;
std::vector<std::string> PlayerLoopedSounds;
const TDrawableObject* SoundListener = nullptr;

namespace {

std::unique_ptr<TAudioMixer> Mixer;
bool SoundInitialized = false;  // effects may play
// Loaded waves by file path; -1 marks a file that could not be loaded (not tried again).
std::map<std::string, int> Waves;
std::vector<std::string> WaveOrder;  // in the order they were loaded
std::string CurrentMusic;
bool MusicNotify = false;      // restart the piece when it ends (MIDI without the looping player)
bool MusicLoopsItself = false; // played with "usewinamp": repeats on its own

const char* const CommonSounds[] = {"arrow.wav", "axe.wav",   "bomb.wav",  "crush.wav", "extra.wav",
                                    "fire.wav",  "horse2.wav", "item.wav", "lift.wav",  "lift2.wav",
                                    "put.wav",   "steps.wav", "sword.wav", "thunder.wav", "water.wav"};
constexpr int CommonCount = int(sizeof(CommonSounds) / sizeof(CommonSounds[0]));
bool CommonPlayed[CommonCount] = {};
// The place of a common sound among them, or -1.
int CommonSoundIndex(std::string_view bare) {
    for (int i = 0; i < CommonCount; ++i)
        if (bare == CommonSounds[i]) return i;
    return -1;
}

std::string Extension(const std::string& bare) {
    const size_t dot = bare.rfind('.');
    return dot == std::string::npos ? std::string() : bare.substr(dot);
}

bool EnsureMixerOpen() {
    if (!Mixer) Mixer = CreateSdlMixer();
    return Mixer->IsOpen() || Mixer->Open(8);
}

void PlayMusicFile(const std::string& path, const std::string& ext) {
    if (!EnsureMixerOpen()) return;
    if (UseWinamp) {
        // The looping player: a new piece, or the same one after it stopped, plays and repeats.
        if (path != CurrentMusic || !Mixer->MusicPlaying() || !MusicLoopsItself) {
            CurrentMusic = path;
            MusicLoopsItself = true;
            MusicNotify = false;
            Mixer->PlayMusic(path, -1);
        }
        return;
    }
    if (path == CurrentMusic && Mixer->MusicPlaying()) return;
    CurrentMusic = path;
    MusicLoopsItself = false;
    MusicNotify = ext == ".mid";
    MusicCounter = 0;
    Mixer->PlayMusic(path, 0);
}

}  // namespace

void SetAudioMixer(std::unique_ptr<TAudioMixer> mixer) {
    if (Mixer) Mixer->Close();
    Mixer = std::move(mixer);
    SoundInitialized = false;
    Waves.clear();
    WaveOrder.clear();
    CurrentMusic.clear();
    MusicNotify = MusicLoopsItself = false;
}

TAudioMixer* AudioMixer() { return Mixer.get(); }

// Volume: the game gives hundredths of a decibel below full loudness (-10000 .. 0). The mixer's volume
// is linear, 0 .. 128 (MIX_MAX_VOLUME), so v becomes round(128 x 10^(v / 2000)): -600 (-6 dB) is about
// half of 128, and -10000 (-100 dB) is silence.
int MixerVolume(int volume) {
    volume = std::clamp(volume, -10000, 0);
    return int(std::lround(128.0 * std::pow(10.0, volume / 2000.0)));
}

// Panning: the game's pan p (-10000 .. 10000, hundredths of a decibel) attenuates one side and leaves the
// other at full loudness: p > 0 lowers the left channel by p / 100 dB, p < 0 the right one by -p / 100 dB.
// The mixer takes a linear 0 .. 255 per side, so the lowered side is round(255 x 10^(-|p| / 2000)).
void MixerPanning(int pan, int& left, int& right) {
    pan = std::clamp(pan, -10000, 10000);
    const int lowered = int(std::lround(255.0 * std::pow(10.0, -std::abs(pan) / 2000.0)));
    left = pan > 0 ? lowered : 255;
    right = pan < 0 ? lowered : 255;
}

int SoundPan(double dx) {
    const double p = std::floor(dx * 150);
    return int(std::clamp(p, -10000.0, 10000.0));
}

int SoundVolume(double dx, double dy) {
    const double v = -(dx * dx + dy * dy);
    return int(std::lround(std::max(v, -10000.0)));
}

void InitMusic() {
    if (!MusicOn) return;
    try {
        // One player serves both settings; switching the setting ends the current piece.
        if (Mixer && MusicLoopsItself != UseWinamp && !CurrentMusic.empty()) StopMusic();
        EnsureMixerOpen();
    } catch (...) {
    }
}

void InitSound() {
    if (!SoundFxOn) return;
    try {
        if (EnsureMixerOpen()) {
            SoundInitialized = true;
            return;
        }
    } catch (...) {
    }
    SoundFxOn = false;  // no device: effects stay off for this run
}

void ApplySoundOption() {
    if (!Mixer) return;
    if (!SoundFxOn && SoundInitialized) {
        Mixer->StopAllWaves();
        SoundInitialized = false;
    } else if (SoundFxOn && !SoundInitialized) {
        if (EnsureMixerOpen()) SoundInitialized = true;
        else SoundFxOn = false;
    }
}

void FreeSound() {
    if (Mixer) Mixer->Close();
    Mixer.reset();
    SoundInitialized = false;
    Waves.clear();
    WaveOrder.clear();
    CurrentMusic.clear();
    MusicNotify = MusicLoopsItself = false;
}

void PlaySoundAt(const std::string& fileName, int column, int row, double x, double y) {
    try {
        if (!SoundListener) return;
        const double px = SoundListener->X, py = SoundListener->Y;
        const double sx = x + (column - 1) * 64.0, sy = y + (row - 1) * 64.0;
        int pan = SoundPan(sx - px);
        if (ReverseStereo) pan = -pan;
        const int volume = SoundVolume(px + 1.5 - sx, py + 2 - sy);

        // A "+" before the name (or the whole path) asks for a looped sound.
        std::string path = fileName;
        bool looped = false;
        if (!path.empty() && path[0] == '+') {
            path.erase(0, 1);
            looped = true;
        }
        const size_t slash = path.find_last_of("/\\");
        const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
        if (nameStart < path.size() && path[nameStart] == '+') {
            path.erase(nameStart, 1);
            looped = true;
        }
        // Names come from animations, scripts and the server: whatever folder they give is ignored, and
        // only a game file of that bare name, found through the file index, is ever played.
        const std::string bare = BareFileName(path);
        if (bare.empty()) return;
        // A common sound that played this frame stays silent until the next one, so its file is not
        // looked up again before then (a stat each time; fights ask for dozens a frame). A file that
        // vanished meanwhile is noticed by the next frame's lookup.
        const int common = SoundFxOn ? CommonSoundIndex(bare) : -1;
        if (common >= 0 && CommonPlayed[common]) return;
        path = FindGameFile(bare);
        if (path.empty()) {
            if (IsOnline()) ServerFiles().RequestMissingFile(bare);
            return;
        }
        const std::string ext = Extension(bare);
        if (ext != ".wav") {
            if (MusicOn) PlayMusicFile(path, ext);
            return;
        }
        if (!SoundFxOn) return;
        if (common >= 0) CommonPlayed[common] = true;
        if (!SoundInitialized || !Mixer || Mixer->PlayingCount() >= 8) return;
        auto it = Waves.find(path);
        if (it == Waves.end()) {
            it = Waves.emplace(path, Mixer->LoadWave(path)).first;
            WaveOrder.push_back(path);
        }
        if (it->second < 0) return;
        int left = 255, right = 255;
        MixerPanning(pan, left, right);
        Mixer->PlayWave(it->second, looped, MixerVolume(volume), left, right);
        if (looped && std::find(PlayerLoopedSounds.begin(), PlayerLoopedSounds.end(), path) == PlayerLoopedSounds.end())
            PlayerLoopedSounds.push_back(path);
    } catch (...) {
        // A sound that cannot play is simply not heard.
    }
}

void PollMusic() {
    if (!Mixer || MusicLoopsItself || !MusicNotify || MusicCounter < 200) return;
    MusicCounter = 0;
    Mixer->PlayMusic(CurrentMusic, 0);
}

void StopMusic() {
    MusicNotify = false;
    if (Mixer) Mixer->StopMusic();
    CurrentMusic.clear();
    MusicLoopsItself = false;
}

void StopSound(const std::string& fileName) {
    if (!Mixer) return;
    std::string bare = BareFileName(fileName);
    if (!bare.empty() && bare[0] == '+') bare.erase(0, 1);
    for (const std::string& path : WaveOrder) {
        if (BareFileName(path) != bare) continue;
        const int handle = Waves[path];
        if (handle >= 0) Mixer->StopWave(handle);
        return;
    }
}

void StopPlayerSounds() {
    for (const std::string& name : PlayerLoopedSounds) StopSound(name);
    PlayerLoopedSounds.clear();
}

void CountMusicTick() {
    ++MusicCounter;
    // The audio thread only raised a flag; the piece is restarted here, on the window thread.
    if (Mixer && Mixer->TakeMusicFinished()) PollMusic();
}

void ClearSoundFlags() { std::fill(std::begin(CommonPlayed), std::end(CommonPlayed), false); }
