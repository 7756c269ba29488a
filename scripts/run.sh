#!/usr/bin/env bash
# Builds Norvanta and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNORVANTA_BUILD_TESTS=OFF -DNORVANTA_BUILD_BENCH=OFF
cmake --build build --target norvanta
exec build/src/app/norvanta "$@"
