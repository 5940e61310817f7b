/*
 * Buffers keyboard key events for DirectInput keyboard devices. Each device adds itself to one
 * shared table when constructed and leaves it when destroyed. The backend's keyboard sink calls
 * DeliverKeyToKeyboards, which appends a record to every acquired, buffered device; GetDeviceData
 * pumps backend events first, then hands out and removes the oldest records. A device needs its
 * data format before Acquire, and its format, cooperative level and buffer size change only while
 * it is not acquired. A foreground device loses its acquisition, and its buffer, once the
 * active-window change count differs from the one seen at Acquire.
 */
#include "platform/input/direct_input_device.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/backend/event_pump.h"
#include "platform/window/window.h"

// SetDataFormat compares both fields of a caller's format with this record's size and its data
// size of 256.
const DIDATAFORMAT c_dfDIKeyboard{sizeof(DIDATAFORMAT), 256};

namespace {

// Every live keyboard, so that the backend's keys reach them all; one lock for all their state.
struct KeyboardTable {
  // Guards the table and every field of every listed device, reference counts included.
  std::mutex mutex;
  std::vector<IDirectInputDevice*> devices;
  // Shared by all keyboards: each delivered key takes the next number, so dwSequence orders events
  // across devices.
  DWORD sequence = 0;
};

// Never destroyed: a keyboard may be released from another library's exit-time destructor (the
// host's process record closes the keyboard it holds), after this library's own are run.
KeyboardTable& Keyboards() {
  static KeyboardTable& table = *new KeyboardTable;
  return table;
}

}  // namespace

IDirectInputDevice::IDirectInputDevice() {
  KeyboardTable& table = Keyboards();
  std::lock_guard lock(table.mutex);
  table.devices.push_back(this);
}

IDirectInputDevice::~IDirectInputDevice() {
  KeyboardTable& table = Keyboards();
  std::lock_guard lock(table.mutex);
  // Removed under the lock, so a delivery in progress never reaches a device being destroyed.
  std::erase(table.devices, this);
}

ULONG IDirectInputDevice::AddRef() {
  std::lock_guard lock(Keyboards().mutex);
  return ++references_;
}

ULONG IDirectInputDevice::Release() {
  ULONG remaining;
  {
    std::lock_guard lock(Keyboards().mutex);
    // The count drops under the table lock, but deletion waits until the lock is released, because
    // the destructor takes the same mutex, which is not recursive.
    remaining = --references_;
  }
  if (remaining == 0) {
    delete this;
  }
  return remaining;
}

HRESULT IDirectInputDevice::SetDataFormat(const DIDATAFORMAT* format) {
  std::lock_guard lock(Keyboards().mutex);
  // The format is fixed while acquired; only the two size fields are checked, not what the format
  // describes.
  if (acquired_) {
    return DIERR_ACQUIRED;
  }
  if (format == nullptr || format->dwSize != c_dfDIKeyboard.dwSize ||
      format->dwDataSize != c_dfDIKeyboard.dwDataSize) {
    return DIERR_INVALIDPARAM;
  }
  formatSet_ = true;
  return DI_OK;
}

HRESULT IDirectInputDevice::SetCooperativeLevel(HWND window, DWORD flags) {
  const DWORD exclusivity = flags & (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE);
  const DWORD ground = flags & (DISCL_FOREGROUND | DISCL_BACKGROUND);
  platform::WindowState state;
  // Needs exactly one exclusivity flag, exactly one foreground or background flag, nothing else,
  // and a window the window layer knows: DISCL_NONEXCLUSIVE | DISCL_FOREGROUND (0x6) passes, while
  // 0x3, 0x4 alone or 0x16 fail.
  if (flags != (exclusivity | ground) || exclusivity == (DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE) ||
      exclusivity == 0 || ground == (DISCL_FOREGROUND | DISCL_BACKGROUND) || ground == 0 ||
      !platform::GetWindowState(window, state)) {
    return DIERR_INVALIDPARAM;
  }
  std::lock_guard lock(Keyboards().mutex);
  if (acquired_) {
    return DIERR_ACQUIRED;
  }
  window_ = window;
  cooperation_ = flags;
  return DI_OK;
}

HRESULT IDirectInputDevice::SetProperty(REFGUID property, const DIPROPHEADER* header) {
  // Only the buffer-size property is accepted, addressed to the whole device with a header sized
  // for a DIPROPDWORD.
  if (property != DIPROP_BUFFERSIZE || header == nullptr || header->dwSize != sizeof(DIPROPDWORD) ||
      header->dwHeaderSize != sizeof(DIPROPHEADER) || header->dwObj != 0 ||
      header->dwHow != DIPH_DEVICE) {
    return DIERR_INVALIDPARAM;
  }
  std::lock_guard lock(Keyboards().mutex);
  if (acquired_) {
    return DIERR_ACQUIRED;
  }
  // The header is the first member of the DIPROPDWORD whose size it declares.
  bufferSize_ = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
  return DI_OK;
}

