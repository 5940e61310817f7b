// The level sizes that the span size tables give every family besides its generic member (0 x 0),
// one MEMBER(..., width, height) each, the arguments after MEMBER coming first: the size
// members, and the generic member first and then the size members (the families' explicit
// instantiations).
// Results: none.
#pragma once

#define R3X_SPAN_OPAQUE_SIZE_MEMBERS(MEMBER, ...) \
  MEMBER(__VA_ARGS__, 8, 16)                      \
  MEMBER(__VA_ARGS__, 16, 16)                     \
  MEMBER(__VA_ARGS__, 16, 32)                     \
  MEMBER(__VA_ARGS__, 32, 32)                     \
  MEMBER(__VA_ARGS__, 32, 64)                     \
  MEMBER(__VA_ARGS__, 64, 64)                     \
  MEMBER(__VA_ARGS__, 64, 128)                    \
  MEMBER(__VA_ARGS__, 128, 128)                   \
  MEMBER(__VA_ARGS__, 128, 256)                   \
  MEMBER(__VA_ARGS__, 256, 256)
#define R3X_SPAN_KEYED_SIZE_MEMBERS(MEMBER, ...) \
  MEMBER(__VA_ARGS__, 32, 32)                    \
  MEMBER(__VA_ARGS__, 32, 64)                    \
  MEMBER(__VA_ARGS__, 64, 64)                    \
  MEMBER(__VA_ARGS__, 64, 128)                   \
  MEMBER(__VA_ARGS__, 128, 128)

#define R3X_SPAN_OPAQUE_SIZES(MEMBER, mode) \
  MEMBER(mode, 0, 0)                        \
  R3X_SPAN_OPAQUE_SIZE_MEMBERS(MEMBER, mode)
#define R3X_SPAN_KEYED_SIZES(MEMBER, mode) \
  MEMBER(mode, 0, 0)                       \
  R3X_SPAN_KEYED_SIZE_MEMBERS(MEMBER, mode)
