"""What the shared show's page says and how fast it runs, for the tests that play it in a
browser, and their one way of skipping where the browser is missing."""

import sys

ROWS, COLUMNS, LINE_BYTES = 30, 80, 82
FRAMES_PER_SECOND = 3553 / 219
CLOSING = "That was Starshow. Thanks for watching!\nPress any key to continue . . ."
START = "Press any key or tap to start"
REFUSED = "The browser did not let the music play: press a key or tap to try again"
NO_UNPACKING = "This browser cannot unpack the show (no DecompressionStream): try a newer one"


def skip(reason):
    print(f"Skipped: {reason}")
    sys.exit(77)
