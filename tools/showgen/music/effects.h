// The room and the echo that the sends feed.
#pragma once

#include <vector>

namespace showgen {

// Adds a Schroeder-Moorer reverb of the mono send to the stereo output; the two
// sides use slightly different delay lengths, which gives the width.
void AddReverb(const std::vector<float>& send, std::vector<float>& left, std::vector<float>& right);

// Adds a ping-pong echo of the mono send, bouncing between the sides.
void AddEcho(const std::vector<float>& send, double delay_seconds, std::vector<float>& left,
             std::vector<float>& right);

// Widens the stereo image: the difference between the sides is raised by `side_gain` above
// a low corner, so bass and kick stay centred.
void WidenStereo(std::vector<float>& left, std::vector<float>& right, double side_gain);

// Final tone of the mix: removes DC and rumble below 20 Hz and rolls off the
// top above 16 kHz, where the MP3 encoder would cut anyway.
void ShapeMaster(std::vector<float>& left, std::vector<float>& right);

}  // namespace showgen
