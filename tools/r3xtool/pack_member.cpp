#include "tools/r3xtool/pack_member.h"

std::optional<std::string> FindMemberError(R3xWad* wad, const std::string& pack,
                                           const std::string& name) {
  R3xWadMember* member = r3xOpenWadMember(wad, name.c_str());
  if (member != nullptr) {
    r3xCloseWadMember(member);
    return std::nullopt;
  }
  // The directory names the member, but its bytes are not all in the file: a pack cut short.
  R3xWadMember found{};
  if (!name.empty() && wad->lookup(wad, name.c_str(), &found)) {
    return pack + ": member \"" + name + "\" lies outside the file";
  }
  return pack + ": no member \"" + name + "\"";
}
