#include "tests/battle_main/host_keyboard.h"

#include "host/keyboard_device.h"
#include "host/process_record.h"

bool OpenHostKeyboard(HostRecord& record) {
  gHostRecord = &record;
  return OpenKeyboardDevice(record.keyboard);
}

void CloseHostKeyboard(HostRecord& record) {
  gHostRecord = &record;
  CloseKeyboardDevice(record.keyboard);
  gHostRecord = nullptr;
}
