#!/usr/bin/env bash
# Installs what is missing, builds the program folder in build/bin (the
# program, its platform library, add-ins, plug-in and data: only what the
# program loads, so that a test or a benchmark that does not build never
# stops it from starting) and starts nuvex from it on the desktop;
# arguments go to nuvex (a drawing to open, /Embedding).
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target program
exec build/bin/nuvex "$@"
