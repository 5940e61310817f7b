#include "battle/screens/configuration_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/byte_writer.h"
#include "battle/core/log.h"
#include "battle/screens/configuration_file_faults.h"
#include "battle/screens/design_screen.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/scoped_working_folder.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"
#include "tests/support/unusable_file.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A file of the right size whose every record entry is its own word index, so that a record
// read from a wrong place shows it.
std::vector<std::uint8_t> NumberedFile() {
  arena::ByteWriter writer;
  writer.U32(kConfigurationMagic);
  for (std::uint32_t word = 0; word < (kConfigurationFileSize - 4) / 4; ++word) {
    writer.U32(word % 40 == 9 || word % 40 == 10 ? 1 : word % 40);
  }
  return writer.Take();
}

class ConfigurationFileTest : public ::testing::Test {
 protected:
  ConfigurationFileTest() : working_(folder_.Path()) {}

  std::vector<std::uint8_t> File() const { return Bytes(test_support::ReadTestFile("config.dat")); }
  void Write(const std::vector<std::uint8_t>& bytes) const {
    test_support::WriteTestFile(folder_ / "config.dat", bytes);
  }

  test_support::ScratchFolder folder_;
  test_support::ScopedWorkingFolder working_;
  CDesignScreen screen_;
};

// Refuses the calls of one kind on the file of one name, for one open mode (null: any).
class RefusedCall : public ConfigurationFileFaultHook {
 public:
  RefusedCall(ConfigurationFileCall call, const char* name, const char* mode)
      : call_(call), name_(name), mode_(mode) {}
  bool Allows(ConfigurationFileCall call, const char* path, const char* mode) override {
    const bool named = call == call_ && std::filesystem::path(path).filename() == name_;
    return !named || (mode_ != nullptr && std::strcmp(mode, mode_) != 0);
  }

 private:
  ConfigurationFileCall call_;
  const char* name_;
  const char* mode_;
  ScopedConfigurationFileFaultHook installed_{*this};
};

TEST_F(ConfigurationFileTest, AMissingFileIsMadeWithTheMagicAndZeros) {
  screen_.CheckOrCreateConfigurations();
  const std::vector<std::uint8_t> file = File();
  ASSERT_EQ(file.size(), 3604u);
  EXPECT_EQ(file[0], 0xEF);
  EXPECT_EQ(file[3], 0xDE);
  EXPECT_EQ(std::count(file.begin() + 4, file.end(), 0), 3600);
  // A good file is left as it is.
  Write(NumberedFile());
  screen_.CheckOrCreateConfigurations();
  EXPECT_EQ(File(), NumberedFile());
}

TEST_F(ConfigurationFileTest, AFileWithoutTheMagicIsKeptAsBadAndReplacedByAnEmptyOneWithALine) {
  const std::vector<std::uint8_t> bigEndian = {0xDE, 0xAD, 0xBE, 0xEF, 1, 0, 0, 0};
  for (const std::vector<std::uint8_t>& damaged :
       {bigEndian, std::vector<std::uint8_t>{0xEF, 0xBE}}) {
    Write(damaged);
    OpenLog((folder_ / "arena.log").c_str());
    screen_.CheckOrCreateConfigurations();
    CloseLog();
    EXPECT_EQ(File(), EmptyConfigurationFile());
    EXPECT_EQ(Bytes(test_support::ReadTestFile("config.dat.bad")), damaged);
    EXPECT_EQ(test_support::ReadTestFile("arena.log"),
              "00 config.dat is damaged (it does not begin with the magic): kept aside as "
              "config.dat.bad, a new one is made\n");
    std::filesystem::remove(folder_ / "arena.log");
    std::filesystem::remove(folder_ / "config.dat.bad");
  }
}

