// Display images: a picture on a software surface of the display, with its colour key. The screen
// image stands for the display's back buffer and owns no surface.
#pragma once
#include "UImageAnimation.h"
#include "USurface.h"

#include <memory>

class QPainter;

class TOrlumImage {
public:
    // One empty surface when the display is initialised; no surface otherwise.
    static std::unique_ptr<TOrlumImage> Create();
    // An image with a surface of its own whether or not the game's display runs: the tools draw their
    // previews on plain software surfaces.
    static std::unique_ptr<TOrlumImage> CreateOffscreen();
    // Wide pictures (the tileset). Our surfaces have no width limit, so this is an ordinary image.
    static std::unique_ptr<TOrlumImage> CreateSplit();
    // The back buffer of the display.
    static std::unique_ptr<TOrlumImage> CreateScreen();

    bool IsScreen = false;
    bool Split = false;

    // The surface drawn on: the own one, or the back buffer for the screen image; nullptr when none.
    TSurface* Surface() const;

    void SetSize(int width, int height);
    int Width() const;
    int Height() const;

    // Copies the rectangle (sl, st, w, h) of `source` to (x, y), leaving out the source's key colour
    // when `transparent` is set. Clipped on both sides.
    void Draw(int x, int y, int sl, int st, int w, int h, const TOrlumImage* source, bool transparent);
    // Stretched copy, no colour key.
    void StretchDraw(int x, int y, int w, int h, int sl, int st, int sw, int sh, const TOrlumImage* source);
    static TPixel ColorMatch(TRGB colour) { return PixelRGB(colour.R, colour.G, colour.B); }
    static TPixel ColorMatch(int r, int g, int b) { return PixelRGB(r, g, b); }
    void SetKeyColor(TPixel value);
    void Fill(TPixel value);
    void FillRect(int x, int y, int w, int h, TPixel value);
    TPixel GetPixel(int x, int y) const;
    // A painter on the pixels; ReleaseCanvas before the image is blitted again.
    QPainter* GetCanvas();
    void ReleaseCanvas();
    // The decoded picture's pixels through its colour table, colour key = `key`.
    void LoadFromAnimation(const TImageAnimation& animation, TRGB key);

    // The effect sprite (see TSurface::DrawEffect) of `texture`'s rectangle (sl, st, sw, sh) at (x, y),
    // zoomed about its centre and clipped to the play field [left, right) x [top, bottom).
    // False when effects are off (UseDirectX7 clear) or nothing can be drawn; true otherwise, also
    // when the rectangle lies outside the play field.
    bool DrawEffect(const TOrlumImage* texture, int left, int top, int right, int bottom, double zoom,
                    double alpha, double red, double green, double blue, int sw, int sh, int sl, int st, double x,
                    double y, bool colourKey);

private:
    std::unique_ptr<TSurface> FSurface;
};

// Smallest power of two >= n, at least 2.
int NextPowerOfTwo(int n);
// 0 without a transparent index, else the surface value of that palette entry's colour.
TPixel KeyColorOf(const TImageAnimation* animation, const TOrlumImage* image);
// The animation's current picture onto the image (key = the transparent entry's colour, RGB 0 when none).
void CopyToImage(const TImageAnimation* animation, TOrlumImage* image);
// A new display image holding the animation's picture; nullptr without an animation, or for the
// effect variant while effects are off.
std::unique_ptr<TOrlumImage> MakeImage(const TImageAnimation* animation, bool effectVariant);
