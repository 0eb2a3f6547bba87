#!/usr/bin/env python3
"""The pictures of a program in Wine's console window against its music as heard, after keys.

console_sync.py --frames FRAMES --track TRACK [--label LABEL] -- CONSOLE_SHOTS [ARGS...]

Records the private PulseAudio server's sink (PULSE_SERVER) while console_shots plays the
program with its keys (its ARGS give them), then places each half second of the recording in
the track (music_sync.py) and compares each screenshot's frame with where the music was then.
Prints the offsets (positive: the pictures ahead) undisturbed and from a second after each key
to the next one.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import music_sync  # noqa: E402

NAMES = {"space": "paused", "Left": "back 5 s", "Right": "ahead 5 s"}


def where_in_show(frames, keys, pictures):
    """A picture the show holds more than once (the screenshots name its first frame) is the
    frame where the show was going: on by the time since the last one, or held by a pause, or
    moved 5 s by a key typed meanwhile."""
    same = {}
    for indices in pictures.values():
        for i in indices:
            same[i] = indices
    step = round(5.0 / music_sync.PERIOD)
    out = []
    for moment, index in frames:
        if not out:
            out.append((moment, index))
            continue
        last_moment, last = out[-1]
        ahead = last + (moment - last_moment) / music_sync.PERIOD
        wanted = [ahead, last]
        for at, name in keys:
            if last_moment <= at < moment and name in ("Left", "Right"):
                wanted.append(ahead + (step if name == "Right" else -step))
        best = min(same.get(index, [index]), key=lambda i: min(abs(i - w) for w in wanted))
        out.append((moment, best))
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--frames", required=True)
    parser.add_argument("--track", required=True)
    parser.add_argument("--label", default="")
    parser.add_argument("argv", nargs="+")
    args = parser.parse_args()
    track = music_sync.decode(args.track)
    with tempfile.TemporaryDirectory() as scratch:
        shots_file = os.path.join(scratch, "shots.txt")
        recorder = music_sync.Recorder()
        time.sleep(0.5)
        subprocess.run(args.argv + ["--shots", shots_file], check=False)
        time.sleep(0.3)
        recording, start = recorder.stop()
        frames, keys = [], []
        for line in open(shots_file):
            kind, moment, what = line.split()
            if kind == "frame":
                frames.append((float(moment), int(what)))
            else:
                keys.append((float(moment), what))
    if not frames or not keys:
        sys.exit("console_sync: no frames or no keys")
    frames = where_in_show(frames, keys, music_sync.read_pictures(args.frames))
    placed = music_sync.place_windows(recording, start, track, seeks=True)
    if not placed:
        sys.exit("console_sync: the music was not found in the recording")
    measured = music_sync.offsets(frames, placed)
    spans = [("undisturbed", frames[0][0] + 1.0, keys[0][0])]
    n = 0
    while n < len(keys) and keys[n][1] != "q":
        moment, name = keys[n]
        if name == "space":  # the second space ends the pause
            paused_for = keys[n + 1][0] - moment
            n += 1
            moment = keys[n][0]
            name = f"paused {paused_for:.0f} s"
        else:
            name = NAMES.get(name, name)
        until = keys[n + 1][0] if n + 1 < len(keys) else frames[-1][0]
        spans.append((name, moment + 1.0, until))
        n += 1
    label = args.label or "console window"
    music_sync.print_spans(measured, [(f"{label}, {name}", lo, hi) for name, lo, hi in spans])


if __name__ == "__main__":
    main()
