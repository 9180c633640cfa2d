#!/bin/sh
# Two games in two windows on one virtual display, as `make play` twice on one machine: the
# first serves the online room in-process, the second finds it and joins; each drives into the
# room and writes a picture showing the other's car (two-windows-first.png, -second.png).
set -eu
build="${1:-build}"
out="${2:-screenshots}"
here="$(cd "$(dirname "$0")" && pwd)"
first="$(mktemp -d)"
second="$(mktemp -d)"
trap 'rm -rf "$first" "$second"' EXIT
mkdir -p "$out"
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" xvfb-run -a -s "-screen 0 1280x720x24" sh -c '
  "$1/app/roadhaven" --data-dir "$2" --window 640x360 --screenshots "$4" --seed 1 \
    --script "$5/two-windows-first.txt" &
  serving=$!
  sleep 5
  "$1/app/roadhaven" --data-dir "$3" --window 640x360 --screenshots "$4" --seed 2 \
    --script "$5/two-windows-second.txt"
  wait $serving' two-windows "$build" "$first" "$second" "$out" "$here"
ls "$out"/two-windows-*.png
