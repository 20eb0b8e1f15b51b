#!/usr/bin/env bash
# Sets up, builds and starts the game: a window when a display is there; with none, a short headless run that
# ends in a screenshot whose path it prints. Arguments go to the game (for example --data-dir DIR).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec ./build/kestrel "$@"
