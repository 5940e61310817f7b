/*
 * Checks that a window input event posted on a tank's behalf lands in the player-input mailbox as
 * a fixed forty-eight-byte record of twelve 32-bit words, and that ReadInputEvent decodes such a
 * record back.
 */
#include "battle/controls/input_event.h"

#include <gtest/gtest.h>

#include <vector>

#include "base/byte_reader.h"
#include "battle/controls/player_commands.h"
#include "common/mailbox.h"
#include "common/messages.h"

namespace {

TEST(InputEventTest, APostedEventIsFortyEightBytesWithTheUnusedWordsZero) {
  CMailbox input(kPlayerInputAddress);
  CMailbox tank(KIND_TANK | 1);
  // The tank's mailbox only names the sender; the event is queued on the input mailbox built
  // above.
  PostWindowInputEvent(tank, kMouseRightDown, 0x0002, 320, 200);
  std::uint32_t length = 0;
  const MailboxMessagePtr message = input.Receive(length);
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->type, MSG_INPUT_EVENT);
  EXPECT_EQ(message->sender, KIND_TANK | 1);
  ASSERT_EQ(length, kInputEventBytes);
  arena::ByteReader reader(message->Bytes());
  std::vector<std::uint32_t> words;
  for (int i = 0; i < 12; ++i) {
    words.push_back(reader.U32());
  }
  EXPECT_EQ(words, (std::vector<std::uint32_t>{5, 2, 2, 320, 200, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(ReadInputEvent(message->Bytes()),
            (InputEvent{kInputMouse, 2, kMouseRightDown, 320, 200}));
}

TEST(InputEventTest, WordsPastAShortPayloadReadAsZero) {
  // Two words only: the remaining fields decode as zero, not from bytes past the payload.
  const std::uint8_t payload[] = {6, 0, 0, 0, 0x37, 0x10, 0, 0};
  EXPECT_EQ(ReadInputEvent(payload), (InputEvent{kInputCommand, kCommandFire}));
}

}  // namespace