// A damaged file is kept aside at the first free name, so that none kept before is lost; a name
// taken by a link, even one that leads nowhere, is passed over and what it leads to is untouched.
TEST_F(ConfigurationFileTest, EachDamagedFileIsKeptAsideAtTheFirstFreeName) {
  test_support::WriteTestFile(folder_ / "victim", Bytes("victim"));
  std::filesystem::create_symlink("victim", folder_ / "config.dat.bad.2");
  std::filesystem::create_symlink("nowhere", folder_ / "config.dat.bad.3");
  const struct {
    const char* damaged;
    const char* keptAs;
  } cases[] = {
      {"first", "config.dat.bad"}, {"second", "config.dat.bad.1"}, {"third", "config.dat.bad.4"}};
  for (const auto& c : cases) {
    Write(Bytes(c.damaged));
    OpenLog((folder_ / "arena.log").c_str());
    screen_.CheckOrCreateConfigurations();
    CloseLog();
    EXPECT_EQ(File(), EmptyConfigurationFile());
    EXPECT_EQ(test_support::ReadTestFile(folder_ / "arena.log"),
              std::string("00 config.dat is damaged (it does not begin with the magic): kept "
                          "aside as ") +
                  c.keptAs + ", a new one is made\n");
    std::filesystem::remove(folder_ / "arena.log");
  }
  for (const auto& c : cases) {
    EXPECT_EQ(test_support::ReadTestFile(folder_ / c.keptAs), c.damaged);
  }
  EXPECT_EQ(test_support::ReadTestFile(folder_ / "victim"), "victim");
  EXPECT_EQ(std::filesystem::read_symlink(folder_ / "config.dat.bad.2"), "victim");
  EXPECT_EQ(std::filesystem::read_symlink(folder_ / "config.dat.bad.3"), "nowhere");
}

// A file that is there but cannot be opened or read, or a damaged one that cannot be kept aside,
// is left as it is and named in the log with the reason; no configuration is loaded or saved.
TEST_F(ConfigurationFileTest, AFileThatCannotBeReadOrKeptAsideIsNamedAndLeftAsItIs) {
  const struct {
    const char* name;
    // A link's target, or null for a damaged file whose renames are refused.
    const char* target;
    const char* line;
  } cases[] = {
      {"a link round to itself", "config.dat",
       "config.dat not used: Too many levels of symbolic links; no configuration is loaded or "
       "saved"},
      // The process's memory from address 0, where nothing is mapped: every read fails.
      {"a file whose reads fail", "/proc/self/mem",
       "config.dat not used: it cannot be read: Input/output error; no configuration is loaded "
       "or saved"},
      {"a damaged file that cannot be renamed", nullptr,
       "config.dat is damaged (it does not begin with the magic) and cannot be kept aside: "
       "Permission denied; left as it is, no configuration is loaded or saved"},
  };
  const std::filesystem::path file = folder_ / "config.dat";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<RefusedCall> refusal;
    if (c.target != nullptr) {
      std::filesystem::create_symlink(c.target, file);
    } else {
      Write(Bytes("damaged"));
      refusal.emplace(ConfigurationFileCall::kRename, "config.dat", nullptr);
    }
    OpenLog((folder_ / "arena.log").c_str());
    screen_.SetChassis(2);
    screen_.SetCurrentConfiguration(1);
    screen_.CheckOrCreateConfigurations();
    EXPECT_FALSE(screen_.LoadConfiguration(0));
    EXPECT_FALSE(screen_.SaveConfiguration());
    CloseLog();
    EXPECT_EQ(test_support::ReadTestFile(folder_ / "arena.log"),
              std::string("00 ") + c.line + "\n");
    if (c.target != nullptr) {
      EXPECT_EQ(std::filesystem::read_symlink(file), c.target);
    } else {
      EXPECT_EQ(File(), Bytes("damaged"));
    }
    EXPECT_EQ(screen_.GetCurrentConfiguration(), 1);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "config.dat.bad"));
    EXPECT_FALSE(std::filesystem::exists(folder_ / "config.dat.new"));
    std::filesystem::remove(file);
    std::filesystem::remove(folder_ / "arena.log");
  }
}

