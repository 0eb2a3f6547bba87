// The closing message is the show's last word, kept for the end: scrambled in the executable, so
// that reading the file (`strings`, a hex viewer) does not give it away, and unscrambled only to
// be shown.

#include "closing_message.h"

#include <array>
#include <cstddef>
#include <cstdio>

#include "show_words.h"

namespace {

constexpr unsigned char kKey = 0x5A;

template <std::size_t N>
consteval std::array<unsigned char, N - 1> Scramble(const char (&text)[N]) {
    std::array<unsigned char, N - 1> out{};
    for (std::size_t i = 0; i + 1 < N; ++i) {
        out[i] = static_cast<unsigned char>(text[i] ^ kKey ^ static_cast<unsigned char>(i * 7));
    }
    return out;
}

constexpr auto kScrambled = Scramble(kClosingMessage);

// Read at run time, so the compiler cannot fold the plain text back into the binary.
volatile unsigned char key_at_run_time = kKey;

}  // namespace

void ShowClosingMessage() {
    char text[kScrambled.size() + 1];
    const unsigned char key = key_at_run_time;
    for (std::size_t i = 0; i < kScrambled.size(); ++i) {
        text[i] = static_cast<char>(kScrambled[i] ^ key ^ static_cast<unsigned char>(i * 7));
    }
    text[kScrambled.size()] = '\0';
    std::printf("%s", text);
    std::fflush(stdout);
}
