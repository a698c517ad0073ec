// The level's objects in the editor (hit tests, picking, dragging, copying, placing, deleting) and the
// predefined objects of "objects.dat".
#include "EditorTestSupport.h"

#include "UEditorObjects.h"

using namespace editor_test;

namespace {

// The Add helpers append straight to the level's lists, bypassing the editor, so they neither mark
// the level modified nor give an NPC its look. Tests can therefore read Modified and the NPC call
// log as the result of the mouse and menu calls alone. Each returned reference is to a heap object
// owned by its list, so it survives growth of the list but not removal of the object.
class ObjectsTest : public EditorTest {
protected:
    TEditorBaddy& AddBaddy(int x, int y, int type) {
        L().Baddies.push_back(std::make_unique<TEditorBaddy>());
        L().Baddies.back()->Setup(x, y, type, "a", "b", "c");
        return *L().Baddies.back();
    }
    TEditorChest& AddChest(double x, double y) {
        L().Chests.push_back(std::make_unique<TEditorChest>());
        L().Chests.back()->X = x;
        L().Chests.back()->Y = y;
        return *L().Chests.back();
    }
    TLevelNPC& AddNPC(double x, double y, const std::string& script = "npc") {
        TNPCRecord r;
        r.X = x;
        r.Y = y;
        r.Script = script;
        L().NPCs.push_back(std::make_unique<TPlainNPC>(r));
        return *L().NPCs.back();
    }
};

TEST_F(ObjectsTest, HitTestsFollowThePicturesPixels) {
    AddBaddy(10, 10, 0);  // its picture covers (154, 146) .. (197, 211); its top-left pixel is transparent
    AddChest(20, 20);
    AddNPC(30.5, 5);  // the image-NPC placeholder from (488, 80)
    EXPECT_EQ(Editor->BaddyAt(154, 146), -1);
    EXPECT_EQ(Editor->BaddyAt(155, 146), 0);
    EXPECT_EQ(Editor->BaddyAt(197, 211), 0);
    EXPECT_EQ(Editor->BaddyAt(198, 211), -1);
    // A chest is hit anywhere in its box, whatever its picture shows there.
    EXPECT_EQ(Editor->ChestAt(320, 320), 0);
    // The chest at tile 20 starts at pixel 20 * 16 = 320 and its box is 32 pixels wide, so 351 is
    // the last pixel inside and 352 the first outside.
    EXPECT_EQ(Editor->ChestAt(351, 351), 0);
    EXPECT_EQ(Editor->ChestAt(352, 351), -1);
    // Tile 30.5 is pixel 488, so the half tile counts in the hit test. The placeholder's corner
    // pixel misses while its neighbour hits.
    EXPECT_EQ(Editor->NPCAt(488, 80), -1);
    EXPECT_EQ(Editor->NPCAt(489, 80), 0);
    EXPECT_EQ(Editor->NPCAt(488 + 44, 80 + 47), 0);
    // Scrolling moves the boxes with the level.
    Editor->SetScrollPosition(100, 50);
    // Hit tests take view coordinates: the chest's corner now shows at (220, 270), and view point
    // (320, 320) means level point (420, 370), past the chest's box.
    EXPECT_EQ(Editor->ChestAt(320 - 100, 320 - 50), 0);
    EXPECT_EQ(Editor->ChestAt(320, 320), -1);
}

TEST_F(ObjectsTest, AnNPCIsPickedBeforeABaddyWhileTheHintNamesTheBaddy) {
    AddBaddy(10, 10, 0);
    AddNPC(10, 10);
    // Both objects cover this point. The hint and the pick search in different orders, so the
    // status text speaks of the baddy while the pick below takes the NPC.
    Editor->MouseMove(170, 170);
    EXPECT_EQ(Window.Status, "Right Mousebutton-> copy baddy");
    EXPECT_EQ(Window.ViewCursor, TEditorCursor::Move);
    ASSERT_TRUE(Editor->PickObjectAt(170, 170));
    EXPECT_EQ(L().PickedKind, PickedImageNPC);
    EXPECT_EQ(L().PickedIndex, 0);
}

TEST_F(ObjectsTest, ANudgedNPCEndsOnWholeTiles) {
    AddNPC(3.5, 7.25);
    // The NPC starts at pixel (56, 116), and the 5-pixel drag alone would bring it to (61, 121),
    // about tile (3.81, 7.56). The expected (3, 7) shows that fractions are dropped, not rounded
    // to the nearest tile.
    Editor->MouseDown(66, 126, TMouseButton::Left, false);
    Editor->MouseMove(71, 131);
    Editor->MouseUp(71, 131);
    const TNPCRecord r = L().NPCs[0]->Record();
    EXPECT_EQ(r.X, 3);
    EXPECT_EQ(r.Y, 7);
    EXPECT_TRUE(L().Modified);
    EXPECT_EQ(L().PickedIndex, 0);  // stays picked for Copy, Cut, Delete and a double click
}

TEST_F(ObjectsTest, AClickThatLeavesAnObjectInPlaceChangesNothing) {
    AddChest(4, 4);
    Click(70, 70);
    EXPECT_FALSE(L().Modified);
    EXPECT_EQ(L().PickedKind, PickedChest);
}

TEST_F(ObjectsTest, ARightPressCopiesTheObjectAndDragsTheCopy) {
    AddBaddy(10, 10, 3);
    AddNPC(20, 20, "original");
    Editor->MouseDown(170, 170, TMouseButton::Right, false);
    // 64 pixels are four tiles, so the copy lands at 10 + 4 = 14. It is appended to the list,
    // which leaves the original at index 0 and in its place.
    Editor->MouseMove(170 + 64, 170);
    Editor->MouseUp(170 + 64, 170);
    ASSERT_EQ(L().Baddies.size(), 2u);
    EXPECT_EQ(L().Baddies[0]->X, 10);
    EXPECT_EQ(L().Baddies[1]->X, 14);
    EXPECT_EQ(L().Baddies[1]->Type, 3);
    EXPECT_EQ(L().Baddies[1]->Verse1, "a");
    EXPECT_TRUE(L().Modified);
    // The copy of an NPC takes its look once.
    Editor->MouseDown(20 * 16 + 10, 20 * 16 + 10, TMouseButton::Right, false);
    // The press alone makes the copy; releasing without any movement still keeps it.
    Editor->MouseUp(20 * 16 + 10, 20 * 16 + 10);
    ASSERT_EQ(L().NPCs.size(), 2u);
    EXPECT_EQ(NPCs().Of("enters"), (std::vector<std::string>{"original"}));
    // A pasted copy takes its look the same way.
    NPCs().Calls.clear();
    // Original and copy lie on the same spot here, but they share one script, so the expected call
    // is the same whichever is picked.
    Click(20 * 16 + 10, 20 * 16 + 10);
    Editor->Copy();
    ASSERT_TRUE(Editor->BoardCopyIsObject);
    Editor->Paste();
    ASSERT_EQ(L().NPCs.size(), 3u);
    EXPECT_EQ(NPCs().Of("enters"), (std::vector<std::string>{"original"}));
}

TEST_F(ObjectsTest, PlacingFromThePaletteMakesTheObjectAndOpensItsEditor) {
    struct TCase {
        int X, Y;  // palette point
        int Kind;
        TEditorDialog Dialog;
        bool HasDialog;
    };
    // The order matters for the checks after the loop: the image NPC is placed before the
    // character NPC, so it is the one at NPCs[0]. The dialog named in the baddy's case is never
    // compared, because its HasDialog is false.
    for (const TCase& c : {TCase{60, 75, PickedBaddy, TEditorDialog::Baddy, false},
                           TCase{120, 200, PickedChest, TEditorDialog::Chest, true},
                           TCase{10, 200, PickedImageNPC, TEditorDialog::NPC, true},
                           TCase{60, 200, PickedCharacterNPC, TEditorDialog::CharacterWizard, true}}) {
        SCOPED_TRACE(c.Kind);
        Editor->SetPalettePage(TPalettePage::Things);
        // Cleared in each round so that the count of one below covers this placement only.
        Window.Dialogs.clear();
        Editor->PaletteMouseDown(c.X, c.Y, false);
        EXPECT_EQ(Window.PaletteCursor, TEditorCursor::Move);
        Editor->MouseMove(C(12), C(9));
        Click(C(12), C(9));
        EXPECT_FALSE(Editor->Placing);
        EXPECT_EQ(L().PickedKind, c.Kind);
        if (c.HasDialog) {
            ASSERT_EQ(Window.Dialogs.size(), 1u);
            EXPECT_EQ(Window.Dialogs[0].first, c.Dialog);
            // The dialog is opened for the object just placed, which is also left picked, so both
            // must carry the same index.
            EXPECT_EQ(Window.Dialogs[0].second, L().PickedIndex);
        } else {
            EXPECT_TRUE(Window.Dialogs.empty());
        }
    }
    ASSERT_EQ(L().Baddies.size(), 1u);
    EXPECT_EQ(L().Baddies[0]->Type, 5);  // (60, 75) lies in the frog's picture
    EXPECT_EQ(L().Baddies[0]->Verse1, "Stop!");
    EXPECT_EQ(L().Baddies[0]->Verse2, "Ouch!");
    ASSERT_EQ(L().Chests.size(), 1u);
    EXPECT_EQ(L().Chests[0]->Item, 1);
    EXPECT_EQ(L().Chests[0]->SignIndex, -1);
    ASSERT_EQ(L().NPCs.size(), 2u);
    const TNPCRecord npc = L().NPCs[0]->Record();
    EXPECT_EQ(npc.X, 12);
    EXPECT_EQ(npc.Image, "");
    EXPECT_EQ(npc.Script, DefaultNPCScript(""));
    EXPECT_TRUE(L().Modified);
}

TEST_F(ObjectsTest, DeletingAPickedObjectRemovesItAndMarksTheLevel) {
    AddChest(2, 2);
    AddChest(6, 6);
    // Pixel 100 lies in the second chest, which covers 96 to 127, so index 1 is picked and the
    // chest at tile 2 must survive.
    Click(6 * 16 + 4, 6 * 16 + 4);
    ASSERT_EQ(L().PickedIndex, 1);
    Editor->Delete();
    ASSERT_EQ(L().Chests.size(), 1u);
    EXPECT_EQ(L().Chests[0]->X, 2);
    EXPECT_EQ(L().PickedIndex, -1);
    EXPECT_TRUE(L().Modified);
}

TEST_F(ObjectsTest, CopyAndPasteOfAnObjectPlacesANewOneWhereItIsClicked) {
    AddChest(2, 2).Item = 7;
    Click(40, 40);
    Editor->Copy();
    ASSERT_TRUE(Editor->BoardCopyIsObject);
    Editor->Paste();
    // Paste adds the new chest to the level at once; the click further down only settles where it
    // stays.
    ASSERT_EQ(L().Chests.size(), 2u);
    Editor->MouseMove(C(30), C(31));
    Click(C(30), C(31));
    EXPECT_EQ(L().Chests[1]->X, 30);
    EXPECT_EQ(L().Chests[1]->Y, 31);
    // Item 7 shows that the contents were copied, since a chest fresh from the palette has item 1.
    EXPECT_EQ(L().Chests[1]->Item, 7);
}

// ---- objects.dat ----

std::string Le(int v) {
    // Going through an unsigned value keeps the shifts well defined for negative tiles: -1 becomes
    // four 255 bytes, and 5 becomes 5, 0, 0, 0.
    const uint32_t u = uint32_t(v);
    return {char(u & 255), char((u >> 8) & 255), char((u >> 16) & 255), char(u >> 24)};
}

TEST(EditorObjectsFile, ReadsRecordsAndWritesThemBackByteForByte) {
    // A record is a name ended by a line feed, one byte each for width and height, then width *
    // height tiles of four bytes, lowest byte first. The next name follows directly. The size
    // bytes are added as single characters because a zero byte inside a literal would cut the
    // string short.
    const std::string bytes = std::string("Bush\n") + '\x02' + '\x01' + Le(5) + Le(-1) +  //
                              std::string("Tree\r\n") + '\x01' + '\x02' + Le(4095) + Le(70000) +
                              std::string("Empty\n") + '\x00' + '\x03';
    const auto objects = ReadEditorObjects(bytes);
    ASSERT_EQ(objects.size(), 3u);
    EXPECT_EQ(objects[0].Name, "Bush");
    EXPECT_EQ(objects[0].Tiles, (std::vector<int>{5, -1}));
    EXPECT_EQ(objects[1].Name, "Tree\r");  // a carriage return stays part of the name
    EXPECT_EQ(objects[1].Height, 2);
    EXPECT_EQ(objects[1].Tiles, (std::vector<int>{4095, 70000}));
    EXPECT_EQ(objects[2].Width, 0);  // kept, but places nothing
    EXPECT_TRUE(objects[2].Tiles.empty());
    EXPECT_EQ(WriteEditorObjects(objects), bytes);
}

TEST(EditorObjectsFile, EndsAtAnEmptyNameAndKeepsWhatATruncatedRecordHolds) {
    // The extra line feed after A's only tile reads as an empty name, which ends the list, so B is
    // never reached.
    const std::string full = std::string("A\n") + '\x01' + '\x01' + Le(3) + "\n" + std::string("B\n") + '\x01' + '\x01' + Le(4);
    ASSERT_EQ(ReadEditorObjects(full).size(), 1u);
    // A 2 by 2 object needs 16 tile bytes, but only 9 follow. The two whole values are kept, the
    // lone last byte yields none, and the missing tiles become 0.
    const std::string cut = std::string("A\n") + '\x02' + '\x02' + Le(7) + Le(8) + "\x09";
    const auto objects = ReadEditorObjects(cut);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(objects[0].Tiles, (std::vector<int>{7, 8, 0, 0}));
    const auto nameOnly = ReadEditorObjects("Lonely");
    ASSERT_EQ(nameOnly.size(), 1u);
    EXPECT_EQ(nameOnly[0].Width, 0);
    EXPECT_TRUE(ReadEditorObjects("").empty());
}

TEST_F(ObjectsTest, AnEmptyObjectListDisablesTheObjectPageAndItsButtons) {
    EditorObjects() = ReadEditorObjects("");
    // The list is shared and was replaced behind the editor's back, so the editor must be told
    // before its buttons and chosen index are read.
    Editor->ObjectsLoaded();
    const TEditorButtons b = Editor->Buttons();
    EXPECT_FALSE(Enabled(b, TEditorButton::ObjectPage));
    EXPECT_FALSE(Enabled(b, TEditorButton::DeleteObject));
    EXPECT_FALSE(Enabled(b, TEditorButton::SaveObjects));
    EXPECT_EQ(Editor->ChosenObject, -1);
}

TEST_F(ObjectsTest, TheSelectionBecomesANamedObjectAfterTheChosenOne) {
    SetTile(4, 4, 11);
    SetTile(5, 4, 12);
    Editor->MouseDown(64, 64, TMouseButton::Left, false);
    // The drag runs from the corner of tile (4, 4) to pixel (96, 80), where tile (6, 5) begins.
    // That end tile is left out, giving a selection of 2 by 1 tiles.
    Editor->MouseMove(96, 80);
    Editor->MouseUp(96, 80);
    Editor->ChooseObject(-1);
    Editor->AddSelectionToObjects();
    ASSERT_EQ(Window.Dialogs.back().first, TEditorDialog::ObjectName);
    // A blank name would end the list in the file, so it is refused.
    for (const char* blank : {"", "   ", "\t"}) EXPECT_FALSE(Editor->AcceptObjectName(blank));
    EXPECT_TRUE(EditorObjects().empty());
    // The object joins the list only once a name is accepted; the refused names left both the list
    // and the pending request intact.
    ASSERT_TRUE(Editor->AcceptObjectName("Pair"));
    ASSERT_EQ(EditorObjects().size(), 1u);
    EXPECT_EQ(EditorObjects()[0].Tiles, (std::vector<int>{11, 12}));
    // Nothing chosen: the new object goes to the top; else right after the chosen one.
    EditorObjects().push_back({"Last", 1, 1, {1}});
    Editor->ChooseObject(-1);
    Editor->AddSelectionToObjects();
    ASSERT_TRUE(Editor->AcceptObjectName("Top"));
    EXPECT_EQ(EditorObjects()[0].Name, "Top");
    // The list is now Top, Pair, Last. Choosing Pair at index 1 puts the new object at index 2,
    // before Last, and makes it the chosen one.
    Editor->ChooseObject(1);
    Editor->AddSelectionToObjects();
    ASSERT_TRUE(Editor->AcceptObjectName("Second"));
    EXPECT_EQ(EditorObjects()[2].Name, "Second");
    EXPECT_EQ(Editor->ChosenObject, 2);
    Editor->DeleteObject();
    // Deleting index 2 moves the choice to the object before it, although Last has slid into the
    // freed place.
    EXPECT_EQ(Editor->ChosenObject, 1);
    EXPECT_EQ(EditorObjects().size(), 3u);
}

TEST(EditorObjectsFile, ScaleOfWideObjectsOnThePalette) {
    // Up to 11 tiles wide, an object keeps full size. The reduced scales are eighths, which a
    // double holds exactly, so comparing with equality is sound. At these scales 12 tiles take the
    // room of 10.5 and 23 that of 8.625.
    EXPECT_EQ(TLevelEditor::ObjectScaleFor(11), 1.0);
    EXPECT_EQ(TLevelEditor::ObjectScaleFor(12), 7.0 / 8);
    EXPECT_EQ(TLevelEditor::ObjectScaleFor(23), 3.0 / 8);
}

}  // namespace
