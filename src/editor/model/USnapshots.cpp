/*
 * Turns the state of a running game into level data and pictures. Players, weapon images, shots,
 * bombs and NPCs each become a TNPCRecord whose script rebuilds the look; SnapshotPeople makes the
 * people, SnapshotContents joins them with the level's own lists, and SnapshotFile writes the
 * result as bytes. The two level picture functions lend a surface to the player's play field as
 * its view buffer and must take it back before they read it. AssembleWorldMap shrinks level
 * pictures that a callback draws, and RecordedPositionsText works alone on recorded samples.
 */
#include "USnapshots.h"

#include <algorithm>
#include <cctype>

#include "UAdventureLevel.h"
#include "UArrays.h"
#include "UCharacterScript.h"
#include "ULevelEditor.h"
#include "ULevelObjects.h"
#include "UConstArrays.h"
#include "UGameFiles.h"
#include "UHelpers.h"
#include "UFileWrite.h"
#include "UNPC.h"
#include "UPlayFieldGeometry.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "UPngWriter.h"
#include "UPlayerProps.h"
#include "UText.h"

namespace {
// Ends a line in the stored scripts built below. It is the single byte 0xA7, not the two-byte
// UTF-8 form of that character.
const std::string Sep = "\xA7";

// The image name goes in as it stands, so callers pass a fixed or cleaned name: a comma in it
// would shift the four numbers. No separator is added at the end; callers add it where another
// line follows.
std::string PartLine(const std::string& image, int x, int y, int width, int height) {
    return "  setgifpart " + image + "," + IntToText(x) + "," + IntToText(y) + "," + IntToText(width) + "," +
           IntToText(height) + ";";
}
}  // namespace

std::string CleanScriptText(std::string_view text) {
    std::string s(text);
    // Removing one piece can join two others ("/;/" becomes "//"), so repeat until nothing changes.
    for (bool changed = true; changed;) {
        changed = false;
        std::string out;
        out.reserve(s.size());
        for (size_t i = 0; i < s.size(); ++i) {
            const char c = s[i];
            if (c == ScriptLineSeparator || c == '\r' || c == '\n' || c == ';' || c == '{' || c == '}') {
                changed = true;
                continue;
            }
            if (c == '/' && i + 1 < s.size() && (s[i + 1] == '/' || s[i + 1] == '*')) {
                changed = true;
                // Skips the second character of the comment start too, so "a//b" becomes "ab" in
                // this pass.
                ++i;
                continue;
            }
            out += c;
        }
        s = std::move(out);
    }
    return s;
}

// Characters outside the set are dropped, not replaced: "head 1,2.png" gives "head12.png". Commas
// must go because the name becomes one argument of a comma-separated script command. The result
// can be empty when nothing is left.
std::string CleanImageName(std::string_view name) {
    std::string out;
    for (char c : BareFileName(name)) {
        // std::isalnum is undefined for negative values, which a plain char can hold; the test
        // below 128 also keeps a locale from letting further letters through.
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 128 && (std::isalnum(u) || c == '.' || c == '_' || c == '-')) out += c;
    }
    return out;
}

