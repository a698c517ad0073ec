// The script language: compile throughput on typical scripts (goal: at least 2 MB/s), pathological
// 64 KB texts (goal: under 100 ms each), and the speed of running assignments to this. variables (goal:
// at least 10 million statements a second, and at most 3 times the time Lua 5.4 takes for the same
// statements on a table, run in this process).
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "FakeScriptWorld.h"
#include "RecordingFakes.h"
#include "UConstArrays.h"
#include "UGameScripts.h"
#include "UWiring.h"
#include "UNPC.h"
#include "UServerFiles.h"

namespace {

// Made on first use, which has to come after main has installed the interfaces that the world's
// player asks. It is never deleted, so no destructor runs at exit, when main's interface objects
// are already gone.
TFakeScriptWorld& World() {
    static TFakeScriptWorld* world = new TFakeScriptWorld;
    return *world;
}

std::string Repeat(const std::string& s, size_t n) {
    std::string r;
    r.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i) r += s;
    return r;
}

// Seven scripts, four times the bow and three times the bomb, which CompileTexts compiles one
// after another in an iteration.
const std::vector<std::string>& WeaponScripts() {
    static const std::vector<std::string> scripts = [] {
        const std::string bow = "if (weaponfired && playerdarts>0) {  freezeplayer 0.3;  setani shoot,wbow1.gif;  "
                                "timeout = 0.25; }if (timeout) {  shootarrow playerdir;  playerdarts--;}";
        const std::string bomb =
            "if (weaponfired && playerbombs>0) {  if (playerdir=0) putbomb 1,playerx+0.5,playery-1;  if (playerdir=1) "
            "putbomb 1,playerx-1.5,playery+1;  if (playerdir=2) putbomb 1,playerx+0.5,playery+2.5;  if (playerdir=3) "
            "putbomb 1,playerx+2.5,playery+1;  playerbombs--;}";
        return std::vector<std::string>{bow, bomb, bow, bomb, bow, bow, bomb};
    }();
    return scripts;
}

// A typical NPC script of about 5 KB: event blocks with ifs, loops, functions, commands and expressions.
const std::string& GeneratedScript() {
    // The fixed seed and the plain remainders, instead of a library distribution, give the same
    // text on every platform, so that results of different builds compare. The block number makes
    // names such as walk7 unique, so no function is defined twice. The text ends with the first
    // block that reaches 5000 bytes.
    static const std::string script = [] {
        std::mt19937 gen(7);
        const char* events[] = {"playerenters", "playertouchsme", "playerchats", "timeout", "washit", "created"};
        std::string s = "// a shopkeeper\xA7";
        int block = 0;
        while (s.size() < 5000) {
            const std::string n = std::to_string(block++);
            switch (gen() % 5) {
            case 0:
                s += std::string("if (") + events[gen() % 6] + " && !isweapon) {\xA7  this.count" + n +
                     " = this.count" + n + " + 1;\xA7  if (this.count" + n + " > 3) {\xA7    message Come back later, #n!;"
                     "\xA7  } else {\xA7    say2 Hello #n, you have #v(playerrupees) rupees.;\xA7  }\xA7}\xA7";
                break;
            case 1:
                s += "for (i = 0; i < 5; i++) {\xA7  if (i % 2 == 0) continue;\xA7  x = x + sin(i * 0.5) * 2;\xA7}\xA7";
                break;
            case 2:
                s += "function walk" + n + "() {\xA7  if (onwall(x + 1.5, y + 2)) { dir = (dir + 1) % 4; return; }\xA7"
                     "  x = x + 0.5 * (dir == 3) - 0.5 * (dir == 1);\xA7}\xA7walk" + n + "();\xA7";
                break;
            case 3:
                s += "if (playersays2(buy) && playerrupees >= 10) {\xA7  playerrupees -= 10;\xA7  setstring bought,yes;"
                     "\xA7  play steps.wav;\xA7  timeout = 0.5;\xA7}\xA7";
                break;
            default:
                // The literal is split ahead of "a = {1" because a hex escape takes in all the hex
                // digits that follow: \xA7a would be read as one escape too large for a char.
                s += "while (this.n < 3 && timeout > 0) {\xA7  this.n++;\xA7  setcharprop #c,Welcome!;\xA7}\xA7"
                     "a = {1, 2, 3}; b = 2 in a; c = playerx in |10, 20>; d = random(0, 1) ? 1 : 0;\xA7";
            }
        }
        return s;
    }();
    return script;
}

