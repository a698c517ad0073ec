// Varnok's composition root: the answer to every interface its code can reach (only the shell: the
// lower layers it links ask nothing else), installed for as long as the object lives.
#pragma once
#include "UToolShell.h"

#include <string>
#include <vector>

namespace admin {

class TAdminWiring {
public:
    TAdminWiring();
    ~TAdminWiring();
    TAdminWiring(const TAdminWiring&) = delete;
    TAdminWiring& operator=(const TAdminWiring&) = delete;

private:
    TToolShell FShell;
};

// The names of the interfaces Varnok needs that nobody installed.
std::vector<std::string> MissingAdminInterfaces();

}  // namespace admin
