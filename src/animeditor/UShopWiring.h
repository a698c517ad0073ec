// OrlumShop's composition root: the answers to every interface its code can reach, installed for as
// long as the object lives. Pictures never come from a server, and an NPC of a level file stays its
// file record.
#pragma once
#include "UNPCScripts.h"
#include "UServerFiles.h"
#include "UToolShell.h"

#include <string>
#include <vector>

namespace shop {

class TShopWiring {
public:
    TShopWiring();
    ~TShopWiring();
    TShopWiring(const TShopWiring&) = delete;
    TShopWiring& operator=(const TShopWiring&) = delete;

private:
    TToolShell FShell;
    TNoServerFiles FServerFiles;
    TPlainNPCScripts FScripts;
};

// The names of the interfaces the editor needs that nobody installed.
std::vector<std::string> MissingShopInterfaces();

}  // namespace shop
