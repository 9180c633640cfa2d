#!/usr/bin/env bash
# Runs every fuzzer of a fuzz build (RH_FUZZ=ON) for SECONDS each, starting from its seed
# corpus in fuzz/corpus/<name>/. Inputs it finds go to BUILD/fuzz-corpus/<name>/ (kept for
# the next run, never into the repository), a failing input to BUILD/fuzz-crashes/<name>/,
# the fuzzer's output to BUILD/fuzz-logs/<name>.log. Exits non-zero on the first crash,
# sanitizer report, leak, broken rule, slow input or memory blow-up.
# With FUZZ_FRESH=1 each fuzzer starts from the seeds alone (a bounded, repeatable run).
#   usage: scripts/fuzz.sh BUILD SECONDS [name...]
set -euo pipefail
build="$1"
seconds="$2"
shift 2
root="$(cd "$(dirname "$0")/.." && pwd)"
names=("$@")
[ ${#names[@]} -gt 0 ] || names=(console progress-file scene-traffic net-decoder)

# Per fuzzer: the longest input, extra libFuzzer flags.
declare -A max_len=([console]=2048 [progress-file]=16384 [scene-traffic]=256 [net-decoder]=1024)
declare -A extra=([console]="-dict=$root/fuzz/console.dict")

# The progress file fuzzer writes files on every input: in a folder of this run's own, on
# memory-backed files when there are, removed however the run ends.
base="${TMPDIR:-/tmp}"
[ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ] && base=/dev/shm
TMPDIR="$(mktemp -d "$base/rh-fuzz-XXXXXX")"
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

for name in "${names[@]}"; do
  exe="$build/fuzz/fuzz_${name//-/_}"
  [ -x "$exe" ] || { echo "fuzz: $exe is not built" >&2; exit 2; }
  corpus="$build/fuzz-corpus/$name"
  crashes="$build/fuzz-crashes/$name"
  log="$build/fuzz-logs/$name.log"
  [ "${FUZZ_FRESH:-0}" = 1 ] && rm -rf "$corpus"
  mkdir -p "$corpus" "$crashes" "$(dirname "$log")"
  # shellcheck disable=SC2086 # extra holds separate flags
  if ! "$exe" -max_total_time="$seconds" -rss_limit_mb=3072 -timeout=60 -max_len="${max_len[$name]}" \
      -print_final_stats=1 -artifact_prefix="$crashes/" ${extra[$name]:-} \
      "$corpus" "$root/fuzz/corpus/$name" >"$log" 2>&1; then
    tail -n 60 "$log" >&2
    echo "fuzz: $name FAILED; the input is in $crashes/ (the whole output in $log)" >&2
    exit 1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | sed -E 's/.*cov: ([0-9]+).*/\1/')
  echo "fuzz: $name: ${runs:-?} inputs in ${seconds} s (${rate:-?} a second), ${cov:-?} coverage points, no failure"
done
