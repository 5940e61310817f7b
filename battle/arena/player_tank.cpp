#include "battle/arena/player_tank.h"

#include "base/byte_reader.h"
#include "battle/arena/bullet.h"
#include "battle/arena/missile.h"
#include "battle/arena/own_tank.h"
#include "battle/arena/sprite_parts.h"
#include "battle/controls/chat_payload.h"
#include "battle/controls/input_event.h"
#include "battle/core/arena_sound.h"
#include "battle/core/arena_view.h"
#include "battle/core/arena_world.h"
#include "battle/core/checked_receive.h"
#include "battle/core/frame_time.h"
#include "battle/core/game_param_rows.h"
#include "battle/core/new_or_null.h"
#include "battle/core/sound_code.h"
#include "battle/core/sound_table.h"
#include "common/messages.h"
#include "engine/r3x_core.h"
#include "host/interface/host_record.h"
#include "platform/joystick/joystick.h"

namespace {

// The arena table's payload: rows 1 to 99.
constexpr std::size_t kArenaTablePayload = 396;
constexpr std::uint32_t kArenaEditorRows = 104;

// The colour escapes of the message log: BEL and a letter.
std::string ColourEscape(char letter) { return std::string("\a") + letter; }

}  // namespace

ParamEditorTable PrepareParamEditorTable(std::span<const std::uint8_t> payload) {
  if (payload.empty()) {
    return {GameParamTable.data(), GAME_PARAM_COUNT};
  }
  if (payload.size() != kArenaTablePayload) {
    return {};
  }
  arena::ByteReader reader(payload);
  ArenaParamTable[0].SetConfirmed(0xFFFFFFFFu);
  for (std::uint32_t row = 1; row <= kArenaTableRows; ++row) {
    ArenaParamTable[row].SetConfirmed(reader.U32());
  }
  return {ArenaParamTable.data(), kArenaEditorRows};
}

CPlayerTank::CPlayerTank(const TankCreateRecord& record, PlayerTankHooks& hooks,
                         PlayerTankSession session)
    : CTank(record, 1), hooks_(hooks), session_(session) {
  loadout_.chassis = chassis;
  // A tank part that stopped unfinished (no body actor, or not on the tank list) cannot be
  // driven: nothing below is set up and the session deletes it.
  if (bodyActor == nullptr || !IsListed()) {
    return;
  }
  // Likewise when one of its parts cannot be allocated.
  inputMailbox_.reset(NewOrNull<CMailbox>());
  keyBindings.reset(NewOrNull<CPlayerKeyBindings>("control.dat"));
  chatLine_.reset(NewOrNull<CChatLine>(*this, std::string(name).size()));
  if (!Works()) {
    return;
  }
  if (gCamera != nullptr) {
    r3xSetCameraActor(gCamera, bodyActor);
  }
  inputMailbox_->SetAddress(KIND_PLAYER_INPUT);
  gOwnTankId = Address();
  hooks_.createHudFont();
  joystickPresent = joyGetDevCapsA(0, &joystickCaps, sizeof joystickCaps) == JOYERR_NOERROR;
  chatMacros = LoadChatMacros("macro.dat");

  gSeeCloaked = 0;
  radarRange = GetGameParamFloat(PARAM_RADAR_RANGE_LONG);
  savedScreenWidth = static_cast<std::uint32_t>(session_.host.screenWidth);
  savedScreenHeight = static_cast<std::uint32_t>(session_.host.screenHeight);
  savedViewFlags = session_.host.viewFlags;
  // No state reports before the first loadout, which resets the damage level.
  damageLevel = -1;
  barrelPitchTarget = 0.0f;
  turretHeadingTarget = 0.0f;
  lastThrottleStep = gFrameTime;
  turboEnd = gFrameTime;
  turretStepTime = gFrameTime;
  turretCommandTime = gFrameTime;
  lastFire = gFrameTime;
  nextStateReport = gFrameTime;
  nextFlagReport = gFrameTime;
  reactivationTime = gFrameTime;
  rosterShownUntil = gFrameTime;
  nextZoomStep = gFrameTime;
  nextEnergyTick = gFrameTime;
  SetMapZoom(1100.0f);
  // The target marker; a missing definition leaves the tank without one.
  if (R3xActorDef* definition = FindActorDef("TARGET_POINTER_DEF")) {
    const R3xPlacement at{position[0], position[1], position[2], heading, pitch, roll, 0};
    targetMarker =
        r3xCreateActor(gWorld, definition, "Target", &at, r3xNoCollisionVolume(), nullptr, 1.0f,
                       1.0f, reinterpret_cast<std::uintptr_t>(static_cast<CMailbox*>(this)));
    if (targetMarker != nullptr) {
      r3xSetActorHidden(targetMarker, 1);
    }
  }
}

CPlayerTank::~CPlayerTank() {
  if (targetMarker != nullptr) {
    r3xDestroyActor(gWorld, targetMarker);
  }
  if (Works()) {
    hooks_.releaseCockpit();
    if (gOwnTankId == Address()) {
      gOwnTankId = 0;
    }
  }
}

