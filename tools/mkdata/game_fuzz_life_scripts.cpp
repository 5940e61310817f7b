#include "tools/mkdata/game_fuzz_life_scripts.h"

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "battle/core/game_param_rows.h"
#include "common/messages.h"

namespace mkdata {

namespace {

// A play in the arena: script lines, each at its time, the player's tank (team 0) made first.
class Play {
 public:
  explicit Play(const LifeArena& arena) : arena_(arena) {
    Line(0, "player_tank_create 4 0 0 \"pilot\" " + At(0, 0, 0) + " 0");
  }

  void Line(std::uint32_t ms, const std::string& action) {
    text_ += "at " + std::to_string(ms) + " " + action + "\n";
  }
  // A place given from the player's tank: "x y z", floats.
  std::string At(float dx, float dy, float dz) const {
    return Floats({arena_.x + dx, arena_.y + dy, arena_.z + dz});
  }
  static std::string Floats(std::initializer_list<float> values) {
    std::string text;
    for (const float value : values) {
      char number[32];
      std::snprintf(number, sizeof number, "%.1f", static_cast<double>(value));
      text += (text.empty() ? "" : " ") + std::string(number);
    }
    return text;
  }
  // A tank state record (36 bytes) standing still at the place with the heading: place and
  // heading in 1/32 units, the rest zero.
  std::string State(float dx, float dy, float heading) const {
    std::string text;
    for (const float value : {arena_.x + dx, arena_.y + dy, arena_.z, heading}) {
      const auto wire = static_cast<std::uint16_t>(static_cast<std::int16_t>(value * 32.0f));
      text += "u16:" + std::to_string(wire) + " ";
    }
    return text + "zeros:28";
  }

  void Tank(std::uint32_t ms, int instance, int chassis, int team, const char* name, float dx,
            float dy, float heading) {
    Line(ms, "tank_create " + std::to_string(instance) + " " + std::to_string(chassis) + " " +
                 std::to_string(team) + " \"" + name + "\" " + At(dx, dy, 0) + " " +
                 Floats({heading}));
  }
  // States at 10 a second along the points (dx, dy pairs) at `speed` units a second.
  void Drive(std::uint32_t ms, int instance, float speed,
             std::initializer_list<std::pair<float, float>> points) {
    std::string path;
    for (const auto& [dx, dy] : points) {
      path += " " + At(dx, dy, 0);
    }
    Line(ms, "tank_drive " + std::to_string(instance) + " 10 " + Floats({speed}) + path);
  }
  void Tcp(std::uint32_t ms, const std::string& address, const char* type,
           const std::string& payload = "") {
    Line(ms, "tcp " + address + " " + type + (payload.empty() ? "" : " " + payload));
  }
  void Udp(std::uint32_t ms, const std::string& address, const char* type,
           const std::string& payload) {
    Line(ms, "udp " + address + " " + type + " " + payload);
  }
  // The play's end: the server's sync ping, which the next drawn frame answers.
  std::string End(std::uint32_t ms) {
    Tcp(ms, "KIND_SESSION", "MSG_SYNC_PING");
    return std::move(text_);
  }

