// The training world's scripted NPCs: every script of every level compiles without error, and the notice
// board's text, expanded for a new player, fits the text box.
#include <gtest/gtest.h>

#include "ContentFiles.h"
#include "UAdventureLevel.h"
#include "UGameFiles.h"
#include "UNPC.h"
#include "UPlayer.h"
#include "UStatusLayout.h"

using namespace content_test;

namespace {

std::vector<TNPCRecord> LevelNPCs(const std::string& bare) {
  std::vector<TNPCRecord> out;
  TEditorLevel level(0);
  if (!level.LoadFromStream(ReadBytes(FindInGame(bare))).Ok) return out;
  for (auto& n : level.NPCs) out.push_back(n->Record());
  return out;
}

}  // namespace

TEST(ContentNPCs, ScriptsPassCheckModeAndTheBoardFitsTheTextBox) {
  IndexFolder(GameDir().string());
  int scripts = 0;
  for (auto& entry : std::filesystem::recursive_directory_iterator(GameDir())) {
    if (entry.path().extension() != ".orlum") continue;
    for (const TNPCRecord& r : LevelNPCs(entry.path().filename().string())) {
      TEditorNPC npc(-1);
      npc.Script = r.Script;
      ScriptErrorText.clear();
      npc.CheckScript();
      EXPECT_FALSE(ScriptErrorRecorded()) << entry.path() << ": " << ScriptErrorText << " at " << ScriptErrorPos;
      ++scripts;
    }
  }
  EXPECT_GE(scripts, 4);

  TAdventureLevel level("tutorial_b-4.orlum");
  TPlayer player;
  player.Level = &level;
  ScriptPlayer = &player;
  TEditorNPC* board = nullptr;
  std::vector<std::unique_ptr<TEditorNPC>> npcs;
  for (const TNPCRecord& r : LevelNPCs("tutorial_b-4.orlum")) {
    npcs.push_back(std::make_unique<TEditorNPC>(-1));
    npcs.back()->Script = r.Script;
    if (r.Image == "noticeboard.png") board = npcs.back().get();
  }
  ASSERT_NE(board, nullptr);
  board->RunEvent("playertouchsme", &player);
  ASSERT_FALSE(player.ReadingText.empty());
  const int room = (SignBoxWidth - 2) * 16;
  int lines = 0;
  std::string line;
  for (char ch : player.ReadingText + "\n") {
    if (ch != '\n') {
      line += ch;
      continue;
    }
    int width = 0;
    for (unsigned char c : line) width += GlyphAdvance(GlyphOf(c));
    EXPECT_LE(width, room) << line;
    line.clear();
    ++lines;
  }
  // One page of the box: three lines, and the player pages on with the action key.
  EXPECT_LE(lines, 6);
  player.Level = nullptr;
  ScriptPlayer = nullptr;
}