// A pipe, a socket, a folder or a device at the file's name is never opened: the screen opens at
// once, says in the log which file and why, and leaves it as it is, with no record loaded from it
// or saved into it. A huge file of zeros has no magic: it is kept aside, never read or copied.
TEST_F(ConfigurationFileTest, WhatIsNoFileIsLeftAloneWithALineAndAHugeFileIsNeverRead) {
  using test_support::UnusableFile;
  const std::filesystem::path file = folder_.Path() / "config.dat";
  for (const UnusableFile kind : test_support::kUnusableFiles) {
    SCOPED_TRACE(test_support::DescribeUnusableFile(kind));
    test_support::MakeUnusableFile(file, kind);
    const auto made = std::filesystem::symlink_status(file).type();
    OpenLog((folder_ / "arena.log").c_str());
    screen_.SetChassis(2);
    screen_.SetCurrentConfiguration(1);
    bool loaded = true;
    bool saved = true;
    ASSERT_TRUE(test_support::ReturnsWithinGuard(
        [&] {
          screen_.CheckOrCreateConfigurations();
          loaded = screen_.LoadConfiguration(0);
          saved = screen_.SaveConfiguration();
        },
        file));
    CloseLog();
    const std::string log = test_support::ReadTestFile(folder_ / "arena.log");
    if (kind == UnusableFile::kHugeSparseFile) {
      EXPECT_EQ(std::filesystem::file_size(folder_ / "config.dat.bad"),
                test_support::kHugeSparseFileBytes);
      EXPECT_EQ(File(), EmptyConfigurationFile());
      EXPECT_TRUE(loaded && saved);
      EXPECT_NE(log.find("config.dat is damaged"), std::string::npos) << log;
    } else {
      EXPECT_EQ(std::filesystem::symlink_status(file).type(), made);
      EXPECT_FALSE(std::filesystem::exists(folder_ / "config.dat.bad"));
      EXPECT_FALSE(loaded || saved);
      const char* reason = kind == UnusableFile::kFolder
                               ? "it is a folder, not a file"
                               : "it is a pipe, a socket or a device, not a regular file";
      EXPECT_EQ(log, std::string("00 config.dat not used: ") + reason +
                         "; no configuration is loaded or saved\n");
    }
    EXPECT_EQ(screen_.GetCurrentConfiguration(), loaded ? 0 : 1);
    EXPECT_FALSE(std::filesystem::exists(folder_ / "config.dat.new"));
    for (const char* name : {"config.dat", "config.dat.bad", "arena.log"}) {
      std::filesystem::remove_all(folder_ / name);
    }
  }
}

// A save into a file longer than the format writes its record in place: the file is never copied
// whole, and a huge sparse file stays one.
TEST_F(ConfigurationFileTest, ASaveIntoAHugeFileCopiesNothing) {
  Write(NumberedFile());
  constexpr std::uintmax_t kHuge = std::uintmax_t{300} << 20;
  std::filesystem::resize_file(folder_ / "config.dat", kHuge);
  screen_.SetChassis(2);
  screen_.SetCurrentConfiguration(1);
  screen_.GetLoadout().fill(20);
  EXPECT_TRUE(screen_.SaveConfiguration());
  EXPECT_EQ(screen_.GetStoredConfiguration(), screen_.GetLoadout());
  EXPECT_EQ(std::filesystem::file_size(folder_ / "config.dat"), kHuge);
  struct stat info {};
  ASSERT_EQ(::stat((folder_ / "config.dat").c_str(), &info), 0);
  EXPECT_LT(static_cast<std::uintmax_t>(info.st_blocks) * 512, kHuge / 100)
      << "the file holds no copy of its zeros";
}

TEST_F(ConfigurationFileTest, LoadsReadTheirRecordWholeOrChangeNothing) {
  std::vector<std::uint8_t> numbered = NumberedFile();
  // Configuration C of chassis 4 at 844: an entry of an empty slot and one past the catalogue.
  arena::ByteWriter patched(numbered);
  patched.PatchU32(844, 38);
  patched.PatchU32(848, 200);
  patched.PatchU32(852, 44);
  patched.PatchU32(856, 37);
  numbered = patched.Take();
  Write(numbered);
  screen_.SetChassis(4);
  ASSERT_TRUE(screen_.LoadConfiguration(2));
  EXPECT_EQ(screen_.GetCurrentConfiguration(), 2);
  const Loadout loaded = screen_.GetStoredConfiguration();
  EXPECT_EQ(loaded[0], 0u);
  EXPECT_EQ(loaded[1], 0u);
  EXPECT_EQ(loaded[2], 0u);
  EXPECT_EQ(loaded[3], 37u);
  // Word (844 - 4) / 4 + 4 = 214: 214 % 40.
  EXPECT_EQ(loaded[4], 214u % 40);

  const struct {
    std::size_t size;
    int chassis;
    int configuration;
  } cut[] = {
      {4, 0, 0},         // only the magic
      {424 + 30, 2, 1},  // half of B of chassis 2
      {844 + 56, 4, 2},  // all but the last entry
  };
  for (const auto& c : cut) {
    Write(std::vector<std::uint8_t>(numbered.begin(), numbered.begin() + c.size));
    screen_.SetChassis(c.chassis);
    EXPECT_FALSE(screen_.LoadConfiguration(c.configuration)) << c.size;
    EXPECT_EQ(screen_.GetCurrentConfiguration(), 2);
    EXPECT_EQ(screen_.GetStoredConfiguration(), loaded) << c.size;
  }
  std::filesystem::remove(folder_ / "config.dat");
  EXPECT_FALSE(screen_.LoadConfiguration(0));
}

