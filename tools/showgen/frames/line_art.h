// Figures drawn as a text artist draws them: each line a run of stroke characters chosen by its
// slope ('|', '/', '\', '-', '_'), a head a round outline of characters. Laid over the rendered
// picture, under the words.
#pragma once

#include <array>
#include <string>

#include "frames/picture.h"
#include "show_format.h"

namespace showgen {

class LineArt {
  public:
    // A line between two points of the picture (pixels).
    void Line(Point a, Point b);
    // A head of radius `r` pixels centred at `centre`: 'O' when small, "( )" when wider, and a
    // ring of ". - ( ) ' -" when it spans several cells.
    void Head(Point centre, double r);

    void Over(std::string& frame) const;

  private:
    void Set(int col, int row, char c);
    std::array<char, show_format::kFrameCharacters> chars_{};  // 0 where the picture shows
};

}  // namespace showgen