PlayerInputTank CPlayerTank::InputPollView() {
  PlayerInputTank view;
  view.mailbox = this;
  view.controls = this;
  // A keyboard the host has not opened (or has closed) is not read.
  view.keyboard = session_.host.keyboard.device != nullptr ? &session_.host.keyboard : nullptr;
  view.bindings = keyBindings->Table();
  view.restrictedKeys = restrictedKeys != 0;
  view.chat = chatLine_.get();
  view.joystickPresent = joystickPresent;
  view.joystickCaps = joystickCaps;
  view.quitTime = &quitTime;
  // A satellite view whose followed object is gone (a followed shell that ended) takes no keys:
  // they go to the bindings, so V still leaves it.
  view.screenKeys = designScreenOpen != 0 || paramEditorOpen != 0 ||
                    (satelliteView != 0 && gCameraFollow != nullptr);
  view.fullScreen = designScreenOpen != 0 || paramEditorOpen != 0;
  view.steeringMissile = gSteeredMissile != nullptr && gSteeredMissile->IsSteered();
  return view;
}

void CPlayerTank::ProcessMessages() {
  if (rosterShown != 0 && static_cast<std::int32_t>(gFrameTime - rosterShownUntil) >= 0) {
    rosterDirty = 1;
    rosterShown = 0;
  }
  if (quitTime != 0 && static_cast<std::int32_t>(gFrameTime - quitTime) >= 0) {
    quitTime = 0;
    Post(kNetworkAddress, MSG_QUIT, 0, nullptr);
    Post(kSessionAddress, MSG_QUIT, 0, nullptr);
  }
  while (const MailboxMessagePtr message = ReceiveChecked(*inputMailbox_)) {
    HandleInputMessage(*message);
  }
}

void CPlayerTank::HandleInputMessage(const MailboxMessage& message) {
  const std::span<const std::uint8_t> payload = message.Bytes();
  arena::ByteReader reader(payload);
  switch (message.type) {
    case MSG_INPUT_EVENT: {
      InputEvent event = ReadInputEvent(payload);
      HandleInput(event);
      break;
    }
    case MSG_COCKPIT_REFRESH:
      InvalidateCockpit();
      radarRange = GetGameParamFloat(PARAM_RADAR_RANGE_LONG);
      break;
    case MSG_PARAM_EDITOR:
      OpenParamEditor(payload);
      break;
    case MSG_PARAM_SET: {
      const std::uint32_t row = reader.U32();
      const std::uint32_t value = reader.U32();
      if (row < GAME_PARAM_COUNT) {
        GameParamTable[row].SetConfirmed(value);
      }
      break;
    }
    case MSG_TOGGLE_RESTRICTED_KEYS:
      restrictedKeys = restrictedKeys == 0 ? 1 : 0;
      break;
    case MSG_CHAT:
    case MSG_CHAT_TEAM:
    case MSG_CHAT_COMMAND:
    case MSG_CHAT_REPORT:
      HandleChat(message.type, payload);
      break;
    case MSG_DESIGN_MODE:
      EnterDesignMode(payload.size() >= 4 && reader.U32() != 0 ? 1 : 0);
      break;
    case MSG_STATUS_REPORT:
      SendVehicleStatus();
      break;
    case MSG_PLAY_SOUND: {
      const std::uint32_t code = reader.U32();
      const float x = reader.F32();
      const float y = reader.F32();
      // A code whose index names no row of the sound table plays nothing; the loop stop is
      // the one index past the table that means something.
      const std::uint32_t index = code & kSoundIndexMask;
      if (index < static_cast<std::uint32_t>(kSoundCount) ||
          (index == kSoundStopIndex && (code & SOUND_LOOP) != 0)) {
        PlayArenaSoundAt(message.sender, code, x, y);
      }
      break;
    }
    default:
      break;
  }
}

void CPlayerTank::HandleChat(std::uint32_t type, std::span<const std::uint8_t> payload) {
  char letter = 'f';
  if (type == MSG_CHAT) {
    letter = 'e';
  } else if (type == MSG_CHAT_TEAM) {
    // "a" to "d" for teams 0-3; the HUD text ignores a letter beyond its colours.
    letter = static_cast<char>('a' + team);
  }
  AddMessage(std::string(ChatPayloadText(payload)), ColourEscape(letter).c_str());
}

void CPlayerTank::AddMessage(const std::string& text, const char* prefix) {
  hooks_.addMessage(text.c_str(), prefix);
}

void CPlayerTank::OpenParamEditor(std::span<const std::uint8_t> payload) {
  ResetMotion(1, 1);
  SaveHostView();
  const ParamEditorTable table = PrepareParamEditorTable(payload);
  // The session switches the view to 640 x 480 and opens the editor; with no table, or when no
  // editor can be made, the editor mode is not entered.
  if (hooks_.openParamEditor(table.table, table.rowCount) && table.table != nullptr) {
    paramEditorOpen = 1;
    editedTable_ = table.table;
  }
}
