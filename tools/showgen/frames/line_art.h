// Figures drawn as a text artist draws them: each line a run of stroke characters chosen by its
// slope ('|', '/', '\', '-', '_'), a head a round outline of characters. Laid over the rendered
// picture, under the words.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "frames/picture.h"
#include "show_format.h"

namespace showgen {

class LineArt {
  public:
    // A line between two points of the picture (pixels), in the stroke of its slope, or all in
    // `c` (a faint line of dots, say, or a level streak that keeps to '-').
    void Line(Point a, Point b, char c = 0);
    // An edge or a limb: a line all in the one stroke of its slope, never breaking into '-' and
    // '_' pieces, each character where the line crosses the middle of its row (or column, when
    // level), as a fill judges its cells, so no filled cell shows outside the edge.
    void Edge(Point a, Point b);
    static char SlopeStroke(Point a, Point b);
    // A head of radius `r` pixels centred at `centre`: 'O' when small, "( )" when wider, and a
    // ring of ". - ( ) ' -" when it spans several cells.
    void Head(Point centre, double r);
    // One character in the cell under `at`: a star, a spark, a tip.
    void Mark(Point at, char c);
    // Every cell whose centre lies inside the polygon, each in the character `pick(col, row)`
    // gives it (0 leaves the cell to the picture): a surface in chosen tones, with crisp edges.
    void Fill(const std::vector<Point>& corners, const std::function<char(int col, int row)>& pick);
    void Fill(const std::vector<Point>& corners, char c);

    void Over(std::string& frame) const;

  private:
    void Set(int col, int row, char c);
    std::array<char, show_format::kFrameCharacters> chars_{};  // 0 where the picture shows
};

}  // namespace showgen