 private:
  const LifeArena& arena_;
  std::string text_;
};

std::string Tank(int instance) { return "KIND_TANK+" + std::to_string(instance); }

std::string Hex(std::uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%X", value);
  return text;
}

// Flares of three tanks, one after the other, each lighting up while the earlier ones burn and
// burning out; one dropper goes while its flare burns.
std::string Flares(const LifeArena& arena) {
  Play play(arena);
  play.Tank(0, 1, 0, 1, "Ruby", 30, -20, 128);
  play.Tank(0, 2, 2, 2, "Azure", -30, 20, 0);
  play.Tank(0, 3, 4, 3, "Jade", 20, 30, 384);
  play.Tcp(500, Tank(1), "MSG_FIRE_FLARES", play.At(30, -20, 4) + " 0.0 64.0");
  play.Tcp(2000, Tank(2), "MSG_FIRE_FLARES", play.At(-30, 20, 4) + " 128.0 64.0");
  play.Tcp(3500, Tank(1), "MSG_FIRE_FLARES", play.At(30, -10, 4) + " 256.0 32.0");
  play.Tcp(5000, Tank(3), "MSG_FIRE_FLARES", play.At(20, 30, 4) + " 384.0 64.0");
  play.Line(6000, "tank_remove 3");
  return play.End(18000);
}

// A remote tank driven by its states, destroyed, respawned, destroyed again, removed as a wreck,
// created anew and destroyed; the player's tank destroyed by hits and respawned by the server.
// With `twice`, the first destruction comes a second time before the respawn.
std::string Tanks(const LifeArena& arena, bool twice) {
  Play play(arena);
  play.Tank(0, 1, 0, 1, "Ruby", 30, 0, 256);
  play.Tank(0, 2, 2, 2, "Azure", -30, 10, 0);
  play.Drive(200, 1, 8, {{30, 0}, {15, 0}});
  play.Tcp(1500, Tank(1), "MSG_TANK_DESTROYED", "0x90004");
  if (twice) {
    play.Tcp(2500, Tank(1), "MSG_TANK_DESTROYED", "0x90002");
  }
  play.Line(3000, "tank_hit 4 2 1000 3 10");
  play.Tcp(5000, Tank(1), "MSG_TANK_RESPAWN", play.State(30, 0, 256));
  play.Drive(5500, 1, 8, {{30, 0}, {30, 15}});
  play.Tcp(8000, Tank(1), "MSG_TANK_DESTROYED", "0x90004");
  play.Tcp(9000, Tank(4), "MSG_TANK_RESPAWN", play.State(0, 0, 0));
  play.Line(9500, "tank_remove 1");
  play.Tank(10000, 1, 4, 3, "Ruby", 30, 0, 256);
  play.Tcp(11000, Tank(1), "MSG_TANK_DESTROYED", "0x90002");
  play.Line(12000, "tank_remove 2");
  return play.End(16000);
}

// A missile's state as its owner's client reports it: the address, place, heading and pitch,
// and no turning.
std::string MissileState(const Play& play, std::uint32_t address, float dx, float dy) {
  return Play::Floats({static_cast<float>(address)}) + " " + play.At(dx, dy, 2) +
         " 0.0 0.0 0.0 0.0 0.0 0.0";
}

// Missiles of every kind from two tanks at a third, which is destroyed and removed while they
// fly and made again; the guided one's flight is reported by its owner's states.
std::string Missiles(const LifeArena& arena) {
  Play play(arena);
  play.Tank(0, 1, 0, 1, "Ruby", -40, 0, 0);
  play.Tank(0, 2, 2, 2, "Azure", -40, 20, 0);
  play.Tank(0, 3, 4, 3, "Jade", 40, 0, 256);
  play.Tcp(500, "KIND_SESSION", "MSG_CREATE_MISSILE",
           "0x90001 0 " + play.At(-36, 0, 2) + " 0.0 0.0");
  // The guided missile bears its owner's instance.
  const std::uint32_t guided = KIND_MISSILE | 1;
  for (std::uint32_t i = 0; i < 6; ++i) {
    play.Udp(700 + 300 * i, Hex(guided), "MSG_MISSILE_STATE",
             MissileState(play, guided, -30.0f + 8.0f * static_cast<float>(i), 0));
  }
  play.Tcp(1000, "KIND_SESSION", "MSG_CREATE_MISSILE",
           "0x90002 1 " + play.At(-36, 20, 2) + " 480.0 0.0");
  play.Tcp(1500, Tank(3), "MSG_TANK_DESTROYED", "0x90001");
  play.Line(2000, "tank_remove 3");
  for (int kind = 2; kind <= 4; ++kind) {
    play.Tcp(2500 + 200 * static_cast<std::uint32_t>(kind), "KIND_SESSION", "MSG_CREATE_MISSILE",
             "0x90002 " + std::to_string(kind) + " " + play.At(-36, 20, 2) + " 0.0 0.0");
  }
  play.Tank(3500, 3, 4, 3, "Jade", 40, 0, 256);
  return play.End(13000);
}

// Mines of the three kinds; a tank drives over the proximity mine, the server detonates one and
// removes another.
std::string Mines(const LifeArena& arena) {
  Play play(arena);
  play.Tank(0, 1, 0, 1, "Ruby", -30, -10, 0);
  play.Tcp(0, "KIND_SESSION", "MSG_CREATE_MINE", "0 0xE0001 3 0x90002 " + play.At(0, -10, 0));
  play.Tcp(0, "KIND_SESSION", "MSG_CREATE_MINE", "1 0xE0002 3 0x90002 " + play.At(10, 10, 0));
  play.Tcp(0, "KIND_SESSION", "MSG_CREATE_MINE", "2 0x140001 2 0x90003 " + play.At(-10, 15, 0));
  play.Drive(500, 1, 10, {{-30, -10}, {20, -10}});
  play.Tcp(3000, "0xE0002", "MSG_MINE_DETONATE", "0x90001");
  play.Tcp(4000, "0x140001", "MSG_MINE_REMOVE", "0x140001");
  return play.End(8000);
}

// Two recons: one captured and given up, one handed to a team; a tower carries the first and lets
// it go.
std::string Recons(const LifeArena& arena) {
  Play play(arena);
  play.Tcp(0, "KIND_SESSION", "MSG_CREATE_RECON", play.At(-20, 20, 0) + " 0x170001 2 0");
  play.Tcp(0, "KIND_SESSION", "MSG_CREATE_RECON", play.At(20, 20, 0) + " 0x170002 1 1");
  play.Tcp(0, "KIND_SESSION", "MSG_CREATE_DEFENSE",
           "0x150001 2 0 0 " + Play::Floats({arena.x - 20, arena.y + 30}));
  play.Tcp(1000, "0x170001", "MSG_RECON_CAPTURE", "1 3");
  play.Tcp(2500, "0x170001", "MSG_RECON_CAPTURE", "0 3");
  play.Tcp(3000, "0x170002", "MSG_RECON_TEAM", "0");
  play.Tcp(3500, "0x150001", "MSG_DEFENSE_CARRY_RECON", "0x170001");
  play.Tcp(4000, "0x150001", "MSG_DEFENSE_MOVE", play.At(0, 30, 12));
  play.Tcp(6000, "0x150001", "MSG_DEFENSE_RELEASE");
  return play.End(9000);
}

// A free flag taken by a tank, dropped and put down; a flag made in a tank's keeping, whose tank
// is destroyed and removed, then put down.
std::string Flags(const LifeArena& arena) {
  Play play(arena);
  play.Tank(0, 1, 0, 1, "Ruby", 20, -30, 128);
  play.Tcp(0, "KIND_SESSION", "MSG_CREATE_FLAG", "0x100001 1 " + play.At(20, -20, 0) + " 0");
  play.Tcp(0, "KIND_SESSION", "MSG_CREATE_FLAG", "0x100002 2 " + play.At(20, -30, 0) + " 0x90001");
  play.Tcp(1000, "0x100001", "MSG_FLAG_TAKEN", "0x90001");
  play.Tcp(2000, Tank(1), "MSG_FLAG_DROPPED", play.At(25, -25, 0));
  play.Tcp(2000, "0x100001", "MSG_CREATE_FLAG", play.At(25, -25, 0));
  play.Tcp(3000, Tank(1), "MSG_TANK_DESTROYED", "0x90004");
  play.Line(4000, "tank_remove 1");
  play.Tcp(5000, "0x100002", "MSG_CREATE_FLAG", play.At(-10, 10, 0));
  return play.End(8000);
}

// Two towers: one raised, moved and set on a tank that is destroyed and removed, then ended and
// sent down; the other set on the player's tank, made idle and released.
std::string Towers(const LifeArena& arena) {
  Play play(arena);
  play.Tank(0, 1, 0, 1, "Ruby", 0, 40, 0);
  play.Tcp(0, "KIND_SESSION", "MSG_CREATE_DEFENSE",
           "0x150001 1 0 0 " + Play::Floats({arena.x - 30, arena.y + 30}));
  play.Tcp(0, "KIND_SESSION", "MSG_CREATE_DEFENSE",
           "0x150002 3 0 0 " + Play::Floats({arena.x + 30, arena.y + 30}));
  play.Tcp(500, "0x150001", "MSG_RAISE", play.At(-30, 30, 20));
  play.Tcp(1500, "0x150001", "MSG_DEFENSE_MOVE", play.At(0, 40, 15));
  play.Tcp(2500, "0x150001", "MSG_DEFENSE_TARGET", "0x90001");
  play.Tcp(2500, "0x150002", "MSG_DEFENSE_TARGET", "0x90004");
  play.Tcp(4000, Tank(1), "MSG_TANK_DESTROYED", "0x150001");
  play.Line(5000, "tank_remove 1");
  play.Tcp(5500, "0x150001", "MSG_RAISE_END");
  play.Tcp(6000, "0x150001", "MSG_DEFENSE_DESCEND", play.At(-30, 30, 0));
  play.Tcp(7000, "0x150002", "MSG_DEFENSE_IDLE");
  play.Tcp(7500, "0x150001", "MSG_DEFENSE_RELEASE");
  play.Tcp(7500, "0x150002", "MSG_DEFENSE_RELEASE");
  return play.End(10000);
}

// Two recon guns at the tanks: one changed by a new record, its target removed, a flare stopped
// by it, then destroyed; the other destroyed at once.
std::string ReconGuns(const LifeArena& arena) {
  Play play(arena);
  play.Tank(0, 1, 0, 1, "Ruby", 30, 10, 256);
  play.Tcp(0, "KIND_SESSION", "MSG_CREATE_RECON_GUN", play.At(20, 0, 0) + " 60.0 0x160001 2");
  play.Tcp(0, "KIND_SESSION", "MSG_CREATE_RECON_GUN", play.At(-20, -20, 0) + " 40.0 0x160002 3");
  play.Tcp(2000, "0x160001", "MSG_CREATE_RECON_GUN", play.At(25, 5, 0) + " 80.0 0x160001 1");
  play.Line(3000, "tank_remove 1");
  play.Tcp(4000, "0x160002", "MSG_RECON_GUN_DESTROY");
  play.Tank(5000, 1, 2, 3, "Ruby", 40, 0, 256);
  play.Tcp(6000, Tank(1), "MSG_FIRE_FLARES", play.At(40, 0, 2) + " 256.0 0.0");
  play.Tcp(9000, "0x160001", "MSG_RECON_GUN_DESTROY");
  return play.End(19000);
}

// Creation records whose ids are the client's fixed addresses (the session's, the network
// client's) or one off them.
std::string FixedAddresses(const LifeArena& arena, std::uint32_t offset) {
  Play play(arena);
  const std::string session = Hex(kSessionAddress + offset);
  const std::string network = Hex(kNetworkAddress + offset);
  play.Tcp(500, "KIND_SESSION", "MSG_CREATE_RECON", play.At(-20, 20, 0) + " " + session + " 2 0");
  play.Tcp(500, "KIND_SESSION", "MSG_CREATE_MINE",
           "0 " + network + " 3 0x90002 " + play.At(0, -10, 0));
  play.Tcp(1500, "KIND_SESSION", "MSG_SYNC_PING");
  return play.End(3000);
}

// Creation records whose ids are the player's tank's (a tank, a recon drone, a mine) or 0 (a
// recon gun, a flag), a recon gun moved to the player's tank's id, then a hit of 1000 on the
// player's tank, which destroys it.
std::string PlayerTankAddresses(const LifeArena& arena) {
  Play play(arena);
  const std::string own = Hex(KIND_TANK | 4);
  play.Tank(500, 4, 0, 1, "Ruby", 20, 0, 0);
  play.Tcp(500, "KIND_SESSION", "MSG_CREATE_RECON", play.At(-20, 20, 0) + " " + own + " 2 0");
  play.Tcp(500, "KIND_SESSION", "MSG_CREATE_MINE", "0 " + own + " 3 0x90002 " + play.At(0, -10, 0));
  play.Tcp(500, "KIND_SESSION", "MSG_CREATE_RECON_GUN", play.At(20, 0, 0) + " 60.0 0 2");
  play.Tcp(500, "KIND_SESSION", "MSG_CREATE_FLAG", "0 1 " + play.At(-10, 0, 0) + " 0");
  play.Tcp(500, "KIND_SESSION", "MSG_CREATE_RECON_GUN", play.At(-20, 0, 0) + " 60.0 0x160001 2");
  play.Tcp(1000, "0x160001", "MSG_CREATE_RECON_GUN", play.At(-20, 5, 0) + " 60.0 " + own + " 2");
  play.Line(1500, "tank_hit 4 1 1000 1 9");
  return play.End(3000);
}

// AP shells whose damage row the server set to `damage`, and their damage's decay to every
// 100 ms, fired upward by a remote tank: each decays once a frame while it flies.
std::string ApShellDamage(const LifeArena& arena, std::uint32_t damage) {
  Play play(arena);
  play.Tank(0, 1, 0, 1, "Ruby", -20, 0, 0);
  play.Tcp(300, "KIND_PLAYER_INPUT", "MSG_PARAM_SET",
           std::to_string(PARAM_AP_SHELL_DAMAGE) + " " + Hex(damage));
  play.Tcp(300, "KIND_PLAYER_INPUT", "MSG_PARAM_SET",
           std::to_string(PARAM_AP_MINUS_1_DAMAGE_DURATION) + " 100");
  play.Line(1000, "tank_fire 1 10 " + play.At(-20, 0, 2) + " 0.0 48.0");
  play.Line(1500, "tank_fire 1 10 " + play.At(-20, 0, 2) + " 256.0 64.0");
  return play.End(5000);
}

}  // namespace

std::vector<LifeScript> MakeLifeScripts(const LifeArena& arena) {
  return {
      {"flares", Flares(arena)},
      {"tanks", Tanks(arena, false)},
      {"tanks_destroyed_twice", Tanks(arena, true)},
      {"missiles", Missiles(arena)},
      {"mines", Mines(arena)},
      {"recons", Recons(arena)},
      {"flags", Flags(arena)},
      {"towers", Towers(arena)},
      {"recon_guns", ReconGuns(arena)},
      {"fixed_addresses", FixedAddresses(arena, 0)},
      {"near_fixed_addresses", FixedAddresses(arena, 1)},
      {"player_tank_addresses", PlayerTankAddresses(arena)},
      {"ap_shell_int_min", ApShellDamage(arena, 0x80000000u)},
      {"ap_shell_near_int_min", ApShellDamage(arena, 0x80001000u)},
  };
}

}  // namespace mkdata
