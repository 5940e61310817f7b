// The level sizes that the span size tables give every family besides its generic member (0 x 0):
// MEMBER(mode, width, height) for each size member (the members' names), and for the generic
// member first and then each size member (the families' explicit instantiations).
// Results: none.
#pragma once

#define R3X_SPAN_OPAQUE_SIZE_MEMBERS(MEMBER, mode) \
  MEMBER(mode, 8, 16)                              \
  MEMBER(mode, 16, 16)                             \
  MEMBER(mode, 16, 32)                             \
  MEMBER(mode, 32, 32)                             \
  MEMBER(mode, 32, 64)                             \
  MEMBER(mode, 64, 64)                             \
  MEMBER(mode, 64, 128)                            \
  MEMBER(mode, 128, 128)                           \
  MEMBER(mode, 128, 256)                           \
  MEMBER(mode, 256, 256)
#define R3X_SPAN_KEYED_SIZE_MEMBERS(MEMBER, mode) \
  MEMBER(mode, 32, 32)                            \
  MEMBER(mode, 32, 64)                            \
  MEMBER(mode, 64, 64)                            \
  MEMBER(mode, 64, 128)                           \
  MEMBER(mode, 128, 128)

#define R3X_SPAN_OPAQUE_SIZES(MEMBER, mode) \
  MEMBER(mode, 0, 0)                        \
  R3X_SPAN_OPAQUE_SIZE_MEMBERS(MEMBER, mode)
#define R3X_SPAN_KEYED_SIZES(MEMBER, mode) \
  MEMBER(mode, 0, 0)                       \
  R3X_SPAN_KEYED_SIZE_MEMBERS(MEMBER, mode)
