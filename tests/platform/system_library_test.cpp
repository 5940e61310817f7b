/*
 * Tests the built-in system libraries that LoadLibraryA serves by name, their version resources,
 * the scoped override of the library list, and the version resource a program registers for
 * itself. VersionOf joins the two sides. It loads a library, takes its path from
 * GetModuleFileNameA, and reads the fixed file information at that path through the version query
 * functions. It returns the file version as a dotted four-part string, or a short reason naming
 * the step that failed.
 */
#include "platform/system_library/system_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_reader.h"
#include "platform/icmp/icmp.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/module.h"
#include "platform/system_library/file_version.h"
#include "tests/support/version_value.h"

namespace {

// The file version's four parts of the library of that name, or nothing.
std::string VersionOf(const char* name) {
  HMODULE module = LoadLibraryA(name);
  if (module == nullptr) {
    return "not loaded";
  }
  char path[512];
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
  // The module is freed before the version query, which needs only the path.
  FreeLibrary(module);
  if (length == 0) {
    return "no path";
  }
  const auto fixed = test_support::QueryVersionValue(path, "\\");
  if (!fixed) {
    return "no version";
  }
  // The root block must be exactly one VS_FIXEDFILEINFO; any other size is reported instead of
  // being read.
  if (fixed->size() != sizeof(VS_FIXEDFILEINFO)) {
    return "unreadable";
  }
  arena::ByteReader info(fixed->data(), fixed->size());
  // Skips the signature and structure-version DWORDs, so the next two reads are the high and low
  // halves of the file version.
  info.Skip(2 * sizeof(DWORD));
  const DWORD mostSignificant = info.U32();
  const DWORD leastSignificant = info.U32();
  return std::to_string(mostSignificant >> 16) + "." + std::to_string(mostSignificant & 0xFFFF) +
         "." + std::to_string(leastSignificant >> 16) + "." +
         std::to_string(leastSignificant & 0xFFFF);
}

TEST(SystemLibrary, TheLayersLibrariesLoadByNameInAnyCaseWithTheirVersions) {
  struct Case {
    const char* name;
    const char* version;
  };
  // DPlay.dll is absent from the list, and a name with a folder part is refused, so both give "not
  // loaded"; ICMP.DLL loads but has no version resource.
  const Case cases[] = {
      {"DDraw.dll", "4.5.0.0"},    {"ddraw.DLL", "4.5.0.0"},        {"DSound.dll", "4.5.0.0"},
      {"DInput.dll", "4.3.0.0"},   {"wsock32.dll", "1.1.0.0"},      {"ICMP.DLL", "no version"},
      {"DPlay.dll", "not loaded"}, {"sub/DDraw.dll", "not loaded"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(VersionOf(c.name), c.version) << c.name;
  }
}

TEST(SystemLibrary, PathNamesTheLibraryBesideThePlatformLibrary) {
  HMODULE module = LoadLibraryA("dinput.dll");
  ASSERT_NE(module, nullptr);
  char path[512];
  ASSERT_GT(GetModuleFileNameA(module, path, sizeof path), 0u);
  // SystemLibraryPath, given the name in another letter case, names the same file that the loaded
  // module reports.
  EXPECT_EQ(platform::SystemLibraryPath("DInput.dll"), path);
  EXPECT_TRUE(FreeLibrary(module));
  // A file of another folder with the same name has no version resource.
  EXPECT_EQ(GetFileVersionInfoSizeA("/tmp/DInput.dll", nullptr), 0u);
}

TEST(SystemLibrary, GetProcAddressFindsTheIcmpFunctions) {
  HMODULE icmp = LoadLibraryA("ICMP.DLL");
  ASSERT_NE(icmp, nullptr);
  // GetProcAddress returns the platform's own Icmp function addresses, and it gives null for
  // IcmpSendEcho2, which the library does not offer.
  EXPECT_EQ(reinterpret_cast<IcmpCreateFileProc>(GetProcAddress(icmp, "IcmpCreateFile")),
            &IcmpCreateFile);
  EXPECT_EQ(reinterpret_cast<IcmpSendEchoProc>(GetProcAddress(icmp, "IcmpSendEcho")),
            &IcmpSendEcho);
  EXPECT_EQ(reinterpret_cast<IcmpCloseHandleProc>(GetProcAddress(icmp, "IcmpCloseHandle")),
            &IcmpCloseHandle);
  EXPECT_EQ(GetProcAddress(icmp, "IcmpSendEcho2"), nullptr);
  EXPECT_TRUE(FreeLibrary(icmp));
}

TEST(SystemLibrary, AReplacedListServesOnlyItsLibraries) {
  {
    const platform::ScopedSystemLibraries only({{"DDraw.dll", {3, 0, 0, 7}, {}}});
    EXPECT_EQ(VersionOf("DDraw.dll"), "3.0.0.7");
    EXPECT_EQ(VersionOf("ICMP.DLL"), "not loaded");
  }
  EXPECT_EQ(VersionOf("DDraw.dll"), "4.5.0.0");
}

TEST(SystemLibrary, VersionQueriesRefuseOtherBlocksAndShortBuffers) {
  const std::string path = platform::SystemLibraryPath("DDraw.dll");
  const DWORD size = GetFileVersionInfoSizeA(path.c_str(), nullptr);
  // The block must be larger than the fixed information alone, since it also holds the headers
  // around it.
  ASSERT_GT(size, sizeof(VS_FIXEDFILEINFO));
  std::vector<BYTE> block(size);
  // A buffer one byte short of the reported size fails and sets ERROR_INSUFFICIENT_BUFFER.
  EXPECT_FALSE(GetFileVersionInfoA(path.c_str(), 0, size - 1, block.data()));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, block.data()));
  LPVOID value = nullptr;
  UINT length = 0;
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\StringFileInfo", &value, &length));
  // A system library's block holds no strings.
  EXPECT_FALSE(
      VerQueryValueA(block.data(), "\\StringFileInfo\\040904b0\\FileDescription", &value, &length));
  // With the block's first byte zeroed, even the root query fails.
  block[0] = 0;
  EXPECT_FALSE(VerQueryValueA(block.data(), "\\", &value, &length));
}

