/*
 * Draws small head icons of the players into shared sheets, a 16 and a 12 pixel one per player, at
 * a place computed from the player id. UpdatePlayerIcon paints the master sheet, from a decoded
 * head or from another player's icon, and then copies the slot to a display image. Windows paint
 * from a third, keyed copy that is rebuilt on demand. All these lists share the sheet number as
 * index and must grow and shrink together; the master sheets can refill the display images after
 * those are freed.
 */
#include "UPlayerIcons.h"

#include <QPainter>

#include "UDisplay.h"
#include "UGameFiles.h"
#include "UOnlinePlayers.h"
#include "UOrlumImage.h"
#include "UPlayer.h"
#include "UStatusDisplay.h"
#include "UText.h"

bool DontLoadListHeads = false;
std::vector<QImage> PlayerIconSheets;
// An entry is null when no display image could be made; the sheet of the same number still holds
// the icons.
std::vector<std::unique_ptr<TOrlumImage>> PlayerIconImages;

namespace {

constexpr TPixel KeyPixel = PixelRGB(192, 192, 192);

// The same picture with the key colour transparent, made when a sheet is drawn from, so that the
// windows paint icons without the key colour.
std::vector<QImage> KeyedSheets;
// True where the sheet may have changed since its keyed copy was made; DrawPlayerIconOnCanvas then
// makes it again.
std::vector<bool> KeyedStale;

// Lower case lets names be compared without regard to case. Players without a head image give an
// empty name and so match each other.
std::string BareHeadName(const TServerPlayer& p) {
    return p.HeadImage ? LowerCase(BareFileName(p.HeadImage->ImageName())) : std::string();
}

QImage NewSheet() {
    QImage sheet(IconSheetWidth, IconSheetHeight, QImage::Format_RGB32);
    sheet.fill(IconKeyColor);
    return sheet;
}

std::unique_ptr<TOrlumImage> NewDisplayCopy() {
    auto image = TOrlumImage::Create();
    if (!image || !image->Surface()) return nullptr;
    image->SetSize(IconSheetWidth, IconSheetHeight);
    image->Fill(KeyPixel);
    image->SetKeyColor(KeyPixel);
    return image;
}

void EnsureSheet(int sheet) {
    // Fills every number up to the wanted one, so asking for sheet 2 at the start creates 0, 1 and
    // 2.
    while (static_cast<int>(PlayerIconSheets.size()) <= sheet) {
        PlayerIconSheets.push_back(NewSheet());
        PlayerIconImages.push_back(DisplayCanDraw() ? NewDisplayCopy() : nullptr);
    }
    KeyedSheets.resize(PlayerIconSheets.size());
    KeyedStale.resize(PlayerIconSheets.size(), true);
    // Marked here because the caller is about to paint on this sheet.
    KeyedStale[static_cast<size_t>(sheet)] = true;
}

// Both icons of a slot from the sheet onto its display copy.
void CopySlotToDisplay(const TIconSlot& s) {
    TOrlumImage* image = PlayerIconImages[static_cast<size_t>(s.Sheet)].get();
    if (!image || !DisplayCanDraw()) return;
    const QImage& sheet = PlayerIconSheets[static_cast<size_t>(s.Sheet)];
    if (QPainter* painter = image->GetCanvas()) {
        // Source mode replaces the old pixels outright instead of blending with them.
        painter->setCompositionMode(QPainter::CompositionMode_Source);
        painter->drawImage(QPoint(s.X16, s.Y16), sheet, QRect(s.X16, s.Y16, 16, 16));
        painter->drawImage(QPoint(s.X12, s.Y12), sheet, QRect(s.X12, s.Y12, 12, 12));
    }
    image->ReleaseCanvas();
}

void CopySlot(const TIconSlot& from, const TIconSlot& to) {
    // A deep copy, since both slots may lie on the same sheet and it cannot be read while being
    // painted on.
    const QImage source = PlayerIconSheets[static_cast<size_t>(from.Sheet)].copy();
    QImage& sheet = PlayerIconSheets[static_cast<size_t>(to.Sheet)];
    QPainter painter(&sheet);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(to.X16, to.Y16), source, QRect(from.X16, from.Y16, 16, 16));
    painter.drawImage(QPoint(to.X12, to.Y12), source, QRect(from.X12, from.Y12, 12, 12));
}

