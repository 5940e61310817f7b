// What the own tank's cockpit shows of the tank and the session on a frame: the status line's
// state read before the draw and the flags the draw cleared given back to the tank after it.
#pragma once

#include "battle/cockpit/status_line.h"
#include "battle/main/phase_timing.h"

class CGameSession;
class CPlayerTank;

StatusLineState ReadStatusLine(CPlayerTank& tank, const CGameSession& session);
void ReturnStatusLine(CPlayerTank& tank, const StatusLineState& state);
// The timing line's figures of the last complete frame's table.
TimingFigures ReadTimingFigures(const PhaseTable& last);
