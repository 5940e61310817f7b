// The cockpit of the player's tank: its 37 panel slots built for one layout, the per-frame draw
// in its fixed order, the compass and recon-lamp windows and the crosshair frames. The tank
// owns it and hands it what a frame shows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>

#include "battle/cockpit/cockpit_slots.h"
#include "battle/cockpit/gauge_values.h"
#include "battle/cockpit/message_log.h"
#include "battle/cockpit/radar.h"
#include "battle/cockpit/roster.h"
#include "battle/cockpit/status_line.h"
#include "battle/cockpit/weapons_list.h"
#include "battle/ui/panel.h"

// The pack archive of the cockpit's pictures.
inline constexpr char kCockpitArchive[] = "game.r3x";

// Slots the drawers name.
enum CockpitSlotIndex : int {
  kSlotCockpitPicture = 0,
  kSlotRadarBackground = 1,
  kSlotRadar = 2,
  kSlotCrosshair = 3,
  kSlotArmor = 4,
  kSlotCrits = 5,
  kSlotKills = 6,
  kSlotDeaths = 7,
  kSlotScore = 8,
  kSlotStatusLine = 9,
  kSlotRoundTrip = 10,
  kSlotLog = 11,
  kSlotWeapons = 12,
  kSlotMapGrid = 13,
  kSlotCompass = 14,
  kSlotCompassPointer = 15,
  kSlotPowerGauge = 16,
  kSlotFlowSource = 17,
  kSlotFlowGauge = 18,
  kSlotThrottleSource = 19,
  kSlotThrottleGauge = 20,
  kSlotPitchStrip = 21,
  kSlotShieldBox = 22,
  kSlotFrontShields = 23,
  kSlotRearShields = 24,
  kSlotArmorPicture = 25,
  kSlotTurretPicture = 26,
  kSlotTargetBox = 27,
  kSlotTargetFrontShield = 28,
  kSlotTargetRearShield = 29,
  kSlotTargetTank = 30,
  kSlotMessageBox = 31,
  kSlotReconLamp = 32,
  kSlotRocketBar = 36,
};

// What a frame of the cockpit shows beside the gauges.
struct CockpitFrame {
  // 512 units a turn.
  float heading = 0.0f;
  // The recon lamp of a frame without a tank: 0 off, 1 the first lamp frame, else the second.
  // With a tank the radar decides it.
  int reconLamp = 0;
  bool rocketsOn = false;
  // Set once the connection was found lost.
  bool networkNotice = false;
  // The fuel changed since the bar was last sized; the caller clears it after a frame with the
  // rockets on.
  bool rocketBarChanged = false;
  float rocketFuel = 0.0f;
  float rocketFuelMaximum = 0.0f;
  std::uint32_t frameTime = 0;
  // The status line's state, whose flags the draw clears; null leaves the line as it is.
  StatusLineState* statusLine = nullptr;
  // The tank asked for the log panel to be repainted (a scroll, the roster shown or ended).
  bool logDirty = false;
  // The tank shows the roster, until this frame time, on its page 0 to 2. The flag tells a roster
  // whose time ran out long ago from one still to come, which the wrapping time alone cannot.
  bool rosterShown = false;
  std::uint32_t rosterUntil = 0;
  int rosterPage = 0;
  // The player's tank: the radar shows its surroundings and sets its flags and target.
  CPlayerTank* tank = nullptr;
  // The tank's values for the gauges; none leaves every gauge as it is.
  const CockpitGaugeValues* gauges = nullptr;
  // The weapons list; none leaves the weapons panel as it is.
  const WeaponsListState* weapons = nullptr;
  // The overview map instead of the weapons list (large layouts only).
  bool mapMode = false;
};

struct CockpitDraw {
  int slot;
  int force;
};

// The compass strip's shown columns for a heading wrapped into one turn.
std::pair<int, int> CompassWindow(float heading, CockpitLayout layout);
// The recon-lamp strip's shown columns.
std::pair<int, int> ReconLampWindow(int value);
// The panels of the boxes and texts, in their drawing order, after the radar, lamp, crosshair
// and compass.
std::span<const CockpitDraw> CockpitBoxOrder(CockpitLayout layout);

class CCockpit {
 public:
  CCockpit() = default;
  ~CCockpit() { FreeCockpit(); }
  CCockpit(const CCockpit&) = delete;
  CCockpit& operator=(const CCockpit&) = delete;

