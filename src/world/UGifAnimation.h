// GIF pictures (GIF87a/GIF89a): animated frames, the looping extension, interlace and disposal.
// The file stays in memory and each frame is decoded from it when it is shown.
#pragma once
#include "UImageAnimation.h"

struct TGifAnimationStep {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    size_t DataPos = 0;      // the LZW minimum code size byte
    size_t PalettePos = 0;   // the local colour table, when LocalPaletteBits > 0
    int LocalPaletteBits = 0;
    bool Interlaced = false;
    int Delay = 0;           // 1/100 s
    int TransparentIndex = -1;
    int Disposal = 0;
};

class TGifAnimation : public TImageAnimation {
public:
    void LoadFromData(std::string name, std::string data) override;
    int NextFrame() override;

    std::vector<TGifAnimationStep> Steps;
    int ScreenFlags = 0, BackgroundIndex = 0, Aspect = 0;
    int LoopsLeft = 0;  // further passes; -1 = for ever
    int PreviousDisposal = 2;
    int GlobalPaletteCount = 0;

private:
    bool DecodeFrame(const TGifAnimationStep& step, int transparent);
    std::string FData;
    bool FHasData = false;
};