// The running program's own resource, as a program registers it, answers for its path alone.
TEST(FileVersion, TheProgramsOwnResourceGivesItsFixedInformationAndStrings) {
  platform::RegisterProgramVersionResource(
      {{2, 1, 0, 7},
       {2, 1, 0, 0},
       VFT_APP,
       {{"FileDescription", "Test Program"}, {"Comments", ""}}});
  char own[4096];
  ASSERT_GT(GetModuleFileNameA(nullptr, own, sizeof own), 0u);
  // The handle starts non-zero to show that the size call writes 0 into it.
  DWORD handle = 1;
  EXPECT_GT(GetFileVersionInfoSizeA(own, &handle), 0u);
  EXPECT_EQ(handle, 0u);
  struct Case {
    const char* subBlock;
    std::optional<std::string> value;
  };
  // Expected values include the terminating NUL: "Test Program" has 12 characters and so takes 13
  // bytes, and the empty Comments is one NUL. Lookups ignore letter case. Another code page, an
  // unknown name, or a path ending in a separator give nothing. Translation holds 0x0409 and
  // 0x04B0 as two little-endian 16-bit values.
  const Case cases[] = {
      {"\\StringFileInfo\\040904b0\\FileDescription", std::string("Test Program", 13)},
      {"\\STRINGFILEINFO\\040904B0\\filedescription", std::string("Test Program", 13)},
      {"\\StringFileInfo\\040904b0\\Comments", std::string(1, '\0')},
      {"\\StringFileInfo\\040904b0\\ProductName", std::nullopt},
      {"\\StringFileInfo\\040904e4\\FileDescription", std::nullopt},
      {"\\StringFileInfo\\040904b0\\", std::nullopt},
      {"\\VarFileInfo\\Translation", std::string("\x09\x04\xb0\x04", 4)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(test_support::QueryVersionValue(own, c.subBlock), c.value) << c.subBlock;
  }
  const auto fixed = test_support::QueryVersionValue(own, "\\");
  ASSERT_TRUE(fixed.has_value());
  ASSERT_EQ(fixed->size(), sizeof(VS_FIXEDFILEINFO));
  arena::ByteReader info(fixed->data(), fixed->size());
  // The fields are read in order: signature, then the structure version (skipped), the file
  // version high and low, and the product version high and low; 0x00020001 is 2.1 with the major
  // part in the high half.
  EXPECT_EQ(info.U32(), kFixedFileInfoSignature);
  info.Skip(sizeof(DWORD));
  EXPECT_EQ(info.U32(), 0x00020001u);
  EXPECT_EQ(info.U32(), 0x00000007u);
  EXPECT_EQ(info.U32(), 0x00020001u);
  EXPECT_EQ(info.U32(), 0u);
  // Skips the flags mask, the flags and the OS fields to reach the file type.
  info.Skip(3 * sizeof(DWORD));
  EXPECT_EQ(info.U32(), VFT_APP);
  // A file of the same name in another folder has none.
  const std::string elsewhere = "/tmp/" + std::filesystem::path(own).filename().string();
  // The same file name in /tmp gives nothing, so the registered resource answers for the program's
  // full path only.
  EXPECT_EQ(test_support::QueryVersionValue(elsewhere, "\\"), std::nullopt);
}

}  // namespace