// The front view of a decoded head (its region (0, 64, 32, 32)) with the transparent colour as the key
// colour. Without a transparent index, the first palette entry darker than 4 in all channels is taken
// as transparent; the head's own palette is left as it is.
QImage HeadFront(const TImageAnimation& head) {
    TPalette palette = head.Palette;
    int transparent = head.TransparentIndex;
    if (transparent < 0)
        for (int i = 0; i < 256; ++i)
            if (palette[i].R < 4 && palette[i].G < 4 && palette[i].B < 4) {
                transparent = i;
                break;
            }
    QImage front(32, 32, QImage::Format_RGB32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const int index = head.PixelIndex(x, 64 + y);
            // A negative index, like the transparent one, becomes the key colour, so the icon
            // shows nothing there.
            if (index < 0 || index == transparent) {
                front.setPixel(x, y, IconKeyColor);
            } else {
                const TRGB c = palette[static_cast<size_t>(index)];
                front.setPixel(x, y, qRgb(c.R, c.G, c.B));
            }
        }
    return front;
}

// The animation belongs to the image's owner, so the caller must keep the image alive while using
// it.
const TImageAnimation* DecodedHead(TPlayerImage* image) {
    if (!image || !image->HasImage()) return nullptr;
    TSurfaceOwner* owner = image->Owner();
    return owner ? owner->GetAnimation() : nullptr;
}

}  // namespace

bool PlayerIconSlot(int playerId, TIconSlot& slot) {
    if (playerId < 1 || playerId > MaxIconPlayerId) return false;
    // Slot 14 has its large icon at (32, 16), column 2 of row 1 in rows of 12, and its small one
    // at (252, 12), column 5 of row 1 in rows of 9. The small icons start at 192, right where the
    // 12 large columns end.
    const int s = (playerId - 1) % IconsPerSheet;
    slot.Sheet = (playerId - 1) / IconsPerSheet;
    slot.X16 = (s % 12) * 16;
    slot.Y16 = (s / 12) * 16;
    slot.X12 = 192 + (s % 9) * 12;
    slot.Y12 = (s / 9) * 12;
    return true;
}

QImage ShrinkIcon(const QImage& source32, int n) {
    QImage out(n, n, QImage::Format_RGB32);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) out.setPixel(x, y, source32.pixel(x * 32 / n, y * 32 / n));
    return out;
}

void TServerPlayer::UpdatePlayerIcon() {
    TIconSlot slot;
    if (!PlayerIconSlot(PlayerId, slot)) return;
    EnsureSheet(slot.Sheet);
    const std::string bare = BareHeadName(*this);
    const TImageAnimation* head = DecodedHead(HeadImage.get());
    // Declared out here because head may point into it until the icon is painted.
    std::unique_ptr<TPlayerImage> loaded;
    if (!head) {
        // Another player's icon of the same head serves at once.
        const TServerPlayer* from = nullptr;
        TServerPlayer* local = LocalPlayer;
        // The local player is tried first, and with DontLoadListHeads its icon serves whatever
        // head is wanted.
        if (local && local != this && local->IconDrawn && (DontLoadListHeads || BareHeadName(*local) == bare))
            from = local;
        for (size_t i = 0; !from && i < OtherPlayers.size(); ++i) {
            const TServerPlayer* p = OtherPlayers[i].get();
            if (p && p != this && p->IconDrawn && BareHeadName(*p) == bare) from = p;
        }
        TIconSlot fromSlot;
        // IconDrawn stays set when FreePlayerIcons drops the sheets, so the sheet's existence is
        // tested separately.
        if (from && PlayerIconSlot(from->PlayerId, fromSlot) && fromSlot.Sheet < static_cast<int>(PlayerIconSheets.size())) {
            CopySlot(fromSlot, slot);
            CopySlotToDisplay(slot);
            IconDrawn = true;
            return;
        }
        if (HeadImage && !HeadImage->ImageName().empty()) {
            loaded = NewPlayerImage();
            loaded->SetImage(HeadImage->ImageName());
            head = DecodedHead(loaded.get());
        }
    }
    if (!head) {
        if (DisplayCanDraw()) {
            if (TOrlumImage* image = PlayerIconImages[static_cast<size_t>(slot.Sheet)].get()) {
                // With no head to draw, the slot's display copy is blanked to the key colour; the
                // master sheet is not touched.
                image->FillRect(slot.X16, slot.Y16, 16, 16, KeyPixel);
                image->FillRect(slot.X12, slot.Y12, 12, 12, KeyPixel);
            }
        }
        return;
    }
    const QImage front = HeadFront(*head);
    {
        QImage& sheet = PlayerIconSheets[static_cast<size_t>(slot.Sheet)];
        // The painter lives in its own block so that it has finished with the sheet before
        // CopySlotToDisplay reads it.
        QPainter painter(&sheet);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(slot.X16, slot.Y16), ShrinkIcon(front, 16));
        painter.drawImage(QPoint(slot.X12, slot.Y12), ShrinkIcon(front, 12));
    }
    CopySlotToDisplay(slot);
    IconDrawn = true;
}

