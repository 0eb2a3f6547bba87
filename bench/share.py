#!/usr/bin/env python3
"""Measures the shared show's web page: its pictures against its music as heard, its size, the
time to make it and the time to its first frame.

share.py --tool MAKE_SHOW --program PROGRAM --frames FRAMES --track TRACK --scratch DIR

PROGRAM is a show's program (its show is FRAMES and TRACK). The page is made from it with
MAKE_SHOW, then played in headless Chromium into the private PulseAudio server that
PULSE_SERVER names, whose sink is recorded; each half second of the recording is placed in
the track by cross-correlation (music_sync.py) and each frame the page drew compared with where
the music was when it came. The run is disturbed three times with the page's keys: paused for
2 s at 8 s (space), 5 s back at 16 s (Left) and 5 s ahead at 23 s (Right). Prints the figures:
the offsets undisturbed and from a second after each key to the next.
"""
import argparse
import gzip
import os
import statistics
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import music_sync  # noqa: E402

SECONDS = 30
PAUSE_AT, PAUSE_FOR, BACK_AT, AHEAD_AT = 8.0, 2.0, 16.0, 23.0

# Before the page's own script: every change of the grid, with its moment (ms since 1970).
WATCH = """
window.__shown = [];
new MutationObserver(() => {
    const grid = document.getElementById('grid');
    if (!grid || !grid.textContent) return;
    const last = window.__shown[window.__shown.length - 1];
    if (last && last[1] === grid.textContent) return;
    window.__shown.push([performance.timeOrigin + performance.now(), grid.textContent,
                         performance.now()]);
}).observe(document, {childList: true, subtree: true, characterData: true});
"""


def browser(autoplay):
    options = webdriver.ChromeOptions()
    flags = ["--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
             "--host-resolver-rules=MAP * ~NOTFOUND", "--window-size=1024,768"]
    if autoplay:
        flags.append("--autoplay-policy=no-user-gesture-required")
    for flag in flags:
        options.add_argument(flag)
    driver = webdriver.Chrome(options=options,
                              service=Service(executable_path="/usr/bin/chromedriver"))
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": WATCH})
    return driver


def timed(argv):
    started = time.monotonic()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - started


def first_frame_ms(driver, page):
    """Opens the page: (ms from opening to its first frame painted, to the page's keys working)"""
    driver.get("file://" + page)
    while True:
        times = driver.execute_script(
            "const paint = performance.getEntriesByName('first-contentful-paint')[0];"
            "const status = document.getElementById('status');"
            "if (!window.__ready && status && status.textContent)"
            "    window.__ready = performance.now();"
            "return paint && window.__ready ? [paint.startTime, window.__ready] : null;")
        if times is not None:
            return times
        time.sleep(0.01)


def main():
    parser = argparse.ArgumentParser()
    for name in ("tool", "program", "frames", "track", "scratch"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    page = os.path.join(args.scratch, "show.html")

    # Making the page.
    made = [timed([args.tool, "--web", args.program, page]) for _ in range(3)]
    video = os.path.join(args.scratch, "minute.mkv")
    subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                    "testsrc2=size=640x360:rate=30:duration=60", "-f", "lavfi", "-i",
                    "sine=frequency=440:sample_rate=44100:duration=60", "-c:v", "mpeg4",
                    "-q:v", "5", "-c:a", "pcm_s16le", video], check=True)
    minute = [timed([args.tool, "--web", video, os.path.join(args.scratch, "minute")])
              for _ in range(2)]
    print(f"Time to make the page (median of {len(made)}): the built-in show "
          f"{statistics.median(made):.2f} s; a 60 s video (converted, median of {len(minute)}) "
          f"{statistics.median(minute):.2f} s. Goal: at most 2 s.")

    # Its size.
    music = os.path.getsize(args.track)
    with open(args.frames, "rb") as file:
        frames = file.read()
    size = os.path.getsize(page)
    for level in (6, 9):
        packed = len(gzip.compress(frames, compresslevel=level))
        bound = 4 / 3 * (music + packed) + 64 * 1024
        print(f"Page of the built-in show: {size:,} bytes; 4/3 x (music {music:,} + frames "
              f"gzip -{level} {packed:,}) + 64 KB = {bound:,.0f}: "
              f"{'within' if size <= bound else 'OVER'} by {abs(bound - size):,.0f} bytes")

    # Its first frame.
    driver = browser(autoplay=False)
    try:
        firsts = [first_frame_ms(driver, page) for _ in range(3)]
    finally:
        driver.quit()
    painted = [f[0] for f in firsts]
    ready = [f[1] for f in firsts]
    print(f"Opening the page in headless Chromium, to its first frame painted: median "
          f"{statistics.median(painted):.0f} ms, max {max(painted):.0f} ms (of {len(firsts)}); "
          f"goal: under 1000 ms. To its start line, its keys working: median "
          f"{statistics.median(ready):.0f} ms.")

    # Its pictures against its music as heard.
    pictures = music_sync.read_pictures(args.frames)
    track = music_sync.decode(args.track)
    recorder = music_sync.Recorder()
    time.sleep(0.5)
    driver = browser(autoplay=True)
    try:
        first_frame_ms(driver, page)
        keys = ActionChains(driver)
        started = time.monotonic()
        keys.send_keys("a").perform()
        time.sleep(PAUSE_AT)
        ActionChains(driver).send_keys(Keys.SPACE).perform()
        time.sleep(PAUSE_FOR)
        ActionChains(driver).send_keys(Keys.SPACE).perform()
        time.sleep(max(0.0, started + BACK_AT - time.monotonic()))
        ActionChains(driver).send_keys(Keys.ARROW_LEFT).perform()
        time.sleep(max(0.0, started + AHEAD_AT - time.monotonic()))
        ActionChains(driver).send_keys(Keys.ARROW_RIGHT).perform()
        time.sleep(max(0.0, started + SECONDS - time.monotonic()))
        clock = time.time() - time.monotonic()
        shown = driver.execute_script("return window.__shown")
    finally:
        driver.quit()
    time.sleep(0.3)
    recording, start = recorder.stop()

    frames_at = []
    after = -1
    for moment, text, _ in shown:
        candidates = pictures.get(text.replace("\n", "").encode("latin-1"), [])
        if not candidates:
            continue  # the closing message, or a frame not of the show
        later = [i for i in candidates if i > after]
        after = later[0] if later else candidates[0]
        frames_at.append((moment / 1000 - clock, after))
    placed = music_sync.place_windows(recording, start, track, seeks=True)
    if not placed:
        sys.exit("share: the music was not found in the recording")
    measured = music_sync.offsets([f for f in frames_at if f[0] >= started], placed)
    spans = [("undisturbed", started + 1, started + PAUSE_AT),
             (f"paused {PAUSE_FOR:g} s", started + PAUSE_AT + PAUSE_FOR + 1, started + BACK_AT),
             ("back 5 s", started + BACK_AT + 1, started + AHEAD_AT),
             ("ahead 5 s", started + AHEAD_AT + 1, started + SECONDS)]
    print("The page's pictures against its music as heard (positive: the pictures ahead); "
          "goal: within 45 ms")
    music_sync.print_spans(measured, spans)


if __name__ == "__main__":
    main()
