
/*
 * Tests that the host record's keyboard opens a DirectInput keyboard device for a shown window,
 * buffers delivered key events, and releases the device and the input object on close. The fixture
 * creates a window in SetUp and points the global host record at its own record_, through which
 * the keyboard's Open and Close read and write the window, record_.directInput and
 * record_.keyboard.device. TearDown closes the keyboard before clearing that pointer. Some tests
 * seed record_.directInput with an object another holder created, and check reference counts with
 * CountOf.
 */
#include <gtest/gtest.h>

#include "host/interface/host_record.h"
#include "host/process_record.h"
#include "platform/dinput.h"
#include "platform/win32.h"
#include "tests/support/scoped_window_system.h"

namespace {

class KeyboardDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    record_.window = test_support::CreateShownWindow("keyboard_test_wc", DefWindowProcA);
    ASSERT_NE(record_.window, nullptr);
    // Set only after the window exists, because the keyboard under test finds the window through
    // this global record.
    gHostRecord = &record_;
  }

  void TearDown() override {
    // Runs even when a test has already closed the keyboard, which is harmless because a second
    // Close does nothing.
    record_.keyboard.Close();
    gHostRecord = nullptr;
  }

  // The remaining count after one more reference is taken and given back.
  template <typename T>
  static ULONG CountOf(T* object) {
    // AddRef returns the new count, so one less is the count before the call: a count of 1 reads
    // as AddRef returning 2, minus 1.
    const ULONG count = object->AddRef() - 1;
    object->Release();
    return count;
  }

  test_support::ScopedWindowSystem windowSystem_;
  HostRecord record_{};
};

TEST_F(KeyboardDeviceTest, OpenCreatesTheInputObjectAndAcquiresTheKeyboard) {
  ASSERT_TRUE(record_.keyboard.Open());
  ASSERT_NE(record_.directInput, nullptr);
  ASSERT_NE(record_.keyboard.device, nullptr);
  // The keyboard is the only holder here, so its Open left exactly one reference.
  EXPECT_EQ(CountOf(record_.directInput), 1u);

  platform::DeliverKeyToKeyboards(DIK_A, true, 100);
  DIDEVICEOBJECTDATA event{};
  DWORD count = 1;
  ASSERT_EQ(record_.keyboard.device->GetDeviceData(sizeof event, &event, &count, 0), DI_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(event.dwOfs, static_cast<DWORD>(DIK_A));
  // In buffered keyboard data, 0x80 in dwData marks a key going down.
  EXPECT_EQ(event.dwData, 0x80u);
}

TEST_F(KeyboardDeviceTest, KeyboardBuffersThirtyTwoEvents) {
  ASSERT_TRUE(record_.keyboard.Open());
  // 33 alternating down and up events, one more than the buffer holds, so GetDeviceData reports an
  // overflow and returns only 32.
  for (int i = 0; i < 33; ++i) {
    platform::DeliverKeyToKeyboards(DIK_A, i % 2 == 0, 100 + i);
  }
  DIDEVICEOBJECTDATA events[40];
  DWORD count = 40;
  EXPECT_EQ(record_.keyboard.device->GetDeviceData(sizeof events[0], events, &count, 0),
            DI_BUFFEROVERFLOW);
  EXPECT_EQ(count, 32u);
}

TEST_F(KeyboardDeviceTest, CloseReleasesBothAndASecondCloseDoesNothing) {
  ASSERT_TRUE(record_.keyboard.Open());
  record_.keyboard.Close();
  EXPECT_EQ(record_.keyboard.device, nullptr);
  EXPECT_EQ(record_.directInput, nullptr);
  record_.keyboard.Close();
  EXPECT_EQ(record_.keyboard.device, nullptr);
  EXPECT_EQ(record_.directInput, nullptr);
}

TEST_F(KeyboardDeviceTest, OpenSharesAnInputObjectThatAnotherHolderMade) {
  IDirectInput* other = nullptr;
  ASSERT_EQ(DirectInputCreateA(nullptr, DIRECTINPUT_VERSION, &other, nullptr), DI_OK);
  record_.directInput = other;

  ASSERT_TRUE(record_.keyboard.Open());
  EXPECT_EQ(record_.directInput, other);
  // The other holder's reference plus the keyboard's: Open took a reference to the existing object
  // instead of creating a second one.
  EXPECT_EQ(CountOf(other), 2u);

  // The other holder lets go first: the keyboard's close then brings the count to 0.
  EXPECT_EQ(other->Release(), 1u);
  EXPECT_EQ(record_.directInput, other);
  record_.keyboard.Close();
  EXPECT_EQ(record_.directInput, nullptr);
  EXPECT_EQ(record_.keyboard.device, nullptr);
}

TEST_F(KeyboardDeviceTest, CloseLeavesTheFieldWhileAnotherHolderRemains) {
  IDirectInput* other = nullptr;
  ASSERT_EQ(DirectInputCreateA(nullptr, DIRECTINPUT_VERSION, &other, nullptr), DI_OK);
  record_.directInput = other;
  ASSERT_TRUE(record_.keyboard.Open());
  record_.keyboard.Close();
  EXPECT_EQ(record_.directInput, other);
  // Close gave back only the keyboard's reference, leaving the other holder's single one.
  EXPECT_EQ(CountOf(other), 1u);
  EXPECT_EQ(other->Release(), 0u);
  // Cleared after the last Release so that TearDown's Close does not touch the released object.
  record_.directInput = nullptr;
}

// Each failure after the device exists closes what the open made.
TEST_F(KeyboardDeviceTest, OpenWithoutAWindowFailsAndClosesWhatItMade) {
  platform::ResetWindows();
  ASSERT_FALSE(record_.keyboard.Open());
  EXPECT_EQ(record_.keyboard.device, nullptr);
  EXPECT_EQ(record_.directInput, nullptr);
}

TEST_F(KeyboardDeviceTest, OpenWhileTheWindowIsInactiveFailsAndClosesWhatItMade) {
  platform::SetApplicationFocus(false);
  ASSERT_FALSE(record_.keyboard.Open());
  EXPECT_EQ(record_.keyboard.device, nullptr);
  EXPECT_EQ(record_.directInput, nullptr);
}

}  // namespace
