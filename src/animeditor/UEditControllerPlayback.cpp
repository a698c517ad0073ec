// Playback: the 50 ms tick through the frames and the PLAYSOUND previews.
#include "UEditController.h"

#include "UText.h"

#include <filesystem>
#include <system_error>

namespace shop {

// ---------------------------------------------------------------- playback

void TEditController::Play() {
    if (!FAni) return;
    LoadAnimation(FAni->Name);
    // Set last, because both ways LoadAnimation can show the animation, a restart and a fresh
    // read, clear it.
    FPlaying = true;
}

void TEditController::Tick(int mouseX, int mouseY) {
    if (mouseX < 0 || mouseX >= StripWidth || mouseY < 0 || mouseY >= FViewHeight) HideHint();
    if (!FPlaying || !FAni || FAni->Frames.empty()) return;
    const int count = int(FAni->Frames.size());
    if (FFrame < 0 || FFrame >= count) SetFrame(FFrame < 0 ? 0 : count - 1);
    // Raised before the sounds are compared, so a sound's first possible tick in a frame is 1.
    ++FCounter;
    const TOrlumAniStep& step = *FAni->Frames[size_t(FFrame)];
    for (const TOrlumAniSound& sound : step.Sounds)
        if (sound.Tick == FCounter) PlaySound(sound.File);
    // A duration of 4 keeps the frame for 4 ticks, about 200 ms; 0 still takes one tick.
    if (FCounter >= step.Duration) {
        FCounter = 0;
        int next = FFrame + 1;
        // Without Loop the last frame follows itself.
        if (next >= count) next = FAni->Loop ? 0 : count - 1;
        SetFrame(next);
    }
    Draw();
}

void TEditController::PlaySound(const std::string& path) {
    if (!EndsWith(LowerCase(path), ".wav") || !FMixer || !FMixer->IsOpen()) return;
    // Each path is loaded once. A negative result of LoadWave is remembered too and not tried
    // again, whereas a missing file is looked for at every call.
    auto it = FWaves.find(path);
    if (it == FWaves.end()) {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec)) return;
        it = FWaves.emplace(path, FMixer->LoadWave(path)).first;
    }
    // Once, at the centre, at full volume.
    if (it->second >= 0) FMixer->PlayWave(it->second, false, 128, 255, 255);
}

}  // namespace shop
