/*
 * Tests the platform's Windows-style file calls against real files in a scratch folder:
 * CreateFileA, ReadFile, WriteFile, SetFilePointer, GetFileSize and GetFileInformationByHandle,
 * along with the helpers ResolveFileName, OpenFile, OpenRegularFile, WriteNewWholeFile and
 * WriteWholeFile. Most tests are tables of cases run in a loop, with each case streamed into its
 * failure message so a failing row can be told apart. A name is found whatever the letter case of
 * its last component and with either kind of separator, while an exact spelling keeps its own
 * file. The later tests check refusals: wrong handles, and any name that is not a regular file,
 * each with the errno or message the platform gives. Every test makes its own ScratchFolder, so no
 * test depends on another's files.
 */
#include "platform/kernel/file.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/kernel/last_error.h"
#include "platform/kernel/whole_file.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/unusable_file.h"

namespace {

// The contents of a file opened by CreateFileA, or "<fail>" when it does not open.
std::string ReadAll(const std::string& name) {
  // OPEN_EXISTING makes a missing name fail rather than create a file, which is how the table's
  // "<fail>" rows arise.
  HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return "<fail>";
  }
  // A 64-byte buffer is enough for every file these tests write; longer contents would come back
  // cut to 64 bytes.
  std::string contents(64, '\0');
  DWORD read = 0;
  EXPECT_TRUE(ReadFile(file, contents.data(), static_cast<DWORD>(contents.size()), &read, nullptr));
  EXPECT_TRUE(CloseHandle(file));
  // Trims the buffer to the bytes actually read, so "data" compares equal rather than "data"
  // followed by 60 NULs.
  contents.resize(read);
  return contents;
}

// Share mode 0 and a disposition chosen by the caller; the handle comes back unchecked, so callers
// compare it with INVALID_HANDLE_VALUE.
HANDLE OpenReadWrite(const std::string& name, DWORD disposition) {
  return CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

TEST(Files, OpenFindsAnyLetterCaseOfTheLastComponent) {
  test_support::ScratchFolder folder;
  folder.Write("Data.BIN", "data");
  folder.Write("lower.txt", "lower");
  // dup.txt and DUP.txt both exist, so an exact spelling must win over a letter-case match:
  // "dup.txt" reads "small" and "DUP.txt" reads "large".
  folder.Write("dup.txt", "small");
  folder.Write("DUP.txt", "large");
  std::filesystem::create_directory(folder.Path() / "Sub");
  folder.Write("Sub/Mixed.Dat", "mixed");

  // "Data.BI" must not match "Data.BIN", since only whole names match, and "Sub" names a folder,
  // which does not open as a file.
  const struct {
    const char* asked;
    const char* contents;
  } cases[] = {
      {"Data.BIN", "data"},       {"data.bin", "data"},        {"DATA.BIN", "data"},
      {"LOWER.TXT", "lower"},     {"dup.txt", "small"},        {"DUP.txt", "large"},
      {"Sub/mixed.DAT", "mixed"}, {"Sub\\Mixed.Dat", "mixed"}, {"Sub\\MIXED.dat", "mixed"},
      {"missing.bin", "<fail>"},  {"Data.BI", "<fail>"},       {"Sub", "<fail>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadAll(folder / c.asked), c.contents) << c.asked;
  }
}

TEST(Files, ResolveFileNameKeepsUnknownNamesAndConvertsSeparators) {
  test_support::ScratchFolder folder;
  folder.Write("Level.WLD", "");
  // A name that exists comes back in its stored spelling; a name that does not exist comes back as
  // asked. Backslashes become slashes in both cases.
  const std::string base = folder.Path().string();
  const struct {
    std::string asked;
    std::string resolved;
  } cases[] = {
      {base + "/level.wld", base + "/Level.WLD"}, {base + "\\LEVEL.wld", base + "/Level.WLD"},
      {base + "/Level.WLD", base + "/Level.WLD"}, {base + "/new.wld", base + "/new.wld"},
      {base + "\\new.wld", base + "/new.wld"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::ResolveFileName(c.asked.c_str()), c.resolved) << c.asked;
  }
}

TEST(Files, OpenFileUsesTheSameLookUp) {
  test_support::ScratchFolder folder;
  folder.Write("Control.Dat", "keys");
  // "CONTROL.DAT" finds Control.Dat, the same look-up CreateFileA uses.
  std::FILE* file = platform::OpenFile((folder / "CONTROL.DAT").c_str(), "rb");
  ASSERT_NE(file, nullptr);
  // Zero-filled, so the four bytes read are followed by a NUL for EXPECT_STREQ.
  char text[8] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text, file), 4u);
  EXPECT_STREQ(text, "keys");
  std::fclose(file);
}

