// The stored-world sweep's cases: the test arena's text world with a placed actor and a polyhedron
// added and its index and offset fields written out, changed in one way each. A tag case gives a
// tag that the game or the engine looks up to an object of another type, or of its type but
// another shape; an edge case sets one count, radius, scale, size, offset or index field to an
// edge value, in the binary form and again in the precompiled form; an include case reads the
// world through include files of the pack; an equipment case takes a model or a member from the
// equipment pack, or gives its world the include files; a visibility case changes the ".VIS"
// member of the precompiled world as the build ships it (the member missing, empty, short or
// longer, one of its lists' counts or one of its entries at an edge value); a design case changes
// one picture of the design screen. Every precompiled case starts from the shipped form: the
// regions' visible lists in the ".VIS" member, which the version's flag names.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/mkdata/pack_writer.h"
#include "tools/mkdata/world_precompiled_writer.h"

namespace world_sweep {

// The pointer's picture, which the screens' toolkit loads from the game's folder.
inline constexpr char kCursorPicture[] = "cursor.bmp";

struct WorldCase {
  std::string name;
  // What the case set, for the report.
  std::string set;
  // Whether the game loads the world precompiled (from the binary form) rather than binary.
  bool precompiled = false;
};

// Every case, in a fixed order.
const std::vector<WorldCase>& AllCases();

// The world file of a case and the include files it reads, members of the same pack.
struct CaseWorld {
  std::vector<std::uint8_t> world;
  std::vector<mkdata::PackMember> includes;
  // The equipment pack's members when the case changes them; empty for the demo's pack.
  std::vector<mkdata::PackMember> equipment;
  // The design screen's pack's members ("Design.r3x") when the case changes them; else the game
  // folder holds no design pack.
  std::vector<mkdata::PackMember> design;
  // With the design pack: the pointer's picture beside the game ("cursor.bmp"), or none.
  std::optional<std::vector<std::uint8_t>> cursor;
};

// The binary world file of the case, made from the base world's text: written to a file in
// `folder` and encoded there, with its include files, and the equipment pack's and the design
// pack's members, made from the files in `equipmentFolder` and `designFolder`, when the case
// changes them. Throws std::runtime_error for a
// case that is not in the table or a base world that has changed under the case (an anchor the case
// needs is missing).
CaseWorld BuildCaseWorld(const WorldCase& worldCase, const std::string& baseText,
                         const std::string& folder, const std::string& equipmentFolder,
                         const std::string& designFolder);

// The pack members of the case's precompiled world: the world file `worldName` and its ".VIS"
// member, made from the data writer's shipped form of the case's world (`shipped`: its visible
// lists in the ".VIS" member) and changed as the case changes them. Throws std::runtime_error for
// a case that is not in the table or a shipped world that no longer holds the list or entry the
// case changes.
std::vector<mkdata::PackMember> PrecompiledMembers(const WorldCase& worldCase,
                                                   const std::string& worldName,
                                                   mkdata::PrecompiledWorld shipped);

// The base world: the test arena's text world with a placed actor added.
std::string BaseWorldText(const std::string& arenaText);

}  // namespace world_sweep