// Builds one block, a statement per line, which the last line closes with a brace; the header from
// CharacterScriptHeader has to leave that block open. Names and texts pass through the two
// cleaning functions first, since a ";" or brace in a nickname would end its statement early.
std::string PlayerToScript(const TPlayerLook& p) {
    if (!p.Present || p.Hidden) return {};
    std::string s = CharacterScriptHeader();
    s += "  setcharprop #3," + CleanImageName(p.HeadImage) + ";" + Sep;
    for (int n = 0; n < 6; ++n) s += "  setcharprop #C" + IntToText(n) + "," + ColorName(p.Colors[size_t(n)]) + ";" + Sep;
    s += "  setcharprop #n," + CleanScriptText(p.Nickname) + ";" + Sep;
    s += "  setcharprop #c," + CleanScriptText(p.ChatText) + ";" + Sep;
    // A missing or hidden sword still writes the line, with an empty name, so the NPC is told to
    // show none. The sword power below is written in either case.
    s += "  setcharprop #1," + (p.SwordImage.empty() || p.SwordHidden ? std::string() : CleanImageName(p.SwordImage)) + ";" + Sep;
    s += "  swordpower = " + IntToText(p.SwordPower) + ";" + Sep;
    // Unlike the sword, an empty shield image writes neither the image nor the power, and the
    // horse line below is left out the same way.
    if (!p.ShieldImage.empty())
        s += "  setcharprop #2," + CleanImageName(p.ShieldImage) + ";" + Sep + "  shieldpower = " + IntToText(p.ShieldPower) +
             ";" + Sep;
    if (!p.HorseImage.empty()) s += "  setcharprop #5," + CleanImageName(p.HorseImage) + ";" + Sep;
    s += "  dir = " + IntToText(p.Direction) + ";" + Sep + "  ap = " + IntToText(p.AP) + ";" + Sep;
    s += "  hearts = " + RealToText(p.Hearts) + ";" + Sep + "  x = " + RealToText(p.X) + ";" + Sep;
    s += "  y = " + RealToText(p.Y) + ";" + Sep;
    s += "}" + Sep;
    return s;
}

// The position is stored in the record and set again by the script. The part line appears only
// when width and height are both positive; without it the script names no part of the image.
TNPCRecord ShownImageToNPC(const TShownImage& image) {
    TNPCRecord r;
    r.X = image.X;
    r.Y = image.Y;
    r.Image = CleanImageName(image.Image);
    r.Script = "if (created) {" + Sep + "  dontblock;" + Sep + "  drawoverplayer;" + Sep + "  x = " + RealToText(image.X) +
               ";" + Sep + "  y = " + RealToText(image.Y) + ";" + Sep;
    if (image.PartWidth > 0 && image.PartHeight > 0)
        r.Script += PartLine(r.Image, image.PartX, image.PartY, image.PartWidth, image.PartHeight);
    r.Script += "}";
    return r;
}

// Unpacks the picture part from the sprite table entry: 8 bits for x, 12 for y, then 6 each for
// width and height, all in units of two pixels. With 10, 500, 16 and 8 in these fields the part
// lies at x 20 plus the shift for the kind and y 1000 - 912 = 88, and measures 32 x 16.
TNPCRecord ArrowToNPC(double x, double y, int kind, uint32_t v) {
    TNPCRecord r;
    r.X = x;
    r.Y = y;
    r.Image = "ss_arrow.gif";
    // The entry is unsigned so that the shift by 24 brings in zeros; a signed value with its top
    // bit set would give a negative x.
    const int px = int(v >> 24) * 2 + ShotPictureShift(kind), py = int((v >> 12) & 4095) * 2 - 912;
    const int w = int((v >> 6) & 63) * 2, h = int(v & 63) * 2;
    r.Script = "if (created) {" + Sep + PartLine(r.Image, px, py, w, h) + Sep + "  drawoverplayer;" + Sep + "  dontblock;" +
               Sep + "  x = " + RealToText(x) + ";" + Sep + "  y = " + RealToText(y) + ";" + Sep + "}";
    return r;
}

// The picture holds 32 x 32 frames below each other, one per power: power 1 starts at y 0, power 3
// at y 64. A power below 1 uses the first frame.
TNPCRecord BombToNPC(double x, double y, int power) {
    TNPCRecord r;
    r.X = x;
    r.Y = y;
    r.Image = "ss_bomb.gif";
    r.Script = "if (created) {" + Sep + PartLine(r.Image, 0, (std::max(power, 1) - 1) * 32, 32, 32) + Sep + "  canbecarried;" +
               Sep + "}";
    return r;
}

