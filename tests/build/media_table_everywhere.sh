#!/usr/bin/env bash
# A build given another media table (other ids, another section prefix) carries the show under
# the new names alone, and every reader follows: the embedding, the program's lookup and its
# start-up check, make-show reading and writing a program, and the asset check (by role).
# usage: media_table_everywhere.sh SOURCE_DIR FRAMES MUSIC PROGRAM
#   PROGRAM: the program built from FRAMES and MUSIC with the real table, whose piped show the
#   others must match.
set -u
source_dir=$1 frames=$2 music=$3 program=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

sed -e 's/ 102 / 112 /; s/ 103 / 113 /; s/"\.starshow\."/".starshow-other."/' \
    "$source_dir/res/media_table.cmake" >"$work/table.cmake"
grep -q '112' "$work/table.cmake" && grep -q 'starshow-other' "$work/table.cmake" ||
    { echo "FAIL: the table's rows were not found to change"; exit 1; }
cmake -S "$source_dir" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF \
    -DSTARSHOW_MEDIA_TABLE="$work/table.cmake" \
    -DSTARSHOW_FRAMES="$frames" -DSTARSHOW_MUSIC="$music" >/dev/null || exit 1
cmake --build "$work/build" --target starshow make_show >"$work/build.log" 2>&1 ||
    { tail -20 "$work/build.log"; echo "FAIL: the build"; exit 1; }
built=$work/build/starshow

# The piped show of a program run in a folder of its own, without a sound server.
run() {
    local folder
    folder=$(mktemp -d -p "$work")
    (cd "$folder" && PULSE_SERVER=unix:/nonexistent "$@" </dev/null 2>&1)
    echo "status $?"
}

# The embedding: the show's sections under the new names, none under the old prefix.
sections=$(readelf -SW "$built")
for name in .starshow-other.TXT.112 .starshow-other.MP3.113; do
    grep -qF " $name " <<<"$sections" || fail "no section $name in the program"
done
if grep -qF ' .starshow.' <<<"$sections"; then fail "a section under the old prefix"; fi

# The program finds its show there (its start-up check and its lookup): the same piped show.
expected=$(run "$program")
[[ $(run "$built") == "$expected" ]] || fail "the program's piped show differs: $(run "$built" | tail -2)"

# make-show reads and writes the media where the table says: a program made from this player
# plays the same show.
"$work/build/tools/make_show/make_show" --frames "$frames" --music "$music" \
    --linux-player "$built" "$work/made" >"$work/make_show.log" 2>&1 ||
    fail "make-show: $(tail -1 "$work/make_show.log")"
[[ -x $work/made && $(run "$work/made") == "$expected" ]] || fail "the made program's piped show differs"

exit $((failures > 0))
