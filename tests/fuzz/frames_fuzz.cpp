// Fuzzing what a frames text goes through: the build's check, the player's assembly (which
// must never read past the end, whatever the size), and the terminal console it is shown on.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "asset_rules.h"
#include "frame_player.h"
#include "platform/api.h"
#include "terminal_painter.h"
#include "virtual_console.h"

// The player's pause and clear cost nothing here, so each input runs at full speed, and no key
// moves the show.
namespace platform {
void Sleep(DWORD) {}
int system(const char*) {
    return 0;
}
std::int64_t FrameAfter(std::int64_t frame) {
    return frame + 1;
}
}  // namespace platform

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::freopen("/dev/null", "w", stdout) == nullptr) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckFramesText(bytes);
    CheckMp3Stream(bytes);

    // An exact-size copy, so reading one byte too many is caught.
    auto* exact = new unsigned char[size];
    std::copy(data, data + size, exact);
    PlayFrames({size ? exact : nullptr, static_cast<std::uint32_t>(size)});
    delete[] exact;

    if (size < 2) return 0;
    platform::VirtualConsole console(80, 30);
    platform::TerminalPainter painter;
    painter.SetTerminalSize(1 + data[0] % 200, 1 + data[1] % 80);
    for (std::size_t at = 2; at < size; at += 997) {
        console.Write(bytes.substr(at, 997));
        painter.Paint(console);
        if (data[at] == '\f') console.Clear();
    }
    return 0;
}