// A character takes its whole script from PlayerToScript, and its part, layer and blocking values
// are then not read. An image NPC gets a line only for what differs from the defaults.
TNPCRecord SnapshotNPC(const TSnapshotNPC& npc) {
    TNPCRecord r;
    r.X = npc.X;
    r.Y = npc.Y;
    r.Image = CleanImageName(npc.Image);
    if (npc.Character) {
        r.Script = PlayerToScript(npc.Look);
        return r;
    }
    std::string parts;
    if (!r.Image.empty() && npc.PartWidth > 0 && npc.PartHeight > 0)
        parts += PartLine(r.Image, npc.PartX, npc.PartY, npc.PartWidth, npc.PartHeight) + Sep;
    // Layer 1 has no line of its own. An NPC on that layer that has no picture part and blocks as
    // usual ends up with an empty script.
    if (npc.Layer == 0) parts += "  drawunderplayer;" + Sep;
    if (npc.Layer == 2) parts += "  drawoverplayer;" + Sep;
    if (npc.Layer == 3) parts += "  drawovertrees;" + Sep;
    if (npc.DontBlock) parts += "  dontblock;" + Sep;
    if (!parts.empty()) r.Script = "if (created) {" + Sep + parts + "}";
    return r;
}

// Flattens a player into plain values, so that PlayerToScript needs no live objects. Present is
// set to true here, which leaves Hidden as the one thing that makes the script empty. NPCs shown
// as characters come through here too, as TEditorNPC is also a TServerPlayer.
TPlayerLook LookOf(const TServerPlayer& p) {
    // The image pointers may be null; a null one becomes an empty name, which PlayerToScript reads
    // as no image.
    auto image = [](const std::unique_ptr<TPlayerImage>& i) { return i ? i->ImageName() : std::string(); };
    TPlayerLook l;
    l.Present = true;
    l.Hidden = p.Hidden;
    l.HeadImage = image(p.HeadImage);
    l.Colors = p.Colors;
    l.Nickname = p.GetNick();
    l.ChatText = p.ChatText;
    l.SwordImage = image(p.SwordImage);
    l.SwordHidden = p.SwordHidden;
    l.SwordPower = p.GetSwordPower();
    l.ShieldImage = image(p.ShieldImage);
    l.ShieldPower = p.GetShieldPower();
    l.HorseImage = p.Horse ? p.Horse->ImageName : std::string();
    l.Direction = p.GetDir();
    l.AP = p.GetAP();
    l.Hearts = p.GetHearts();
    l.X = p.X;
    l.Y = p.Y;
    return l;
}

// Objects are copied, so the result does not depend on the running level afterwards. The NPC list
// is filled in a fixed order: shots, bombs, people, then the level's own NPCs.
TLevelFileContents SnapshotContents(const TAdventureLevel& level, const std::vector<TNPCRecord>& people) {
    TLevelFileContents out;
    out.Board = level.Board;
    for (const auto& l : level.Links) out.Links.push_back(*l);
    for (const auto& c : level.Chests) out.Chests.push_back(*c);
    for (const auto& s : level.Signs) out.Signs.push_back(*s);
    for (const auto& f : level.Flying) {
        // Without a sprite table the entry counts as 0. A negative entry is raised to 0 before the
        // cast, since -1 would otherwise become 0xFFFFFFFF and fill every field that ArrowToNPC
        // unpacks.
        const int32_t v = SpriteTable ? SpriteTable->GetValue(f->Sprite) : 0;
        out.NPCs.push_back(ArrowToNPC(f->X, f->Y, f->Kind, static_cast<uint32_t>(std::max(v, 0))));
    }
    for (const auto& b : level.Bombs) out.NPCs.push_back(BombToNPC(b->X, b->Y, b->Power));
    out.NPCs.insert(out.NPCs.end(), people.begin(), people.end());
    for (const auto& npc : level.NPCs) {
        const auto* e = dynamic_cast<const TEditorNPC*>(npc.get());
        // Leaves out NPCs of another class, invisible ones, and those with neither an image nor a
        // character look, which would have nothing to show.
        if (!e || !e->Visible || (e->GetImageName().empty() && !e->ShownAsCharacter())) continue;
        TSnapshotNPC s;
        s.X = e->X;
        s.Y = e->Y;
        s.Image = e->GetImageName();
        s.Character = e->ShownAsCharacter();
        if (s.Character) s.Look = LookOf(*e);
        s.PartX = e->PartX;
        s.PartY = e->PartY;
        s.PartWidth = e->PartWidth;
        s.PartHeight = e->PartHeight;
        s.Layer = e->Layer;
        s.DontBlock = e->DontBlock();
        out.NPCs.push_back(SnapshotNPC(s));
    }
    return out;
}