// The file, when present, holds the three bytes "abc", so a size of 3 after opening means it was
// not truncated; disposition 0 is not a valid disposition and must be refused.
TEST(Files, CreationDispositions) {
  const struct {
    DWORD disposition;
    bool exists;
    bool opens;
    DWORD sizeAfter;  // of the file once opened
  } cases[] = {
      {CREATE_NEW, true, false, 0},
      {CREATE_NEW, false, true, 0},
      {CREATE_ALWAYS, true, true, 0},
      {CREATE_ALWAYS, false, true, 0},
      {OPEN_EXISTING, true, true, 3},
      {OPEN_EXISTING, false, false, 0},
      {OPEN_ALWAYS, true, true, 3},
      {OPEN_ALWAYS, false, true, 0},
      {TRUNCATE_EXISTING, true, true, 0},
      {TRUNCATE_EXISTING, false, false, 0},
      {0, true, false, 0},
  };
  for (const auto& c : cases) {
    // A fresh folder for each case, so an earlier case's file cannot change whether f.dat exists.
    test_support::ScratchFolder folder;
    const std::string name = folder / "f.dat";
    if (c.exists) {
      folder.Write("f.dat", "abc");
    }
    HANDLE file = OpenReadWrite(name, c.disposition);
    EXPECT_EQ(file != INVALID_HANDLE_VALUE, c.opens) << c.disposition << " " << c.exists;
    if (file != INVALID_HANDLE_VALUE) {
      EXPECT_EQ(GetFileSize(file, nullptr), c.sizeAfter) << c.disposition << " " << c.exists;
      EXPECT_TRUE(CloseHandle(file));
    }
  }
}

// Trace of the seeks: begin+2 reads "234" and ends at 5; current-1 gives 4, reads "456" and ends
// at 7; end-2 gives 8 and reads only "89"; at 10 the read succeeds with zero bytes; begin+0 reads
// "012".
TEST(Files, ReadWriteAndSeek) {
  test_support::ScratchFolder folder;
  HANDLE file = OpenReadWrite(folder / "rw.bin", CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "0123456789", 10, &written, nullptr));
  EXPECT_EQ(written, 10u);
  EXPECT_EQ(GetFileSize(file, nullptr), 10u);

  const struct {
    LONG distance;
    DWORD method;
    DWORD position;
    const char* next3;
  } seeks[] = {
      {2, FILE_BEGIN, 2, "234"}, {-1, FILE_CURRENT, 4, "456"}, {-2, FILE_END, 8, "89"},
      {0, FILE_CURRENT, 10, ""}, {0, FILE_BEGIN, 0, "012"},
  };
  for (const auto& s : seeks) {
    EXPECT_EQ(SetFilePointer(file, s.distance, nullptr, s.method), s.position) << s.position;
    // Zero-filled so a read of fewer than three bytes still leaves a terminated string.
    char buffer[4] = {};
    // Starts at 99 so the check proves ReadFile stored the count, including 0 at the end of the
    // file.
    DWORD read = 99;
    EXPECT_TRUE(ReadFile(file, buffer, 3, &read, nullptr));
    EXPECT_STREQ(buffer, s.next3);
    EXPECT_EQ(read, std::string(s.next3).size());
  }
  EXPECT_TRUE(CloseHandle(file));
}

