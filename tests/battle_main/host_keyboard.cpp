/*
 * Points gHostRecord at the given record before opening or closing that record's keyboard.
 */
#include "tests/battle_main/host_keyboard.h"

#include "host/interface/host_record.h"
#include "host/process_record.h"

bool OpenHostKeyboard(HostRecord& record) {
  gHostRecord = &record;
  return record.keyboard.Open();
}

void CloseHostKeyboard(HostRecord& record) {
  gHostRecord = &record;
  record.keyboard.Close();
  // Opening leaves gHostRecord set; only closing clears it afterwards.
  gHostRecord = nullptr;
}
