/*
 * Tests the Linux module-loading functions LoadLibraryA, GetProcAddress, FreeLibrary and
 * GetModuleFileNameA. It checks that a module name matches in any letter case and that the
 * program's folder is searched before the working folder. It also checks that unloading a module
 * resets its state, that failures give null, and that file names are cut to fit the caller's
 * buffer.
 */
#include "platform/kernel/module.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/scoped_working_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/unusable_file.h"

namespace {

using IntFunction = int (*)();

// The folder of the running test executable, read through the /proc/self/exe link; the fixture
// modules Test_Module.dll and test_resources.dll sit beside it.
std::filesystem::path ProgramFolder() {
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

TEST(Modules, LoadFromTheProgramFolderInAnyLetterCase) {
  // The file on disk is Test_Module.dll, so a load by this upper-case name shows that names match
  // in any letter case.
  HMODULE module = LoadLibraryA("TEST_MODULE.DLL");
  ASSERT_NE(module, nullptr);
  auto answer = reinterpret_cast<IntFunction>(GetProcAddress(module, "fixture_answer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(GetProcAddress(module, "no_such_function"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(Modules, FreeLibraryUnloadsSoTheNextLoadStartsFresh) {
  // In two rounds the counter must restart at 1 each time; if FreeLibrary left the module loaded,
  // the second round would start at 3.
  for (int round = 0; round < 2; ++round) {
    HMODULE module = LoadLibraryA("Test_Module.dll");
    ASSERT_NE(module, nullptr);
    auto count = reinterpret_cast<IntFunction>(GetProcAddress(module, "fixture_count_call"));
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count(), 1) << round;
    EXPECT_EQ(count(), 2) << round;
    EXPECT_TRUE(FreeLibrary(module));
  }
}

TEST(Modules, ProgramFolderComesBeforeTheWorkingFolder) {
  test_support::ScratchFolder folder;
  // A different module under the same name in the working folder must not be the one loaded.
  std::filesystem::copy_file(ProgramFolder() / "test_resources.dll",
                             folder.Path() / "Test_Module.dll");
  // Other.dll exists only in the working folder, so loading it shows that the working folder is
  // still searched when the program folder lacks the name.
  std::filesystem::copy_file(ProgramFolder() / "Test_Module.dll", folder.Path() / "Other.dll");
  test_support::ScopedWorkingFolder working(folder.Path());

  HMODULE module = LoadLibraryA("Test_Module.dll");
  ASSERT_NE(module, nullptr);
  EXPECT_NE(GetProcAddress(module, "fixture_answer"), nullptr);
  EXPECT_TRUE(FreeLibrary(module));

  module = LoadLibraryA("other.DLL");
  ASSERT_NE(module, nullptr);
  char path[300];
  // The returned length excludes the terminator, so only the first length bytes are compared.
  const DWORD length = GetModuleFileNameA(module, path, sizeof path);
  EXPECT_EQ(std::string(path, length), (folder.Path() / "Other.dll").string());
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(Modules, FailuresGiveNull) {
  test_support::ScratchFolder folder;
  folder.Write("Broken.dll", "not a module");
  test_support::ScopedWorkingFolder working(folder.Path());
  // The names are a missing file, a file that is not a module, an empty name and a null pointer;
  // each must give null.
  const char* names[] = {"missing.dll", "Broken.dll", "", nullptr};
  for (const char* name : names) {
    EXPECT_EQ(LoadLibraryA(name), nullptr) << (name != nullptr ? name : "(null)");
  }
  EXPECT_FALSE(FreeLibrary(nullptr));
  EXPECT_FALSE(FreeLibrary(INVALID_HANDLE_VALUE));
  EXPECT_EQ(GetProcAddress(nullptr, "fixture_answer"), nullptr);
}

// A pipe, a socket, a folder or a device at a module's name is refused at once, never waited on.
TEST(Modules, WhatIsNoFileIsRefusedAtOnce) {
  using test_support::UnusableFile;
  for (const UnusableFile kind : test_support::kUnusableFiles) {
    if (kind == UnusableFile::kHugeSparseFile) {
      continue;
    }
    SCOPED_TRACE(test_support::DescribeUnusableFile(kind));
    test_support::ScratchFolder folder;
    const std::string name = folder / "Unusable.dll";
    test_support::MakeUnusableFile(name, kind);
    HMODULE module = nullptr;
    ASSERT_TRUE(
        test_support::ReturnsWithinGuard([&] { module = LoadLibraryA(name.c_str()); }, name));
    EXPECT_EQ(module, nullptr);
  }
}

TEST(Modules, FileNamesAreCutToTheBuffer) {
  HMODULE module = LoadLibraryA("test_module.dll");
  ASSERT_NE(module, nullptr);
  const std::string full = (ProgramFolder() / "Test_Module.dll").string();
  ASSERT_GT(full.size(), 10u);

  char path[300];
  // The 300-byte buffer fits the whole path, so the count returned is the path length without its
  // terminator.
  EXPECT_EQ(GetModuleFileNameA(module, path, sizeof path), full.size());
  EXPECT_EQ(std::string(path), full);
  char small[10];
  // A 10-byte buffer gets 9 characters plus a terminator, and the count returned is 9, the buffer
  // size minus one.
  EXPECT_EQ(GetModuleFileNameA(module, small, sizeof small), 9u);
  EXPECT_EQ(std::string(small), full.substr(0, 9));
  // A zero-size buffer gets nothing and the count returned is 0.
  EXPECT_EQ(GetModuleFileNameA(module, small, 0), 0u);
  EXPECT_TRUE(FreeLibrary(module));

  // A null module stands for the running program, whose path is the target of /proc/self/exe.
  EXPECT_EQ(GetModuleFileNameA(nullptr, path, sizeof path),
            std::filesystem::read_symlink("/proc/self/exe").string().size());
  EXPECT_EQ(std::filesystem::path(path), std::filesystem::read_symlink("/proc/self/exe"));
}

}  // namespace