// The local player comes first, then its weapons' images, then the others. A hidden player still
// yields a record with its position, but with an empty script. Null entries among weapons, shown
// images and other players are skipped.
std::vector<TNPCRecord> SnapshotPeople(const TPlayer& player, const std::vector<TServerPlayer*>& others) {
    std::vector<TNPCRecord> people;
    auto personNPC = [&people](const TServerPlayer& p) {
        TNPCRecord r;
        r.X = p.X;
        r.Y = p.Y;
        r.Script = PlayerToScript(LookOf(p));
        people.push_back(std::move(r));
    };
    personNPC(player);
    for (const auto& weapon : player.Weapons) {
        // A weapon may be null or have no NPC; dynamic_cast turns a null pointer into null, so the
        // one test below covers these cases and NPCs of another class.
        const auto* npc = weapon ? dynamic_cast<const TEditorNPC*>(weapon->NPC.get()) : nullptr;
        if (!npc) continue;
        for (const auto& shown : npc->ShownImages) {
            if (!shown || shown->ImageName.empty()) continue;
            people.push_back(ShownImageToNPC(
                {shown->X, shown->Y, shown->ImageName, shown->PartX, shown->PartY, shown->PartWidth, shown->PartHeight}));
        }
    }
    for (const TServerPlayer* other : others)
        if (other) personNPC(*other);
    return people;
}

namespace {
// The play field draws into `image` in place of its view buffer while the guard lives, for a picture
// of a whole level; the buffer comes back also when a drawing throws.
class TWholeLevelDrawing {
public:
    // The swap hands the picture over and brings back the real view buffer, which is held here
    // until Finish returns it.
    TWholeLevelDrawing(TPlayField& field, std::unique_ptr<TSurface> image)
        : FField(field), FSaved(field.SwapViewBuffer(std::move(image))) {
        FField.WholeLevelRendering = true;
    }
    // Moving FSaved out in Finish leaves it null, so after a normal Finish nothing happens here.
    // This path serves a drawing that threw.
    ~TWholeLevelDrawing() {
        if (FSaved) Finish();
    }
    TWholeLevelDrawing(const TWholeLevelDrawing&) = delete;
    TWholeLevelDrawing& operator=(const TWholeLevelDrawing&) = delete;
    // The picture drawn; the play field has its view buffer back.
    std::unique_ptr<TSurface> Finish() {
        // Text still waiting has to be flushed while the picture is the view buffer; after the
        // swap it would no longer reach the picture. Call Finish once only, because a second call
        // would hand the play field a null buffer.
        FField.FlushText();
        FField.WholeLevelRendering = false;
        return FField.SwapViewBuffer(std::move(FSaved));
    }

private:
    TPlayField& FField;
    std::unique_ptr<TSurface> FSaved;
};
}  // namespace

