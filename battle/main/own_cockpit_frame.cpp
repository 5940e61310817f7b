/*
 * Copies the own tank's and the session's state into the status line's state before the cockpit
 * draw, and afterwards gives back to the tank the flags that the draw cleared. ReadStatusLine
 * fills the chat fields only when the tank's input poll has a chat line. It fills the timing
 * figures only while phase timing is on. ReturnStatusLine only clears flags on the tank and never
 * sets one. ReadTimingFigures folds the last complete frame's table into the timing line's
 * figures.
 */
#include "battle/main/own_cockpit_frame.h"

#include "battle/arena/player_tank.h"
#include "battle/controls/chat_line.h"
#include "battle/main/game_session.h"

namespace {

// The object updates' phases: towers to the own tank's messages, the atmosphere, and the work
// after the present.
constexpr PhaseEntry kObjectPhases[] = {kPhaseTowers,       kPhaseReconGuns, kPhaseMissiles,
                                        kPhaseSmallObjects, kPhaseSmoke,     kPhaseExplosions,
                                        kPhaseOwnTank,      kPhaseTanks,     kPhaseOwnMessages,
                                        kPhaseAtmosphere,   kPhaseReport};

}  // namespace

StatusLineState ReadStatusLine(CPlayerTank& tank, const CGameSession& session) {
  StatusLineState state;
  // Without a chat line, the chat fields keep StatusLineState's defaults.
  if (const CChatLine* chat = tank.InputPollView().chat; chat != nullptr) {
    state.statusDirty = chat->Dirty();
    state.chatState = chat->Length();
    state.teamChat = chat->TeamChat();
    state.chatLine = chat->Text();
  }
  state.team = tank.team;
  state.dead = tank.dead != 0;
  state.respawnTime = tank.deathWaitEnd;
  state.quitTime = tank.quitTime;
  state.notUpright = tank.notUpright != 0;
  state.vehicleTime = tank.moveTime;
  state.flipTime = tank.flipUnlockTime;
  state.deactivated = tank.deactivated != 0;
  state.reactivationTime = tank.reactivationTime;
  state.frameTime = gFrameTime;
  state.roundTripTime = session.netSocket.RoundTripTime();
  // While timing is off, state.timing keeps its default.
  if (session.timing.on != 0) {
    state.timing = ReadTimingFigures(session.timing.last);
  }
  return state;
}

void ReturnStatusLine(CPlayerTank& tank, const StatusLineState& state) {
  // The dirty mark is cleared only when the draw reported the line clean; a line that is still
  // dirty keeps its mark.
  if (CChatLine* chat = tank.InputPollView().chat; chat != nullptr && !state.statusDirty) {
    chat->ClearDirty();
  }
  // A flag the draw left set leaves the tank's flag as it is, so only a clearance reaches the
  // tank.
  if (!state.notUpright) {
    tank.notUpright = 0;
  }
  if (!state.deactivated) {
    tank.deactivated = 0;
  }
}

TimingFigures ReadTimingFigures(const PhaseTable& last) {
  TimingFigures figures;
  figures.frame = last[kPhaseFrame];
  figures.polygons = last[kPhasePolygons];
  figures.regions = last[kPhaseRegions];
  figures.render = last[kPhaseView];
  figures.afterWorld = last[kPhaseViewEnd];
  figures.cockpit = last[kPhaseCockpit];
  figures.present = last[kPhasePresent];
  // For example, towers 2, missiles 1 and own tank 3, with nothing else, gives 6. Own tank and
  // tanks also appear on their own below, so they count twice.
  for (const PhaseEntry entry : kObjectPhases) {
    figures.objects += last[entry];
  }
  figures.outside = last[kPhaseLoop];
  figures.overhead = last[kPhaseDispatch] + last[kPhaseStatistics];
  figures.ownUpdate = last[kPhaseOwnTank];
  figures.tanksUpdate = last[kPhaseTanks];
  return figures;
}
