// A monospace font drawn once into fixed cells, so that a frame is drawn by copying cells.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace makeshow {

// The font a show's video is drawn in: DejaVu Sans Mono, as Debian's fonts-dejavu-core installs it.
inline constexpr const char* kCellFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline constexpr const char* kCellFontPackage = "fonts-dejavu-core";

// Every printable ASCII character rasterised by FreeType, white on black, into a cell of
// width x height pixels: at the largest whole pixel size whose advance and line height fit the
// cell, the line centred in it. Any other byte is a blank cell.
class CellFont {
  public:
    // Throws Fault naming the font file when FreeType cannot read it.
    CellFont(const std::string& path, int cell_width, int cell_height);

    int cell_width() const { return cell_width_; }
    int cell_height() const { return cell_height_; }
    // The character's cell, row by row: 0 black .. 255 white.
    const uint8_t* Glyph(unsigned char c) const {
        return &pixels_[static_cast<size_t>(c) * cell_width_ * cell_height_];
    }

  private:
    int cell_width_;
    int cell_height_;
    std::vector<uint8_t> pixels_;  // 256 cells, one for each byte
};

}  // namespace makeshow