// The tiles go in first and the renderer then draws over them in the same surface. The caller's
// picture is written only at the end, so it stays as it was when false is returned.
bool RenderWholeLevel(TPlayer& player, const TSurface& tileset, TSurface& picture) {
    if (!player.Level || !player.Renderer || tileset.Empty()) return false;
    auto image = std::make_unique<TSurface>(LevelImageSize, LevelImageSize);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The board is stored row by row: the tile at column 3, row 2 has index 131 and lands
            // at pixel 48, 32.
            const TPixelPoint src = TilesetCellOf(player.Level->Board.GetTile(x + y * 64));
            // A cell that reaches past the edge of a smaller tileset is not copied.
            if (src.X + 16 <= tileset.Width() && src.Y + 16 <= tileset.Height())
                image->Blit(x * 16, y * 16, tileset, src.X, src.Y, 16, 16, false);
        }
    // The renderer draws into its view buffer while the flag is set: the level picture stands in for it
    // for one frame.
    TWholeLevelDrawing drawing(player.Renderer->Field, std::move(image));
    // RenderFrame needs a target, but the wanted result gathers in the view buffer, so one pixel
    // is enough and is thrown away.
    TSurface scratch(1, 1);
    player.Renderer->RenderFrame(scratch);
    image = drawing.Finish();
    picture.Resize(LevelImageSize, LevelImageSize);
    picture.Blit(0, 0, *image, 0, 0, LevelImageSize, LevelImageSize, false);
    return true;
}

// The play field must own the surface it draws into, so the picture is copied, drawn on and copied
// back. If drawing throws, the caller's picture is unchanged. The list holds bare pointers to NPCs
// that the caller keeps alive.
void DrawNPCsIntoLevelPicture(TPlayer& player, const std::vector<std::unique_ptr<TLevelNPC>>& npcs,
                              TSurface& picture) {
    if (!player.Renderer || picture.Empty()) return;
    auto image = std::make_unique<TSurface>(picture.Width(), picture.Height());
    image->Blit(0, 0, picture, 0, 0, picture.Width(), picture.Height(), false);
    std::vector<TDrawableObject*> drawables;
    // The cast result is tested before IsVisible is called, so a null entry in the list is skipped
    // too.
    for (const auto& npc : npcs)
        if (auto* drawable = dynamic_cast<TDrawableObject*>(npc.get()); drawable && npc->IsVisible())
            drawables.push_back(drawable);
    TWholeLevelDrawing drawing(player.Renderer->Field, std::move(image));
    player.Renderer->DrawIntoWholeLevelPicture(drawables);
    image = drawing.Finish();
    picture.Blit(0, 0, *image, 0, 0, picture.Width(), picture.Height(), false);
}

std::string SnapshotFile(const TLevelFileContents& level, TLevelWriteReport& report) {
    std::string out;
    WriteBinaryLevel(level, out, report);
    return out;
}

// The level name keeps its own extension: "town.orlum" gives "snapshot_town.orlum".
std::string SnapshotFileName(std::string_view levelName) {
    std::string bare = CleanImageName(levelName);
    return "snapshot_" + bare;
}

// Only a dot after the last slash counts: "maps.v2/town" gets the extension, while "town.txt"
// stays as it is even when ".png" is asked for.
std::string WithExtension(const std::string& name, std::string_view extension) {
    const size_t slash = name.find_last_of('/');
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return name;
    return name + std::string(extension);
}

// Writes only changes, each after a sleep that covers the samples since the last change, at 20
// samples a second. With x going 10, 10, 11 and all else equal, the third sample writes "sleep
// 0.1" and "x=11". Samples at the end that change nothing leave no trace.
std::string RecordedPositionsText(std::string_view startScript, const std::vector<double>& entries) {
    if (entries.size() <= 2) return {};
    std::string text = StoredToLFText(startScript);
    text += "if (playertouchsme && timeout==0) {\n";
    double px = -1, py = -1;
    int psprite = -1, pdir = -1, c = -1;
    // An incomplete group of one or two entries at the end is ignored.
    for (size_t i = 0; i + 2 < entries.size(); i += 3) {
        ++c;
        const double x = entries[i], y = entries[i + 1];
        const int value = static_cast<int>(entries[i + 2]);
        // The third entry packs two values: 11 means sprite 2 and direction 3.
        const int sprite = value / 4, dir = value % 4;
        // The first sample only sets the values to compare with, so the replay begins at the
        // second.
        if (c > 0) {
            std::string block;
            if (x != px) block += "  x=" + RealToText(x) + ";\n";
            if (y != py) block += "  y=" + RealToText(y) + ";\n";
            if (sprite != psprite) block += "  sprite=" + IntToText(sprite) + ";\n";
            if (dir != pdir) block += "  dir=" + IntToText(dir) + ";\n";
            if (!block.empty()) {
                text += "  sleep " + RealToText(c / 20.0) + ";\n" + block;
                // Reset only when something was written; samples without a change keep adding to
                // the next sleep.
                c = 0;
            }
        }
        px = x;
        py = y;
        psprite = sprite;
        pdir = dir;
    }
    text += "}";
    return text;
}

