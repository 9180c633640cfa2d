#!/bin/sh
# Runs the game under a virtual X display with Mesa's software OpenGL through the route in
# screenshots.txt and writes a PNG of every scene the game has to a folder, for people to look at.
set -eu
build="${1:-build}"
out="${2:-screenshots}"
here="$(cd "$(dirname "$0")" && pwd)"
data="$(mktemp -d)"
trap 'rm -rf "$data"' EXIT
mkdir -p "$out"
# A fresh data folder each time, so the pictures show a first start; no sound card is needed.
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" xvfb-run -a -s "-screen 0 1280x720x24" \
  "$build/app/roadhaven" --data-dir "$data" --window 1280x720 --screenshots "$out" --seed 1 \
  --script "$here/screenshots.txt"
echo "screenshots: $(ls "$out"/*.png | wc -l) pictures in $out"
