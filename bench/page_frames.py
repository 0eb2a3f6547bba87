#!/usr/bin/python3
"""How fast a show's web page draws its frames in a real browser, on the whole show.

page_frames.py PAGE [PAGE...]

Plays each page (made by make-show --web) from start to end in headless Chromium, with the
browser's own clock and sound, and times every animation frame the page draws: the page's own
script (its painting of the grid) and the time from one animation frame to the next (the
browser's style, layout and paint included). Prints, per page, the median, p99 and max of both
over the frames in which a show frame was drawn, and the show's frames missed (whose moment came
while the music played but never shown) and how late the drawn ones came after their moment.
Exits 77 where Chromium, chromedriver or selenium is missing.
"""
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests",
                                "make_show"))
from page_words import FRAMES_PER_SECOND  # noqa: E402

from headless_chromium import browser  # noqa: E402 (skips first where the browser is missing)
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402

# Every animation frame the page asks for, timed around the page's own callback, with the music's
# position it drew for. Installed before the page's script runs.
TIMING = """
(() => {
    const ticks = window.__ticks = [];
    const request = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => request((now) => {
        const start = performance.now();
        callback(now);
        const audio = document.getElementById('player');
        if (audio !== null && !audio.paused && !audio.ended) {
            ticks.push([now, performance.now() - start, audio.currentTime]);
        }
    });
})();
"""


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(p / 100 * len(ordered)))]


def play(driver, page):
    """The ticks of one whole play of `page`: (moment, script ms, music seconds)."""
    driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": TIMING})
    driver.get("file://" + os.path.abspath(page))
    time.sleep(1)
    ActionChains(driver).send_keys(" ").perform()
    duration = None
    while True:
        time.sleep(1)
        ended, duration = driver.execute_script(
            "const a = document.getElementById('player'); return [a.ended, a.duration];")
        if ended:
            break
    return driver.execute_script("return window.__ticks;"), duration


def report(name, ticks, duration):
    drawn = []       # (script ms, interval ms) of the ticks that drew a new show frame
    first_seen = {}  # show frame: how late after its moment it was first drawn (ms)
    for i, (moment, script, position) in enumerate(ticks):
        k = int(position * FRAMES_PER_SECOND)
        if k not in first_seen:
            first_seen[k] = 1000 * (position - k / FRAMES_PER_SECOND)
            if i > 0:
                drawn.append((script, moment - ticks[i - 1][0]))
    shown = sorted(first_seen)
    missed = [k for k in range(shown[0], shown[-1] + 1) if k not in first_seen]
    scripts = [d[0] for d in drawn]
    intervals = [d[1] for d in drawn]
    late = list(first_seen.values())
    print(f"{name}: {len(shown)} show frames drawn of {shown[-1] - shown[0] + 1} "
          f"({duration:.1f} s of music), {len(ticks)} animation frames")
    print(f"  page's script a drawn frame:   median {statistics.median(scripts):6.2f} ms, "
          f"p99 {percentile(scripts, 99):6.2f} ms, max {max(scripts):6.2f} ms")
    print(f"  animation frame to the next:   median {statistics.median(intervals):6.2f} ms, "
          f"p99 {percentile(intervals, 99):6.2f} ms, max {max(intervals):6.2f} ms")
    print(f"  frames missed: {len(missed)}; drawn after their moment by: median "
          f"{statistics.median(late):5.1f} ms, p99 {percentile(late, 99):5.1f} ms, "
          f"max {max(late):5.1f} ms (a frame lasts {1000 / FRAMES_PER_SECOND:.1f} ms)")



def main():
    if len(sys.argv) < 2:
        print("usage: page_frames.py PAGE [PAGE...]", file=sys.stderr)
        return 2
    for page in sys.argv[1:]:
        driver = browser("--autoplay-policy=no-user-gesture-required")
        try:
            ticks, duration = play(driver, page)
        finally:
            driver.quit()
        report(os.path.basename(page), ticks, duration)
    return 0


if __name__ == "__main__":
    sys.exit(main())
