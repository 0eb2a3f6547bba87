#!/usr/bin/env python3
"""Measures how the pictures keep with the music as heard, with a private PulseAudio server.

music_sync.py --frames FRAMES --track TRACK --seconds N --plan PLAN [--server-pid FILE]
              [--label LABEL] -- PROGRAM [ARGS...]

Plays the program with its output piped (standard input /dev/null) while recording the sound
server's sink. Every half second of the recording is placed in the track by cross-correlation;
each frame that arrives is compared with where the music was at that moment (positive: the
pictures ahead of the music). PLAN lists the disturbances, in seconds after the first frame:
"stop:5:1" stops the program's process group for 1 s at 5 s (SIGSTOP, SIGCONT), "hold:28:6"
stops reading its output for 6 s, "server:5:5" stops the sound server (its pid in the file
--server-pid names) for 5 s at 5 s, as a server that hangs. The viewer's keys need a terminal:
with any of "pause:8:2" (space at 8 s, space again 2 s later), "back:16:5" (Left) and
"ahead:23:5" (Right) the program plays in a pseudo-terminal of 80x30 instead, and each frame is
read off the screen it paints. Prints a table: the offsets
undisturbed (after the first second) and from one second after each disturbance until the next
one, and for each server stop the longest time between two frames while it lasted.
"""
import argparse
import fcntl
import os
import re
import signal
import statistics
import struct
import subprocess
import sys
import termios
import threading
import time

import numpy as np

RATE = 44100
PERIOD = 219.0 / 3553.0
ROWS, COLUMNS, LINE_BYTES = 30, 80, 82
FRAME_BYTES = ROWS * LINE_BYTES