HRESULT IDirectInputDevice::Acquire() {
  const HWND active = GetActiveWindow();
  // The change count taken here becomes the baseline that NoticeLostForeground compares against
  // for as long as this acquisition lasts.
  const DWORD changes = platform::GetActiveWindowChanges();
  std::lock_guard lock(Keyboards().mutex);
  // A lost foreground is noticed first, so a device whose window lost the foreground is acquired
  // again below rather than reported as already acquired.
  NoticeLostForeground();
  if (!formatSet_) {
    return DIERR_INVALIDPARAM;
  }
  if (acquired_) {
    return DI_OK;
  }
  // A foreground device needs a window that is active at this moment; a background device may be
  // acquired without any window.
  if ((cooperation_ & DISCL_FOREGROUND) != 0 && (window_ == nullptr || window_ != active)) {
    return DIERR_OTHERAPPHASPRIO;
  }
  acquired_ = true;
  lost_ = false;
  // A fresh acquisition starts with an empty buffer and no overflow carried over from before.
  activeChangesAtAcquire_ = changes;
  overflowed_ = false;
  buffer_.clear();
  return DI_OK;
}

HRESULT IDirectInputDevice::Unacquire() {
  std::lock_guard lock(Keyboards().mutex);
  acquired_ = false;
  // Clearing lost_ makes a later GetDeviceData report DIERR_NOTACQUIRED rather than
  // DIERR_INPUTLOST.
  lost_ = false;
  buffer_.clear();
  return DI_OK;
}

HRESULT IDirectInputDevice::GetDeviceData(DWORD objectDataSize, DIDEVICEOBJECTDATA* data,
                                          DWORD* count, DWORD /*flags*/) {
  // *count is read as the room the caller has; a null data pointer is allowed only with a room of
  // 0, which reads nothing.
  if (count == nullptr || objectDataSize != sizeof(DIDEVICEOBJECTDATA) ||
      (data == nullptr && *count != 0)) {
    return DIERR_INVALIDPARAM;
  }
  // Pumping before the lock lets pending backend keys reach this device through
  // DeliverKeyToKeyboards, which takes the same lock.
  platform::PumpBackendEvents();
  std::lock_guard lock(Keyboards().mutex);
  const DWORD wanted = *count;
  *count = 0;
  // From here on *count is 0 on every failure.
  if (bufferSize_ == 0) {
    return DIERR_NOTBUFFERED;
  }
  NoticeLostForeground();
  if (lost_) {
    return DIERR_INPUTLOST;
  }
  if (!acquired_) {
    return DIERR_NOTACQUIRED;
  }
  // Oldest first: with 5 records buffered and room for 3, records 1 to 3 are copied and removed
  // and 2 stay for the next call.
  const DWORD taken = static_cast<DWORD>(std::min<std::size_t>(wanted, buffer_.size()));
  std::copy_n(buffer_.begin(), taken, data);
  buffer_.erase(buffer_.begin(), buffer_.begin() + taken);
  *count = taken;
  // An overflow is reported once, on the first read after it happened, and then cleared.
  const bool overflowed = overflowed_;
  overflowed_ = false;
  return overflowed ? DI_BUFFEROVERFLOW : DI_OK;
}

// Runs with the table lock held; any change of the active window since Acquire counts, even one
// that has since returned to this window.
void IDirectInputDevice::NoticeLostForeground() {
  if (acquired_ && (cooperation_ & DISCL_FOREGROUND) != 0 &&
      platform::GetActiveWindowChanges() != activeChangesAtAcquire_) {
    acquired_ = false;
    lost_ = true;
    buffer_.clear();
  }
}

namespace platform {

void DeliverKeyToKeyboards(int scanCode, bool pressed, DWORD time) {
  KeyboardTable& table = Keyboards();
  std::lock_guard lock(table.mutex);
  // Incremented even when no device takes the key, so a device's sequence numbers may skip.
  ++table.sequence;
  for (IDirectInputDevice* device : table.devices) {
    device->NoticeLostForeground();
    if (!device->acquired_ || device->bufferSize_ == 0) {
      continue;
    }
    // A full buffer drops the new event and keeps the older ones.
    if (device->buffer_.size() >= device->bufferSize_) {
      device->overflowed_ = true;
      continue;
    }
    device->buffer_.push_back(DIDEVICEOBJECTDATA{static_cast<DWORD>(scanCode), pressed ? 0x80u : 0u,
                                                 time, table.sequence});
  }
}

namespace {

void DeliverKeyEvent(const BackendEvent& event) {
  // Every event kind other than kKeyDown is delivered as a release.
  DeliverKeyToKeyboards(event.scanCode, event.kind == BackendEventKind::kKeyDown, event.time);
}

// Registers the keyboard sink during static initialisation; the value exists only to force the
// call.
[[maybe_unused]] const bool gSinkSet =
    (SetEventSink(EventSinkKind::kKeyboard, &DeliverKeyEvent), true);

}  // namespace
}  // namespace platform
