/*
 * Reads one value of a file's version resource: it gets the block's size, fills a buffer of that
 * size, then asks for the sub-block.
 */
#include "tests/support/version_value.h"

#include "platform/system_library/file_version.h"

namespace test_support {

std::optional<std::string> QueryVersionValue(const std::string& path, const char* subBlock) {
  DWORD handle = 0;
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &handle);
  if (size == 0) {
    return std::nullopt;
  }
  std::string block(size, '\0');
  LPVOID value = nullptr;
  UINT length = 0;
  if (!GetFileVersionInfoA(path.c_str(), 0, size, block.data()) ||
      !VerQueryValueA(block.data(), subBlock, &value, &length)) {
    return std::nullopt;
  }
  // The value points into `block`, so its length bytes are copied before the block is freed.
  return std::string(static_cast<const char*>(value), length);
}

}  // namespace test_support
