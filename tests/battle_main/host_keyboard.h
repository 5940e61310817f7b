// The host's keyboard on the session's host record, for tests whose own headers name the game
// library's record (the host program keeps a record pointer of the same name).
#pragma once

struct HostRecord;

// Opens the record's keyboard as the host does: true when it is acquired.
bool OpenHostKeyboard(HostRecord& record);
void CloseHostKeyboard(HostRecord& record);
