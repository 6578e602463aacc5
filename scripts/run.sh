#!/usr/bin/env bash
# Installs what is missing, builds, and opens Morenda on the demo database in build/bin.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    cat >&2 <<'MSG'
Morenda is built (build/bin/morenda), but this session has no display to open its window on.
Run it on a virtual display instead:
    xvfb-run -a scripts/run.sh
MSG
    exit 1
fi
exec build/bin/morenda "$@"
