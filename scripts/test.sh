#!/usr/bin/env bash
# Installs what is missing, builds everything with clang under AddressSanitizer (with its leak check) and UBSan
# (unit tests, fuzz targets, benchmarks) and runs every test, the fuzz smoke runs included. Then builds the
# release configuration with the default compiler (the one the play build uses) and runs the unit tests there
# too, so that no test passes only through one compiler's choices (argument order, optimisation).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build-ci -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DORLUM_SANITIZE=ON -DORLUM_FUZZ=ON
cmake --build build-ci -j"$(nproc)"
(cd build-ci && QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j"$(nproc)" --timeout 600)
# No fuzz targets (they need clang) and no benchmarks (they run from build-rel): only what the tests need.
cmake -S . -B build-gcc -G Ninja -DCMAKE_BUILD_TYPE=Release -DORLUM_FUZZ=OFF -DORLUM_BENCH=OFF
cmake --build build-gcc -j"$(nproc)"
cd build-gcc
QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy ctest --output-on-failure -j"$(nproc)" --timeout 600
