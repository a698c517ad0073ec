/*
 * Lays out, navigates and draws the weapon menu, and finds weapons by name or NPC. Drawing, clicks
 * and keys each rebuild the same entry list with BuildWeaponMenu from the weapons, the field width
 * and the player's WeaponPath, so nothing of the layout is stored between calls. WeaponPath is the
 * shared state: it names the current entry, and its part up to the first "/" names the open
 * folder. Entries live in unscrolled coordinates; drawing adds the result of WeaponMenuScroll and
 * clicks subtract it, so both must use the same sizes and caption measure.
 */
#include "UWeapons.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <algorithm>

#include "UGlobals.h"
#include "UImageAnimation.h"
#include "UPlayField.h"
#include "UPlayer.h"
#include "UPlayerRender.h"
#include "UStatusDisplay.h"
#include "UText.h"

namespace {

// The menu's area of the play field: entries are laid out from (48, 112), and shown between the top
// and the bottom margin.
constexpr int MenuLeft = 48, MenuTop = 112, MenuBottomLimit = 1000;
// MenuRightMargin only places the arrows of DrawWeaponMenu; the layout keeps its own 64 pixels
// free at the right. MenuBottomMargin serves both the scroll and the drawing, which must agree on
// where the rows end.
constexpr int MenuRightMargin = 48, MenuBottomMargin = 64;
// Must match the 32 x 32 piece that DrawWeaponMenu copies for a folder, since the entry's size is
// computed from it.
constexpr int FolderIconSize = 32;

// Distance between the facing edges, 0 when the two touch. It means something only for an entry
// that lies on the side of `key`, which NextMenuItem makes sure of first.
int SharedDirectionGap(const TMenuRect& cur, const TMenuRect& other, int key) {
    switch (key) {
        case 0: return cur.Top - other.Bottom;
        case 1: return cur.Left - other.Right;
        case 2: return other.Top - cur.Bottom;
        default: return other.Left - cur.Right;
    }
}

}  // namespace

// Cutting {2, 3, 6, 8} out of {0, 0, 10, 10} leaves {0, 0, 10, 3} above, {0, 3, 2, 8} left, {6, 3,
// 10, 8} right and {0, 8, 10, 10} below. The pieces never overlap, and their order matters:
// BuildWeaponMenu takes the front one.
void SubtractRectFromList(TRectList& list, const TMenuRect& cut) {
    TRectList out;
    out.reserve(list.size() + 4);
    for (const TMenuRect& r : list) {
        if (!r.Intersects(cut)) {
            out.push_back(r);
            continue;
        }
        // Limits the side pieces to the rows that both rectangles share, so they don't run into
        // the pieces above and below.
        const int top = std::max(r.Top, cut.Top), bottom = std::min(r.Bottom, cut.Bottom);
        if (cut.Top > r.Top) out.push_back({r.Left, r.Top, r.Right, cut.Top});
        if (cut.Left > r.Left) out.push_back({r.Left, top, cut.Left, bottom});
        if (cut.Right < r.Right) out.push_back({cut.Right, top, r.Right, bottom});
        if (cut.Bottom < r.Bottom) out.push_back({r.Left, cut.Bottom, r.Right, r.Bottom});
    }
    list = std::move(out);
}

// The font must be set up exactly as in DrawWeaponMenu, or captions would be centred by a width
// they aren't drawn with. The family is read on each call, so a changed option takes effect at
// once.
int TFontCaptionMeasure::Width(std::string_view caption) const {
    QFont font(QString::fromLatin1(PlayFieldOptions().FontFamily.empty() ? GameFontFamily
                                                                          : PlayFieldOptions().FontFamily.c_str()));
    font.setBold(true);
    font.setPixelSize(16);
    return QFontMetrics(font).horizontalAdvance(FromGameText(std::string(caption)));
}

int TFontCaptionMeasure::Height() const {
    QFont font(QString::fromLatin1(PlayFieldOptions().FontFamily.empty() ? GameFontFamily
                                                                          : PlayFieldOptions().FontFamily.c_str()));
    font.setBold(true);
    font.setPixelSize(16);
    return QFontMetrics(font).height();
}

std::string WeaponFolderOf(std::string_view name) {
    const size_t slash = name.find('/');
    return slash == std::string_view::npos ? std::string() : std::string(name.substr(0, slash + 1));
}