TEST_F(ConfigurationFileTest, SavingBOfChassis2WritesSixtyBytesAt424AndLoadsThemBack) {
  const std::vector<std::uint8_t> before = NumberedFile();
  Write(before);
  screen_.SetChassis(2);
  Loadout loadout{};
  loadout[0] = 11;
  loadout[1] = 12;
  loadout[14] = 39;
  screen_.GetLoadout() = loadout;
  EXPECT_FALSE(screen_.SaveConfiguration());  // no current configuration
  EXPECT_EQ(File(), before);

  screen_.SetCurrentConfiguration(1);
  ASSERT_TRUE(screen_.SaveConfiguration());
  const std::vector<std::uint8_t> after = File();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t offset = 0; offset < after.size(); ++offset) {
    if (offset < 424 || offset >= 484) {
      ASSERT_EQ(after[offset], before[offset]) << offset;
    }
  }
  EXPECT_EQ(after[424], 11);
  EXPECT_EQ(after[428], 12);
  EXPECT_EQ(after[480], 39);
  EXPECT_EQ(screen_.GetStoredConfiguration(), loadout);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "config.dat.new"));
}

// A file with megabytes after its records is checked, loaded and saved as the same file without
// them: its records are read and written at their offsets, and the bytes after them stay.
TEST_F(ConfigurationFileTest, BytesAfterTheRecordsChangeNothing) {
  const std::vector<std::uint8_t> records = NumberedFile();
  std::vector<std::uint8_t> trailing(8 << 20);
  for (std::size_t byte = 0; byte < trailing.size(); ++byte) {
    trailing[byte] = static_cast<std::uint8_t>(byte * 7 + 1);
  }
  Loadout saved{};
  saved.fill(20);
  struct Steps {
    std::vector<std::uint8_t> checked;
    Loadout loaded;
    std::vector<std::uint8_t> saved;
  };
  const auto steps = [&](const std::vector<std::uint8_t>& file) {
    Write(file);
    Steps done;
    screen_.CheckOrCreateConfigurations();
    done.checked = File();
    screen_.SetChassis(4);
    EXPECT_TRUE(screen_.LoadConfiguration(2));
    done.loaded = screen_.GetStoredConfiguration();
    screen_.SetChassis(2);
    screen_.SetCurrentConfiguration(1);
    screen_.GetLoadout() = saved;
    EXPECT_TRUE(screen_.SaveConfiguration());
    EXPECT_EQ(screen_.GetStoredConfiguration(), saved);
    done.saved = File();
    return done;
  };
  std::vector<std::uint8_t> longer = records;
  longer.insert(longer.end(), trailing.begin(), trailing.end());
  const Steps plain = steps(records);
  const Steps extended = steps(longer);
  EXPECT_TRUE(extended.checked == longer);
  EXPECT_EQ(extended.loaded, plain.loaded);
  std::vector<std::uint8_t> expected = plain.saved;
  expected.insert(expected.end(), trailing.begin(), trailing.end());
  EXPECT_TRUE(extended.saved == expected);
}

