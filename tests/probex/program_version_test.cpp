/*
 * Checks that the program's own version resource reads back through the version functions. It
 * reads three named strings from one string block, then walks the fixed part to check the file
 * version, the product version and the file type.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/byte_reader.h"
#include "platform/kernel/module.h"
#include "platform/system_library/file_version.h"
#include "probex/resources.h"
#include "tests/support/version_value.h"

namespace {

// The program's version resource answers for its own file, as the version functions read it.
TEST(ProgramVersion, DescribesTheSystemCheckVersion1001) {
  RegisterProbexResources();
  char own[4096];
  ASSERT_GT(GetModuleFileNameA(nullptr, own, sizeof own), 0u);
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {
      {"FileDescription", "Kelvane System Check"},
      {"FileVersion", "1, 0, 0, 1"},
      {"ProductVersion", "1, 0, 0, 1"},
  };
  for (const Case& c : cases) {
    const std::string subBlock = std::string("\\StringFileInfo\\040904b0\\") + c.name;
    // QueryVersionValue hands back the string value with its terminating NUL, so the expected text
    // has '\0' appended.
    EXPECT_EQ(test_support::QueryVersionValue(own, subBlock.c_str()), std::string(c.text) + '\0')
        << c.name;
  }
  const auto fixed = test_support::QueryVersionValue(own, "\\");
  ASSERT_TRUE(fixed.has_value());
  arena::ByteReader info(fixed->data(), fixed->size());
  // Skips the signature and the structure version, the first two DWORDs of the fixed part, to
  // reach the version fields.
  info.Skip(2 * sizeof(DWORD));
  // File and product version 1.0.0.1, for a program.
  for (int part = 0; part < 2; ++part) {
    // Each version is a most-significant DWORD (major 1, minor 0) and a least-significant DWORD (0
    // and 1), giving 1.0.0.1. The file version comes first, then the product version.
    EXPECT_EQ(info.U32(), 0x00010000u);
    EXPECT_EQ(info.U32(), 0x00000001u);
  }
  // Skips the flags mask, the flags and the OS field to reach the file type.
  info.Skip(3 * sizeof(DWORD));
  EXPECT_EQ(info.U32(), VFT_APP);
  EXPECT_TRUE(info.ok());
}

}  // namespace