// Compiles all the scripts with one NPC in each iteration and counts their source bytes, which
// gives the throughput. A script error turns the result into a failure, since the time of a script
// that did not compile would say nothing about the goal.
void CompileTexts(benchmark::State& state, const std::vector<std::string>& scripts) {
    World();
    World().Files = {"steps.wav"};
    TEditorNPC npc;
    size_t bytes = 0;
    for (auto _ : state) {
        for (const std::string& s : scripts) {
            npc.Script = s;
            npc.CompileScript();
            benchmark::DoNotOptimize(npc.Commands->size());
            bytes += s.size();
        }
        // Without this, variables made in one round would still be there in the next, and later
        // iterations would start from a different state than the first.
        World().Level.Variables.clear();
    }
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
    if (ScriptErrorRecorded()) state.SkipWithError(ScriptErrorText.c_str());
}

void BM_CompileWeaponScripts(benchmark::State& state) { CompileTexts(state, WeaponScripts()); }
BENCHMARK(BM_CompileWeaponScripts);

void BM_CompileNPCScript(benchmark::State& state) { CompileTexts(state, {GeneratedScript()}); }
BENCHMARK(BM_CompileNPCScript);

// 64 KB texts made to be slow: each is checked and compiled in one iteration.
const std::vector<std::pair<std::string, std::string>>& Pathological() {
    // The order matters: BM_PathologicalScript picks a text by its index, and its range 0 to 9 has
    // to match the ten entries here.
    static const std::vector<std::pair<std::string, std::string>> texts = {
        {"open parentheses", Repeat("(", 30000)},
        {"nested parentheses", Repeat("(", 15000) + "1" + Repeat(")", 15000)},
        {"open braces", Repeat("{", 30000)},
        {"braces without statement end", Repeat("{x", 10000) + Repeat("}", 10000)},
        {"nested ifs", Repeat("if (a) {", 4000) + Repeat("}", 4000)},
        {"long sum", "x = " + Repeat("1+", 20000) + "1"},
        {"long product", "x = " + Repeat("a*", 20000) + "1"},
        {"comments", Repeat("/*", 16000) + Repeat("//", 16000)},
        {"statements", Repeat("x=1;", 16000)},
        {"variables", [] {
             // Each assignment names a new variable. The names v0 to v8263 give 8264 statements
             // and 65002 bytes, the first size that is not below 65000.
             std::string s;
             for (int i = 0; s.size() < 65000; ++i) s += "v" + std::to_string(i) + "=1;";
             return s;
         }()},
    };
    return texts;
}

// Unlike CompileTexts, this does not ask whether a script error was recorded, because texts such
// as 30000 open parentheses are not valid scripts; only the time counts.
void BM_PathologicalScript(benchmark::State& state) {
    World();
    const auto& [name, text] = Pathological()[size_t(state.range(0))];
    state.SetLabel(name);
    TEditorNPC npc;
    for (auto _ : state) {
        npc.Script = text;
        npc.CheckScript();
        npc.CompileScript();
        World().Level.Variables.clear();
    }
}
BENCHMARK(BM_PathologicalScript)->DenseRange(0, 9)->Unit(benchmark::kMillisecond);