namespace {
const TOrlumImage* IconImage(const TServerPlayer& player, TIconSlot& s) {
    // Fails for an id without a slot and for a sheet not yet made; the image returned may also be
    // null.
    if (!PlayerIconSlot(player.PlayerId, s) || s.Sheet >= static_cast<int>(PlayerIconImages.size())) return nullptr;
    return PlayerIconImages[static_cast<size_t>(s.Sheet)].get();
}
}  // namespace

TIconPart PlayerIconPart(const TServerPlayer& player, bool small) {
    TIconSlot s;
    TIconPart part;
    const TOrlumImage* image = IconImage(player, s);
    // Without an image the caller gets the part in its default state.
    if (!image) return part;
    part.Image = image->Surface();
    part.SrcX = small ? s.X12 : s.X16;
    part.SrcY = small ? s.Y12 : s.Y16;
    part.Size = small ? 12 : 16;
    return part;
}

void DrawPlayerIconOnCanvas(QPainter& canvas, const TServerPlayer& player, int x, int y) {
    TIconSlot s;
    if (!PlayerIconSlot(player.PlayerId, s) || s.Sheet >= static_cast<int>(PlayerIconSheets.size())) return;
    const size_t i = static_cast<size_t>(s.Sheet);
    // The conversion is put off until an icon is drawn, so several icon updates in a row cost one
    // pass over the sheet.
    if (KeyedStale[i]) {
        QImage keyed = PlayerIconSheets[i].convertToFormat(QImage::Format_ARGB32);
        for (int py = 0; py < keyed.height(); ++py) {
            QRgb* row = reinterpret_cast<QRgb*>(keyed.scanLine(py));
            for (int px = 0; px < keyed.width(); ++px)
                if ((row[px] & 0xFFFFFF) == (IconKeyColor & 0xFFFFFF)) row[px] = 0;
        }
        KeyedSheets[i] = std::move(keyed);
        KeyedStale[i] = false;
    }
    canvas.drawImage(QPoint(x, y), KeyedSheets[i], QRect(s.X16, s.Y16, 16, 16));
}

void CopyPlayerIconsToImages() {
    if (!DisplayInitialized()) return;
    // Rebuilt from the start with one entry per sheet, null ones included, so the numbers keep
    // matching the sheets.
    PlayerIconImages.clear();
    for (QImage& sheet : PlayerIconSheets) {
        // The corner is forced to the key colour because it is read back below as the display's
        // own form of that colour.
        sheet.setPixel(0, 0, IconKeyColor);
        auto image = NewDisplayCopy();
        if (image) {
            if (QPainter* painter = image->GetCanvas()) {
                painter->setCompositionMode(QPainter::CompositionMode_Source);
                painter->drawImage(0, 0, sheet);
            }
            image->ReleaseCanvas();
            image->SetKeyColor(image->GetPixel(0, 0));
        }
        PlayerIconImages.push_back(std::move(image));
    }
}

void FreePlayerIconImages() {
    // Entries are emptied but not removed, which keeps their numbers valid;
    // CopyPlayerIconsToImages can fill them again.
    for (auto& image : PlayerIconImages) image.reset();
}

void FreePlayerIcons() {
    // All four lists go together, and EnsureSheet starts them again from sheet 0.
    PlayerIconImages.clear();
    PlayerIconSheets.clear();
    KeyedSheets.clear();
    KeyedStale.clear();
}
