// A value of a file's version resource, read as a program reads it: the file's block
// (GetFileVersionInfoSizeA, GetFileVersionInfoA), then VerQueryValueA of the sub-block.
#pragma once

#include <optional>
#include <string>

namespace test_support {

// The value's bytes (a string's with its terminator); nothing when the file has no version
// resource or its block no such value.
std::optional<std::string> QueryVersionValue(const std::string& path, const char* subBlock);

}  // namespace test_support
