/*
 * Checks how ReadServerName fills the server-name box from "ip.dat" in the fixture's scratch
 * working folder. It covers ordinary and empty files, names at the length limit, paths that are
 * not plain files, and that the file is closed once read. A FIFO reader cannot hang the run
 * because FifoRelease opens the FIFO for writing once the hang guard passes. Where stderr is
 * captured, the line the reader prints is compared exactly.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

#include "tests/probex/probex_fixture.h"
#include "tests/support/hang_guard.h"
#include "tests/support/test_files.h"

namespace probex_test {
namespace {

using ServerName = ProbexTest;

// Counts the process's open descriptors, one entry each in /proc/self/fd. The iterator's own
// descriptor is counted on every call, so it cancels out when two counts are compared.
std::size_t OpenFileCount() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

TEST_F(ServerName, TheFirstWordOfIpDatWhole) {
  struct Case {
    const char* content;  // null: no file
    std::string shown;
  };
  // A word of exactly kLongestServerName characters is still shown whole; one character more is
  // refused in the next test.
  const std::string longWord(kLongestServerName, 'w');
  const Case cases[] = {
      {"  gameserver.example other words\n", "gameserver.example"},
      {nullptr, kDefaultServerName},
      {"", ""},
      {" \n\t \n", ""},
      {longWord.c_str(), longWord},
      {"battle.gameserver.example.net\n", "battle.gameserver.example.net"},
  };
  Open();
  for (const Case& c : cases) {
    // Removing the file first keeps one case's file from leaking into the next, which the no-file
    // case needs.
    std::filesystem::remove("ip.dat");
    if (c.content != nullptr) {
      test_support::WriteTestFile("ip.dat", c.content);
    }
    // Setting "before" shows that the box is overwritten, even with an empty name, rather than
    // left as it was.
    SetDlgItemTextA(dialog_, kServerNameText, "before");
    ReadServerName(dialog_);
    EXPECT_EQ(Text(kServerNameText), c.shown) << (c.content != nullptr ? c.content : "no file");
  }
}

// Opens the FIFO for writing once the hang guard has passed, unless the reader is done first, so
// that a reader held on the FIFO gets a name it should not show rather than waiting for ever.
class FifoRelease {
 public:
  // The lambda captures this, which works because mutex_ and changed_ are declared before guard_
  // and exist before the thread starts. If done_ is not set within kHangGuard, writing a line
  // opens the FIFO and releases a reader blocked in its open.
  explicit FifoRelease(std::string fifo)
      : guard_([this, fifo = std::move(fifo)] {
          std::unique_lock lock(mutex_);
          if (!changed_.wait_for(lock, test_support::kHangGuard, [this] { return done_; })) {
            std::ofstream(fifo) << "held.example\n";
          }
        }) {}
  // done_ is set under the lock, so the waiting predicate cannot miss it; the join ensures the
  // thread is finished before the members it uses go away.
  ~FifoRelease() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    changed_.notify_all();
    guard_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool done_ = false;
  std::thread guard_;
};

// What stands at "ip.dat" is told by its kind, the default name shown; a word of no host name's
// length is said and left out, after reading no more than that length.
TEST_F(ServerName, IpDatThatIsNoFileOrEndlessIsSaid) {
  struct Case {
    const char* kind;
    std::string shown;
    std::string said;  // empty: nothing
  };
  const std::string defaultShown = kDefaultServerName;
  const std::string tooLong = "probex: ip.dat: its first word is longer than " +
                              std::to_string(kLongestServerName) +
                              " characters, longer than a host name: the server-name box is left "
                              "empty\n";
  auto noFile = [](const char* kind) {
    return std::string("probex: ip.dat cannot be read: it is ") + kind +
           ", not a file: the default server name is shown\n";
  };
  const Case cases[] = {
      {"fifo", defaultShown, noFile("a FIFO")},
      {"folder", defaultShown, noFile("a folder")},
      {"zero", defaultShown, noFile("a device")},
      {"dangling", defaultShown, ""},
      {"sparse", "", tooLong},
      {"longer", "", tooLong},
  };
  Open();
  for (const Case& c : cases) {
    // remove_all is used because an earlier case may have left a folder, which remove would not
    // take with contents.
    std::filesystem::remove_all("ip.dat");
    const std::string kind = c.kind;
    if (kind == "fifo") {
      // Opening a FIFO for reading blocks until some writer opens it, which is why FifoRelease
      // wraps the read.
      ASSERT_EQ(::mkfifo("ip.dat", 0600), 0);
    } else if (kind == "folder") {
      std::filesystem::create_directory("ip.dat");
    } else if (kind == "zero") {
      // The link leads to a character device that reads as endless zero bytes.
      std::filesystem::create_symlink("/dev/zero", "ip.dat");
    } else if (kind == "dangling") {
      // A link to nothing makes the reader fall back to the default name without printing a line.
      std::filesystem::create_symlink("nowhere", "ip.dat");
    } else if (kind == "sparse") {
      std::ofstream("ip.dat").close();
      // resize_file pads the empty file with zero bytes, so it holds 64 MiB without one blank to
      // end the first word.
      std::filesystem::resize_file("ip.dat", std::uintmax_t{64} << 20);
    } else {
      test_support::WriteTestFile("ip.dat", std::string(kLongestServerName + 1, 'w') + "\n");
    }
    SetDlgItemTextA(dialog_, kServerNameText, "before");
    // The release is scoped so its destructor has joined the guard thread before stderr is
    // collected.
    testing::internal::CaptureStderr();
    {
      const FifoRelease release("ip.dat");
      ReadServerName(dialog_);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), c.said) << kind;
    EXPECT_EQ(Text(kServerNameText), c.shown) << kind;
  }
  // Leaves no FIFO, folder or link behind in the scratch folder.
  std::filesystem::remove_all("ip.dat");
}

TEST_F(ServerName, IpDatIsClosedOnceRead) {
  test_support::WriteTestFile("ip.dat", "127.0.0.1\n");
  Open();
  // The baseline is taken after Open, so descriptors held by the dialog are counted both times. A
  // leak would add one descriptor for each of the two reads.
  const std::size_t before = OpenFileCount();
  ReadServerName(dialog_);
  ReadServerName(dialog_);
  EXPECT_EQ(OpenFileCount(), before);
}

}  // namespace
}  // namespace probex_test