void WeaponIconSize(const TAdventureWeapon& weapon, int& width, int& height) {
    // Set first, so that a weapon without an NPC, a picture or a decoded image leaves with 0 x 0
    // and its entry is sized by the caption alone.
    width = height = 0;
    const TSurfaceOwner* picture = weapon.NPC ? weapon.NPC->Picture() : nullptr;
    const TImageAnimation* decoded = picture ? picture->GetAnimation() : nullptr;
    if (!decoded) return;
    width = decoded->Width;
    height = decoded->Height;
}

// The items point into `weapons` and are valid only while that list keeps its entries. An entry is
// shown when the folder part of its name equals the folder part of `path`.
std::vector<TWeaponMenuItem> BuildWeaponMenu(const TWeaponList& weapons, std::string_view path, int fieldWidth,
                                             const TCaptionMeasure& measure) {
    const std::string current = WeaponFolderOf(path);
    // Folder entries first: the folders in reverse sorted order, then the current folder's "Back".
    std::vector<std::string> folders;
    for (const auto& w : weapons) {
        const std::string f = WeaponFolderOf(w->Name);
        if (!f.empty() && std::find(folders.begin(), folders.end(), f) == folders.end()) folders.push_back(f);
    }
    std::sort(folders.begin(), folders.end(),
              [](const std::string& a, const std::string& b) { return LowerCase(a) < LowerCase(b); });
    // The extra "/" survives the cut of the last character below: "Bombs/" becomes the entry
    // "Bombs", which belongs to the top level, while "Bombs//" becomes "Bombs/", which belongs
    // inside the folder and serves as "Back".
    if (!current.empty()) folders.insert(folders.begin(), current + "/");
    std::vector<TWeaponMenuItem> candidates;
    for (const std::string& f : folders) {
        TWeaponMenuItem item;
        item.Name = f.substr(0, f.size() - 1);
        // Inserting at the front reverses the order, so "Back", first in `folders`, ends up behind
        // the other folders.
        candidates.insert(candidates.begin(), item);
    }
    for (size_t i = 0; i < weapons.size(); ++i) {
        TWeaponMenuItem item;
        item.Name = weapons[i]->Name;
        item.Weapon = weapons[i].get();
        // The index counts hidden weapons and those of other folders too, so it can go straight to
        // SelectWeapon.
        item.WeaponIndex = static_cast<int>(i);
        candidates.push_back(item);
    }

    std::vector<TWeaponMenuItem> items;
    const int captionHeight = measure.Height();
    for (TWeaponMenuItem& item : candidates) {
        // A leading "-" hides a weapon, and likewise a folder whose name starts with it.
        if (!item.Name.empty() && item.Name[0] == '-') continue;
        if (WeaponFolderOf(item.Name) != current) continue;
        item.Caption = item.Name.substr(current.size());
        if (item.Caption.empty()) item.Caption = "Back";
        if (item.IsFolder()) item.IconWidth = item.IconHeight = FolderIconSize;
        else WeaponIconSize(*item.Weapon, item.IconWidth, item.IconHeight);
        // The 10 extra pixels are 5 on each side. The 15 of the height are 5 above the icon, 5
        // between icon and caption and 5 below, matching the offsets in DrawWeaponMenu.
        const int width = std::max(item.IconWidth, measure.Width(item.Caption)) + 10;
        const int height = captionHeight + item.IconHeight + 15;
        // Holds the allowed positions of the entry's top left corner, not free area. That is why
        // each placed entry is cut out enlarged by this entry's width to the left and its height
        // upwards. With two entries of 42 x 66, the first lands at (48, 112); the cut {6, 46, 90,
        // 178} then leaves {90, 112, ...} in front, so the second goes right beside it, and the
        // next row starts at 178.
        TRectList free{{MenuLeft, MenuTop, std::max(1, fieldWidth - 64 - width), MenuBottomLimit}};
        for (const TWeaponMenuItem& placed : items)
            SubtractRectFromList(free, {placed.Rect.Left - width, placed.Rect.Top - height, placed.Rect.Right,
                                        placed.Rect.Bottom});
        int left = MenuLeft, top = MenuTop;
        if (!free.empty() && !free.front().Empty()) {
            left = free.front().Left;
            top = free.front().Top;
        } else {
            // No room left in the area: a row of its own under the others.
            for (const TWeaponMenuItem& placed : items) top = std::max(top, placed.Rect.Bottom);
        }
        item.Rect = {left, top, left + width, top + height};
        items.push_back(std::move(item));
    }
    return items;
}

