#!/bin/sh
# Runs the game under a virtual X display with Mesa's software OpenGL through the route in
# screenshots.txt and writes PNGs to a folder, for people to look at: every scene the game has
# at 16:9 (1280x720, the plain names) and again at 19.5:9 and 4:3 (names ending -1560x720 and
# -960x720), the touch controls at 4:3, and the route's own moments.
# SCREENSHOT_SHAPES adds window sizes to every scene's pictures, e.g. "1600x720 720x1280" for a
# 20:9 phone and a portrait window.
set -eu
build="${1:-build}"
out="${2:-screenshots}"
here="$(cd "$(dirname "$0")" && pwd)"
data="$(mktemp -d)"
route="$(mktemp)"
trap 'rm -rf "$data" "$route"' EXIT
mkdir -p "$out"
extra="${SCREENSHOT_SHAPES:-}"
sed "s/^visit-scenes \(.*\)\$/visit-scenes \1 $extra/" "$here/screenshots.txt" >"$route"
# A fresh data folder each time, so the pictures show a first start; no sound card is needed.
# The display is large enough for every window shape the route asks for.
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" xvfb-run -a -s "-screen 0 2400x1400x24" \
  "$build/app/roadhaven" --data-dir "$data" --window 1280x720 --screenshots "$out" --seed 1 \
  --script "$route"
echo "screenshots: $(ls "$out"/*.png | wc -l) pictures in $out"
