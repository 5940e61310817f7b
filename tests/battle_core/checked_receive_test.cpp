/*
 * Checks ReceiveChecked, which takes messages from a CMailbox in the order posted and drops, with
 * one log line each, any message whose payload is shorter than the fewest bytes its type needs.
 * The message is dropped from the mailbox too, so the next call goes on to the following one. It
 * also checks HoldsRecord and HoldsReceivedSize, used where a receiver reads a longer form than
 * the shortest one taken. Every message is posted before the log opens, and afterwards the whole
 * log is compared with the expected lines.
 */
#include "battle/core/checked_receive.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "battle/core/log.h"
#include "common/mailbox.h"
#include "common/messages.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/test_files.h"

namespace {

struct Case {
  std::uint32_t type;
  std::uint32_t length;
  // A fewest of 0 takes any length, including types with no rule such as 0x7FFFFFFF.
  std::uint32_t fewest;  // the shortest payload taken
};

// One message of each length around the fewest bytes: the shorter ones are dropped with one log
// line each, the exact and the longer ones come out in their order.
TEST(CheckedReceiveTest, ShorterMessagesAreDroppedAndLoggedOnceOthersAreTaken) {
  const Case cases[] = {
      {MSG_SET_GRAVITY, 0, 4},
      {MSG_SET_GRAVITY, 3, 4},
      {MSG_SET_GRAVITY, 4, 4},
      {MSG_SET_GRAVITY, 5, 4},
      {MSG_CREATE_TANK, 47, 48},
      {MSG_CREATE_TANK, 48, 48},
      {MSG_TANK_APPEARANCE, 12, 13},
      {MSG_TANK_APPEARANCE, 13, 13},
      {MSG_TANK_STATE, 35, 36},
      {MSG_TANK_STATE, 40, 36},
      {MSG_CREATE_FLAG, 11, 12},
      {MSG_CREATE_FLAG, 12, 12},
      {MSG_CREATE_FLAG, 24, 12},
      {GLOBAL_PARAMS_PASS, 283, 284},
      {GLOBAL_PARAMS_PASS, 284, 284},
      {GLOBAL_PARAMS_PASS, 300, 284},
      {MSG_MISSILE_STATE, 0, 0},
      {MSG_CHAT, 0, 0},
      {MSG_DEFENSE_IDLE, 0, 0},
      {MSG_DEFENSE_IDLE, 4, 0},
      {0x7FFFFFFF, 1, 0},
  };
  test_support::ScratchFolder folder("checked_receive");
  const std::filesystem::path log = folder.Path() / "arena.log";
  CMailbox mailbox(KIND_SESSION | 0x55);
  std::string refused;
  std::vector<const Case*> taken;
  for (const Case& c : cases) {
    // Only the length is checked, so the payload bytes are all 0x5A.
    const std::vector<std::uint8_t> payload(c.length, 0x5A);
    CMailbox::PostAnonymous(mailbox.Address(), c.type, c.length, payload.data());
    if (c.length < c.fewest) {
      char line[100];
      // The expected line is built with the same layout the reader logs, in the order the short
      // messages were posted.
      std::snprintf(line, sizeof line, "00 short message: type 0x%08X, %u bytes of %u\n", c.type,
                    c.length, c.fewest);
      refused += line;
    } else {
      taken.push_back(&c);
    }
  }
  OpenLog(log.c_str());
  std::size_t next = 0;
  // ReceiveChecked skips dropped messages itself and returns null once the mailbox is empty, so
  // next counts only the messages taken.
  while (const MailboxMessagePtr message = ReceiveChecked(mailbox)) {
    ASSERT_LT(next, taken.size());
    EXPECT_EQ(message->type, taken[next]->type);
    EXPECT_EQ(message->length, taken[next]->length);
    ++next;
  }
  CloseLog();
  EXPECT_EQ(next, taken.size());
  EXPECT_EQ(mailbox.Count(), 0u);
  EXPECT_EQ(test_support::ReadTestFile(log), refused);
}

// A receiver that reads a longer form than the shortest checks it on its own, with one line.
TEST(CheckedReceiveTest, ALongerFormIsCheckedByItsReceiver) {
  test_support::ScratchFolder folder("checked_form");
  const std::filesystem::path log = folder.Path() / "arena.log";
  const std::vector<std::uint8_t> record(24, 0);
  OpenLog(log.c_str());
  // For MSG_CREATE_FLAG the longest received form is 24 bytes. A 12-byte record fails HoldsRecord
  // and logs one line, but passes HoldsReceivedSize, which checks against the shortest size, 12,
  // and logs nothing.
  EXPECT_TRUE(HoldsRecord(MSG_CREATE_FLAG, record, LongestReceivedPayload(MSG_CREATE_FLAG)));
  EXPECT_FALSE(HoldsRecord(MSG_CREATE_FLAG, std::span(record).first(12),
                           LongestReceivedPayload(MSG_CREATE_FLAG)));
  EXPECT_TRUE(HoldsReceivedSize(MSG_CREATE_FLAG, std::span(record).first(12)));
  CloseLog();
  EXPECT_EQ(test_support::ReadTestFile(log), "00 short message: type 0x04006002, 12 bytes of 24\n");
}

}  // namespace
