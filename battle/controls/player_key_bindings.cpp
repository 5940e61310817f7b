/*
 * Points the table at the bindings loaded from the file when there are any, else at the built-in
 * table.
 */
#include "battle/controls/player_key_bindings.h"

#include "battle/controls/built_in_key_bindings.h"

CPlayerKeyBindings::CPlayerKeyBindings(const char* fileName)
    : loaded_(LoadKeyBindings(fileName)),
      table_(loaded_ ? loaded_.get() : kBuiltInKeyBindings.data()) {}
