// The statement compiler in check mode (the error record the script editor shows) and in compile mode
// (the command list a run executes).
#include <gtest/gtest.h>

#include "FakeScriptWorld.h"
#include "UConstArrays.h"
#include "UNPC.h"

namespace {

// One script and the error it must give. A row with an empty Message must pass, and its Pos and
// Len are then ignored.
struct TCheckRow {
    const char* Script;
    // Pos counts characters from 1, and Len is how many are marked: in "hidex = 1" the pair 5, 5
    // covers "x = 1". Pos may lie just past the text with Len 0, as when the 15 characters of "if
    // (a) x=1;else" give 16, 0.
    int Pos, Len;
    const char* Message;
};

// Checks a stored script; "" when it passes.
std::string Check(TEditorNPC& npc, std::string script) {
    npc.Script = std::move(script);
    npc.CheckScript();
    // Nothing here clears the error record, so rows that pass after a failing one also need
    // CheckScript to start with an empty record.
    if (!ScriptErrorRecorded()) return "";
    return std::to_string(ScriptErrorPos) + " " + std::to_string(ScriptErrorLen) + " " + ScriptErrorText;
}

// Compiles a stored script: one line per command (code, depth, target, text), then the error if any.
std::vector<std::string> Listing(TEditorNPC& npc, std::string script) {
    npc.Script = std::move(script);
    npc.CompileScript();
    std::vector<std::string> lines;
    // Target is an index into this same list, or -1 when the command has none, so the expected
    // jumps can be checked by counting lines from 0.
    for (const auto& c : *npc.Commands)
        lines.push_back(std::to_string(c->Code) + " " + std::to_string(c->Depth) + " " + std::to_string(c->Target) +
                        " " + c->Text);
    // The error goes last because the commands compiled before it stay in the list.
    if (ScriptErrorRecorded()) lines.push_back("error " + ScriptErrorText);
    return lines;
}

using Lines = std::vector<std::string>;

}  // namespace

TEST(ScriptCheck, EveryMessageWithItsPlace) {
    TFakeScriptWorld world;
    // The only file this world has. Every other file name that a row wants accepted has to pass
    // for a different reason, as "#c" does.
    world.Files = {"known.wav"};
    TEditorNPC npc;
    // Where two errors are possible, the row fixes which one is kept: "g();h()" defines neither
    // function and expects h at 5. The marked part can also be wider than the wrong word, as in "x
    // = 1; else y = 2", where 8, 10 covers the whole else part.
    const TCheckRow rows[] = {
        {"if (a) { x;", 8, 1, "Missing bracket end: }"},
        {"{x", 1, 1, "Missing bracket end: }"},
        {"x = (a", 5, 1, "Missing bracket end: )"},
        {"x = a[1", 6, 1, "Missing bracket end: ]"},
        {"hidex = 1", 5, 5, "This command doesn't need arguments!"},
        {"break 1", 7, 1, "This command doesn't need arguments!"},
        {"x++ 1", 5, 1, "This command doesn't need arguments!"},
        {"putcomp graysoldier,1", 9, 13, "Expected format baddyname,real,real"},
        {"setani a,b,c", 0, 0, ""},  // the last S takes the commas
        {"ifx = 1", 1, 7, "Expected format: if (flag) command;"},
        {"for (a) b", 5, 5, "Expected format: for (command;flag;command) command;"},
        {"while x", 7, 1, "Expected format: while (flag) command;"},
        {"function f {}", 10, 4, "Expected format: function funcname() { commands }"},
        {"play missing.wav", 6, 11, "File does not exist: missing.wav"},
        {"play known.wav; play #c", 0, 0, ""},
        {"putnpc known.wav,missing.txt,1,2", 18, 11, "File does not exist: missing.txt"},
        {"play http://x", 6, 5, "File does not exist: http:"},  // "//" starts a comment, even here
        {"lay foo", 5, 3, "Unknown item: foo"},
        {"setskincolor mauve", 14, 5, "Unknown color: mauve"},
        {"putcomp ogre,1,2", 9, 4, "Unknown baddy: ogre"},
        {"carryobject kite", 13, 4, "Unknown object: kite"},
        {"putobject tree,1,2", 11, 4, "Unknown object: tree"},
        {"x = 1; else y = 2", 8, 10, "No if-clause specified"},
        {"if (a) x=1; else y=1; else z=1", 23, 8, "No if-clause specified"},
        {"if (a) x=1; else if (b) y=1; else z=1", 0, 0, ""},
        {"if (a b) x", 5, 3, "Flags and variables cannot contain spaces!"},
        {"a b = 1", 1, 3, "Variables cannot contain spaces!"},
        {"a = b+=1", 1, 5, "Variables cannot contain spaces!"},  // "+=" is found first
        {"foo", 1, 3, "Unknown command: foo"},
        {"if (a) x=1;else", 16, 0, "Please specify a command to execute!"},
        {"function a b() {}", 10, 3, "Function names cannot contain spaces!"},
        {"g();h()", 5, 3, "Unknown function: h"},
        {"x=f()", 1, 5, "Unknown function: x=f"},  // no blank and "()" at the end: a call
        {"function f() {x = 1;} f();", 0, 0, ""},
        {"x = a ? b", 5, 5, "Expected format a ? b : c"},
        {"x = random(1)", 5, 9, "Expected format random(val,val)"},
        {"x = compus[1].z", 5, 11, "Expected format compus[val].attribute"},
        {"x = a(1)", 5, 4, "Expected format var, var[i], obj[i].attr, function(a), function(a,b)"},
        {"x = a in |5|", 10, 3, "Expected format a in |b, c|"},
        {"x = a in 1,2,3; y = a in <1,2>; z = bombs", 0, 0, ""},
        {"// note\xA7if (playerenters) {\xA7  say2 hi;\xA7}", 0, 0, ""},
    };
    for (const TCheckRow& r : rows) {
        const std::string expected =
            *r.Message ? std::to_string(r.Pos) + " " + std::to_string(r.Len) + " " + r.Message : "";
        EXPECT_EQ(Check(npc, r.Script), expected) << r.Script;
    }
}

