// The script editor's reference names every command and function of the script language, and the
// rich-text reader the editor shows it through reads it whole.
#include <gtest/gtest.h>

#include "ContentFiles.h"
#include "UConstArrays.h"
#include "URichText.h"
#include "UText.h"

using namespace content_test;

TEST(CommandsReference, NamesEveryCommandAndFunction) {
  const std::string rtf = ReadBytes(GameDir() / "commands.rtf");
  ASSERT_FALSE(rtf.empty());
  const std::string text = ToGameText(RichTextPlain(ReadRichText(rtf)));
  for (const auto& c : ScriptCommands) EXPECT_NE(text.find(Trim(c.Name)), std::string::npos) << c.Name;
  for (const auto& f : ScriptFunctions) EXPECT_NE(text.find(f.Name), std::string::npos) << f.Name;
}
