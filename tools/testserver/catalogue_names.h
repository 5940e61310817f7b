// The message catalogue's names for the test server's scripts and reports: types and object kinds
// looked up by name, and names given back for the values the client sends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace testserver {

// Message types and object kinds by their catalogue names ("MSG_CHAT", "KIND_TANK").
std::optional<std::uint32_t> FindMessageType(std::string_view name);
std::optional<std::uint32_t> FindKind(std::string_view name);

// The kind's name of an object id (its kind is the id without its 16-bit instance), or nothing
// for a kind the catalogue does not know.
std::optional<std::string_view> FindKindName(std::uint32_t id);

// The catalogue name of a type, or its value in hex for a type the catalogue does not know.
std::string GetMessageTypeName(std::uint32_t type);

}  // namespace testserver
