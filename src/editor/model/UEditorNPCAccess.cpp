/*
 * Serves level NPCs as plain records: the setters write straight into a TPlainNPC and do nothing
 * for another kind of NPC. Look, Draw and Covers all go through Picture, which decodes an image on
 * first use and keeps it by name, failures included. Release drops that entry, and the next
 * request or Reload reads the file again.
 */
#include "UEditorNPCAccess.h"

#include "UGameFiles.h"
#include "UImageAnimation.h"
#include "ULevelFiles.h"
#include "UWiring.h"

#include <filesystem>

TEditorNPCAccess& EditorNPCs() { return Installed<TEditorNPCAccess>(); }

// Builds five lines joined by four separators, with none at the end. An empty author leaves a
// placeholder name to fill in.
std::string DefaultNPCScript(const std::string& author) {
    const std::string sep(1, ScriptLineSeparator);
    return "// NPC made by " + (author.empty() ? std::string("<yourname>") : author) + sep + "if (playerenters) {" +
           sep + "}" + sep + "if (playertouchsme) {" + sep + "}";
}

TPlainNPC* TPlainEditorNPCs::Plain(TLevelNPC& npc) { return dynamic_cast<TPlainNPC*>(&npc); }

std::unique_ptr<TLevelNPC> TPlainEditorNPCs::MakeNPC(double x, double y, const std::string& author) {
    TNPCRecord record;
    record.X = x;
    record.Y = y;
    record.Script = DefaultNPCScript(author);
    return std::make_unique<TPlainNPC>(record);
}

// Visibility and blocking are kept beside the record, so they are copied separately. The result is
// a TPlainNPC whatever kind the source is.
std::unique_ptr<TLevelNPC> TPlainEditorNPCs::Clone(const TLevelNPC& npc) {
    auto copy = std::make_unique<TPlainNPC>(npc.Record());
    copy->Visible = npc.IsVisible();
    copy->NoBlock = npc.DontBlock();
    return copy;
}

void TPlainEditorNPCs::SetPosition(TLevelNPC& npc, double x, double y) {
    if (TPlainNPC* p = Plain(npc)) {
        p->Data.X = x;
        p->Data.Y = y;
    }
}

// A hidden NPC stores the name but returns false, since Picture loads nothing for it.
bool TPlainEditorNPCs::SetImage(TLevelNPC& npc, const std::string& name) {
    if (TPlainNPC* p = Plain(npc)) p->Data.Image = name;
    return Picture(npc) != nullptr;
}

void TPlainEditorNPCs::SetVisible(TLevelNPC& npc, bool visible) {
    if (TPlainNPC* p = Plain(npc)) p->Visible = visible;
}

void TPlainEditorNPCs::SetScript(TLevelNPC& npc, const std::string& stored) {
    if (TPlainNPC* p = Plain(npc)) p->Data.Script = stored;
}

const TPlainEditorNPCs::TPicture* TPlainEditorNPCs::Picture(const TLevelNPC& npc) {
    if (!npc.IsVisible()) return nullptr;
    const std::string name = npc.Record().Image;
    if (name.empty()) return nullptr;
    auto found = FPictures.find(name);
    if (found != FPictures.end()) return found->second.get();
    // A name that does not load is remembered as no picture, so it is not read again on every redraw.
    auto& slot = FPictures[name];
    std::error_code ec;
    // A dropped image is named by its path; level files name images found in the game folders.
    std::string path = name.find('/') != std::string::npos && std::filesystem::is_regular_file(name, ec)
                           ? name
                           : FindGameFile(BareFileName(name));
    if (path.empty()) return nullptr;
    try {
        auto picture = std::make_unique<TPicture>();
        picture->Image = LoadImageFile(path);
        picture->Image->NextFrame();
        picture->Image->ApplyPalette();
        const TImageAnimation& image = *picture->Image;
        if (image.Width <= 0 || image.Height <= 0) return nullptr;
        const auto colours = image.ColorTableValues();
        picture->Surface.Resize(image.Width, image.Height);
        picture->Surface.LoadIndexed(image.Bits.data(), image.Width, image.Width, image.Height, colours.data());
        if (image.TransparentIndex >= 0) picture->Surface.SetKeyColor(PixelRGB(0, 0, 0) | colours[size_t(image.TransparentIndex) & 255]);
        // Filled only after each step has succeeded, so a load error never leaves a half-built
        // picture in the map.
        slot = std::move(picture);
    } catch (const EImageLoadError&) {
        return nullptr;
    }
    return slot.get();
}

// Without a picture, width and height keep the caller's values.
TNPCLook TPlainEditorNPCs::Look(const TLevelNPC& npc, int& width, int& height) {
    const TPicture* p = Picture(npc);
    if (!p) return TNPCLook::None;
    width = p->Surface.Width();
    height = p->Surface.Height();
    return TNPCLook::Image;
}

void TPlainEditorNPCs::Draw(TLevelNPC& npc, TSurface& target, int left, int top) {
    if (const TPicture* p = Picture(npc))
        target.Blit(left, top, p->Surface, 0, 0, p->Surface.Width(), p->Surface.Height(), p->Image->TransparentIndex >= 0);
}

bool TPlainEditorNPCs::Covers(const TLevelNPC& npc, int dx, int dy) {
    const TPicture* p = Picture(npc);
    return p && !p->Image->IsTransparentAt(dx, dy);
}

// The entry is shared by name, so other NPCs with this image lose it too and load it again when
// next shown. A remembered failure is also cleared.
void TPlainEditorNPCs::Release(TLevelNPC& npc) { FPictures.erase(npc.Record().Image); }

// Called for its loading alone. An entry still in the map is kept as it is, so only after Release
// is the file read again.
void TPlainEditorNPCs::Reload(TLevelNPC& npc) { Picture(npc); }
