#!/usr/bin/env bash
# Writes the scene traffic fuzzer's seed corpus (fuzz/corpus/scene-traffic/). Each seed is a
# byte program for fuzz/SceneTrafficFuzzer.cpp: an action byte (0 load, 1 frames, 2 press,
# 3 drive, 4 exit, 5 enter, 6 axis, 7 store set, 8 call, 9 get, 10 drag, 11 log) and its
# argument bytes. Scene choices count in build-index order, so choice 2 is the city; drive
# and axis values are centred on byte 0x80 in hundredths (0xe4 is 1, 0x1c is -1).
set -euo pipefail
out="$(cd "$(dirname "$0")" && pwd)/corpus/scene-traffic"
mkdir -p "$out"
seed() { printf "$2" >"$out/$1"; }

# Into the city, full throttle, a handbrake turn, out on foot, walk, back in.
seed city-drive '\x00\x02\x01\x1d\x00\x03\xe4\x80\x00\x01\x1d\x00\x03\xe4\xe4\x01\x01\x1d\x00\x03\x80\x80\x00\x01\x1d\x00\x04\x06\x01\xb2\x01\x1d\x00\x05\x01\x1d\x00\x0b'
# The drift-for-coins city with odd frame times and a horn.
seed coins-city '\x00\x0f\x06\x03\xb2\x01\x10\x02\x03\xc0\x40\x01\x01\x1d\x04\x01\x05\x03'
# The garage: buttons, calls and reads, saved keys at their edges.
seed garage '\x00\x01\x07\x00\x01\x00\x00\x01\x07\x00\x00\x7f\xff\xff\xff\x00\x01\x02\x05\x02\x09\x02\x11\x01\x03\x00\x08\x04\x07\x01\x09\x01\x03\x00\x0a\x02\x10\x20\x01\x03\x00'
# Every kind of scene in turn, with a call and a read in each.
seed tour '\x00\x01\x01\x05\x00\x00\x03\x01\x05\x00\x08\x00\x00\x00\x09\x00\x00\x00\x00\x07\x01\x05\x00\x02\x00\x0b'
# An index no scene has, then the start scene's timed change to the garage.
seed bad-index '\x00\x10\x80\x00\x00\x00\x01\x1d\x02\x01\x1d\x02\x01\x1d\x02\x0b'
ls -l "$out"
