#!/usr/bin/python3
"""A show's web page in a second browser engine: Firefox ESR, headless, driven over WebDriver
BiDi, offline.

web_page_firefox_test.py MAKE_SHOW FRAMES SHORT_MUSIC

Makes a page of FRAMES, with a tab, control bytes and bytes above 0x7F put among every frame's
cells, and SHORT_MUSIC, which the frames outlast, and plays it with the page's own keys, in one
run: every byte that is not printable ASCII is a blank cell; keys that are not the page's are
the browser's; a play the browser refuses is said in one line and the next key plays; Left
after the music's end plays the music again; a key held through the end does not start the show
again; a browser without DecompressionStream is told in one line under the first frame. Firefox
plays into a private PulseAudio server, as a user's has a sound device (with none at all, Firefox
ends a music played again after its end at once). Exits 77 (skipped) where Firefox ESR,
python3-websocket or PulseAudio is missing.
"""
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest

from page_words import (CLOSING, COLUMNS, FRAMES_PER_SECOND, LINE_BYTES, NO_UNPACKING,
                        REFUSED, ROWS, START, skip)

FIREFOX = "/usr/bin/firefox-esr"
# WebDriver's codes for keys without a character.
TAB, F12, LEFT, RIGHT = "\ue004", "\ue03c", "\ue012", "\ue014"
# Odd bytes and the cells they go in, in every frame: (row, column, byte).
ODD = [(3 + 3 * n, 10 + 7 * n, byte) for n, byte in enumerate(b"\t\x01\x1b\x7f\x80\xa0\xe9\xff")]


try:
    import websocket
except ImportError:
    skip("python3-websocket is not installed")
if not os.access(FIREFOX, os.X_OK):
    skip(f"firefox-esr is not installed ({FIREFOX})")
if shutil.which("pulseaudio") is None:
    skip("pulseaudio is not installed")
PRIVATE_PULSE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support",
                             "private-pulse")

MAKE_SHOW, FRAMES, SHORT_MUSIC = sys.argv[1:4]


def frames_of(text):
    """Each frame's grid as the page shows it: its lines, each byte the character of its code."""
    frames = []
    for at in range(0, len(text) - len(text) % (ROWS * LINE_BYTES), ROWS * LINE_BYTES):
        frames.append("\n".join(text[at + r * LINE_BYTES:at + r * LINE_BYTES + COLUMNS]
                                .decode("latin-1") for r in range(ROWS)))
    return frames


