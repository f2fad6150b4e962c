#pragma once

#include "Dsp.h"

namespace soundsynth {

// Each sound is built from its own seed, so changing one never changes another.

// Loops: their length is a whole number of periods of every component.
Buffer EngineLoop();
Buffer ReverseBeep();
Buffer MusicLoop();

// One-shots: they start and end at rest.
Buffer EngineStart();
Buffer Crunch();
Buffer Break();
Buffer Stress();
Buffer Coin();
Buffer Sell();
Buffer Click();
Buffer Whoosh();
Buffer PopIn();
Buffer PopOut();
Buffer Cannon();
Buffer Explosion();
Buffer HitMarker();
Buffer Upgrade();
Buffer Negative();
Buffer Reward();
Buffer Finish();

}  // namespace soundsynth
