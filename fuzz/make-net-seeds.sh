#!/usr/bin/env bash
# Writes the room protocol fuzzer's seed corpus (fuzz/corpus/net-decoder/) with the codec
# itself: fuzz/make-net-seeds.sh [BUILD] (the build folder holding net/rh_net_seeds, build/).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../build}"
cmake --build "$build" --target rh_net_seeds >/dev/null
out="$here/corpus/net-decoder"
mkdir -p "$out"
"$build/net/rh_net_seeds" "$out"