class Firefox:
    """Firefox ESR, headless, on a profile of its own, and a WebDriver BiDi session with it."""

    def __init__(self, folder):
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        profile = os.path.join(folder, "profile")
        os.makedirs(profile)
        # No network, and no first-run pages.
        with open(os.path.join(profile, "user.js"), "w") as prefs:
            prefs.write('user_pref("network.proxy.type", 1);\n'
                        'user_pref("network.proxy.http", "127.0.0.1");\n'
                        'user_pref("network.proxy.http_port", 9);\n'
                        'user_pref("network.proxy.ssl", "127.0.0.1");\n'
                        'user_pref("network.proxy.ssl_port", 9);\n'
                        'user_pref("browser.shell.checkDefaultBrowser", false);\n')
        # Its own sound server.
        subprocess.run([PRIVATE_PULSE, folder], check=True, stderr=subprocess.DEVNULL)
        self.pulse_pid = os.path.join(folder, "xdg", "pulse", "pid")
        environment = dict(os.environ, PULSE_SERVER=f"unix:{folder}/xdg/pulse/native")
        self.process = subprocess.Popen(
            [FIREFOX, "--headless", "--no-remote", "--profile", profile,
             "--remote-debugging-port", str(port), "--window-size=1024,768", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=environment)
        deadline = time.monotonic() + 30
        while True:
            try:
                self.socket = websocket.create_connection(
                    f"ws://127.0.0.1:{port}/session", suppress_origin=True, timeout=30)
                break
            except (ConnectionError, OSError, websocket.WebSocketException):
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise
                time.sleep(0.2)
        self.next_id = 0
        self.send("session.new", {"capabilities": {}})
        self.context = self.send("browsingContext.getTree", {})["contexts"][0]["context"]

    def send(self, method, params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") != self.next_id:
                continue  # an event
            if message.get("type") == "error":
                raise RuntimeError(f"{method}: {message.get('error')}: {message.get('message')}")
            return message["result"]

    def quit(self):
        try:
            self.send("session.end", {})
            self.socket.close()
        except (OSError, RuntimeError, websocket.WebSocketException):
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        try:
            with open(self.pulse_pid) as pid:
                os.kill(int(pid.read()), signal.SIGTERM)
        except (OSError, ValueError):
            pass

    def open(self, path):
        self.send("browsingContext.navigate",
                  {"context": self.context, "url": "file://" + path, "wait": "complete"})

    def run(self, expression):
        """The expression's value, through JSON."""
        result = self.send("script.evaluate", {
            "expression": f"JSON.stringify({expression})", "target": {"context": self.context},
            "awaitPromise": False})
        if result.get("type") == "exception":
            raise RuntimeError(result["exceptionDetails"]["text"])
        return json.loads(result["result"]["value"])

    def keys(self, *steps):
        """Key actions: ("down", key) or ("up", key)."""
        self.send("input.performActions", {"context": self.context, "actions": [{
            "type": "key", "id": "keyboard",
            "actions": [{"type": "keyDown" if what == "down" else "keyUp", "value": key}
                        for what, key in steps]}]})

    def press(self, key):
        self.keys(("down", key), ("up", key))


class WebPageInFirefoxTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="starshow-firefox-")
        self.browser = Firefox(self.folder)

    def tearDown(self):
        self.browser.quit()
        shutil.rmtree(self.folder, ignore_errors=True)

    def state(self):
        """(music position, paused, the grid's text, the status line)"""
        return tuple(self.browser.run(
            "(() => { const a = document.getElementById('player');"
            "return [a.currentTime, a.paused, document.getElementById('grid').textContent,"
            "        document.getElementById('status').textContent]; })()"))

    def wait_for(self, test, seconds=5.0):
        deadline = time.monotonic() + seconds
        while True:
            state = self.state()
            if test(state):
                return state
            if time.monotonic() > deadline:
                raise AssertionError(f"waited {seconds} s; last: {state[0]:.3f} s, "
                                     f"paused {state[1]}, status {state[3]!r}, "
                                     f"grid {state[2][:80]!r}")
            time.sleep(0.03)

    def frame_shown(self, grid):
        self.assertTrue(grid in self.frames,
                        f"the grid shows no frame of the show by the byte rule: {grid[:400]!r}")
        return self.frames.index(grid)

    def test_plays_the_pages_keys_and_its_byte_rule(self):
        with open(FRAMES, "rb") as file:
            text = bytearray(file.read())
        for frame in range(len(text) // (ROWS * LINE_BYTES)):
            for row, column, byte in ODD:
                text[frame * ROWS * LINE_BYTES + row * LINE_BYTES + column] = byte
        frames_path = os.path.join(self.folder, "odd-bytes.txt")
        with open(frames_path, "wb") as file:
            file.write(text)
        page = os.path.join(self.folder, "odd-bytes.html")
        subprocess.run([MAKE_SHOW, "--web", "--frames", frames_path, "--music", SHORT_MUSIC, page],
                       check=True, stdout=subprocess.DEVNULL)
        # Every byte that is not printable ASCII a blank cell.
        self.frames = ["".join(c if " " <= c <= "~" or c == "\n" else " " for c in frame)
                       for frame in frames_of(bytes(text))]

        browser = self.browser
        browser.open(page)
        _, paused, grid, status = self.wait_for(lambda s: s[3] != "")
        self.assertEqual((status, self.frame_shown(grid)), (START, 0))

        # Keys that are not the page's are the browser's, before the start too.
        browser.run("(window.__keys = [], addEventListener('keydown',"
                    " e => __keys.push([e.key, e.defaultPrevented])), 0)")
        browser.press(TAB)
        browser.press(F12)
        self.assertEqual(browser.run("__keys"), [["Tab", False], ["F12", False]])
        self.assertEqual(self.state()[3], START)

        # The browser refuses the music: the page says so, and the next key plays.
        browser.run("(() => { const play = HTMLMediaElement.prototype.play;"
                    "HTMLMediaElement.prototype.play = function () {"
                    "    HTMLMediaElement.prototype.play = play;"
                    "    return Promise.reject(new DOMException('no gesture', 'NotAllowedError'));"
                    "}; return 0; })()")
        browser.press("a")
        _, paused, _, status = self.wait_for(lambda s: s[3] != START)
        self.assertEqual((status, paused), (REFUSED, True))
        browser.press("a")
        self.wait_for(lambda s: not s[1] and s[3] == "")

        # Past the music's end the frames go on; back 5 s from there, the music plays again.
        self.wait_for(lambda s: s[1] and self.frame_shown(s[2]) > 3.0 * FRAMES_PER_SECOND)
        browser.press(LEFT)
        position, paused, grid, status = self.wait_for(lambda s: not s[1] and s[0] > 0.1)
        self.assertLess(position, 1.5)
        self.assertLess(self.frame_shown(grid), 2.0 * FRAMES_PER_SECOND)
        self.assertEqual(status, "")

        # A key held down through the end: its repeats do not start the show again.
        browser.keys(("down", "a"), ("down", RIGHT), ("up", RIGHT), ("down", RIGHT),
                     ("up", RIGHT), ("down", RIGHT), ("up", RIGHT))
        self.wait_for(lambda s: s[2] == CLOSING, seconds=8)
        browser.run("(window.__held = [], addEventListener('keydown',"
                    " e => __held.push([e.key, e.repeat])), 0)")
        browser.keys(("down", "a"), ("down", "a"))
        time.sleep(0.3)
        self.assertEqual(browser.run("__held"), [["a", True], ["a", True]],
                         "the held key's repeats reach the page")
        self.assertEqual(self.state()[2], CLOSING)
        browser.keys(("up", "a"))

        # A browser that cannot unpack the frames: the first frame, and a line that says why.
        script = browser.send("script.addPreloadScript", {
            "functionDeclaration": "() => { delete window.DecompressionStream; }"})["script"]
        browser.open(page)
        time.sleep(0.5)
        _, _, grid, status = self.state()
        self.assertEqual((status, self.frame_shown(grid)), (NO_UNPACKING, 0))
        browser.send("script.removePreloadScript", {"script": script})


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
