#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh -DMORENDA_TESTS=ON
# The independent .mdb reader the writer's tests compare against (pinned in tests/tools/package.json).
if [ ! -d tests/tools/node_modules ]; then
    npm install --prefix tests/tools --no-audit --no-fund --no-package-lock
fi
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
# Each libFuzzer target for a few seconds over its seed corpus (clang build in build-fuzz).
scripts/fuzz.sh 5