TEST(Files, SeekWithHighWordAndFailures) {
  test_support::ScratchFolder folder;
  HANDLE file = OpenReadWrite(folder / "big.bin", CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);

  // With high word 1, distance 0x20 means position 0x1'0000'0020: the return value is the low word
  // 0x20, and the high word comes back as 1.
  LONG high = 1;
  EXPECT_EQ(SetFilePointer(file, 0x20, &high, FILE_BEGIN), 0x20u);
  EXPECT_EQ(high, 1);
  // High -1 with low -16 forms the 64-bit distance -16, so 0x1'0000'0020 moves to 0x1'0000'0010.
  high = -1;  // with the high word, -16 from the current position
  EXPECT_EQ(SetFilePointer(file, -16, &high, FILE_CURRENT), 0x10u);
  EXPECT_EQ(high, 1);
  high = 0;
  // Nothing has been written, so the end is position 0 and the high word comes back 0.
  EXPECT_EQ(SetFilePointer(file, 0, &high, FILE_END), 0u);
  EXPECT_EQ(high, 0);

  // Without a high word, -1 from the beginning would be a negative position, so the call fails.
  EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  // 7 is none of FILE_BEGIN, FILE_CURRENT or FILE_END.
  EXPECT_EQ(SetFilePointer(file, 0, nullptr, 7), INVALID_SET_FILE_POINTER);
  EXPECT_TRUE(CloseHandle(file));
}

TEST(Files, SizeOfALargeSparseFileHasAHighWord) {
  test_support::ScratchFolder folder;
  const std::string name = folder / "sparse.bin";
  HANDLE file = OpenReadWrite(name, CREATE_ALWAYS);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  LONG high = 1;
  // Puts the pointer at 4 GiB + 4, so the one byte written makes the size 0x1'0000'0005: low word
  // 5, high word 1.
  ASSERT_EQ(SetFilePointer(file, 4, &high, FILE_BEGIN), 4u);
  DWORD written = 0;
  ASSERT_TRUE(WriteFile(file, "x", 1, &written, nullptr));
  DWORD sizeHigh = 0;
  EXPECT_EQ(GetFileSize(file, &sizeHigh), 5u);
  EXPECT_EQ(sizeHigh, 1u);
  EXPECT_TRUE(CloseHandle(file));
}