def read_pictures(path):
    text = open(path, "rb").read()
    pictures = {}
    for index in range(len(text) // FRAME_BYTES):
        at = index * FRAME_BYTES
        picture = b"".join(text[at + r * LINE_BYTES:at + r * LINE_BYTES + COLUMNS]
                           for r in range(ROWS))
        pictures.setdefault(picture, []).append(index)
    return pictures


def decode(track):
    pcm = subprocess.run(["ffmpeg", "-v", "error", "-i", track, "-f", "s16le", "-ac", "1",
                          "-ar", str(RATE), "-"], check=True, capture_output=True).stdout
    return np.frombuffer(pcm, dtype="<i2").astype(np.float32)


class Recorder:
    """parec on the null sink; each read is timed, so each sample has its moment."""

    def __init__(self):
        self.process = subprocess.Popen(
            ["parec", "--latency-msec=20", "-d", "null.monitor", "--format=s16le",
             f"--rate={RATE}", "--channels=2"], stdout=subprocess.PIPE)
        self.chunks = []
        self.reads = []  # (time, samples so far)
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        fd = self.process.stdout.fileno()
        total = 0
        while True:
            data = os.read(fd, 4096)
            now = time.monotonic()
            if not data:
                return
            self.chunks.append(data)
            total += len(data)
            self.reads.append((now, total // 4))

    def stop(self):
        self.process.terminate()
        self.thread.join()
        raw = b"".join(self.chunks)
        raw = raw[:len(raw) // 4 * 4]
        left = np.frombuffer(raw, dtype="<i2")[0::2].astype(np.float32)
        # A read returns what the sink has just played: the earliest moment any read puts on
        # the samples is when they were played.
        start = min(t - n / RATE for t, n in self.reads)
        return left, start


class Show:
    """The program with its output piped; each frame is timed as it arrives."""

    def __init__(self, argv, pictures, cwd):
        self.process = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, cwd=cwd,
                                        start_new_session=True)
        self.pictures = pictures
        self.frames = []  # (time, frame index)
        self.hold_until = 0.0
        self.first = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def run(self):
        fd = self.process.stdout.fileno()
        pending = b""
        while True:
            wait = self.hold_until - time.monotonic()
            if wait > 0:
                time.sleep(wait)
                continue
            data = os.read(fd, 65536)
            now = time.monotonic()
            if not data:
                return
            pending += data
            while b"\f" in pending:
                picture, pending = pending.split(b"\f", 1)
                picture = picture[-ROWS * COLUMNS:]
                after = self.frames[-1][1] if self.frames else -1
                for index in self.pictures.get(picture, []):
                    if index > after:
                        self.frames.append((now, index))
                        self.first.set()
                        break

    def signal(self, number):
        try:
            os.killpg(self.process.pid, number)
        except ProcessLookupError:
            pass


class TerminalShow(Show):
    """The program in a pseudo-terminal of 80x30 that it takes for its own, keys typed into it;
    each frame is timed as the screen it paints is complete (the end of a synchronized update)."""

    KEYS = {"space": b" ", "back": b"\x1b[D", "ahead": b"\x1b[C"}
    SEQUENCE = re.compile(rb"\x1b\[([?0-9;]*)([@-~])|\x1b.|[^\x1b]+", re.S)

    def __init__(self, argv, pictures, cwd):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
        self.process = subprocess.Popen(
            argv, stdin=slave, stdout=slave, stderr=subprocess.DEVNULL, cwd=cwd,
            env=dict(os.environ, TERM="xterm"), start_new_session=True,
            preexec_fn=lambda: fcntl.ioctl(0, termios.TIOCSCTTY, 0))
        os.close(slave)
        self.pictures = pictures
        self.frames = []
        self.hold_until = 0.0
        # Frames a key sent moves the show by, for a second or until a frame shows it has.
        self.jump, self.jump_until = 0, 0.0
        self.last = None  # the picture on the screen
        self.screen = [bytearray(b" " * COLUMNS) for _ in range(ROWS)]
        self.row = self.column = 0
        self.first = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def key(self, name):
        if name != "space":
            self.jump = int(round(5.0 / PERIOD)) * (-1 if name == "back" else 1)
            self.jump_until = time.monotonic() + 1.0
        os.write(self.master, self.KEYS[name])

    def run(self):
        pending = b""
        while True:
            try:
                data = os.read(self.master, 65536)
            except OSError:
                return
            now = time.monotonic()
            if not data:
                return
            pending += data
            end = pending.rfind(b"\x1b[?2026l")
            if end < 0:
                continue
            for m in self.SEQUENCE.finditer(pending[:end]):
                self.paint(m)
            pending = pending[end + 8:]
            self.shown(b"".join(bytes(r) for r in self.screen), now)

    def paint(self, m):
        if m.group(2) == b"H":
            parts = (m.group(1) or b"1;1").split(b";")
            self.row, self.column = int(parts[0] or 1) - 1, int(parts[-1] or 1) - 1
        elif m.group(2) == b"J":
            self.screen = [bytearray(b" " * COLUMNS) for _ in range(ROWS)]
        elif not m.group(0).startswith(b"\x1b") and 0 <= self.row < ROWS:
            text = m.group(0)[:max(0, COLUMNS - self.column)]
            self.screen[self.row][self.column:self.column + len(text)] = text
            self.column += len(text)

    def shown(self, picture, now):
        after = self.frames[-1][1] if self.frames else -1
        if now > self.jump_until:
            self.jump = 0
        # A picture the show holds more than once is the one where the show should be next.
        wanted = [after + 1] + ([after + 1 + self.jump] if self.jump else [])
        candidates = self.pictures.get(picture, [])
        if not candidates or picture == self.last:
            return
        index = min(candidates, key=lambda i: min(abs(i - w) for w in wanted))
        if self.jump and abs(index - wanted[1]) < abs(index - wanted[0]):
            self.jump = 0
        self.last = picture
        self.frames.append((now, index))
        self.first.set()


def match(track, energy, piece, lo, hi):
    """Where in track[lo:hi] `piece` fits best, from lo, and how well (1: exactly)."""
    window = len(piece)
    lo, hi = max(lo, 0), min(hi, len(track))
    if hi - lo <= window:
        return 0, 0.0
    region = track[lo:hi]
    size = 1 << int(np.ceil(np.log2(len(region) + window)))
    corr = np.fft.irfft(np.fft.rfft(region, size) * np.conj(np.fft.rfft(piece, size)), size)
    corr = corr[:len(region) - window + 1]
    norms = np.sqrt(energy[lo + window:hi + 1] - energy[lo:hi - window + 1]) + 1e-9
    score = corr / norms / (np.sqrt(np.sum(piece.astype(np.float64) ** 2)) + 1e-9)
    best = int(np.argmax(score))
    return best, float(score[best])


def place_windows(recording, start, track, seeks=False):
    """(moment, track position) for each half second of the recording that holds music.
    With `seeks`, the music may also jump (a player seeking): a half second not found where
    the music was going is looked for in the whole track."""
    window = RATE // 2
    placed = []
    energy = np.concatenate(([0.0], np.cumsum(track.astype(np.float64) ** 2)))
    last = None
    for at in range(0, len(recording) - window, window):
        piece = recording[at:at + window]
        if np.sqrt(np.mean(piece ** 2)) < 100:
            continue  # silence: nothing to place
        moment = start + at / RATE
        if last is None:
            lo, hi = 0, min(len(track), 30 * RATE)
        else:
            # The music heard goes on from where it was, never faster than time.
            lo = int((last[1] - 1.0) * RATE)
            hi = int((last[1] + (moment - last[0]) + 1.0) * RATE) + window
        lo, hi = max(lo, 0), min(hi, len(track))
        best, score = match(track, energy, piece, lo, hi)
        if score < 0.6 and seeks and last is not None:
            lo, hi = 0, len(track)
            best, score = match(track, energy, piece, lo, hi)
        if score < 0.6:
            continue
        position = (lo + best) / RATE
        placed.append((moment, position))
        last = (moment, position)
    # A track repeats itself: a half second that matches a repeat elsewhere is told by its
    # neighbours, which agree with each other (the music heard goes on at the pace of time).
    def agree(a, b):
        return abs((a[1] - a[0]) - (b[1] - b[0])) < 0.02
    return [w for n, w in enumerate(placed)
            if (n > 0 and agree(w, placed[n - 1]))
            or (n + 1 < len(placed) and agree(w, placed[n + 1]))]


def offsets(frames, placed):
    """(moment, offset in ms) for each frame that arrived within a placed half second."""
    out = []
    w = 0
    for moment, frame in frames:
        while w + 1 < len(placed) and placed[w + 1][0] <= moment:
            w += 1
        if not placed or not 0 <= moment - placed[w][0] < 0.5:
            continue
        heard = placed[w][1] + (moment - placed[w][0])
        out.append((moment, (frame * PERIOD - heard) * 1000))
    return out


def print_spans(measured, spans):
    """A table of the offsets (time, ms) in each span (name, from, to)."""
    print("| run | frames | median (ms) | min (ms) | max (ms) |")
    print("|---|---|---|---|---|")
    for name, lo, hi in spans:
        values = [o for t, o in measured if lo <= t < hi]
        if not values:
            print(f"| {name} | 0 | | | |")
            continue
        print(f"| {name} | {len(values)} | {statistics.median(values):+.0f} | "
              f"{min(values):+.0f} | {max(values):+.0f} |")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--frames", required=True)
    parser.add_argument("--track", required=True)
    parser.add_argument("--seconds", type=float, default=40)
    parser.add_argument("--plan", default="")
    parser.add_argument("--label", default="")
    parser.add_argument("--server-pid", default="")
    parser.add_argument("argv", nargs="+")
    args = parser.parse_args()
    plan = []
    for item in filter(None, args.plan.split(",")):
        kind, at, length = item.split(":")
        plan.append((kind, float(at), float(length)))

    server_pid = int(open(args.server_pid).read()) if args.server_pid else None
    if any(kind == "server" for kind, _, _ in plan) and server_pid is None:
        sys.exit("music_sync: a server stop needs --server-pid")

    pictures = read_pictures(args.frames)
    track = decode(args.track)
    recorder = Recorder()
    time.sleep(0.5)
    launched = time.monotonic()
    keys = any(kind in ("pause", "back", "ahead") for kind, _, _ in plan)
    show = (TerminalShow if keys else Show)(args.argv, pictures, os.getcwd())
    if not show.first.wait(60):
        sys.exit("music_sync: no frame came")
    first = show.frames[0][0]
    server_stops = []  # (from, until)
    for kind, at, length in plan:
        time.sleep(max(0.0, first + at - time.monotonic()))
        if kind == "stop":
            show.signal(signal.SIGSTOP)
            time.sleep(length)
            show.signal(signal.SIGCONT)
        elif kind == "server":
            stopped = time.monotonic()
            os.kill(server_pid, signal.SIGSTOP)
            time.sleep(length)
            os.kill(server_pid, signal.SIGCONT)
            server_stops.append((stopped, time.monotonic()))
        elif kind == "pause":
            show.key("space")
            time.sleep(length)
            show.key("space")
        elif kind in ("back", "ahead"):
            show.key(kind)
        else:
            show.hold_until = time.monotonic() + length
            time.sleep(length)
    time.sleep(max(0.0, first + args.seconds - time.monotonic()))
    show.signal(signal.SIGTERM)
    show.process.wait()
    time.sleep(0.3)
    recording, start = recorder.stop()

    placed = place_windows(recording, start, track, seeks=keys)
    if not placed:
        sys.exit("music_sync: the music was not found in the recording")
    loud = np.nonzero(np.abs(recording) > 100)[0]
    heard_first = start + loud[0] / RATE if len(loud) else float("nan")
    measured = offsets(show.frames, placed)
    spans = [("undisturbed", first + 1.0, first + (plan[0][1] if plan else args.seconds))]
    for n, (kind, at, length) in enumerate(plan):
        end = first + (plan[n + 1][1] if n + 1 < len(plan) else args.seconds)
        if n + 1 < len(plan) and plan[n + 1][0] in ("back", "ahead"):
            end -= 0.5  # the half second of the recording before a seek holds after it too
        what = {"stop": f"after stopped {length:g} s",
                "hold": f"after output not read for {length:g} s",
                "server": f"after the sound server stopped {length:g} s",
                "pause": f"paused {length:g} s", "back": f"back {length:g} s",
                "ahead": f"ahead {length:g} s"}[kind]
        since = first + at + (0 if kind in ("back", "ahead") else length) + 1.0
        spans.append((what, since, end))
    label = args.label or os.path.basename(args.argv[-1])
    print(f"{label}: first frame {(first - heard_first) * 1000:+.0f} ms after the music was "
          f"first heard, {(first - launched) * 1000:.0f} ms after the start")
    print_spans(measured, [(f"{label}, {name}", lo, hi) for name, lo, hi in spans])
    for lo, hi in server_stops:
        times = [t for t, _ in show.frames]
        gaps = [b - a for a, b in zip(times, times[1:]) if b >= lo and a <= hi]
        longest = max(gaps) if gaps else hi - lo
        print(f"{label}: longest time without a new frame while the sound server was stopped "
              f"({hi - lo:.1f} s): {longest * 1000:.0f} ms")


if __name__ == "__main__":
    main()
