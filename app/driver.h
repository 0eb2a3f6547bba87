#pragma once
// The program driver: sets the console up, runs the show once and winds down.

// Writes the closing message to standard output.
void ShowClosingMessage();
