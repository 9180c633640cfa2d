#!/bin/sh
# Starts the built game in its window at the start scene. Without a display there is no
# window to open: say so in one line and point at the ways to run it without one.
set -eu
build="${1:-build}"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${SDL_VIDEODRIVER:-}" ]; then
  echo "make play: no display to open the game's window on; run '$build/app/roadhaven --headless' or 'xvfb-run -a make play'" >&2
  exit 1
fi
exec "$build/app/roadhaven"
