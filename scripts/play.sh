#!/bin/sh
# Starts the built game. Until the desktop window lands this runs the headless game
# from the start scene for a few seconds and prints what happened.
set -eu
build="${1:-build}"
here="$(cd "$(dirname "$0")" && pwd)"
exec "$build/app/roadhaven" --headless --script "$here/play.txt"
