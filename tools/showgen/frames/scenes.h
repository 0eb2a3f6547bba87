// Every scene of the show. Each draws one frame for the given moment onto a
// cleared canvas; the choreography decides when each one plays.
#pragma once

#include "frames/scene_kit.h"

namespace showgen {

// Space and sky.
void StarfieldScene(Canvas& canvas, const Moment& m);
void TitleZoomScene(Canvas& canvas, const Moment& m);
void OrbitScene(Canvas& canvas, const Moment& m);
void RocketScene(Canvas& canvas, const Moment& m);
void MoonScene(Canvas& canvas, const Moment& m);
void RocketAwayScene(Canvas& canvas, const Moment& m);

// Dancers.
void DancerScene(Canvas& canvas, const Moment& m);
void DancerTrioScene(Canvas& canvas, const Moment& m);
void DancerLineScene(Canvas& canvas, const Moment& m);

// Geometry.
void CubeScene(Canvas& canvas, const Moment& m);
void EqualizerScene(Canvas& canvas, const Moment& m);
void TunnelScene(Canvas& canvas, const Moment& m);
void CountdownScene(Canvas& canvas, const Moment& m);
void StarBurstScene(Canvas& canvas, const Moment& m);
void StarTitleScene(Canvas& canvas, const Moment& m);

// Words.
void WaveTitleScene(Canvas& canvas, const Moment& m);
void CreditsScene(Canvas& canvas, const Moment& m);
void TheEndScene(Canvas& canvas, const Moment& m);

}  // namespace showgen
