#!/usr/bin/env python3
"""Measures how the pictures keep with the music after the viewer's keys.

music_sync_keys.py --frames FRAMES --track TRACK [--label LABEL] -- PROGRAM [ARGS...]

Plays the program in a 100x35 pseudo-terminal while recording the sound server's sink, as
bench/music_sync.py does (whose parts it uses). Each frame is timed when the terminal receives
its update and told by its picture. In seconds after the first frame: Space at 5 and again at 7,
Left at 12, Right at 19, q at 26. Prints a table: the offsets (positive: the pictures ahead of
the music) undisturbed, and from a second after each key until the next ("paused 2 s",
"back 5 s", "ahead 5 s").
"""
import argparse
import fcntl
import os
import re
import struct
import subprocess
import sys
import termios
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import music_sync as ms  # noqa: E402

COLUMNS, LINES = 100, 35
TOP, LEFT = (LINES - ms.ROWS) // 2, (COLUMNS - ms.COLUMNS) // 2
SEEK_FRAMES = int(5 / ms.PERIOD)
PLAN = [(5.0, b" ", "pause"), (7.0, b" ", "resume"), (12.0, b"\x1b[D", "back"),
        (19.0, b"\x1b[C", "ahead"), (26.0, b"q", "quit")]
CSI = re.compile(rb"\x1b\[([0-9;?]*)([@-~])")


class TerminalShow:
    """The program in a pseudo-terminal; each new picture is timed at the end of its update."""

    def __init__(self, argv, pictures, cwd):
        self.master, slave = os.openpty()
        fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", LINES, COLUMNS, 0, 0))

        def own_terminal():
            os.setsid()
            fcntl.ioctl(0, termios.TIOCSCTTY, 0)

        self.process = subprocess.Popen(argv, stdin=slave, stdout=slave,
                                        stderr=subprocess.DEVNULL, cwd=cwd,
                                        env=dict(os.environ, TERM="xterm"),
                                        preexec_fn=own_terminal)
        os.close(slave)
        self.pictures = pictures
        self.grid = [bytearray(b" " * COLUMNS) for _ in range(LINES)]
        self.row = self.column = 0
        self.frames = []  # (time, frame index)
        self.expected = 0  # the frame expected next: a picture that repeats is told by it
        self.first = threading.Event()
        self.thread = threading.Thread(target=self.run, daemon=True)
        self.thread.start()

    def press(self, keys, what):
        last = self.frames[-1][1] if self.frames else 0
        self.expected = {"back": last - SEEK_FRAMES, "ahead": last + SEEK_FRAMES}.get(
            what, self.expected)
        os.write(self.master, keys)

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
            pending = self.feed(pending + data, now)

    def feed(self, data, now):
        at = 0
        while at < len(data):
            escape = data.find(b"\x1b", at)
            text = data[at:] if escape < 0 else data[at:escape]
            self.write(text)
            if escape < 0:
                return b""
            found = CSI.match(data, escape)
            if not found:
                if len(data) - escape < 16:
                    return data[escape:]  # the rest of the sequence is still to come
                at = escape + 1
                continue
            params, final = found.group(1), found.group(2)
            if final == b"H":
                row, _, column = params.partition(b";")
                self.row = min(int(row or 1), LINES) - 1
                self.column = min(int(column or 1), COLUMNS) - 1
            elif final == b"J" and params == b"2":
                self.grid = [bytearray(b" " * COLUMNS) for _ in range(LINES)]
            elif final == b"l" and params == b"?2026":
                self.picture_done(now)
            at = found.end()
        return b""

    def write(self, text):
        for byte in text:
            if byte == 0x0D:
                self.column = 0
            elif byte == 0x0A:
                self.row = min(self.row + 1, LINES - 1)
            elif byte >= 0x20 and self.column < COLUMNS:
                self.grid[self.row][self.column] = byte
                self.column += 1

    def picture_done(self, now):
        picture = b"".join(bytes(self.grid[TOP + r][LEFT:LEFT + ms.COLUMNS])
                           for r in range(ms.ROWS))
        indices = self.pictures.get(picture, [])
        if not indices:
            return
        index = min(indices, key=lambda i: abs(i - self.expected))
        if self.frames and self.frames[-1][1] == index:
            return  # the same picture again (the pause line)
        self.frames.append((now, index))
        self.expected = index + 1
        self.first.set()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--frames", required=True)
    parser.add_argument("--track", required=True)
    parser.add_argument("--label", default="")
    parser.add_argument("argv", nargs="+")
    args = parser.parse_args()

    pictures = ms.read_pictures(args.frames)
    track = ms.decode(args.track)
    recorder = ms.Recorder()
    time.sleep(0.5)
    show = TerminalShow(args.argv, pictures, os.getcwd())
    if not show.first.wait(60):
        sys.exit("music_sync_keys: no frame came")
    first = show.frames[0][0]
    pressed = {}
    for at, keys, what in PLAN:
        time.sleep(max(0.0, first + at - time.monotonic()))
        pressed[what] = time.monotonic()
        show.press(keys, what)
    time.sleep(1.0)
    os.write(show.master, b"x")  # the prompt's key
    try:
        show.process.wait(5)
    except subprocess.TimeoutExpired:
        show.process.kill()
        show.process.wait()
    time.sleep(0.3)
    recording, start = recorder.stop()

    placed = ms.place_windows(recording, start, track, seeks=True)
    if not placed:
        sys.exit("music_sync_keys: the music was not found in the recording")
    measured = ms.offsets(show.frames, placed)
    label = args.label or os.path.basename(args.argv[-1])
    spans = [("undisturbed", first + 1.0, pressed["pause"]),
             ("paused 2 s", pressed["resume"] + 1.0, pressed["back"]),
             ("back 5 s", pressed["back"] + 1.0, pressed["ahead"]),
             ("ahead 5 s", pressed["ahead"] + 1.0, pressed["quit"])]
    print_spans = [(f"{label}, {name}", lo, hi) for name, lo, hi in spans]
    ms.print_spans(measured, print_spans)
    during = [t for t, _ in show.frames if pressed["pause"] + 0.2 <= t < pressed["resume"]]
    print(f"{label}: frames shown while paused: {len(during)}")


if __name__ == "__main__":
    main()