// Where no whole new file can be made beside the old one (a read-only folder, a full disk, a
// quota, a file size limit), the record is written into the file itself; a write that fails there
// too reports the failure and leaves the rest of the file alone.
TEST_F(ConfigurationFileTest, ASaveThatCannotReplaceTheFileWritesTheRecordInPlace) {
  using Call = ConfigurationFileCall;
  const struct {
    const char* name;
    std::optional<Call> refused;
    std::optional<std::uint64_t> sizeLimit;
    bool saved;
  } cases[] = {
      {"no file can be made beside it", Call::kOpen, std::nullopt, true},
      {"the new file cannot be renamed", Call::kRename, std::nullopt, true},
      {"a file size limit below the whole file", std::nullopt, 1000, true},
      {"a file size limit inside the record", std::nullopt, 424 + 30, false},
  };
  const std::vector<std::uint8_t> before = NumberedFile();
  // A fork of this process, which shares the scratch folder.
  GTEST_FLAG_SET(death_test_style, "fast");
  for (const auto& c : cases) {
    Write(before);
    screen_.SetChassis(2);
    screen_.SetCurrentConfiguration(1);
    screen_.GetLoadout().fill(20);
    // The save runs in a child process under the limit: the limit must fail a write, never end
    // the process. Exit status 0: saved and loaded back, 1: not saved.
    EXPECT_EXIT(
        {
          std::optional<RefusedCall> refusal;
          if (c.refused) {
            refusal.emplace(*c.refused, "config.dat.new", nullptr);
          }
          if (c.sizeLimit) {
            test_support::LimitFileSize(*c.sizeLimit);
          }
          if (!screen_.SaveConfiguration()) {
            std::exit(1);
          }
          std::exit(screen_.GetStoredConfiguration() == screen_.GetLoadout() ? 0 : 2);
        },
        ::testing::ExitedWithCode(c.saved ? 0 : 1), "")
        << c.name;
    const std::vector<std::uint8_t> after = File();
    ASSERT_EQ(after.size(), before.size()) << c.name;
    for (std::size_t offset = 0; offset < after.size(); ++offset) {
      if (offset < 424 || offset >= 484) {
        ASSERT_EQ(after[offset], before[offset]) << c.name << " " << offset;
      } else if (c.saved && offset % 4 == 0) {
        EXPECT_EQ(after[offset], 20) << c.name << " " << offset;
      }
    }
    EXPECT_FALSE(std::filesystem::exists(folder_ / "config.dat.new")) << c.name;
  }
}

// Whoever runs the game: a file that cannot be opened for update is not written, and one that
// cannot be read is never replaced when the screen opens.
TEST_F(ConfigurationFileTest, AFileThatCannotBeOpenedIsLeftAsItIs) {
  const struct {
    const char* refusedMode;
    void (*step)(CDesignScreen& screen);
  } cases[] = {
      {"rb+", [](CDesignScreen& screen) { EXPECT_FALSE(screen.SaveConfiguration()); }},
      {"rb", [](CDesignScreen& screen) { screen.CheckOrCreateConfigurations(); }},
  };
  const std::vector<std::uint8_t> damaged = {1, 2, 3};
  for (const auto& c : cases) {
    for (const std::vector<std::uint8_t>& before : {NumberedFile(), damaged}) {
      Write(before);
      std::filesystem::permissions(folder_ / "config.dat", std::filesystem::perms::owner_write);
      screen_.SetChassis(2);
      screen_.SetCurrentConfiguration(1);
      screen_.GetLoadout().fill(20);
      {
        RefusedCall refusal(ConfigurationFileCall::kOpen, "config.dat", c.refusedMode);
        c.step(screen_);
      }
      EXPECT_EQ(std::filesystem::status(folder_ / "config.dat").permissions(),
                std::filesystem::perms::owner_write)
          << c.refusedMode;
      std::filesystem::permissions(folder_ / "config.dat", std::filesystem::perms::owner_all);
      EXPECT_EQ(File(), before) << c.refusedMode;
      EXPECT_FALSE(std::filesystem::exists(folder_ / "config.dat.bad")) << c.refusedMode;
    }
  }
}

