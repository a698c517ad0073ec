/*
 * Gives pictures one drawing interface, whether they own a surface or stand for the display's back
 * buffer. The factories decide which kind an image is, and the drawing and reading methods then
 * reach the pixels through Surface(). An image may have no surface, so these methods check for
 * null and then do nothing or return an empty value. Decoded pictures come in through MakeImage,
 * which creates the image, sizes it and has CopyToImage load the pixels and set the key colour.
 */
#include "UOrlumImage.h"

#include "UDisplay.h"

std::unique_ptr<TOrlumImage> TOrlumImage::Create() {
    auto image = std::make_unique<TOrlumImage>();
    // Without a display the image is still returned, just with no surface, so callers get a
    // non-null object whose Width() and Height() are 0.
    if (DisplayInitialized()) image->FSurface = std::make_unique<TSurface>();
    return image;
}

std::unique_ptr<TOrlumImage> TOrlumImage::CreateOffscreen() {
    auto image = std::make_unique<TOrlumImage>();
    image->FSurface = std::make_unique<TSurface>();
    return image;
}

std::unique_ptr<TOrlumImage> TOrlumImage::CreateSplit() {
    auto image = Create();
    image->Split = true;
    return image;
}

std::unique_ptr<TOrlumImage> TOrlumImage::CreateScreen() {
    auto image = std::make_unique<TOrlumImage>();
    image->IsScreen = true;
    return image;
}

// Asks for the back buffer on every call instead of storing it, so the screen image holds no
// pointer that could go stale.
TSurface* TOrlumImage::Surface() const {
    if (IsScreen) return DisplayBackBuffer();
    return FSurface.get();
}

void TOrlumImage::SetSize(int width, int height) {
    if (IsScreen || !FSurface) return;
    // An unchanged size skips the Resize, so repeated calls with the same numbers leave the
    // surface alone.
    if (FSurface->Width() != width || FSurface->Height() != height) FSurface->Resize(width, height);
}

int TOrlumImage::Width() const {
    const TSurface* s = Surface();
    return s ? s->Width() : 0;
}

int TOrlumImage::Height() const {
    const TSurface* s = Surface();
    return s ? s->Height() : 0;
}

void TOrlumImage::Draw(int x, int y, int sl, int st, int w, int h, const TOrlumImage* source, bool transparent) {
    TSurface* d = Surface();
    const TSurface* s = source ? source->Surface() : nullptr;
    if (!d || !s) return;
    d->Blit(x, y, *s, sl, st, w, h, transparent);
}

void TOrlumImage::StretchDraw(int x, int y, int w, int h, int sl, int st, int sw, int sh, const TOrlumImage* source) {
    TSurface* d = Surface();
    const TSurface* s = source ? source->Surface() : nullptr;
    if (!d || !s) return;
    d->StretchBlit(x, y, w, h, *s, sl, st, sw, sh);
}

void TOrlumImage::SetKeyColor(TPixel value) {
    if (TSurface* s = Surface()) s->SetKeyColor(value);
}

void TOrlumImage::Fill(TPixel value) {
    if (TSurface* s = Surface()) s->Fill(value);
}

void TOrlumImage::FillRect(int x, int y, int w, int h, TPixel value) {
    if (TSurface* s = Surface()) s->FillRect(x, y, w, h, value);
}

TPixel TOrlumImage::GetPixel(int x, int y) const {
    const TSurface* s = Surface();
    // The 0 for a missing surface can't be told from a pixel whose value is 0.
    return s ? s->GetPixel(x, y) : 0;
}

QPainter* TOrlumImage::GetCanvas() {
    TSurface* s = Surface();
    return s ? s->BeginPaint() : nullptr;
}

void TOrlumImage::ReleaseCanvas() {
    if (TSurface* s = Surface()) s->EndPaint();
}

void TOrlumImage::LoadFromAnimation(const TImageAnimation& animation, TRGB key) {
    TSurface* s = Surface();
    if (!s || animation.Bits.empty()) return;
    const auto table = animation.ColorTableValues();
    s->LoadIndexed(animation.Bits.data(), animation.Width, animation.Width, animation.Height, table.data());
    // The key goes through ColorMatch because the surface takes it as a pixel value, not as an RGB
    // triple.
    s->SetKeyColor(ColorMatch(key));
}

bool TOrlumImage::DrawEffect(const TOrlumImage* texture, int left, int top, int right, int bottom, double zoom,
                             double alpha, double red, double green, double blue, int sw, int sh, int sl, int st,
                             double x, double y, bool colourKey) {
    // Zoom or alpha of exactly 0 would show nothing, so it counts as not drawn and the caller gets
    // false.
    if (!UseDirectX7 || !DisplayInitialized() || !texture || zoom == 0 || alpha == 0) return false;
    TSurface* d = Surface();
    const TSurface* t = texture->Surface();
    if (!d || !t) return false;
    TEffectQuad q;
    q.Zoom = zoom;
    q.Alpha = alpha;
    q.Red = red;
    q.Green = green;
    q.Blue = blue;
    q.SrcLeft = sl;
    q.SrcTop = st;
    q.SrcWidth = sw;
    q.SrcHeight = sh;
    q.X = x;
    q.Y = y;
    q.UseKey = colourKey;
    q.ClipLeft = left;
    q.ClipTop = top;
    q.ClipRight = right;
    q.ClipBottom = bottom;
    d->DrawEffect(*t, q);
    return true;
}

// Doubles from 2 until n is reached: 5 gives 8, 64 stays 64, and 0 or a negative n gives 2. The
// second test stops at 2^30, since one more shift would overflow int.
int NextPowerOfTwo(int n) {
    int p = 2;
    while (p < n && p < (1 << 30)) p <<= 1;
    return p;
}

TPixel KeyColorOf(const TImageAnimation* animation, const TOrlumImage* image) {
    // The range check comes before the index is used on the colour table.
    if (!animation || animation->TransparentIndex < 0 || animation->TransparentIndex > 255) return 0;
    return TOrlumImage::ColorMatch(animation->ColorTable[size_t(animation->TransparentIndex)]);
}

void CopyToImage(const TImageAnimation* animation, TOrlumImage* image) {
    if (!animation || !image) return;
    // Without a transparent entry black remains the key, so a transparent Draw from this image
    // leaves out black pixels.
    TRGB key{0, 0, 0};
    if (animation->TransparentIndex >= 0 && animation->TransparentIndex <= 255)
        key = animation->ColorTable[size_t(animation->TransparentIndex)];
    image->LoadFromAnimation(*animation, key);
}

std::unique_ptr<TOrlumImage> MakeImage(const TImageAnimation* animation, bool effectVariant) {
    if (!animation) return nullptr;
    if (effectVariant && !(UseDirectX7 && DisplayInitialized())) return nullptr;
    auto image = TOrlumImage::Create();
    // A surface from Create starts empty, so it gets the picture's size before the pixels are
    // copied.
    image->SetSize(animation->Width, animation->Height);
    CopyToImage(animation, image.get());
    return image;
}
