#!/usr/bin/env bash
# A build given a malformed frames text or music track stops, naming the file, the fault and
# its byte offset.
# usage: rejects_bad_assets.sh SOURCE_DIR GOOD_FRAMES GOOD_MUSIC
set -u
source_dir=$1 good_frames=$2 good_music=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

head -c 2461 "$good_frames" >"$work/long.txt"
{ head -c 2460 "$good_frames"; head -c 100 "$good_frames"; } >"$work/partial.txt"
cp "$good_frames" "$work/nul.txt"
printf '\0' | dd of="$work/nul.txt" bs=1 seek=2546 conv=notrunc status=none
printf 'RIFF....WAVEfmt this is not an mp3' >"$work/wave.mp3"
: >"$work/empty.mp3"

cmake -S "$source_dir" -B "$work/build" -G Ninja -DBUILD_TESTING=OFF \
    -DSTARSHOW_FRAMES="$good_frames" -DSTARSHOW_MUSIC="$good_music" >/dev/null || exit 1

# frames file | music file | words the message must hold
while IFS='|' read -r frames music words; do
    cmake -S "$source_dir" -B "$work/build" -DSTARSHOW_FRAMES="$frames" \
        -DSTARSHOW_MUSIC="$music" >/dev/null || exit 1
    if output=$(cmake --build "$work/build" --target starshow 2>&1); then
        echo "FAIL: the build accepted $frames + $music"
        failures=$((failures + 1))
    elif ! grep -qF -- "$words" <<<"$output"; then
        echo "FAIL: no message \"$words\" for $frames + $music:"
        echo "$output" | tail -5
        failures=$((failures + 1))
    else
        echo "ok: $(grep -F -- "$words" <<<"$output" | head -1)"
    fi
done <<CASES
$work/long.txt|$good_music|long.txt: error at byte offset 2460: size 2461 is not a whole multiple of 2460
$work/partial.txt|$good_music|partial.txt: error at byte offset 2460:
$work/nul.txt|$good_music|nul.txt: error at byte offset 2546: NUL character in frame 2, line 2, column 5
$good_frames|$work/wave.mp3|wave.mp3: error at byte offset 0: not an MP3 stream
$good_frames|$work/empty.mp3|empty.mp3: error at byte offset 0: not an MP3 stream
CASES
exit $((failures > 0))