// A save changes the file's records, never what the file is: its owner, group and permissions
// stay, a symbolic link stays a link and its target is written, every hard link to it sees the
// save, and a file that cannot be opened for update (read-only, for anyone but the superuser) is
// left as it was.
TEST_F(ConfigurationFileTest, ASaveKeepsTheFilesOwnerPermissionsLinksAndARefusal) {
  namespace fs = std::filesystem;
  using fs::perms;
  enum class Link { kNone, kSymbolic, kHard };
  // Another user's, given by the superuser who runs the tests.
  constexpr uid_t kOtherUser = 12345;
  const struct {
    const char* name;
    perms mode;
    Link link;
    bool otherOwner;
  } cases[] = {
      {"owner only", perms::owner_read | perms::owner_write, Link::kNone, false},
      {"group readable", perms::owner_read | perms::owner_write | perms::group_read, Link::kNone,
       false},
      {"read-only", perms::owner_read | perms::group_read | perms::others_read, Link::kNone, false},
      {"through a symbolic link", perms::owner_read | perms::owner_write, Link::kSymbolic, false},
      {"with a second hard link", perms::owner_read | perms::owner_write, Link::kHard, false},
      {"another user's", perms::owner_read | perms::owner_write | perms::group_read, Link::kNone,
       true},
  };
  const std::vector<std::uint8_t> before = NumberedFile();
  for (const auto& c : cases) {
    fs::remove(folder_ / "config.dat");
    fs::remove_all(folder_ / "kept");
    fs::create_directories(folder_ / "kept");
    const fs::path file =
        folder_.Path() / (c.link == Link::kSymbolic ? "kept/configurations" : "config.dat");
    test_support::WriteTestFile(file, before);
    fs::permissions(file, c.mode);
    if (c.link == Link::kSymbolic) {
      fs::create_symlink(fs::path("kept") / "configurations", folder_ / "config.dat");
    }
    const fs::path hardLink = folder_.Path() / "kept" / "config.dat";
    if (c.link == Link::kHard) {
      fs::create_hard_link(file, hardLink);
    }
    if (c.otherOwner && ::geteuid() == 0) {
      ASSERT_EQ(::chown(file.c_str(), kOtherUser, kOtherUser), 0) << c.name;
    }
    struct stat owned {};
    ASSERT_EQ(::stat(file.c_str(), &owned), 0) << c.name;
    // Whether this process may write the file at all: the superuser may write a read-only one.
    std::FILE* probe = std::fopen("config.dat", "rb+");
    const bool writable = probe != nullptr;
    if (probe != nullptr) {
      std::fclose(probe);
    }
    screen_.SetChassis(2);
    screen_.SetCurrentConfiguration(1);
    screen_.GetLoadout().fill(0);
    screen_.GetLoadout()[0] = 11;

    EXPECT_EQ(screen_.SaveConfiguration(), writable) << c.name;
    const std::vector<std::uint8_t> after = Bytes(test_support::ReadTestFile(file));
    ASSERT_EQ(after.size(), before.size()) << c.name;
    EXPECT_EQ(after[424], writable ? 11 : before[424]) << c.name;
    if (c.link == Link::kHard) {
      EXPECT_EQ(Bytes(test_support::ReadTestFile(hardLink)), after) << c.name;
      EXPECT_EQ(fs::hard_link_count(file), 2u) << c.name;
    }
    struct stat saved {};
    ASSERT_EQ(::stat(file.c_str(), &saved), 0) << c.name;
    EXPECT_EQ(saved.st_uid, owned.st_uid) << c.name;
    EXPECT_EQ(saved.st_gid, owned.st_gid) << c.name;
    EXPECT_EQ(fs::status(file).permissions() & perms::all, c.mode) << c.name;
    EXPECT_EQ(fs::is_symlink(folder_ / "config.dat"), c.link == Link::kSymbolic) << c.name;
    EXPECT_FALSE(fs::exists(file.string() + ".new")) << c.name;
    fs::permissions(file, perms::owner_all);
  }
}