TEST(ScriptCheck, MessagesComeFromTheLanguagesTable) {
    TFakeScriptWorld world;
    TEditorNPC npc;
    // The message table is shared by the whole program. The destructor puts the built-in texts
    // back however the test ends, so later tests don't read the German ones. ScriptErrorMessages
    // needs at least as many entries as the table.
    struct TBuiltInTexts {
        ~TBuiltInTexts() {
            for (size_t i = 0; i < ScriptErrorTexts.size(); ++i) ScriptErrorTexts[i] = ScriptErrorMessages[i];
        }
    } builtIn;
    // The table holds only the words before the colon. The checker adds the detail, so one entry
    // serves both the ")" and the "}" row.
    ScriptErrorTexts[ErrMissingBracket] = "Klammerende fehlt";
    ScriptErrorTexts[ErrUnknownCommand] = "Unbekannter Befehl";
    const TCheckRow rows[] = {
        {"x = (a", 5, 1, "Klammerende fehlt: )"},
        {"if (a) { x;", 8, 1, "Klammerende fehlt: }"},
        {"foo", 1, 3, "Unbekannter Befehl: foo"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(Check(npc, r.Script), std::to_string(r.Pos) + " " + std::to_string(r.Len) + " " + r.Message) << r.Script;
}

TEST(ScriptCheck, PlayFileTestOnlyOffline) {
    TFakeScriptWorld world;
    TEditorNPC npc;
    EXPECT_EQ(Check(npc, "play nosound.wav"), "6 11 File does not exist: nosound.wav");
    world.IsOnline = true;
    EXPECT_EQ(Check(npc, "play nosound.wav"), "");
    // Still online, so no error line follows. The compiled text has lost the folder and the
    // capitals of the file name.
    EXPECT_EQ(Listing(npc, "play Sounds\\NoSound.WAV"), Lines{"6 0 -1 play nosound.wav;"});
}

TEST(ScriptCompile, ControlStatements) {
    TFakeScriptWorld world;
    TEditorNPC npc;
    // The loop head's target 3 is one past its closing line, which is the way out when the
    // condition fails. The closing line jumps back to 0 to test again.
    EXPECT_EQ(Listing(npc, "while (i<3) {i++;}"),
              (Lines{"68 0 3 while (i<3) {", "200 1 -1 i = i+1;", "202 0 0 }"}));
    // A for becomes its start command, a while and its step as the last command of the body. The
    // start stays outside the loop, so the closing line returns to 1 and not to 0.
    EXPECT_EQ(Listing(npc, "for (i=0;i<3;i++) {x=x+i;}"),
              (Lines{"200 0 -1 i = 0;", "60 0 5 while (i<3) {", "200 1 -1 x = x+i;", "200 1 -1 i = i+1;",
                     "202 0 1 }"}));
    // Index 3 is the step "i = i+1". Continuing there rather than at the closing line keeps the
    // counter moving.
    EXPECT_EQ((*npc.Commands)[1]->ContinueIndex, 3);
    EXPECT_EQ(Listing(npc, "if (a) x=1; else x=2;"),
              (Lines{"5 0 3 if (a) {", "200 1 -1 x = 1;", "202 0 4 } else {", "200 1 -1 x = 2;", "201 0 -1 }"}));
    // One chain: the first if's end jumps to the end of the last part.
    EXPECT_EQ(Listing(npc, "if (a) x=1; else if (b) x=2; else x=3;"),
              (Lines{"5 0 3 if (a) {", "200 1 -1 x = 1;", "202 0 5 }", "5 0 6 else if (b) {", "200 1 -1 x = 2;",
                     "202 0 7 } else {", "200 1 -1 x = 3;", "201 0 -1 }"}));
    // Running into the function's head jumps to 4, past the body, so only a call enters it, at 1.
    // Compile mode lists the undefined g() with target -1 and records no error, unlike check mode.
    EXPECT_EQ(Listing(npc, "function f() {x=1; return;} f(); g();"),
              (Lines{"202 0 4 function f() {", "200 1 -1 x = 1;", "117 1 -1 return;", "206 0 -1 }", "205 0 1 f();",
                     "205 0 -1 g();"}));
}

TEST(ScriptCompile, BreakAndContinueFindTheirLoop) {
    TFakeScriptWorld world;
    TEditorNPC npc;
    // Both commands point at the head of the nearest loop, not at its end: break holds 1, whose
    // own target 4 is the way out, and continue holds 0. The if around the continue is passed
    // over, and a break outside every loop gets -1.
    EXPECT_EQ(Listing(npc, "while (a) {while (b) {break;} if (c) continue;} break;"),
              (Lines{"68 0 8 while (a) {", "68 1 4 while (b) {", "112 2 1 break;", "202 1 1 }", "5 1 7 if (c) {",
                     "113 2 0 continue;", "203 1 -1 }", "202 0 0 }", "112 0 -1 break;"}));
}

TEST(ScriptCompile, KeptQuirks) {
    TFakeScriptWorld world;
    TEditorNPC npc;
    EXPECT_EQ(Listing(npc, "say2 3; setlevel2 a,1,2;"), (Lines{"111 0 -1 say2 3;", "105 0 -1 setlevel2 a,1,2;"}));
    // Check mode refuses this text and the next one, but compile mode lists them without an error.
    EXPECT_EQ(Listing(npc, "x=f()"), Lines{"205 0 -1 x=f();"});
    // The split is at "+=", so all of "a = b" becomes the left side and is repeated on the right.
    EXPECT_EQ(Listing(npc, "a = b+=1"), Lines{"200 0 -1 a=b = a=b+(1);"});
    EXPECT_EQ(Listing(npc, "ifx = 1"), Lines{"error Expected format: if (flag) command;"});
    EXPECT_EQ(Listing(npc, "setani shoot,wbow1.gif; setplayerdir left; shootarrow playerdir+1"),
              (Lines{"108 0 -1 setani shoot,wbow1.gif;", "16 0 -1 setplayerdir 1;", "23 0 -1 shootarrow playerdir+1;"}));
    // The commands before an error stay and run; nothing after it is compiled.
    EXPECT_EQ(Listing(npc, "x=1; foo; y=2;"), (Lines{"200 0 -1 x = 1;", "error Unknown command: foo"}));
    // A block whose body fails still closes, so every jump of the list lands inside it.
    EXPECT_EQ(Listing(npc, "if (a) {x=1; foo;} y=2;"),
              (Lines{"5 0 3 if (a) {", "200 1 -1 x = 1;", "203 0 -1 }", "error Unknown command: foo"}));
}

TEST(ScriptCompile, VariablesAreMadeOnlyWhileCompiling) {
    TFakeScriptWorld world;
    TEditorNPC npc, other;
    // Called only for what compiling leaves behind, so the listing is dropped.
    Listing(npc, "this.count = lvl + 1;");
    ASSERT_EQ(npc.ThisVariables.size(), 1u);
    EXPECT_EQ(npc.ThisVariables[0]->Name, "count");
    EXPECT_TRUE(other.ThisVariables.empty());
    // Passing false looks the name up without making it, so the test can't create what it is
    // looking for. The script only reads lvl, and that is enough to make it.
    EXPECT_NE(npc.LevelVariable("lvl", false), nullptr);
    // Texts evaluated later never make one: an unknown name reads 0.
    EXPECT_EQ(npc.EvaluateText("abc + this.zzz"), 0);
    EXPECT_EQ(npc.LevelVariable("abc", false), nullptr);
    EXPECT_EQ(npc.ThisVariable("zzz", false), nullptr);
}

TEST(ScriptCompile, TheBuiltInWeaponScriptsCompile) {
    TFakeScriptWorld world;
    TEditorNPC npc;
    const std::string bow = "if (weaponfired && playerdarts>0) {  freezeplayer 0.3;  setani shoot,wbow1.gif;  "
                            "timeout = 0.25; }if (timeout) {  shootarrow playerdir;  playerdarts--;}";
    const std::string bomb = "if (weaponfired && playerbombs>0) {  if (playerdir=0) putbomb 1,playerx+0.5,playery-1;  "
                             "if (playerdir=1) putbomb 1,playerx-1.5,playery+1;  if (playerdir=2) putbomb "
                             "1,playerx+0.5,playery+2.5;  if (playerdir=3) putbomb 1,playerx+2.5,playery+1;  playerbombs--;}";
    // Each search starts again from the front, so the new text must not contain the old one, and
    // the old one must not be empty, or the loop would never end.
    auto replaced = [](std::string s, const std::string& from, const std::string& to) {
        for (size_t p; (p = s.find(from)) != std::string::npos;) s.replace(p, from.size(), to);
        return s;
    };
    const std::string scripts[] = {
        bow, bomb, replaced(bomb, "putbomb 1,", "putbomb 2,"),
        replaced(replaced(bow, "wbow1.gif", "wbow2.gif"), "shootarrow", "shootfireball"),
        replaced(replaced(bow, "wbow1.gif", ""), "shootarrow", "shootfireblast"),
        replaced(replaced(bow, "wbow1.gif", "wbow4.gif"), "shootarrow", "shootnuke"),
        replaced(bomb, "putbomb 1,", "putbomb 3,"),
    };
    for (const std::string& s : scripts) {
        EXPECT_EQ(Check(npc, s), "") << s;
        const Lines lines = Listing(npc, s);
        // The record still holds the result of the compile just done. If it has an error, that is
        // the last line, so back() has something to show.
        EXPECT_FALSE(ScriptErrorRecorded()) << lines.back();
    }
    // The second if's target 9 equals the number of lines, so a false condition there ends the
    // run.
    EXPECT_EQ(Listing(npc, bow),
              (Lines{"5 0 5 if (weaponfired && playerdarts>0) {", "54 1 -1 freezeplayer 0.3;",
                     "108 1 -1 setani shoot,wbow1.gif;", "200 1 -1 timeout = 0.25;", "203 0 -1 }",
                     "5 0 9 if (timeout) {", "23 1 -1 shootarrow playerdir;", "200 1 -1 playerdarts = playerdarts-1;",
                     "203 0 -1 }"}));
}
