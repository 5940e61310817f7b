/*
 * Draws and measures single lines of text on a DC's bitmap through the one-bit masks RenderText
 * makes at the DC's font height and face. ExtTextOutA checks its arguments, renders the mask,
 * fills the opaque rectangle if asked, moves x by the horizontal alignment, clips the mask's cells
 * to the bitmap and, with ETO_CLIPPED, to the rectangle, then writes ink where the mask is set and
 * paper where it is clear if the background mode is OPAQUE. TextOutA is ExtTextOutA with no
 * options or rectangle, and GetTextExtentPoint32A renders the same mask only to report its size.
 */
#include "platform/gdi/text_output.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/gdi/font_face.h"
#include "platform/gdi/gdi_object.h"
#include "platform/kernel/last_error.h"

namespace {

// The rectangle is clipped to the bitmap first, so a rectangle wholly outside it or inverted
// leaves an empty range and writes nothing; rows are counted from the top and Row maps them to
// stored order.
void FillRectangle(platform::gdi::Bitmap& bitmap, const RECT& rectangle, std::uint32_t value) {
  const int left = std::max(static_cast<int>(rectangle.left), 0);
  const int top = std::max(static_cast<int>(rectangle.top), 0);
  const int right = std::min(static_cast<int>(rectangle.right), static_cast<int>(bitmap.width));
  const int bottom = std::min(static_cast<int>(rectangle.bottom), static_cast<int>(bitmap.height));
  for (int row = top; row < bottom; ++row) {
    std::uint8_t* pixels = bitmap.Row(row);
    for (int column = left; column < right; ++column) {
      bitmap.Put(pixels, column, value);
    }
  }
}

}  // namespace

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rectangle, LPCSTR text, UINT count,
                 const int* spacing) {
  const std::shared_ptr<platform::gdi::DeviceContext> context =
      platform::HandleAs<platform::gdi::DeviceContext>(dc);
  // When the handle yields no DC the call fails without setting a last error.
  if (context == nullptr) {
    return FALSE;
  }
  // Only ETO_CLIPPED and ETO_OPAQUE are accepted and per-character spacing is refused; either
  // option needs the rectangle, which is dereferenced below without another check.
  if ((options & ~(ETO_CLIPPED | ETO_OPAQUE)) != 0 || spacing != nullptr ||
      (text == nullptr && count != 0) ||
      ((options & (ETO_CLIPPED | ETO_OPAQUE)) != 0 && rectangle == nullptr)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  platform::gdi::TextMask mask;
  // A null text with count 0 gives an empty view, so nothing is read through the null pointer.
  if (!platform::gdi::RenderText(std::string_view(text, count), context->fontHeight,
                                 context->fontFace, mask)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  platform::gdi::Bitmap& bitmap = *context->bitmap;
  // The stock bitmap has no bits, so it is skipped; the fill comes before the text so the text
  // lands on top of it.
  if ((options & ETO_OPAQUE) != 0 && bitmap.bits != nullptr) {
    FillRectangle(bitmap, *rectangle, bitmap.valueOf(context->backgroundColour));
  }
  // TA_CENTER's value contains TA_RIGHT's bit, so it is tested whole and first; a 40-pixel line
  // centred at x = 100 starts at 80.
  if ((context->textAlign & TA_CENTER) == TA_CENTER) {
    x -= mask.width / 2;
  } else if ((context->textAlign & TA_RIGHT) != 0) {
    x -= mask.width;
  }
  // The drawn area: the text's cells within the bitmap and, when clipped, the rectangle.
  int left = std::max(x, 0);
  int top = std::max(y, 0);
  // With no bits the right and bottom edges become at most 0 while left and top are at least 0, so
  // the loops below run zero times.
  int right = std::min(x + mask.width, bitmap.bits == nullptr ? 0 : bitmap.width);
  int bottom = std::min(y + mask.height, bitmap.bits == nullptr ? 0 : bitmap.height);
  if ((options & ETO_CLIPPED) != 0) {
    left = std::max(left, static_cast<int>(rectangle->left));
    top = std::max(top, static_cast<int>(rectangle->top));
    right = std::min(right, static_cast<int>(rectangle->right));
    bottom = std::min(bottom, static_cast<int>(rectangle->bottom));
  }
  const std::uint32_t ink = bitmap.valueOf(context->textColour);
  const std::uint32_t paper = bitmap.valueOf(context->backgroundColour);
  // Any other mode, such as TRANSPARENT, leaves the mask's clear pixels untouched.
  const bool opaque = context->backgroundMode == OPAQUE;
  for (int row = top; row < bottom; ++row) {
    std::uint8_t* pixels = bitmap.Row(row);
    // top is at least y and left at least x, so row - y and column - x index inside the mask's
    // rows and columns.
    const std::uint8_t* set = mask.set.data() + static_cast<std::size_t>(row - y) * mask.width;
    for (int column = left; column < right; ++column) {
      if (set[column - x] != 0) {
        bitmap.Put(pixels, column, ink);
      } else if (opaque) {
        bitmap.Put(pixels, column, paper);
      }
    }
  }
  return TRUE;
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  // Refused before the cast to UINT, which would turn -1 into a huge length.
  if (count < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return ExtTextOutA(dc, x, y, 0, nullptr, text, static_cast<UINT>(count), nullptr);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
  const std::shared_ptr<platform::gdi::DeviceContext> context =
      platform::HandleAs<platform::gdi::DeviceContext>(dc);
  if (context == nullptr) {
    return FALSE;
  }
  if (count < 0 || size == nullptr || (text == nullptr && count != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  platform::gdi::TextMask mask;
  if (!platform::gdi::RenderText(std::string_view(text, static_cast<std::size_t>(count)),
                                 context->fontHeight, context->fontFace, mask)) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  size->cx = mask.width;
  // The height is the DC's font height, the cell height RenderText was asked for, not a measure of
  // the glyphs.
  size->cy = context->fontHeight;
  return TRUE;
}