// Whatever stands at the name of the file written beside "config.dat" (a symbolic link or a
// hard link to another file, a link to none, a file left by a crash) is never written through
// nor given the save's owner and permissions: the save makes that file afresh, and where it
// cannot (a folder of that name), writes the record in place.
TEST_F(ConfigurationFileTest, AnythingAtTheNameOfTheNewFileIsNeitherWrittenNorGivenAway) {
  namespace fs = std::filesystem;
  using fs::perms;
  enum class Planted { kSymbolicLink, kLinkToNothing, kHardLink, kStaleFile, kFolder };
  // Another user's, given by the superuser who runs the tests.
  constexpr uid_t kOtherUser = 12345;
  const struct {
    const char* name;
    Planted planted;
    bool create;  // the screen makes a missing "config.dat" rather than saving into it
  } cases[] = {
      {"a symbolic link to another file", Planted::kSymbolicLink, false},
      {"a symbolic link as the file is made", Planted::kSymbolicLink, true},
      {"a symbolic link to no file", Planted::kLinkToNothing, false},
      {"a hard link to another file", Planted::kHardLink, false},
      {"a file of an earlier save", Planted::kStaleFile, false},
      {"a folder", Planted::kFolder, false},
  };
  const fs::path other = folder_.Path() / "kept" / "other";
  const fs::path planted = folder_ / "config.dat.new";
  const std::string otherText = "another file";
  const perms otherMode = perms::owner_read | perms::owner_write;
  for (const auto& c : cases) {
    fs::remove_all(folder_ / "kept");
    fs::remove_all(planted);
    fs::remove(folder_ / "config.dat");
    test_support::WriteTestFile(other, otherText);
    fs::permissions(other, otherMode);
    struct stat owned {};
    ASSERT_EQ(::stat(other.c_str(), &owned), 0) << c.name;
    switch (c.planted) {
      case Planted::kSymbolicLink:
        fs::create_symlink(other, planted);
        break;
      case Planted::kLinkToNothing:
        fs::create_symlink(folder_.Path() / "kept" / "made", planted);
        break;
      case Planted::kHardLink:
        fs::create_hard_link(other, planted);
        break;
      case Planted::kStaleFile:
        test_support::WriteTestFile(planted, "half a file");
        break;
      case Planted::kFolder:
        fs::create_directory(planted);
        break;
    }
    if (c.create) {
      screen_.CheckOrCreateConfigurations();
      EXPECT_EQ(File(), EmptyConfigurationFile()) << c.name;
    } else {
      Write(NumberedFile());
      fs::permissions(folder_ / "config.dat", perms::owner_read | perms::owner_write |
                                                  perms::group_read | perms::others_read);
      if (::geteuid() == 0) {
        ASSERT_EQ(::chown("config.dat", kOtherUser, kOtherUser), 0) << c.name;
      }
      screen_.SetChassis(2);
      screen_.SetCurrentConfiguration(1);
      screen_.GetLoadout().fill(0);
      screen_.GetLoadout()[0] = 11;
      EXPECT_TRUE(screen_.SaveConfiguration()) << c.name;
      EXPECT_EQ(File()[424], 11) << c.name;
    }
    EXPECT_EQ(test_support::ReadTestFile(other), otherText) << c.name;
    struct stat kept {};
    ASSERT_EQ(::stat(other.c_str(), &kept), 0) << c.name;
    EXPECT_EQ(kept.st_uid, owned.st_uid) << c.name;
    EXPECT_EQ(kept.st_gid, owned.st_gid) << c.name;
    EXPECT_EQ(fs::status(other).permissions() & perms::all, otherMode) << c.name;
    EXPECT_FALSE(fs::exists(folder_.Path() / "kept" / "made")) << c.name;
    EXPECT_EQ(fs::is_directory(planted), c.planted == Planted::kFolder) << c.name;
    EXPECT_FALSE(fs::is_symlink(planted)) << c.name;
  }
}

TEST(ConfigurationRecordTest, ARecordIsItsFifteenEntriesReadWholeOrNotAtAll) {
  Loadout loadout{};
  loadout.fill(33);
  loadout[14] = 39;
  const std::vector<std::uint8_t> record = WriteConfigurationRecord(loadout);
  ASSERT_EQ(record.size(), 60u);
  for (std::size_t byte = 0; byte < record.size(); ++byte) {
    EXPECT_EQ(record[byte], byte % 4 != 0 ? 0 : byte == 56 ? 39 : 33) << byte;
  }
  EXPECT_EQ(ReadConfigurationRecord(record), loadout);
  EXPECT_FALSE(ReadConfigurationRecord(std::span(record).first(59)));
}

}  // namespace