void BM_PathologicalCodes(benchmark::State& state) {
    World();
    // The first text is 84001 bytes long: 21000 openings of three characters, the "1" and 21000
    // closings. The order must match the labels below and the range 0 to 2.
    const std::string texts[] = {Repeat("#v(", 21000) + "1" + Repeat(")", 21000), Repeat("#v(", 21000),
                                 Repeat("#s(#n(", 10000) + Repeat(")", 20000)};
    const std::string& text = texts[state.range(0)];
    state.SetLabel(state.range(0) == 0 ? "nested #v(" : state.range(0) == 1 ? "open #v(" : "nested #s(#n(");
    TEditorNPC npc;
    for (auto _ : state) benchmark::DoNotOptimize(npc.ReplaceMessageCodes(text, true));
}
BENCHMARK(BM_PathologicalCodes)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// ---- running assignments ----

constexpr int BlockRepeats = 100;  // three statements each
// Each statement uses the result of an earlier one, and the remainder keeps this.c small, so the
// numbers do not explode. From zero, three passes give a, b, c as 1, 2, 2, then 2, 2, 2, then 3,
// 4, 4. TLuaBlock holds the same statements and has to be changed along with these.
const std::string AssignmentBlock = "this.a = this.a + 1; this.b = this.a * 2 - this.c; this.c = this.b % 7; ";

// Compiles the block once and keeps plain pointers to its assignment commands. Npc owns the
// commands, so compiling it again would leave the pointers dangling.
struct TCompiledBlock {
    TEditorNPC Npc;
    std::vector<const TAdventureCommand*> Assignments;
    TCompiledBlock() {
        World();
        Npc.Script = Repeat(AssignmentBlock, BlockRepeats);
        Npc.CompileScript();
        for (const auto& c : *Npc.Commands)
            if (c->Code == CodeAssignment) Assignments.push_back(c.get());
    }
    // Calls AssignVariable directly, without RunScript, so the time is that of the assignments and
    // not of the interpreter around them; TLoopBlock measures both together.
    void Run() {
        for (const TAdventureCommand* c : Assignments) Npc.AssignVariable(*c->Args[0], *c->Args[1]);
    }
};

TCompiledBlock& Block() {
    static TCompiledBlock* block = new TCompiledBlock;
    return *block;
}

void BM_RunAssignments(benchmark::State& state) {
    TCompiledBlock& block = Block();
    for (auto _ : state) block.Run();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * int64_t(block.Assignments.size()));
}
BENCHMARK(BM_RunAssignments);

// The same block as the body of an endless loop, run by the interpreter: 10000 passes a run.
struct TLoopBlock {
    TEditorNPC Npc;
    TLoopBlock() {
        World();
        // These limits are globals, so the raised values stay in force for everything that runs
        // after the first call of Loop(). 1 << 30 is about 1.07 billion, far above the 3 million
        // statements of a run.
        ScriptRunLimit = 1 << 30;
        ScriptFrameLimit = 1 << 30;
        Npc.Script = "while (true) { " + Repeat(AssignmentBlock, BlockRepeats) + "}";
        Npc.CompileScript();
    }
    void Run() {
        StartScriptFrame();
        Npc.AddEvent("playerchats");
        Npc.RunScript(World().Player.get());
    }
    // 10000 passes of 300 statements make 3,000,000. The figure is assumed, not counted, so it has
    // to change if the interpreter leaves the endless loop after another number of passes.
    static constexpr double Statements = 10000.0 * 3 * BlockRepeats;
};

TLoopBlock& Loop() {
    static TLoopBlock* loop = new TLoopBlock;
    return *loop;
}

void BM_RunLoop(benchmark::State& state) {
    TLoopBlock& loop = Loop();
    for (auto _ : state) loop.Run();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * TLoopBlock::Statements));
}
BENCHMARK(BM_RunLoop)->Unit(benchmark::kMillisecond);