TEST(Files, AccessRightsAndWrongHandlesAreRefused) {
  test_support::ScratchFolder folder;
  folder.Write("ro.bin", "abc");
  HANDLE file = CreateFileA((folder / "ro.bin").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  // Set to 7 first so the check proves the refused write reset the count to 0.
  DWORD count = 7;
  EXPECT_FALSE(WriteFile(file, "z", 1, &count, nullptr));
  EXPECT_EQ(count, 0u);
  EXPECT_TRUE(CloseHandle(file));

  char buffer[4];
  EXPECT_FALSE(ReadFile(INVALID_HANDLE_VALUE, buffer, 4, &count, nullptr));
  EXPECT_FALSE(ReadFile(nullptr, buffer, 4, &count, nullptr));
  EXPECT_EQ(GetFileSize(INVALID_HANDLE_VALUE, nullptr), INVALID_FILE_SIZE);
  EXPECT_EQ(SetFilePointer(nullptr, 0, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
  EXPECT_EQ(CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
}

// The volume and index name the file itself: two names of one file give the same, another file
// gives others.
TEST(Files, InformationByHandleNamesTheFileWhateverItsName) {
  test_support::ScratchFolder folder;
  folder.Write("one.bin", "1");
  folder.Write("two.bin", "2");
  std::filesystem::create_symlink(folder / "one.bin", folder / "link.bin");
  // The volume serial number and the 64-bit file index, taken together, identify the file behind a
  // handle.
  const auto identity = [&](const char* name) {
    HANDLE file = CreateFileA((folder / name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    EXPECT_TRUE(GetFileInformationByHandle(file, &information)) << name;
    EXPECT_TRUE(CloseHandle(file));
    return std::array<DWORD, 3>{information.dwVolumeSerialNumber, information.nFileIndexHigh,
                                information.nFileIndexLow};
  };
  // The symlink and a differently cased name of one.bin must both reach the same file.
  EXPECT_EQ(identity("link.bin"), identity("ONE.BIN"));
  EXPECT_NE(identity("two.bin"), identity("one.bin"));
  BY_HANDLE_FILE_INFORMATION information{};
  EXPECT_FALSE(GetFileInformationByHandle(INVALID_HANDLE_VALUE, &information));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// A new whole file is made only where nothing stands: an earlier file stays as it was, and a
// link that leads nowhere stays a link, its target not made.
TEST(Files, ANewWholeFileIsMadeOnlyWhereNothingStands) {
  test_support::ScratchFolder folder;
  folder.Write("earlier.bin", "earlier");
  std::filesystem::create_symlink(folder / "missing.bin", folder / "link.bin");
  const std::vector<std::uint8_t> bytes = {'n', 'e', 'w'};
  EXPECT_TRUE(platform::WriteNewWholeFile((folder / "free.bin").c_str(), bytes));
  EXPECT_EQ(test_support::ReadTestFile(folder / "free.bin"), "new");
  for (const char* name : {"earlier.bin", "link.bin"}) {
    // Cleared first so EEXIST can only come from this call.
    errno = 0;
    EXPECT_FALSE(platform::WriteNewWholeFile((folder / name).c_str(), bytes)) << name;
    EXPECT_EQ(errno, EEXIST) << name;
  }
  EXPECT_EQ(test_support::ReadTestFile(folder / "earlier.bin"), "earlier");
  // Writing must not follow the dangling link: the link stays and missing.bin is never created.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.bin"));
  EXPECT_FALSE(std::filesystem::exists(folder / "missing.bin"));
}

// Whatever opens a file of the programs' data meets a pipe, a socket, a folder or a device at
// once and with the reason, in every mode, by name and by handle, and never writes a whole file
// into one; a huge file is a regular file like any other, for its reader to bound.
TEST(Files, OnlyARegularFileOpensAndNothingElseIsWaitedOn) {
  using test_support::UnusableFile;
  for (const UnusableFile kind : test_support::kUnusableFiles) {
    SCOPED_TRACE(test_support::DescribeUnusableFile(kind));
    test_support::ScratchFolder folder;
    const std::string name = folder / "data.bin";
    test_support::MakeUnusableFile(name, kind);
    // Only the huge sparse file is a regular file; every other kind must be refused in every mode.
    const bool regular = kind == UnusableFile::kHugeSparseFile;
    // A folder is refused with EISDIR; a pipe, a socket or a device with ENXIO.
    const int refusal = kind == UnusableFile::kFolder ? EISDIR : ENXIO;
    // "wbx" refuses any existing name, so even the regular file does not open in that mode.
    for (const char* mode : {"rb", "rb+", "ab", "wbx"}) {
      SCOPED_TRACE(mode);
      std::FILE* file = nullptr;
      int error = 0;
      // The open runs inside ReturnsWithinGuard and the test stops on a false result, so an open
      // that waits on what stands at the name shows up as a failure.
      ASSERT_TRUE(test_support::ReturnsWithinGuard(
          [&] {
            file = platform::OpenRegularFile(name.c_str(), mode);
            // errno is taken inside the lambda, right after the call, before anything else can
            // change it.
            error = errno;
          },
          name));
      EXPECT_EQ(file != nullptr, regular && mode[0] != 'w');
      if (file != nullptr) {
        std::fclose(file);
      } else if (!regular) {
        EXPECT_EQ(error, refusal);
      }
    }
    HANDLE handle = INVALID_HANDLE_VALUE;
    ASSERT_TRUE(test_support::ReturnsWithinGuard(
        [&] { handle = OpenReadWrite(name, OPEN_EXISTING); }, name));
    EXPECT_EQ(handle != INVALID_HANDLE_VALUE, regular);
    CloseHandle(handle);
    if (!regular) {
      const std::vector<std::uint8_t> bytes = {'n', 'e', 'w'};
      bool written = true;
      ASSERT_TRUE(test_support::ReturnsWithinGuard(
          [&] { written = platform::WriteWholeFile(name.c_str(), bytes); }, name));
      EXPECT_FALSE(written);
      // DescribeFileError turns each refusal errno into the text the other tests expect in their
      // messages.
      EXPECT_STREQ(platform::DescribeFileError(refusal),
                   kind == UnusableFile::kFolder
                       ? "it is a folder, not a file"
                       : "it is a pipe, a socket or a device, not a regular file");
      // symlink_status counts the entry itself, so this proves what stands at the name was neither
      // removed nor replaced.
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(name)))
          << "what stands there is left alone";
    }
  }
}

}  // namespace
