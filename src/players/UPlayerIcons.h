// Player icons: a small picture of each player's head for the player list, the message and profile
// windows and the map. Sheets of 300 x 192 pixels hold the icons of 144 consecutive player ids, each in
// a 16 x 16 and a 12 x 12 size, on the key colour RGB (192, 192, 192) that is drawn transparent. A
// display copy of each sheet lets the play field draw icons quickly.
#pragma once
#include <QImage>

#include <memory>
#include <vector>

class QPainter;
class TOrlumImage;
class TServerPlayer;
struct TIconPart;

inline constexpr int IconSheetWidth = 300, IconSheetHeight = 192;
inline constexpr int IconsPerSheet = 144;
inline constexpr int MaxIconPlayerId = 1000;
inline constexpr QRgb IconKeyColor = 0xFFC0C0C0;

// "dontloadlistheads": a player whose head is not loaded shows the local player's icon.
extern bool DontLoadListHeads;

// The sheets (Format_RGB32) and their display copies, index for index (a copy may be missing while
// the display cannot draw).
extern std::vector<QImage> PlayerIconSheets;
extern std::vector<std::unique_ptr<TOrlumImage>> PlayerIconImages;

// Where a player id's icons lie; false for ids outside 1..1000.
struct TIconSlot {
    int Sheet = 0;
    int X16 = 0, Y16 = 0;  // the 16 x 16 icon
    int X12 = 0, Y12 = 0;  // the 12 x 12 icon
};
bool PlayerIconSlot(int playerId, TIconSlot& slot);

// The n x n icon of a 32 x 32 picture: nearest sampling at source index floor(i * 32 / n).
QImage ShrinkIcon(const QImage& source32, int n);

// Where the player's 16 x 16 icon (12 x 12 when small) lies on the display copies, for the play
// field's maps to draw it clipped; no image without an icon slot or a display copy.
TIconPart PlayerIconPart(const TServerPlayer& player, bool small);
// Draws the player's 16 x 16 icon from the sheet onto a window's painter with the key colour
// transparent. Nothing for a player without an icon slot.
void DrawPlayerIconOnCanvas(QPainter& canvas, const TServerPlayer& player, int x, int y);
// The display copies made again from the sheets (the display has new surfaces); nothing while the
// display is not initialised.
void CopyPlayerIconsToImages();
// The display copies go (the display is going away); FreePlayerIcons frees the sheets too.
void FreePlayerIconImages();
void FreePlayerIcons();
