#!/usr/bin/env bash
# Writes the progress file fuzzer's seed corpus (fuzz/corpus/progress-file/) with the sqlite3
# tool (apt: sqlite3). Run by hand when the seeds should change; the seeds are committed.
# Given the roadhaven program (e.g. build/app/roadhaven), it adds a file the game itself wrote.
# Each seed is a 4-byte little-endian length, that many bytes of progress.db, then its -wal.
set -euo pipefail
out="$(cd "$(dirname "$0")" && pwd)/corpus/progress-file"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# pack NAME DB [WAL]: one seed from a database file and an optional write-ahead log.
pack() {
  local name="$1" db="$2" wal="${3:-}" n
  n=$(stat -c %s "$db")
  printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((n & 255)) $((n >> 8 & 255)) $((n >> 16 & 255)) $((n >> 24 & 255)))" >"$out/$name"
  cat "$db" >>"$out/$name"
  [ -n "$wal" ] && cat "$wal" >>"$out/$name"
  return 0
}

# A store as the game writes it: WAL mode, the progress table, a few keys; small pages.
store_sql="PRAGMA page_size=512; PRAGMA journal_mode=WAL;
CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
INSERT INTO progress VALUES('coins', 12500), ('FirstTimePlay', 1), ('Car1Status', 1), ('RaceComplete', 9);"

sqlite3 "$work/sound.db" "$store_sql" >/dev/null
pack sound "$work/sound.db"

# The same with recent saves still only in the write-ahead log (copied while it is open).
sqlite3 "$work/live.db" >/dev/null <<SQL
$store_sql
PRAGMA wal_autocheckpoint=0;
PRAGMA wal_checkpoint(TRUNCATE);
INSERT INTO progress VALUES('Car2Status', 1) ON CONFLICT(key) DO UPDATE SET value = excluded.value;
UPDATE progress SET value = 99 WHERE key = 'coins';
.shell cp "$work/live.db" "$work/live-copy.db"
.shell cp "$work/live.db-wal" "$work/live-copy.db-wal"
SQL
pack with-wal "$work/live-copy.db" "$work/live-copy.db-wal"

# Many rows, so damage can land in the middle of the table.
{
  echo "PRAGMA page_size=512; PRAGMA journal_mode=WAL;"
  echo "CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;"
  for i in $(seq 1 60); do echo "INSERT INTO progress VALUES('key$i', $((i * 1000)));"; done
} | sqlite3 "$work/many.db" >/dev/null
pack many-rows "$work/many.db"

# One page of it zeroed: damaged.
cp "$work/many.db" "$work/damaged.db"
dd if=/dev/zero of="$work/damaged.db" bs=512 seek=3 count=1 conv=notrunc status=none
pack damaged "$work/damaged.db"

# An old rollback-journal file, values beyond 32 bits and in text.
sqlite3 "$work/rollback.db" "PRAGMA page_size=512;
CREATE TABLE progress(key TEXT PRIMARY KEY, value INTEGER NOT NULL) WITHOUT ROWID;
INSERT INTO progress VALUES('coins', 99999999999), ('Car1Status', -99999999999), ('Race1', '12abc');" >/dev/null
pack rollback "$work/rollback.db"

# A progress table of another shape, made by another tool.
sqlite3 "$work/other.db" "PRAGMA page_size=512; CREATE TABLE progress(id INTEGER PRIMARY KEY, key TEXT, value TEXT);
INSERT INTO progress(key, value) VALUES('coins', '500'), ('coins', '700'), (NULL, NULL);" >/dev/null
pack other-shape "$work/other.db"

# A database with no progress table at all.
sqlite3 "$work/notable.db" "PRAGMA page_size=512; CREATE TABLE scores(name TEXT, points INTEGER);
INSERT INTO scores VALUES('drift', 5);" >/dev/null
pack no-table "$work/notable.db"

# Not a database, and no file at all.
printf '\x10\x00\x00\x00this is no db!!!' >"$out/not-a-database"
printf '\x00\x00\x00\x00' >"$out/first-start"
# A file the game wrote itself, after a first start and a purchase.
if [ -n "${1:-}" ]; then
  printf 'store set coins 777\nstore set Car2Status 1\nquit\n' | "$1" --headless --data-dir "$work/game" >/dev/null 2>&1
  pack game-made "$work/game/progress.db"
fi
ls -l "$out"
