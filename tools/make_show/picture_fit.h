// Where a video's picture lands in the show's 80x30 grid: scaled to fit, never stretched,
// with terminal cells about twice as tall as wide, centred between dark bars.
#pragma once

namespace makeshow {

struct PictureBox {
    int left = 0;  // first column of the picture
    int top = 0;   // first row of the picture
    int columns = 0;
    int rows = 0;
};

// The box for a picture of width x height pixels, each `sample_aspect` times as wide as tall,
// turned by `rotation` degrees (a multiple of 90) when shown.
PictureBox FitPicture(int width, int height, double sample_aspect = 1.0, int rotation = 0);

}  // namespace makeshow
