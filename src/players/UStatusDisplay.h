// What is drawn on top of the play field: the status display from "state.png" and the boxes of
// the bitmap font "letters.png" (sign texts, pause and end boxes, the weapon menu's frames), and
// the world map. Everything lands through the play field's clipped drawing routines.
#pragma once
#include <string>
#include <vector>

#include "UPlayField.h"
#include "UStatusLayout.h"

// The bitmap font image and whether it has a transparent colour (its key colour).
struct TFontImage {
    const TSurface* Image = nullptr;
    bool Keyed = true;
};

// One glyph at play-field pixels (shifted by the current cell), its top `height` rows. Glyphs outside
// 0..103 draw nothing.
void DrawLetter(TPlayField& field, const TFontImage& font, int glyph, int x, int y, int height = GlyphCellHeight);
// A framed box of height x width cells of 16 pixels at play-field pixels.
void DrawTextBox(TPlayField& field, const TFontImage& font, int x, int y, int height, int width);
// One line in the bitmap font with the sign escapes; characters the font lacks use the sign font.
void DrawBitmapText(TPlayField& field, const TFontImage& font, const std::string& text, int x, int y);
// The width in pixels of a character drawn with the sign font.
int SignFontCharWidth(unsigned char c);

// The sign text box: lines readingLine .. readingLine + 2 (1-based) of the text.
void DrawSignText(TPlayField& field, const TFontImage& font, const std::string& text, int readingLine,
                  double playerY);
void DrawEndBox(TPlayField& field, const TFontImage& font, double playerY);
void DrawPauseMenu(TPlayField& field, const TFontImage& font, double playerY, int pauseCursor);

// An image shown on the status display (weapon, collected item) with its count.
struct THUDImage {
    const TSurface* Image = nullptr;
    std::string Name;  // bare file name: items of the same image are counted together
    int Count = 1;
};

// A square part of a picture: a player's head icon on its icon sheet (no image: no icon).
struct TIconPart {
    const TSurface* Image = nullptr;
    int SrcX = 0, SrcY = 0, Size = 16;
};

// The signs of "state.png" that a player's mini-map marker can carry.
enum class TMessageSign { None, History, Unread, StaffUnread, MassMessage, GuildMessage };

// One player on the mini-map.
struct TMiniMapMarker {
    int X = -1, Y = -1;     // 1/128 level units on the mini-map
    TIconPart Icon;         // 12 x 12 when its level is off the mini-map
    int Centre = 8;         // the icon is drawn this far up and left of the point (6 off the big map)
    TMessageSign History = TMessageSign::None;  // History when the player has a message history
    TMessageSign Unread = TMessageSign::None;   // the unread-message sign, drawn over the history's
};

// Everything the status display shows, gathered from the local player each frame.
struct THUDState {
    int Flags = 2047;
    double Hearts = 3;
    int Rupees = 0, Bombs = 0, Darts = 0;
    int AP = 50, MP = 0;
    bool WeaponsEnabled = true;
    bool SparringZone = false;
    int GlovePower = 1;
    int GloveSprite1 = -1, GloveSprite2 = -1;  // the glove items' sprites (power 2, above 2)
    const TSurface* SwordImage = nullptr;
    int SwordPower = 0;
    const TSurface* WeaponImage = nullptr;  // the selected weapon's image
    std::string KeyNames[3];                // first bindings of action, attack, item
    std::string ItemListKeyName;
    // Mini-map: the picture, and every player on it (the others and the local one) in drawing order.
    const TSurface* MiniMap = nullptr;
    int MiniMapColumns = 0;
    bool ShowMiniMap = false;
    bool OthersOnline = false;
    std::vector<TMiniMapMarker> MiniMapMarkers;
    // Status words.
    bool DebuggerPaused = false, WaitingForLevel = false, LoadFailed = false, Recording = false;
    std::string StatusWord;
    std::vector<THUDImage> Items;  // collected items in list order
};

// The status texts at the bottom of the play field start this many pixels above its bottom edge.
inline constexpr int StatusTextMargin = 40;
// Draws the status display; returns the number of lines of the status word (0 when empty).
int DrawHUD(TPlayField& field, const TSurface* stateIcons, const THUDState& state);

// Collected items: the later ones with the same image counted into the first, in list order.
std::vector<THUDImage> MergeHUDItems(const std::vector<THUDImage>& items);

// Where a message sign lies on "state.png"; false for none.
bool MessageSignPlace(TMessageSign sign, int& srcX, int& srcY);

// The world map: the big-map picture scrolled, every player's marker, the title and the count of the
// others online.
struct TWorldMapState {
    const TSurface* Map = nullptr;
    int ScrollX = 0, ScrollY = 0;
    struct TMarker {
        int X = -1, Y = -1;  // 1/128 level units on the big map; -1 none
        TIconPart Icon;      // 12 x 12 when its level is off the big map
        bool Marked = false;
        std::string Nickname;
        TRgb Color{255, 255, 255};
    };
    std::vector<TMarker> Markers;
    bool Online = false;
    int OtherPlayers = 0;
};
void DrawWorldMap(TPlayField& field, const TWorldMapState& map);