// Owns its Lua state and closes it at the end. The table t is a local that the function run
// captures, so its values carry over from call to call, as those of the NPC do in TCompiledBlock.
struct TLuaBlock {
    lua_State* L = luaL_newstate();
    TLuaBlock() {
        luaL_openlibs(L);
        const std::string body = "local t = {a = 0, b = 0, c = 0}\nfunction run(n)\n  for i = 1, n do\n" +
                                 Repeat("    t.a = t.a + 1; t.b = t.a * 2 - t.c; t.c = t.b % 7\n", BlockRepeats) +
                                 "  end\nend\n";
        if (luaL_dostring(L, body.c_str()) != LUA_OK) std::fprintf(stderr, "lua: %s\n", lua_tostring(L, -1));
    }
    ~TLuaBlock() { lua_close(L); }
    // Pushes the function and then its argument; lua_call takes both off and leaves no result, so
    // the stack does not grow. The n passes loop inside Lua, so a large n makes the cost of the
    // call itself negligible.
    void Run(int n) {
        lua_getglobal(L, "run");
        lua_pushinteger(L, n);
        lua_call(L, 1, 0);
    }
};

void BM_RunAssignmentsLua(benchmark::State& state) {
    static TLuaBlock lua;
    for (auto _ : state) lua.Run(1);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 3 * BlockRepeats);
}
BENCHMARK(BM_RunAssignmentsLua);

// Seconds per run of the block, measured over about half a second.
template <typename F>
double SecondsPerRun(F run) {
    using Clock = std::chrono::steady_clock;
    // Doubles the batch until one takes over half a second, and uses only that last batch. With 1
    // ms a run, the batches 1 to 256 are thrown away and 512 runs in 0.512 s give 1 ms.
    int n = 1;
    while (true) {
        const auto start = Clock::now();
        run(n);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (seconds > 0.5) return seconds / n;
        n *= 2;
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The player the fake world makes asks the NPC scripts of its level; the real ones answer.
    TGameScripts scripts;
    // The installed objects are locals of main and have to outlive the benchmarks, so they are
    // declared here and not in an inner block. All three are installed ahead of the first call of
    // World().
    InstallInterface<TNPCScripts>(&scripts);
    // No server: the player's pictures that the fake world's folder lacks are simply left out.
    TNoServerFiles files;
    InstallInterface<TServerFiles>(&files);
    // Players are made with the first head of the windows' head list; here the list is empty.
    TRecordingGameWindows windows;
    windows.Heads.clear();
    InstallInterface<TGameWindows>(&windows);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Any value of the variable leaves out the ratio measurement, which takes seconds.
    if (std::getenv("SKIP_RATIO")) return 0;

    TCompiledBlock& block = Block();
    TLuaBlock lua;
    const double ours = SecondsPerRun([&](int n) {
        for (int i = 0; i < n; ++i) block.Run();
    });
    const double theirs = SecondsPerRun([&](int n) { lua.Run(n); });
    // One run of the loop makes 10000 passes of the block, so the division by 3,000,000 / 300
    // brings the time down to one block, the unit of ours and theirs.
    const double looped = SecondsPerRun([&](int n) {
        for (int i = 0; i < n; ++i) Loop().Run();
    }) / (TLoopBlock::Statements / (3.0 * BlockRepeats));
    const double statements = 3.0 * BlockRepeats;
    // At 20 microseconds a block, 300 statements make 15.0 million a second; if Lua takes 10
    // microseconds, the ratio is 2.00.
    std::printf("assignments: %.1f million statements/s (goal >= 10), Lua %.1f million/s; time ratio to Lua %.2f "
                "(goal <= 3)\n",
                statements / ours / 1e6, statements / theirs / 1e6, ours / theirs);
    std::printf("inside while (true) through the interpreter: %.1f million statements/s (goal >= 10); time ratio "
                "to Lua %.2f (goal <= 3)\n",
                statements / looped / 1e6, looped / theirs);
    return 0;
}
