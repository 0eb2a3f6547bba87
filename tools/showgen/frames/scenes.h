// Every scene of the show. Each draws one frame for the given moment onto a black picture and
// an empty text layer; the choreography decides when each one plays.
#pragma once

#include "frames/scene_kit.h"

namespace showgen {

// Space and sky.
void StarfieldScene(Frame& frame, const Moment& m);
void TitleScene(Frame& frame, const Moment& m);
void PlanetScene(Frame& frame, const Moment& m);
void RocketScene(Frame& frame, const Moment& m);
void NightScene(Frame& frame, const Moment& m);
void RocketAwayScene(Frame& frame, const Moment& m);

// Dancers.
void DancerScene(Frame& frame, const Moment& m);
void DancerTrioScene(Frame& frame, const Moment& m);
void FinaleScene(Frame& frame, const Moment& m);

// Geometry.
void CubeScene(Frame& frame, const Moment& m);
void EqualizerScene(Frame& frame, const Moment& m);
void TunnelScene(Frame& frame, const Moment& m);
void CountdownScene(Frame& frame, const Moment& m);
void DropScene(Frame& frame, const Moment& m);
void StarTitleScene(Frame& frame, const Moment& m);

// Words.
void CreditsScene(Frame& frame, const Moment& m);
void TheEndScene(Frame& frame, const Moment& m);

}  // namespace showgen
