#pragma once

// Writes the closing message to standard output, unscrambled only for that moment.
void ShowClosingMessage();
