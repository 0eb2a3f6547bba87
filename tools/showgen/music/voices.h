// The instruments: each renders one note or drum hit into the mix bus.
#pragma once

#include <cstdint>

#include "music/mix_bus.h"
#include "music/score.h"

namespace showgen {

void RenderNote(const Note& note, uint32_t seed, MixBus& bus);
void RenderHit(const Hit& hit, uint32_t seed, MixBus& bus);

}  // namespace showgen
