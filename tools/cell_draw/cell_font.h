// A monospace font drawn into fixed cells, so that a grid of text is drawn by copying cells.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace celldraw {

// The font text is drawn in: DejaVu Sans Mono, as Debian's fonts-dejavu-core installs it.
inline constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
inline constexpr const char* kFontPackage = "fonts-dejavu-core";

// How large the font is drawn in its cell.
enum class FontSize {
    // The largest whole pixel size whose advance and line height fit the cell, lightly hinted,
    // the line centred: the show's video.
    kFitCell,
    // 10 points at 96 dpi for every 16 pixels of cell height, hinted as FreeType does by
    // default: a terminal with the show's 8x16 cells, as the text renderer's glyph table has it.
    kTerminal,
};

// Characters rasterised by FreeType, white on black, into cells of width x height pixels, each
// the first time it is asked for. The block elements (U+2580..U+259F but the shades) fill their
// exact parts of the cell, as terminals draw them, so that they tile; a control character, or
// one the font lacks, is a blank cell.
class CellFont {
  public:
    // Throws std::runtime_error naming the font file when FreeType cannot read it.
    CellFont(const std::string& path, int cell_width, int cell_height,
             FontSize size = FontSize::kFitCell);
    ~CellFont();
    CellFont(const CellFont&) = delete;
    CellFont& operator=(const CellFont&) = delete;

    int cell_width() const { return cell_width_; }
    int cell_height() const { return cell_height_; }
    // The font's family and style, "DejaVu Sans Mono Book".
    std::string name() const;
    // The character's cell, row by row: 0 black .. 255 white.
    const uint8_t* Glyph(char32_t c) const;

  private:
    struct Face;
    std::vector<uint8_t> Rasterise(char32_t c) const;

    int cell_width_;
    int cell_height_;
    std::unique_ptr<Face> face_;
    std::vector<uint8_t> ascii_;  // the first 128 characters' cells, drawn at once
    mutable std::unordered_map<char32_t, std::vector<uint8_t>> others_;
};

}  // namespace celldraw
