// The game client's composition root: it makes the implementation of every interface through which
// the lower layers call up, and installs each once for the program's run.
#pragma once
#include <memory>
#include <string>
#include <vector>

class TGameWiring {
public:
    TGameWiring();
    ~TGameWiring();
    TGameWiring(const TGameWiring&) = delete;
    TGameWiring& operator=(const TGameWiring&) = delete;

private:
    struct TParts;
    std::unique_ptr<TParts> FParts;
};

// The names of the interfaces the game needs that nobody installed.
std::vector<std::string> MissingGameInterfaces();
// Called first at start-up: stops the program, naming each missing interface.
void RequireGameInterfaces();
