/*
 * Opens and closes the system keyboard through DirectInput, sharing one DirectInput object kept in
 * the process's host record by reference count. Open takes a reference to that object, creating it
 * when the record has none, then creates, configures and acquires the keyboard device. Close
 * undoes both steps, and clears the record's pointer once the last reference is gone.
 */
#include "host/interface/host_record.h"
#include "host/process_record.h"
#include "platform/dinput.h"

namespace {

constexpr DWORD kKeyEventBuffer = 32;

}  // namespace

bool KeyboardDevice::Open() {
  HostRecord& record = *gHostRecord;
  // Every open after the first shares the existing object, so each open adds one reference and
  // each close takes one back.
  if (record.directInput != nullptr) {
    record.directInput->AddRef();
  } else if (DirectInputCreateA(static_cast<HINSTANCE>(record.module), DIRECTINPUT_VERSION,
                                &record.directInput, nullptr) != DI_OK) {
    return false;
  }
  // A failure here keeps the DirectInput reference until a later close.
  if (record.directInput->CreateDevice(GUID_SysKeyboard, &device, nullptr) != DI_OK) {
    return false;
  }
  // The buffer size is set for the whole device (DIPH_DEVICE with object 0), so up to 32 key
  // events wait between reads.
  DIPROPDWORD bufferSize{};
  bufferSize.diph.dwSize = sizeof bufferSize;
  bufferSize.diph.dwHeaderSize = sizeof bufferSize.diph;
  bufferSize.diph.dwObj = 0;
  bufferSize.diph.dwHow = DIPH_DEVICE;
  bufferSize.dwData = kKeyEventBuffer;
  if (device->SetCooperativeLevel(record.window, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND) != DI_OK ||
      device->SetDataFormat(&c_dfDIKeyboard) != DI_OK ||
      device->SetProperty(DIPROP_BUFFERSIZE, &bufferSize.diph) != DI_OK ||
      device->Acquire() != DI_OK) {
    // Close releases the device made above and the DirectInput reference this open took.
    Close();
    return false;
  }
  return true;
}

void KeyboardDevice::Close() {
  if (device != nullptr) {
    device->Unacquire();
    device->Release();
    device = nullptr;
  }
  // Nothing to release before the host's start-up has named its record.
  if (gHostRecord != nullptr && gHostRecord->directInput != nullptr &&
      gHostRecord->directInput->Release() == 0) {
    gHostRecord->directInput = nullptr;
  }
}
