/*
 * Tests a DirectInput keyboard that replays a scripted backend against a virtual clock. Each test
 * passes timed key and focus events to UseScript before it creates the window and device. It opens
 * the keyboard through the COM-style interfaces, then advances clock_ and reads buffered events.
 * An event becomes readable only once the clock reaches its scripted time, and its time stamp is
 * that scripted time. The fixture's input_ and device_ are released on destruction, while tests
 * that create locals release them themselves.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/dinput.h"
#include "window_fixture.h"

namespace {

class DirectInputTest : public WindowTest {
 protected:
  // Releases the device before the interface that created it. Either pointer may still be null
  // when a test fails early or uses locals instead.
  ~DirectInputTest() override {
    if (device_ != nullptr) {
      device_->Release();
    }
    if (input_ != nullptr) {
      input_->Release();
    }
  }

  // The host's keyboard opening: cooperative level 6, the keyboard format, 32 events, acquired.
  void OpenKeyboard(HWND window, DWORD cooperation = DISCL_NONEXCLUSIVE | DISCL_FOREGROUND) {
    // 0x0300 is the version argument; BadCallsAreRefused shows that 0x0500 is refused.
    ASSERT_EQ(DirectInputCreateA(nullptr, 0x0300, &input_, nullptr), DI_OK);
    ASSERT_EQ(input_->CreateDevice(GUID_SysKeyboard, &device_, nullptr), DI_OK);
    ASSERT_EQ(device_->SetCooperativeLevel(window, cooperation), DI_OK);
    ASSERT_EQ(device_->SetDataFormat(&c_dfDIKeyboard), DI_OK);
    // The header must give the whole structure's size, the header's own size, object 0 and
    // DIPH_DEVICE, since BadCallsAreRefused shows each other combination refused. The 32 is the
    // buffer capacity that the overflow test relies on.
    DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 32};
    // Setting this before Acquire is required: an acquired device answers SetProperty with
    // DIERR_ACQUIRED, and without a buffer size reads give DIERR_NOTBUFFERED.
    ASSERT_EQ(device_->SetProperty(DIPROP_BUFFERSIZE, &property.diph), DI_OK);
    ASSERT_EQ(device_->Acquire(), DI_OK);
  }

  // One GetDeviceData call for one event, as the game's keyboard reader makes it.
  HRESULT ReadOne(DIDEVICEOBJECTDATA& data, DWORD& count) {
    // count is in and out: 1 asks for one event, and on return it holds how many were delivered, 0
    // when nothing is due.
    count = 1;
    return device_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), &data, &count, 0);
  }

  IDirectInput* input_ = nullptr;
  IDirectInputDevice* device_ = nullptr;
};

TEST_F(DirectInputTest, KeyEventsArriveInOrderWhenTheirTimeComesWithExtendedCodes) {
  // The clock starts at 1000, so nothing here is due until it is advanced.
  UseScript({KeyEvent(1100, DIK_LSHIFT, true), KeyEvent(1100, DIK_RCONTROL, true),
             KeyEvent(1200, DIK_RMENU, true), KeyEvent(1300, DIK_RCONTROL, false)});
  OpenKeyboard(CreateRecordedWindow());
  DIDEVICEOBJECTDATA data{};
  DWORD count = 0;
  // An empty buffer is not an error: the call succeeds and reports zero events.
  EXPECT_EQ(ReadOne(data, count), DI_OK);
  EXPECT_EQ(count, 0u) << "nothing due yet";

  // The two events at 1100 and the one at 1200 are now due, but the release at 1300 is not.
  clock_.Advance(200);  // now 1200
  struct Expected {
    DWORD scanCode;
    DWORD state;
    DWORD time;
  };
  DWORD lastSequence = 0;
  // In script order: left shift, right control and right alt give 0x2A, 0x9D and 0xB8. 0x80 marks
  // a press, and the two 1100 events keep their 1100 stamp though read at 1200.
  for (const Expected expected :
       {Expected{0x2A, 0x80, 1100}, Expected{0x9D, 0x80, 1100}, Expected{0xB8, 0x80, 1200}}) {
    ASSERT_EQ(ReadOne(data, count), DI_OK);
    ASSERT_EQ(count, 1u);
    EXPECT_EQ(data.dwOfs, expected.scanCode);
    EXPECT_EQ(data.dwData, expected.state);
    EXPECT_EQ(data.dwTimeStamp, expected.time);
    // Sequence numbers rise strictly from one read to the next.
    EXPECT_GT(data.dwSequence, lastSequence);
    lastSequence = data.dwSequence;
  }
  ASSERT_EQ(ReadOne(data, count), DI_OK);
  EXPECT_EQ(count, 0u);

  // At 1300 the right-control release is due, and its state 0 marks the release.
  clock_.Advance(100);
  ASSERT_EQ(ReadOne(data, count), DI_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(data.dwOfs, 0x9Du);
  EXPECT_EQ(data.dwData, 0u) << "release";
}

TEST_F(DirectInputTest, TheBufferKeepsThirtyTwoEventsAndReportsTheLossOfTheRest) {
  std::vector<platform::BackendEvent> script;
  for (int i = 0; i < 33; ++i) {
    // Even indices press and odd ones release, so index 31, the 32nd event, is a release and index
    // 32 is the one that overflows.
    script.push_back(KeyEvent(1000, DIK_A, i % 2 == 0));
  }
  script.push_back(KeyEvent(2000, DIK_B, true));
  UseScript(script);
  OpenKeyboard(CreateRecordedWindow());

  DIDEVICEOBJECTDATA data[40]{};
  DWORD count = 10;
  // The overflow is reported on the first read even though ten events are still delivered. The
  // next read returns DI_OK, so the loss is reported once.
  EXPECT_EQ(device_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0), DI_BUFFEROVERFLOW);
  EXPECT_EQ(count, 10u);
  count = 40;
  EXPECT_EQ(device_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0), DI_OK);
  // 32 kept minus the 10 already read leaves 22, and data[21] is event index 31.
  EXPECT_EQ(count, 22u) << "32 kept in all; the 33rd was dropped";
  EXPECT_EQ(data[21].dwData, 0u) << "the 32nd event, a release";

  // At 2000 the B press arrives, so the overflow did not block later events.
  clock_.Advance(1000);
  count = 40;
  EXPECT_EQ(device_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), data, &count, 0), DI_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(data[0].dwOfs, static_cast<DWORD>(DIK_B));
}

TEST_F(DirectInputTest, FocusLossLosesTheInputUntilTheDeviceIsAcquiredAgain) {
  UseScript({KeyEvent(1100, DIK_W, true), SimpleEvent(1200, platform::BackendEventKind::kFocusLost),
             KeyEvent(1300, DIK_S, true),
             SimpleEvent(1400, platform::BackendEventKind::kFocusGained),
             KeyEvent(1600, DIK_D, true)});
  OpenKeyboard(CreateRecordedWindow());
  clock_.Advance(200);  // 1200: focus gone, the unread W with it

  DIDEVICEOBJECTDATA data{};
  DWORD count = 0;
  // A foreground device loses its input with the focus, and the unread W is gone with it.
  EXPECT_EQ(ReadOne(data, count), DIERR_INPUTLOST);
  EXPECT_EQ(count, 0u);
  // Reacquiring fails while the window is inactive, and the device stays lost.
  EXPECT_EQ(device_->Acquire(), DIERR_OTHERAPPHASPRIO) << "window not active";
  EXPECT_EQ(ReadOne(data, count), DIERR_INPUTLOST) << "still lost, so the reader tries again";

  clock_.Advance(300);  // 1500: focus back; S came while it was away
  // Regaining focus does not restore the device by itself; only a successful Acquire does. The S
  // at 1300 came while it was lost and is dropped.
  EXPECT_EQ(ReadOne(data, count), DIERR_INPUTLOST);
  ASSERT_EQ(device_->Acquire(), DI_OK);
  EXPECT_EQ(ReadOne(data, count), DI_OK);
  EXPECT_EQ(count, 0u) << "S was not for us";

  // Now 1600, when D is due.
  clock_.Advance(100);
  ASSERT_EQ(ReadOne(data, count), DI_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(data.dwOfs, static_cast<DWORD>(DIK_D));
}

TEST_F(DirectInputTest, ABriefFocusLossIsNoticedEvenWhenTheFocusIsBackBeforeTheRead) {
  UseScript({SimpleEvent(1100, platform::BackendEventKind::kFocusLost),
             SimpleEvent(1101, platform::BackendEventKind::kFocusGained)});
  OpenKeyboard(CreateRecordedWindow());
  // Both focus events lie between the open and the read, yet the read still reports the loss once.
  clock_.Advance(200);
  DIDEVICEOBJECTDATA data{};
  DWORD count = 0;
  EXPECT_EQ(ReadOne(data, count), DIERR_INPUTLOST);
  EXPECT_EQ(device_->Acquire(), DI_OK);
  EXPECT_EQ(ReadOne(data, count), DI_OK);
}

TEST_F(DirectInputTest, ABackgroundDeviceKeepsReadingWithoutFocus) {
  UseScript(
      {SimpleEvent(1100, platform::BackendEventKind::kFocusLost), KeyEvent(1200, DIK_SPACE, true)});
  // Background cooperation ignores the focus loss at 1100, so the space press at 1200 is still
  // delivered.
  OpenKeyboard(CreateRecordedWindow(), DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
  clock_.Advance(200);
  DIDEVICEOBJECTDATA data{};
  DWORD count = 0;
  ASSERT_EQ(ReadOne(data, count), DI_OK);
  ASSERT_EQ(count, 1u);
  EXPECT_EQ(data.dwOfs, static_cast<DWORD>(DIK_SPACE));
}

TEST_F(DirectInputTest, AnUnacquiredDeviceReadsNothing) {
  UseScript({KeyEvent(1100, DIK_Q, true)});
  OpenKeyboard(CreateRecordedWindow());
  // While unacquired, reads give DIERR_NOTACQUIRED. After reacquiring, events that came in between
  // are not delivered.
  ASSERT_EQ(device_->Unacquire(), DI_OK);
  clock_.Advance(200);
  DIDEVICEOBJECTDATA data{};
  DWORD count = 0;
  EXPECT_EQ(ReadOne(data, count), DIERR_NOTACQUIRED);
  ASSERT_EQ(device_->Acquire(), DI_OK);
  EXPECT_EQ(ReadOne(data, count), DI_OK);
  EXPECT_EQ(count, 0u) << "the key came while unacquired";
}

TEST_F(DirectInputTest, ReferenceCountsAreSharedAsTheHostRecordSharesTheObject) {
  IDirectInput* input = nullptr;
  ASSERT_EQ(DirectInputCreateA(nullptr, 0x0300, &input, nullptr), DI_OK);
  // Each new object starts at a count of 1, so AddRef returns 2.
  EXPECT_EQ(input->AddRef(), 2u);
  IDirectInputDevice* device = nullptr;
  ASSERT_EQ(input->CreateDevice(GUID_SysKeyboard, &device, nullptr), DI_OK);
  // Back to 1, so CreateDevice took no reference on the interface. input reaches 0 below even
  // though the device was created from it.
  EXPECT_EQ(input->Release(), 1u);
  EXPECT_EQ(device->AddRef(), 2u);
  EXPECT_EQ(device->Release(), 1u);
  EXPECT_EQ(device->Release(), 0u);
  EXPECT_EQ(input->Release(), 0u);
}

TEST_F(DirectInputTest, BadCallsAreRefused) {
  const HWND window = CreateRecordedWindow();
  IDirectInput* input = nullptr;
  // Only the 0x0300 version is accepted.
  EXPECT_EQ(DirectInputCreateA(nullptr, 0x0500, &input, nullptr), DIERR_INVALIDPARAM);
  EXPECT_EQ(DirectInputCreateA(nullptr, 0x0300, nullptr, nullptr), DIERR_INVALIDPARAM);
  ASSERT_EQ(DirectInputCreateA(nullptr, 0x0300, &input_, nullptr), DI_OK);
  IDirectInputDevice* other = nullptr;
  // A GUID that names no device, here a property GUID, gives DIERR_DEVICENOTREG and not
  // DIERR_INVALIDPARAM.
  EXPECT_EQ(input_->CreateDevice(DIPROP_BUFFERSIZE, &other, nullptr), DIERR_DEVICENOTREG);
  ASSERT_EQ(input_->CreateDevice(GUID_SysKeyboard, &device_, nullptr), DI_OK);

  // Refused in turn: no flags, no exclusivity flag, no foreground or background flag, exclusive
  // with nonexclusive, foreground with background, and an unknown 0x100 bit.
  for (const DWORD flags : {0u, DISCL_FOREGROUND, DISCL_NONEXCLUSIVE,
                            DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND,
                            DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND,
                            DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | 0x100u}) {
    EXPECT_EQ(device_->SetCooperativeLevel(window, flags), DIERR_INVALIDPARAM) << flags;
  }
  EXPECT_EQ(device_->SetCooperativeLevel(nullptr, 6), DIERR_INVALIDPARAM) << "no window";

  struct BadProperty {
    DWORD size;
    DWORD headerSize;
    DWORD object;
    DWORD how;
  };
  // Each breaks one header rule: a total size equal to the header size, a 20-byte header with zero
  // for how, object 1, and 1 for how.
  for (const BadProperty bad : {BadProperty{16, 16, 0, DIPH_DEVICE}, BadProperty{20, 20, 0, 0},
                                BadProperty{20, 16, 1, DIPH_DEVICE}, BadProperty{20, 16, 0, 1}}) {
    DIPROPDWORD property{{bad.size, bad.headerSize, bad.object, bad.how}, 32};
    EXPECT_EQ(device_->SetProperty(DIPROP_BUFFERSIZE, &property.diph), DIERR_INVALIDPARAM);
  }
  DIPROPDWORD property{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 32};
  // A valid header is still refused when the GUID is not a property.
  EXPECT_EQ(device_->SetProperty(GUID_SysKeyboard, &property.diph), DIERR_INVALIDPARAM);

  // Acquire needs a data format first, and only c_dfDIKeyboard is taken.
  EXPECT_EQ(device_->Acquire(), DIERR_INVALIDPARAM) << "no data format";
  const DIDATAFORMAT wrongFormat{sizeof(DIDATAFORMAT), 16};
  EXPECT_EQ(device_->SetDataFormat(&wrongFormat), DIERR_INVALIDPARAM);
  ASSERT_EQ(device_->SetDataFormat(&c_dfDIKeyboard), DI_OK);
  ASSERT_EQ(device_->Acquire(), DI_OK);

  DIDEVICEOBJECTDATA data{};
  DWORD count = 1;
  // No buffer size was set on this device, so buffered reads are refused.
  EXPECT_EQ(device_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), &data, &count, 0),
            DIERR_NOTBUFFERED);
  // Both the buffer size and the format are fixed while the device is acquired.
  EXPECT_EQ(device_->SetProperty(DIPROP_BUFFERSIZE, &property.diph), DIERR_ACQUIRED);
  EXPECT_EQ(device_->SetDataFormat(&c_dfDIKeyboard), DIERR_ACQUIRED);
  // The record size must match DIDEVICEOBJECTDATA, and null data or count pointers are refused.
  EXPECT_EQ(device_->GetDeviceData(12, &data, &count, 0), DIERR_INVALIDPARAM);
  count = 1;
  EXPECT_EQ(device_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), nullptr, &count, 0),
            DIERR_INVALIDPARAM);
  EXPECT_EQ(device_->GetDeviceData(sizeof(DIDEVICEOBJECTDATA), &data, nullptr, 0),
            DIERR_INVALIDPARAM);
}

// Global because the atexit handler is a captureless lambda that must reach the device.
IDirectInputDevice* gReleasedAtExit = nullptr;

// A host's process record closes the keyboard it still holds when the process exits: the handler
// is registered before the first keyboard exists, so it runs after this library's own exit-time
// destructors, in a fresh process.
TEST(DirectInputExitTest, AKeyboardReleasedAtTheProcessExitFindsItsTable) {
  // The threadsafe style re-executes the test binary for the child, so the atexit handler and the
  // library's exit-time state belong to that child alone.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        std::atexit([] { gReleasedAtExit->Release(); });
        IDirectInput* input = nullptr;
        if (DirectInputCreateA(nullptr, 0x0300, &input, nullptr) != DI_OK ||
            input->CreateDevice(GUID_SysKeyboard, &gReleasedAtExit, nullptr) != DI_OK) {
          // A non-zero code makes ExitedWithCode(0) fail if setup fails. The interface is released
          // while the device is kept for the handler.
          std::exit(1);
        }
        input->Release();
        std::exit(0);
      },
      testing::ExitedWithCode(0), "");
}

}  // namespace