// Dividing the limit instead of multiplying the counts avoids overflow for huge grids. With 16384
// and 56 the largest side is 292 cells, 16352 pixels.
bool WorldMapFits(int columns, int rows) {
    return columns > 0 && rows > 0 && columns <= MaxMapSide / MapCellSize && rows <= MaxMapSide / MapCellSize;
}

// Each target pixel takes one source pixel, rounded down: shrinking 1024 rows to 56, row 1 reads
// source row 18 and row 55 reads 1005, so the index stays in range. Parts outside the target are
// clipped without moving the rest. A width or height of zero or less draws nothing and never
// reaches the division.
void StretchInto(const TSurface& source, TSurface& target, int x, int y, int width, int height) {
    if (source.Width() <= 0 || source.Height() <= 0) return;
    for (int ty = 0; ty < height; ++ty) {
        const int dy = y + ty;
        if (dy < 0 || dy >= target.Height()) continue;
        const TPixel* src = source.Row(int((long long)ty * source.Height() / height));
        TPixel* dst = target.Row(dy);
        for (int tx = 0; tx < width; ++tx) {
            const int dx = x + tx;
            if (dx < 0 || dx >= target.Width()) continue;
            dst[dx] = src[int((long long)tx * source.Width() / width)];
        }
    }
}

// Names run row by row: with 5 columns, entry 7 goes to column 2, row 1, at pixel 112, 56. Surplus
// names are ignored, and cells without a name stay black. A level that cannot be drawn also leaves
// its cell black and does not change the result.
bool AssembleWorldMap(int columns, int rows, const std::vector<std::string>& names,
                      const std::function<bool(const std::string& name, TSurface& levelImage)>& render, TSurface& map,
                      const std::function<void()>& between) {
    if (!WorldMapFits(columns, rows)) return false;
    map.Resize(columns * MapCellSize, rows * MapCellSize);
    map.Fill(PixelRGB(0, 0, 0));
    TSurface level(1024, 1024);
    const size_t cells = std::min(names.size(), size_t(columns) * size_t(rows));
    for (size_t i = 0; i < cells; ++i) {
        if (names[i].empty()) continue;
        // The same surface serves every level, so it is cleared to keep the previous level from
        // showing through.
        level.Fill(PixelRGB(0, 0, 0));
        if (render(names[i], level))
            StretchInto(level, map, int(i % size_t(columns)) * MapCellSize, int(i / size_t(columns)) * MapCellSize,
                        MapCellSize, MapCellSize);
        if (between) between();
    }
    return true;
}

// A true result says that the size and magic were accepted, nothing about the rest of the data.
// Data shorter than eight bytes is compared as far as it goes.
bool LoadMapLevel(std::string_view data, TEditorLevel& level) {
    if (data.size() > MaxLevelFileSize || !IsLevelMagic(data.substr(0, 8))) return false;
    level.LoadFromStream(data);
    return true;
}

std::string SavePicture(const TSurface& picture, const std::string& fileName) {
    if (picture.Empty()) return "empty picture";
    // The encoder gets a pointer to the first row and a row step of one width in pixels, which
    // relies on the rows lying in memory without gaps.
    const std::string png = EncodePNG(picture.Width(), picture.Height(), picture.Row(0), size_t(picture.Width()));
    if (png.empty()) return "the picture could not be encoded";
    const std::error_code ec = WriteFileReplacing(fileName, png);
    return ec ? ec.message() : std::string();
}
