#include "battle/ui/text_list.h"

#include <algorithm>
#include <new>

#include "battle/core/list_data.h"
#include "battle/ui/ui_toolkit.h"

namespace {

constexpr COLORREF kSelectedText = 0x00FFFF;
constexpr COLORREF kSelectedBackground = 0xFF0000;
// The cells are drawn on the darkest grey, which covers the window. Black is the colour the
// frame's writes of a panel leave out: on black the list's window would show whatever lay under
// it, and where the picture was black too, the text of rows scrolled away would stay.
constexpr COLORREF kBackground = 0x080808;
// A cell's text starts this far right of its left edge.
constexpr int kTextIndent = 2;

void DrawCell(HDC dc, const UiCell& cell, bool selected, int& left, int top) {
  SetTextColor(dc, selected ? kSelectedText : cell.colour);
  SetBkColor(dc, selected ? kSelectedBackground : kBackground);
  const RECT box{left, top, left + cell.width, top + kUiRowHeight};
  ExtTextOutA(dc, left + kTextIndent, top, ETO_CLIPPED | ETO_OPAQUE, &box, cell.text.c_str(),
              static_cast<UINT>(cell.text.size()), nullptr);
  left = box.right;
}

// Appends a new cell to the cells; null (nothing added) when it cannot be allocated.
UiCell* AppendCell(CLinkedList& cells, int width, const char* text, int value, COLORREF colour) {
  auto* cell = new (std::nothrow) UiCell{width, text, value, colour, {}};
  if (cell != nullptr && cells.InsertAfter(cell) == nullptr) {
    delete cell;
    cell = nullptr;
  }
  return cell;
}

}  // namespace

UiCell::~UiCell() { DeleteData<UiCell>(further); }

UiCell* FurtherCell(const UiCell& row, int index) { return DataAt<UiCell>(row.further, index); }

CTextList* CTextList::Create(int x, int y, int width, int height) {
  auto* list = new CTextList();
  list->kind = kUiTextList;
  list->sprite = CreateUiSprite(x, y, width, height);
  list->rect = RECT{x, y, x + width, y + height};
  list->visible_ = height / kUiRowHeight;
  AddUiWidget(list);
  return list;
}

void CTextList::Destroy(CTextList* list) {
  DeleteData<UiCell>(list->rows_);
  RemoveUiWidget(list);
  DestroyUiSprite(list->sprite);
  delete list;
}

void CTextList::Draw() {
  const HDC dc = sprite->panel.dc();
  const HFONT font = GetUiListFont();
  const HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  int top = 0;
  int index = -1;
  for (const UiCell* row : ListData<UiCell>(rows_)) {
    if (++index < first_) {
      continue;
    }
    if (top + kUiRowHeight > sprite->height) {
      break;
    }
    const bool selected = index == selected_;
    int left = 0;
    DrawCell(dc, *row, selected, left, top);
    for (const UiCell* cell : ListData<UiCell>(row->further)) {
      DrawCell(dc, *cell, selected, left, top);
    }
    top += kUiRowHeight;
  }
  if (previous != nullptr) {
    SelectObject(dc, previous);
  }
  sprite->panel.SetDirty();
}

UiCell* CTextList::AddRow(int width, const char* text, int value, COLORREF colour) {
  UiCell* row = AppendCell(rows_, width, text, value, colour);
  if (row != nullptr && RowCount() - first_ <= visible_) {
    Draw();
  }
  return row;
}

UiCell* CTextList::AddCell(UiCell* row, int width, const char* text, COLORREF colour) {
  // A row that could not be allocated takes no cells.
  if (row == nullptr) {
    return nullptr;
  }
  const int value = static_cast<int>(row->further.GetCount());
  UiCell* cell = AppendCell(row->further, width, text, value, colour);
  if (cell != nullptr) {
    Draw();
  }
  return cell;
}

void CTextList::SetCellText(UiCell* row, int index, const char* text, COLORREF colour) {
  UiCell* cell = FurtherCell(*row, index);
  if (cell == nullptr) {
    return;
  }
  cell->text = text;
  cell->colour = colour;
  Draw();
}

UiCell* CTextList::GetRow(int index) { return DataAt<UiCell>(rows_, index); }

UiCell* CTextList::GetSelectedRow() { return selected_ < 0 ? nullptr : GetRow(selected_); }

void CTextList::ScrollToSelection() {
  if (selected_ >= 0) {
    if (selected_ < first_) {
      first_ = selected_;
    } else if (selected_ > first_ + visible_ - 1) {
      first_ = selected_ - visible_ + 1;
    }
  }
  Draw();
}

void CTextList::ScrollTo(int index) {
  if (index >= 0 && index < RowCount()) {
    first_ = index <= first_ ? index : std::max(0, std::min(index, RowCount() - visible_));
  }
  Draw();
}

int HitTestUiList(int /*kind*/, CTextList* list, int /*x*/, int y) {
  const int row = (y - list->rect.top) / kUiRowHeight;
  if (row >= list->VisibleRowCount() || list->FirstVisibleRow() + row >= list->RowCount()) {
    return 0;
  }
  return list->GetRow(list->FirstVisibleRow() + row)->value >= 0 ? 1 : 0;
}