int WeaponMenuScroll(const std::vector<TWeaponMenuItem>& items, std::string_view path, int fieldHeight) {
    // For a field 480 high the middle is (112 + 480 - 64) / 2 = 264: an entry at 300 scrolls by
    // -36, one at 200 not at all.
    const int middle = (MenuTop + fieldHeight - MenuBottomMargin) / 2;
    for (const TWeaponMenuItem& item : items)
        if (item.Name == path) return item.Rect.Top > middle ? middle - item.Rect.Top : 0;
    return 0;
}

int NextMenuItem(const std::vector<TWeaponMenuItem>& items, int from, int key) {
    if (from < 0 || from >= static_cast<int>(items.size()) || key < 0 || key > 3) return -1;
    const TMenuRect& cur = items[static_cast<size_t>(from)].Rect;
    // Stretching the current rectangle towards the key's side keeps only entries that share some
    // of its rows or columns; a diagonal neighbour is not reachable in one step.
    TMenuRect stretched = cur;
    switch (key) {
        case 0: stretched.Top = 0; break;
        case 1: stretched.Left = 0; break;
        case 2: stretched.Bottom = MenuBottomLimit; break;
        default: stretched.Right = MenuBottomLimit; break;
    }
    int best = -1, bestGap = MenuBottomLimit;
    for (size_t i = 0; i < items.size(); ++i) {
        if (static_cast<int>(i) == from || !items[i].Rect.Intersects(stretched)) continue;
        const int gap = SharedDirectionGap(cur, items[i].Rect, key);
        // The strict comparison lets the earlier entry win when two are equally near.
        if (gap < bestGap) {
            bestGap = gap;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// ---- on the player ----

TAdventureWeapon* FindWeapon(const TPlayer& player, std::string_view name) {
    const int index = FindWeaponIndex(player, name);
    return index < 0 ? nullptr : player.Weapons[static_cast<size_t>(index)].get();
}

// Compares the whole name exactly, folder included, and returns the first match.
int FindWeaponIndex(const TPlayer& player, std::string_view name) {
    for (size_t i = 0; i < player.Weapons.size(); ++i)
        if (player.Weapons[i]->Name == name) return static_cast<int>(i);
    return -1;
}

TAdventureWeapon* FindWeaponOfNPC(const TPlayer& player, const TLevelNPC* npc) {
    // Without this, a null `npc` would match a weapon that has no NPC.
    if (!npc) return nullptr;
    for (const auto& w : player.Weapons)
        if (w->NPC.get() == npc) return w.get();
    return nullptr;
}

void NavigateWeaponMenu(TPlayer& player, int key, int fieldWidth, const TCaptionMeasure& measure) {
    std::string& path = player.WeaponPath;
    if (path.empty()) return;
    // Cuts at the last "/", so both "Bombs/Red" and "Bombs/" become "Bombs", the folder's entry
    // one level up. Without a "/" key 5 falls through and leaves the menu.
    if (key == 5 && path.find('/') != std::string::npos) {
        path.erase(path.rfind('/'));
        return;
    }
    const std::vector<TWeaponMenuItem> items = BuildWeaponMenu(player.Weapons, path, fieldWidth, measure);
    int current = -1;
    for (size_t i = 0; i < items.size() && current < 0; ++i)
        if (items[i].Name == path) current = static_cast<int>(i);
    // The path can name an entry that is gone or hidden; the menu then closes.
    if (current < 0) {
        player.SetMode(ModePlay);
        return;
    }
    const TWeaponMenuItem& item = items[static_cast<size_t>(current)];
    if (key == 4 && item.IsFolder()) {
        // "Bombs" becomes "Bombs/", which opens the folder with "Back" current; "Bombs/" becomes
        // "Bombs" and closes it.
        if (!path.empty() && path.back() == '/') path.pop_back();
        else path += '/';
        return;
    }
    if (key >= 0 && key <= 3) {
        const int next = NextMenuItem(items, current, key);
        if (next < 0) return;
        const TWeaponMenuItem& target = items[static_cast<size_t>(next)];
        if (target.IsFolder()) path = target.Name;
        else player.SelectWeapon(target.WeaponIndex);
        return;
    }
    // Reached by key 4 on a weapon, among others: moving onto it has already selected it, so only
    // the mode changes.
    player.SetMode(ModePlay);
}

bool ClickWeaponMenu(TPlayer& player, int x, int y, int fieldWidth, int fieldHeight, const TCaptionMeasure& measure) {
    const std::vector<TWeaponMenuItem> items = BuildWeaponMenu(player.Weapons, player.WeaponPath, fieldWidth, measure);
    const int scroll = WeaponMenuScroll(items, player.WeaponPath, fieldHeight);
    for (const TWeaponMenuItem& item : items) {
        // The scroll is 0 or negative, so subtracting it turns a screen row into a layout row: 100
        // with a scroll of -36 is 136.
        if (!item.Rect.Contains(x, y - scroll)) continue;
        if (item.IsFolder()) {
            // A click only makes the folder current; opening it takes another step, except that
            // "Back" shows the folder it stands for.
            player.WeaponPath = item.Name;
            return false;
        }
        player.SelectWeapon(item.WeaponIndex);
        return true;
    }
    return false;
}

void DrawWeaponMenu(TPlayer& player, TPlayField& field, const TFontImage& font, const TSurface* stateIcons,
                    const TCaptionMeasure& measure) {
    if (!stateIcons) return;
    const int count = static_cast<int>(player.Weapons.size());
    // Repairs a selection the weapon list no longer covers, before the layout reads WeaponPath.
    // With an emptied list the second branch passes -1.
    if (count > 0 && player.SelectedWeapon < 0) player.SelectWeapon(0);
    else if (player.SelectedWeapon >= count) player.SelectWeapon(count - 1);
    const int width = field.ViewWidth, height = field.ViewHeight;
    // Sizes are in cells of 16 pixels: a field of 640 x 480 gives 24 by 38 cells.
    DrawTextBox(field, font, 16, 80, (height - 81) / 16, (width - 17) / 16);
    const std::vector<TWeaponMenuItem> items = BuildWeaponMenu(player.Weapons, player.WeaponPath, width, measure);
    const int scroll = WeaponMenuScroll(items, player.WeaponPath, height);
    const int areaTop = MenuTop, areaBottom = height - MenuBottomMargin, areaRight = width - MenuRightMargin;
    QFont captionFont(QString::fromLatin1(PlayFieldOptions().FontFamily.empty() ? GameFontFamily
                                                                                : PlayFieldOptions().FontFamily.c_str()));
    captionFont.setBold(true);
    captionFont.setPixelSize(16);
    // A picture clipped to the menu's rows.
    auto blit = [&](const TSurface& image, int sx, int sy, int w, int h, int x, int y) {
        // Rows cut off at the top are skipped in the source too: a 32-pixel icon at y 100 is drawn
        // from row 12 on, 20 rows high, starting at 112.
        const int top = std::max(y, areaTop), bottom = std::min(y + h, areaBottom);
        if (top >= bottom) return;
        field.BlitClipped(image, sx, sy + top - y, w, bottom - top, field.ViewLeft + x, field.ViewTop + top);
    };
    for (const TWeaponMenuItem& item : items) {
        const TMenuRect r{item.Rect.Left, item.Rect.Top + scroll, item.Rect.Right, item.Rect.Bottom + scroll};
        if (r.Bottom <= areaTop || r.Top >= areaBottom) {
            // Off the area: an arrow at its right side tells where more entries are.
            DrawLetter(field, font, r.Bottom <= areaTop ? 77 : 78, areaRight - 16, r.Bottom <= areaTop ? areaTop : areaBottom - 32);
            continue;
        }
        const bool current = item.Name == player.WeaponPath;
        if (current)
            field.FillFieldRect(r.Left, std::max(r.Top, areaTop), r.Right, std::min(r.Bottom, areaBottom), PixelRGB(0, 0, 255));
        const int iconX = (r.Left + r.Right - item.IconWidth) / 2, iconY = r.Top + 5;
        if (item.IsFolder()) {
            blit(*stateIcons, 130, 49, 32, 32, iconX, iconY);
        } else if (item.Weapon->NPC) {
            if (const TSurface* icon = SurfaceOf(item.Weapon->NPC->Picture())) blit(*icon, 0, 0, icon->Width(), icon->Height(), iconX, iconY);
        }
        const TRgb colour = current ? TRgb{255, 255, 255} : item.IsFolder() ? TRgb{255, 0, 0} : TRgb{0, 0, 0};
        const int captionY = r.Top + 10 + item.IconHeight;
        // Captions are not cut like the pictures: one that doesn't fit the area completely is left
        // out.
        if (captionY >= areaTop && captionY + measure.Height() <= areaBottom)
            field.DrawFontText(captionFont, item.Caption, colour, field.ViewLeft + (r.Left + r.Right - measure.Width(item.Caption)) / 2,
                               field.ViewTop + captionY);
    }
}
