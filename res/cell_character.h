// What a cell of the show's grid shows for a byte of a frame: printable ASCII as it is, and a
// blank for any other byte (a tab, a control byte, a byte above 0x7F), one cell each, so that
// no byte moves the picture or reaches a terminal as a control sequence. The programs' screens,
// the web page and the video all draw a frame's bytes by this one rule.
#pragma once

namespace show_format {

constexpr char CellCharacter(unsigned char byte) {
    return byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : ' ';
}

}  // namespace show_format
