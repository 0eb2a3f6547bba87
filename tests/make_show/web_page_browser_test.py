#!/usr/bin/python3
"""A show's web page in a real browser: headless Chromium, driven by chromedriver, offline.

web_page_browser_test.py MAKE_SHOW FRAMES MUSIC SHORT_MUSIC

Makes pages of a fixture show with make-show (FRAMES with MUSIC, which outlasts the frames, and
with SHORT_MUSIC, which the frames outlast), opens each from disk and plays it with the page's
own keys: it opens on the first frame and the start line; the grid shows the frame of the
music's position after Right, Left and Home; space holds pictures and music together; the end
brings the closing message and the prompt; past the music's end Left plays the music again, and
a key held through the end starts nothing; a show in colour draws each cell's text in its
colour; a tab, control bytes and bytes above 0x7F are blank
cells; keys that are not the page's are the browser's; a refused play and a browser without
DecompressionStream are said in one line; the page asks the network for nothing and breaks none
of its own Content-Security-Policy. Exits 77 (skipped) where Chromium, chromedriver or
selenium is missing.
"""
import base64
import gzip
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

from page_words import (CLOSING, COLUMNS, FRAMES_PER_SECOND, LINE_BYTES, NO_UNPACKING,
                        REFUSED, ROWS, START)

from headless_chromium import browser  # noqa: E402 (skips first where the browser is missing)
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

MAKE_SHOW, FRAMES, MUSIC, SHORT_MUSIC = sys.argv[1:5]


def read_frames(path):
    with open(path, "rb") as file:
        text = file.read()
    frames = []
    for at in range(0, len(text) - len(text) % (ROWS * LINE_BYTES), ROWS * LINE_BYTES):
        frames.append("\n".join(text[at + r * LINE_BYTES:at + r * LINE_BYTES + COLUMNS]
                                .decode("latin-1") for r in range(ROWS)))
    return frames


def read_frames_bytes(text):
    return ["\n".join(text[at + r * LINE_BYTES:at + r * LINE_BYTES + COLUMNS].decode("latin-1")
                      for r in range(ROWS))
            for at in range(0, len(text) - len(text) % (ROWS * LINE_BYTES), ROWS * LINE_BYTES)]