  // Builds every slot of the layout from the pack archive (normally "game.r3x"); without the
  // archive every slot stays null and the cockpit stays empty. The caller freed the old one.
  void BuildCockpit(CockpitLayout layout, int screenWidth, int screenHeight,
                    const char* archiveName);
  void FreeCockpit();
  // Every panel and gauge is drawn again on the next frame.
  void InvalidateCockpit();
  // The frame's drawers, which change panel pixels and rectangles, then the panels' writes into
  // the back buffer in their fixed order.
  void DrawCockpit(const CockpitFrame& frame);

  // The gauges' drawers; each redraws what its dirty flag asks for and clears the flag (but
  // the flow gauge's, which stays set once set).
  void DrawScorePanel(const CockpitGaugeValues& values);
  void DrawCompactScore(const CockpitGaugeValues& values);
  void DrawPowerGauges(const CockpitGaugeValues& values);
  void DrawTargetInfo(const CockpitGaugeValues& values);
  // The map mode needs the tank whose surroundings the map shows.
  void DrawWeaponsOrMap(bool mapMode, const WeaponsListState& weapons, const CPlayerTank* tank);
  // While the rockets are on: marks the rocket bar for this frame's draw and, when the fuel
  // changed, sizes it to the fuel left.
  void UpdateRocketBar(const CockpitFrame& frame);

  // -1 hides the crosshair; else its frames' row (one a weapon kind), kept on the strip.
  void SetCrosshairFrame(int row);
  // The left column (ready) or the right one (just fired).
  void SetCrosshairReady(int ready);

  // The message log: a text wrapped to the log panel, every line starting with the prefix.
  void AddMessage(const char* text, const char* prefix);
  void ScrollLog(bool up);
  // Logs the tank's position and angles with the time.
  void ReportPosition(const float (&position)[3], float heading, float pitch, float roll,
                      std::uint32_t time);
  // The roster of the tank list's tanks; the log panel is repainted.
  void CollectScoreboard(ListMembers<CTank> tanks);
  // The network notice or another text in the message box.
  void ShowTextBox(const char* text);
  // The per-frame drawers of the status line with the round-trip box, and of the log panel.
  void DrawStatusLine(StatusLineState& state);
  void DrawRosterAndLog(std::uint32_t frameTime, bool rosterShown, std::uint32_t rosterUntil,
                        int rosterPage);
  // A new tank's log and roster start empty, the log at its first line.
  void ResetLogAndRoster();
  const CMessageLog& log() const { return log_; }
  const CRoster& roster() const { return roster_; }

  CPanel* slot(int index) const { return slots_[static_cast<std::size_t>(index)].get(); }
  CockpitLayout layout() const { return layout_; }
  bool crosshairVisible() const { return crosshairVisible_; }
  int rocketBarFullHeight() const { return rocketBarFullHeight_; }
  // The gauges' dirty flags; set by InvalidateCockpit, cleared by their drawers.
  struct GaugeFlags {
    bool statusLine, log, power, flow, armor, frontShield, rearShield, crits, throttle, weapons,
        score, target;
  };
  GaugeFlags& gauges() { return gauges_; }
  int pitchMarker() const { return pitchMarker_; }

 private:
  void DrawSlot(int index, int force);
  // Parts of the score panel (cockpit_score_panel.cpp).
  void DrawScoreBoxes(const CockpitGaugeValues& values);
  void DrawShieldBox(const CockpitGaugeValues& values);
  void DrawPitchStrip(float pitch);
  void DrawThrottle(int throttle);

  std::array<std::unique_ptr<CPanel>, kCockpitSlotCount> slots_;
  CockpitLayout layout_ = CockpitLayout::kCockpitPicture;
  bool crosshairVisible_ = true;
  int rocketBarFullHeight_ = 0;
  GaugeFlags gauges_{};
  int pitchMarker_ = -1;
  CRadar radar_;
  CMessageLog log_;
  CRoster roster_;
  CTimingMeans timingMeans_;
  // The round-trip time the box shows; -1 until it shows one.
  std::int64_t shownRoundTrip_ = -1;
  // The shield values the shield box shows.
  int shownFrontShield_ = 0;
  int shownRearShield_ = 0;
  bool shieldBoxDue_ = false;
};
