/*
 * Each ClosePhase stores the time since the previous stamp and then restarts the stamp, so the
 * phases must be closed in frame order. EndFrame then keeps the table as the last one and adds it
 * to the sums and maxima.
 */
#include "battle/main/phase_timing.h"

#include <algorithm>

void PhaseTiming::Start(std::uint32_t now) {
  current = {};
  current[kPhaseLoop] = now;
  phaseStart = now;
  tickTimed = false;
}

void PhaseTiming::BeginTick(std::uint32_t now) {
  // For example, a stamp of 1000 and a tick at 1016 gives 16.
  current[kPhaseLoop] = now - current[kPhaseLoop];
  phaseStart = now;
  tickTimed = true;
}

void PhaseTiming::ClosePhase(PhaseEntry entry, std::uint32_t now) {
  current[entry] = now - phaseStart;
  phaseStart = now;
}

void PhaseTiming::EndFrame(std::uint32_t now, std::uint32_t frameStart) {
  current[kPhaseFrame] = now - frameStart;
  if (!tickTimed) {
    current[kPhaseLoop] = 0;
  }
  last = current;
  ++frameCount;
  for (std::size_t i = 0; i < kTimedPhases; ++i) {
    sum[i] += last[i];
    largest[i] = std::max(largest[i], last[i]);
  }
}