def frame_at(seconds):
    return int(seconds * FRAMES_PER_SECOND // 1)


class Page:
    """One page of the fixture show, open in the browser."""

    def __init__(self, driver, folder, music):
        """`music` is the page's music, or a page made already."""
        self.path = (music if music.endswith(".html")
                     else os.path.join(folder, os.path.basename(music) + ".html"))
        if not os.path.exists(self.path):
            subprocess.run([MAKE_SHOW, "--web", "--frames", FRAMES, "--music", music, self.path],
                           check=True, stdout=subprocess.DEVNULL)
        self.driver = driver
        self.driver.get_log("performance")
        self.driver.get_log("browser")
        self.driver.get("file://" + self.path)

    def state(self):
        """(music position, paused, the grid's text, the status line)"""
        return tuple(self.driver.execute_script(
            "const a = document.getElementById('player');"
            "return [a.currentTime, a.paused, document.getElementById('grid').textContent,"
            "        document.getElementById('status').textContent];"))

    def press(self, key):
        ActionChains(self.driver).send_keys(key).perform()

    def wait_for(self, test, seconds=5.0):
        deadline = time.monotonic() + seconds
        while True:
            state = self.state()
            if test(state):
                return state
            if time.monotonic() > deadline:
                raise AssertionError(f"waited {seconds} s; last: {state[0]:.3f} s, "
                                     f"paused {state[1]}, status {state[3]!r}, grid {state[2][:80]!r}")
            time.sleep(0.03)

    def requests(self):
        """Every address the page asked for but its own file and its own blobs."""
        asked = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                url = message["params"]["request"]["url"]
                if not (url.startswith("file://" + self.path) or url.startswith("blob:")):
                    asked.append(url)
        asked += self.driver.execute_script(
            "return performance.getEntriesByType('resource').map(e => e.name)"
            ".filter(n => !n.startsWith('blob:'));")
        return asked

    def policy_faults(self):
        return [e["message"] for e in self.driver.get_log("browser")
                if "Content Security Policy" in e["message"] or "Refused" in e["message"]]


class WebPageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="starshow-web-")
        cls.frames = read_frames(FRAMES)
        cls.driver = browser(logs=True)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def open(self, music):
        return Page(self.driver, self.folder, music)

    def frame_shown(self, grid):
        self.assertIn(grid, self.frames, "the grid shows no frame of the show")
        return self.frames.index(grid)

    def assert_frame_of_position(self, page, slack=0.0):
        """The grid shows the frame of the music's position, less at most 0.1 s of output
        latency and `slack` for the time between reading the two."""
        position, _, grid, _ = page.state()
        shown = self.frame_shown(grid)
        due = min(frame_at(position), len(self.frames) - 1)
        earliest = max(0, min(frame_at(position - 0.1 - slack), len(self.frames) - 1))
        self.assertTrue(earliest <= shown <= due + (1 if slack else 0),
                        f"frame {shown} at {position:.3f} s; due {earliest}..{due}")

    def test_plays_each_frame_at_its_moment_in_the_music_with_the_pages_keys(self):
        page = self.open(MUSIC)
        position, paused, grid, status = page.wait_for(lambda s: s[3] != "")
        self.assertEqual(status, START)
        self.assertEqual(self.frame_shown(grid), 0)
        self.assertTrue(paused)
        # The whole grid in the window, centred across it.
        left, right, top, bottom, width, height = page.driver.execute_script(
            "const r = document.getElementById('grid').getBoundingClientRect();"
            "return [r.left, r.right, r.top, r.bottom, innerWidth, innerHeight];")
        self.assertTrue(0 <= left and right <= width and 0 <= top and bottom <= height,
                        (left, right, top, bottom, width, height))
        self.assertAlmostEqual(left, width - right, delta=2)
        self.assertGreater(max((right - left) / width, (bottom - top) / height), 0.9,
                           "the grid fills the window's width or its height")

        page.press("a")
        page.wait_for(lambda s: not s[1] and s[0] > 0.6)
        self.assert_frame_of_position(page, slack=0.05)

        # Space holds pictures and music together.
        page.press(Keys.SPACE)
        held = page.wait_for(lambda s: s[1])
        time.sleep(0.5)
        self.assertEqual(page.state()[:3], held[:3])
        self.assert_frame_of_position(page)

        for key, moved in ((Keys.ARROW_RIGHT, 5), (Keys.ARROW_RIGHT, 5), (Keys.ARROW_LEFT, -5)):
            before = page.state()[0]
            page.press(key)
            page.wait_for(lambda s: abs(s[0] - (before + moved)) < 0.01)
            time.sleep(0.1)
            self.assertTrue(page.state()[1], "still paused")
            self.assert_frame_of_position(page)
        page.press(Keys.HOME)
        page.wait_for(lambda s: s[0] == 0)
        time.sleep(0.1)
        self.assertEqual(self.frame_shown(page.state()[2]), 0)

        page.press(Keys.SPACE)
        page.wait_for(lambda s: not s[1] and s[0] > 0.5)
        self.assert_frame_of_position(page, slack=0.05)
        self.assertEqual(page.requests(), [])
        self.assertEqual(page.policy_faults(), [])

    def test_the_last_frame_stands_to_the_end_of_the_music_then_the_closing_message(self):
        page = self.open(MUSIC)
        page.wait_for(lambda s: s[3] != "")
        page.press("a")
        page.wait_for(lambda s: not s[1])
        for _ in range(2):
            page.press(Keys.ARROW_RIGHT)
        page.wait_for(lambda s: s[0] > 12.4)  # past the last frame's moment, 12.3 s
        self.assertEqual(self.frame_shown(page.state()[2]), len(self.frames) - 1)
        page.press(Keys.ARROW_RIGHT)
        page.press(Keys.ARROW_RIGHT)
        page.wait_for(lambda s: s[2] == CLOSING)
        self.assertEqual(page.requests(), [])

    def test_frames_that_outlast_the_music_go_on_to_their_end_and_back_into_it(self):
        page = self.open(SHORT_MUSIC)
        page.wait_for(lambda s: s[3] != "")
        page.press("a")
        page.wait_for(lambda s: s[1] and s[0] > 1.5)  # the music is over: paused at its end
        page.wait_for(lambda s: self.frame_shown(s[2]) > frame_at(4.0), seconds=4)
        # Back 5 s from past the music's end: into the music, which plays again.
        page.press(Keys.ARROW_LEFT)
        page.wait_for(lambda s: not s[1] and 0 < s[0] < 1.5)
        time.sleep(0.2)
        self.assert_frame_of_position(page, slack=0.05)
        self.assertEqual(page.state()[3], "")
        # A key held down through the end: its repeats do not start the show again.
        ActionChains(self.driver).key_down("a").perform()
        page.press(Keys.ARROW_RIGHT)
        page.press(Keys.ARROW_RIGHT)
        page.press(Keys.ARROW_RIGHT)
        page.wait_for(lambda s: s[2] == CLOSING, seconds=8)
        for _ in range(3):  # what the browser sends while a key is held (chromedriver's
            # own key presses never repeat)
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", {
                "type": "keyDown", "key": "a", "code": "KeyA", "text": "a",
                "windowsVirtualKeyCode": 65, "autoRepeat": True})
        time.sleep(0.3)
        self.assertEqual(page.state()[2], CLOSING)
        ActionChains(self.driver).key_up("a").perform()
        page.press("a")
        page.wait_for(lambda s: s[2] != CLOSING and not s[1])
        self.assertEqual(page.policy_faults(), [])

    def test_a_show_in_colour_draws_each_cell_in_its_colour_as_text(self):
        video = os.path.join(self.folder, "bars.mkv")
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i",
                        "testsrc2=size=320x240:rate=25:duration=4", "-f", "lavfi", "-i",
                        "sine=frequency=440:duration=4", "-c:v", "ffv1", video], check=True)
        path = os.path.join(self.folder, "colour.html")
        subprocess.run([MAKE_SHOW, "--colour", "--web", video, path], check=True,
                       stdout=subprocess.DEVNULL)
        with open(path, encoding="utf-8") as file:
            html = file.read()

        def unpacked(element):
            start = html.index(f'id="{element}">') + len(element) + 6
            return gzip.decompress(base64.b64decode(html[start:html.index("</script>", start)]))
        frames = [frame for frame in read_frames_bytes(unpacked("frames"))]
        colours = unpacked("colours")
        page = Page(self.driver, self.folder, path)
        page.wait_for(lambda s: s[3] != "")
        page.press(" ")
        page.wait_for(lambda s: not s[1] and s[0] > 0.2)
        # Held, so that a loaded machine reads a frame rather than the show's end.
        page.press(" ")
        page.wait_for(lambda s: s[1])
        grid, shown = page.driver.execute_script(
            "const grid = document.getElementById('grid');"
            "return [grid.textContent,"
            "        [...grid.querySelectorAll('span')].map((s) => getComputedStyle(s).color)];")
        self.assertIn(grid, frames, "the grid's text is no frame of the show")
        k = frames.index(grid)
        self.assertEqual(len(shown), ROWS * COLUMNS)
        coloured = 0
        for cell, colour in enumerate(shown):
            if grid.replace("\n", "")[cell] == " ":
                continue
            r, g, b = colours[(k * ROWS * COLUMNS + cell) * 3:(k * ROWS * COLUMNS + cell) * 3 + 3]
            self.assertEqual(colour, f"rgb({r}, {g}, {b})", f"cell {cell} of frame {k}")
            coloured += 1
        self.assertGreater(coloured, 500)

    def test_bytes_not_printable_ascii_are_blank_cells_and_the_page_says_what_stops_it(self):
        # Two frames with a tab, control bytes and bytes above 0x7F among their cells.
        with open(FRAMES, "rb") as file:
            text = bytearray(file.read()[:2 * ROWS * LINE_BYTES])
        odd = b"\t\x01\x1b\x7f\x80\xa0\xe9\xff"
        for frame in range(2):
            for n, byte in enumerate(odd):
                text[frame * ROWS * LINE_BYTES + (3 + 3 * n) * LINE_BYTES + 10 + 7 * n] = byte
        frames_path = os.path.join(self.folder, "odd-bytes.txt")
        with open(frames_path, "wb") as file:
            file.write(text)
        expected = ["".join(c if " " <= c <= "~" or c == "\n" else " " for c in frame)
                    for frame in read_frames(frames_path)]
        page_path = os.path.join(self.folder, "odd-bytes.html")
        subprocess.run([MAKE_SHOW, "--web", "--frames", frames_path, "--music", SHORT_MUSIC,
                        page_path], check=True, stdout=subprocess.DEVNULL)
        page = Page(self.driver, self.folder, page_path)
        page.wait_for(lambda s: s[3] != "")
        self.assertEqual(page.state()[2], expected[0])

        # Keys that are not the page's are the browser's, before the start too.
        page.driver.execute_script(
            "window.__keys = [];"
            "addEventListener('keydown', e => __keys.push([e.key, e.defaultPrevented]));")
        page.press(Keys.TAB)
        page.press(Keys.F12)
        self.assertEqual(page.driver.execute_script("return __keys"),
                         [["Tab", False], ["F12", False]])
        self.assertEqual(page.state()[3], START)

        # The browser refuses the music: the page says so, and the next key tries again.
        page.driver.execute_script(
            "const play = HTMLMediaElement.prototype.play;"
            "HTMLMediaElement.prototype.play = function () {"
            "    HTMLMediaElement.prototype.play = play;"
            "    return Promise.reject(new DOMException('no gesture', 'NotAllowedError'));"
            "};")
        page.press("a")
        _, paused, _, status = page.wait_for(lambda s: s[3] != START)
        self.assertEqual(status, REFUSED)
        self.assertTrue(paused)
        page.press("a")
        page.wait_for(lambda s: not s[1] and s[3] == "" and s[2] == expected[1])

        # A browser that cannot unpack the frames: the first frame, and a line that says why.
        taken = page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                            {"source": "delete window.DecompressionStream;"})
        try:
            page.driver.get("file://" + page_path)
            _, _, grid, status = page.wait_for(lambda s: s[3] != "")
        finally:
            page.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", taken)
        self.assertEqual(status, NO_UNPACKING)
        self.assertEqual(grid, expected[0])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
