// OrlumLevelGen's composition root: the answers to every interface its code can reach, installed for
// as long as the object lives. Reading an existing level of the output folder makes its NPCs, which
// stay their file records here; images never come from a server.
#pragma once
#include "UNPCScripts.h"
#include "UServerFiles.h"
#include "UToolShell.h"

#include <string>
#include <vector>

class TLevelGenWiring {
public:
    TLevelGenWiring();
    ~TLevelGenWiring();
    TLevelGenWiring(const TLevelGenWiring&) = delete;
    TLevelGenWiring& operator=(const TLevelGenWiring&) = delete;

private:
    TToolShell FShell;
    TNoServerFiles FServerFiles;
    TPlainNPCScripts FScripts;
};

// The names of the interfaces the generator needs that nobody installed.
std::vector<std::string> MissingLevelGenInterfaces();
