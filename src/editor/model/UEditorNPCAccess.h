// How the level editor reaches the NPCs of its levels. The editor never runs an NPC's script beyond the
// restricted "playerenters" run that gives it its look: opened levels may come from servers.
//
// The program installs one implementation (UWiring.h). TPlainEditorNPCs serves NPCs that are only their
// level-file records; the scripted NPC brings its own.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "ULevelModel.h"
#include "USurface.h"

class TImageAnimation;

// How an NPC shows in the editor.
enum class TNPCLook {
    None,       // no picture: the editor draws its placeholder
    Image,      // its image, or the image's part
    Character,  // a character with a player's look
    Animation,  // a character's animation frame
};

class TEditorNPCAccess {
public:
    static constexpr const char* InterfaceName = "TEditorNPCAccess";
    virtual ~TEditorNPCAccess() = default;

    // A new NPC at (x, y) tiles: visible, no image, and the default script signed by `author`.
    virtual std::unique_ptr<TLevelNPC> MakeNPC(double x, double y, const std::string& author) = 0;
    // A copy with the same position, image, script and visibility. Runs nothing.
    virtual std::unique_ptr<TLevelNPC> Clone(const TLevelNPC& npc) = 0;
    virtual void SetPosition(TLevelNPC& npc, double x, double y) = 0;
    // Sets the image name and loads the picture while the NPC is visible; whether a picture is loaded now.
    virtual bool SetImage(TLevelNPC& npc, const std::string& name) = 0;
    virtual void SetVisible(TLevelNPC& npc, bool visible) = 0;
    // The script in stored form (lines joined by "§").
    virtual void SetScript(TLevelNPC& npc, const std::string& stored) = 0;

    // How it is drawn; width and height of what is drawn in pixels (image or image part, character frame).
    virtual TNPCLook Look(const TLevelNPC& npc, int& width, int& height) = 0;
    // Draws the NPC with its picture's top-left at (left, top) of the target.
    virtual void Draw(TLevelNPC& npc, TSurface& target, int left, int top) = 0;
    // Whether the picture is not transparent at (dx, dy) from its top-left (image and animation looks).
    virtual bool Covers(const TLevelNPC& npc, int dx, int dy) = 0;

    // Drops its pictures and compiled code; the names stay.
    virtual void Release(TLevelNPC& npc) = 0;
    // Loads its picture again under its own image name.
    virtual void Reload(TLevelNPC& npc) = 0;
    // Its "playerenters" event, once, in the restricted mode that only sets its look.
    virtual void RunPlayerEnters(TLevelNPC& npc) = 0;
};

TEditorNPCAccess& EditorNPCs();

// The stored script of a new editor NPC.
std::string DefaultNPCScript(const std::string& author);

// NPCs that are only records (TPlainNPC): an NPC with an image shows that picture, the others the
// editor's placeholders; restricted runs do nothing.
class TPlainEditorNPCs : public TEditorNPCAccess {
public:
    std::unique_ptr<TLevelNPC> MakeNPC(double x, double y, const std::string& author) override;
    std::unique_ptr<TLevelNPC> Clone(const TLevelNPC& npc) override;
    void SetPosition(TLevelNPC& npc, double x, double y) override;
    bool SetImage(TLevelNPC& npc, const std::string& name) override;
    void SetVisible(TLevelNPC& npc, bool visible) override;
    void SetScript(TLevelNPC& npc, const std::string& stored) override;
    TNPCLook Look(const TLevelNPC& npc, int& width, int& height) override;
    void Draw(TLevelNPC& npc, TSurface& target, int left, int top) override;
    bool Covers(const TLevelNPC& npc, int dx, int dy) override;
    void Release(TLevelNPC& npc) override;
    void Reload(TLevelNPC& npc) override;
    void RunPlayerEnters(TLevelNPC&) override {}
    // Every picture is read again when next shown.
    void ForgetPictures() { FPictures.clear(); }

private:
    // Decoded pictures by image name, shared by every NPC showing it.
    struct TPicture {
        std::unique_ptr<TImageAnimation> Image;
        TSurface Surface;
    };
    std::map<std::string, std::unique_ptr<TPicture>> FPictures;
    const TPicture* Picture(const TLevelNPC& npc);
    static TPlainNPC* Plain(TLevelNPC& npc);
};
