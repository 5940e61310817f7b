// Why a member of an open pack cannot be opened, said of the pack rather than of the member.
#pragma once

#include <optional>
#include <string>

#include "engine/r3x.h"

// "PACK: no member "NAME"" or "PACK: member "NAME" lies outside the file", or nothing when the
// member opens.
std::optional<std::string> FindMemberError(R3xWad* wad, const std::string& pack,
                                           const std::string& name);
