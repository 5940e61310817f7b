// The level sizes that the span size tables give every family besides its generic member (0 x 0),
// one MEMBER(..., width, height) each, the arguments after MEMBER coming first: the size
// members (whose names R3X_SPAN_MEMBER_NAMES makes), and the generic member first and then the
// size members (the families' explicit instantiations).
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

// Each size member of the Family's opaque (modes 1 to 5) and keyed (modes 1 to 4) families as a
// constant named after its family and size: _r3xSpan<Family>OpaqueMode1_8x16 ..
// _r3xSpan<Family>KeyedMode4_128x128.
#define R3X_SPAN_OPAQUE_NAME(Family, mode, width, height)                                   \
  inline constexpr R3xSpanRoutine _r3xSpan##Family##OpaqueMode##mode##_##width##x##height = \
      &_r3xSpan##Family##Opaque<mode, width, height>;
#define R3X_SPAN_KEYED_NAME(Family, mode, width, height)                                        \
  inline constexpr R3xKeyedSpanRoutine _r3xSpan##Family##KeyedMode##mode##_##width##x##height = \
      &_r3xSpan##Family##Keyed<mode, width, height>;
#define R3X_SPAN_MEMBER_NAMES(Family)                           \
  R3X_SPAN_OPAQUE_SIZE_MEMBERS(R3X_SPAN_OPAQUE_NAME, Family, 1) \
  R3X_SPAN_OPAQUE_SIZE_MEMBERS(R3X_SPAN_OPAQUE_NAME, Family, 2) \
  R3X_SPAN_OPAQUE_SIZE_MEMBERS(R3X_SPAN_OPAQUE_NAME, Family, 3) \
  R3X_SPAN_OPAQUE_SIZE_MEMBERS(R3X_SPAN_OPAQUE_NAME, Family, 4) \
  R3X_SPAN_OPAQUE_SIZE_MEMBERS(R3X_SPAN_OPAQUE_NAME, Family, 5) \
  R3X_SPAN_KEYED_SIZE_MEMBERS(R3X_SPAN_KEYED_NAME, Family, 1)   \
  R3X_SPAN_KEYED_SIZE_MEMBERS(R3X_SPAN_KEYED_NAME, Family, 2)   \
  R3X_SPAN_KEYED_SIZE_MEMBERS(R3X_SPAN_KEYED_NAME, Family, 3)   \
  R3X_SPAN_KEYED_SIZE_MEMBERS(R3X_SPAN_KEYED_NAME, Family, 4)
