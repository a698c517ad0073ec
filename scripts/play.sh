#!/usr/bin/env bash
# Installs what is missing, builds the suite in release mode and starts the game from its game folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DORLUM_TESTS=OFF -DORLUM_BENCH=OFF
cmake --build build -j"$(nproc)"
exec build/game/Orlum "$@"
