// The compiled code model of the NPC script language: the statement lists and expression trees a
// script compiles into, its variables, the name lists with positions the compilers use, and the value
// helpers the evaluator computes with.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "UAdventureLevel.h"

// Names with a parallel position each: function starts, call stacks, split pieces.
class TStringPosList {
public:
    void Clear();
    void Add(std::string name, int position);
    void Delete(int index);
    // 0 and "" outside the list.
    int GetPos(int index) const;
    std::string GetName(int index) const;
    int Count() const { return static_cast<int>(Names.size()); }
    // The first entry of that exact name, or -1.
    int IndexOf(std::string_view name) const;

    std::vector<std::string> Names;
    std::vector<int> Positions;
};

// A script variable: a level variable, an NPC's "this." variable, its "save" array. A named real that
// can also hold up to 10000 elements; the scalar value is kept apart from the elements.
class TAdventureVariable : public TLevelVariable {
public:
    explicit TAdventureVariable(std::string name) : Name(std::move(name)) {}
    std::string Name;
    bool IsArray = false;
    double Value = 0;

    int Length() const { return static_cast<int>(FItems.size()); }
    // Ignored for n < 0, n > 10000 or n == Length(); 0 turns it back into a scalar.
    void SetLength(int n);
    // 0 outside 0 .. Length() - 1.
    double GetItem(int index) const;
    void SetItem(int index, double value);
    const std::vector<double>& Items() const { return FItems; }

private:
    std::vector<double> FItems;
};

// A node of a compiled expression; kinds are the operation kinds of UConstArrays.
class TAdventureOperation {
public:
    TAdventureOperation(int kind, std::string text, double value = 0)
        : Kind(kind), Text(std::move(text)), Value(value) {}
    int Kind = -1;
    std::string Text;  // the expression re-written from its parts
    double Value = 0;  // constant; the pass counter of a loop
    std::string Text1, Text2;
    std::unique_ptr<TAdventureOperation> Child1, Child2, Child3;
    TAdventureVariable* Variable = nullptr;  // not owned
    std::vector<std::unique_ptr<TAdventureOperation>> Items;  // a list in braces
};

// One compiled statement: a command row (0..133) or a control code (200..206).
class TAdventureCommand {
public:
    int Code = 0;
    std::string Text;
    int Depth = 0;
    bool Breakpoint = false;
    bool StopOnce = false;
    std::string Arg1, Arg2;
    int Target = -1;
    int ContinueIndex = -1;
    std::array<std::unique_ptr<TAdventureOperation>, 6> Args;
    double Number = 0;
};
using TCommandList = std::vector<std::unique_ptr<TAdventureCommand>>;

bool InInterval(int boundsKind, double x, double low, double high);
double ScriptPower(double base, double exponent);
// The pattern found as a whole word in the text (the characters around it are word separators).
bool ContainsWholeWord(std::string_view text, std::string_view pattern);
