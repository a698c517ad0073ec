// The composition root of a tool without a script engine or a server (the animation editor, the level
// generator): the answers to every interface its code can reach, installed for as long as the object
// lives. Pictures never come from a server, and an NPC of a level file stays its file record.
#pragma once
#include "UNPCScripts.h"
#include "UServerFiles.h"
#include "UToolShell.h"

#include <string>
#include <vector>

class TToolWiring {
public:
    TToolWiring();
    ~TToolWiring();
    TToolWiring(const TToolWiring&) = delete;
    TToolWiring& operator=(const TToolWiring&) = delete;

private:
    TToolShell FShell;
    TNoServerFiles FServerFiles;
    TPlainNPCScripts FScripts;
};

// The names of the interfaces such a tool needs that nobody installed.
std::vector<std::string> MissingToolInterfaces();
