// The design screen's three lists and what the player does with them: the equipment list by
// category, the bay list of the loadout and the list of the stored configuration.
#include <algorithm>
#include <cstdio>
#include <string>

#include "base/saturating.h"
#include "battle/core/game_params.h"
#include "battle/screens/design_screen.h"
#include "battle/ui/ui_toolkit.h"

namespace {

// COLORREF values are in 0x00BBGGRR order, so 0x0000FF is red and 0x00FFFF is yellow.
constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kRed = 0x0000FF;
constexpr COLORREF kGreen = 0x00FF00;
constexpr COLORREF kCyan = 0xFFFF00;
constexpr COLORREF kYellow = 0x00FFFF;
constexpr COLORREF kBlack = 0;
constexpr int kNameWidth = 110;
constexpr int kBaysWidth = 29;
constexpr int kBayNumberWidth = 20;
constexpr int kBayTextWidth = 120;

// A category flagged everyOtherKind catches each kind that no unflagged category lists, and the
// empty kind belongs to none. The recursion goes one level only, because the inner call runs only
// on unflagged categories.
bool InCategory(const EquipmentCategory& category, int kind) {
  if (kind == kKindEmpty) {
    return false;
  }
  if (!category.everyOtherKind) {
    return std::find(category.kinds.begin(), category.kinds.end(), kind) != category.kinds.end();
  }
  for (const EquipmentCategory& other : kEquipmentCategories) {
    if (!other.everyOtherKind && InCategory(other, kind)) {
      return false;
    }
  }
  return true;
}

int ChassisBays(int chassis) {
  return GetGameParamInt(kChassisCatalogue[static_cast<std::size_t>(chassis)].baysRow);
}

}  // namespace

// Rebuilds the equipment list from scratch and keeps the first visible row. Each category gets a
// heading row, then its filled catalogue modules from slot 1 on, then a blank separator (none
// after the last category). headingRows_ keeps each heading's index for JumpToCategory.
void CDesignScreen::FillCategory() {
  int first = 0;
  if (equipmentList_ != nullptr) {
    first = equipmentList_->FirstVisibleRow();
    CTextList::Destroy(equipmentList_);
  }
  equipmentList_ = CTextList::Create(kEquipmentListPiece.x, kEquipmentListPiece.y,
                                     kEquipmentListPiece.width, kEquipmentListPiece.height);
  equipmentList_->SetCallback(&HitTestUiList);
  for (std::size_t index = 0; index < kEquipmentCategories.size(); ++index) {
    const EquipmentCategory& category = kEquipmentCategories[index];
    headingRows_[index] = equipmentList_->RowCount();
    UiCell* heading = equipmentList_->AddRow(kNameWidth, category.heading, -1, kCyan);
    equipmentList_->AddCell(heading, kBaysWidth, "", kYellow);
    for (int slot = 1; slot < kModuleSlotCount; ++slot) {
      const ModuleEntry& module = kModuleCatalogue[static_cast<std::size_t>(slot)];
      if (!module.Filled() || !InCategory(category, module.kind)) {
        continue;
      }
      // A module that cannot go in the current bay is listed in red with value -1, which leaves it
      // unselectable. A placeable module carries its slot number as the row value.
      const bool placeable = CanPlaceModule(slot, currentBay_) != 0;
      UiCell* row = equipmentList_->AddRow(kNameWidth, module.name, placeable ? slot : -1,
                                           placeable ? kWhite : kRed);
      const std::string bays = std::to_string(GetGameParamInt(module.baysRow));
      equipmentList_->AddCell(row, kBaysWidth, bays.c_str(), kYellow);
    }
    if (index + 1 < kEquipmentCategories.size()) {
      UiCell* separator = equipmentList_->AddRow(kNameWidth, "", -1, kBlack);
      equipmentList_->AddCell(separator, kBaysWidth, "", kYellow);
    }
  }
  equipmentList_->SetFirstVisibleRow(first);
  equipmentList_->Draw();
  // The count is the number of scroll positions: 40 rows with 12 visible gives 29 positions, so
  // the first row shown runs from 0 to 28.
  scrollBar_->count = equipmentList_->RowCount() - equipmentList_->VisibleRowCount() + 1;
  LayoutUiScrollBar(scrollBar_);
}

CTextList* CDesignScreen::MakeBayRows(const DesignPiece& piece) const {
  CTextList* list = CTextList::Create(piece.x, piece.y, piece.width, piece.height);
  // Rows are capped at kMostBayRows, whatever the chassis parameter says.
  const int bays = std::min(ChassisBays(chassis_), kMostBayRows);
  for (int bay = 0; bay < bays; ++bay) {
    const std::string number = std::to_string(bay + 1) + ".";
    UiCell* row = list->AddRow(kBayNumberWidth, number.c_str(), bay, kWhite);
    list->AddCell(row, kBayTextWidth, "<empty>", kRed);
  }
  return list;
}

void CDesignScreen::WriteModules(CTextList* list, const Loadout& loadout) const {
  // The server may raise the chassis's bays while the screen is up: the list keeps the rows it
  // was made with until it is made again.
  const int bays = std::min(ChassisBays(chassis_), list->RowCount());
  int row = 0;
  // Each module fills as many rows as its bays parameter, in loadout order, and entries naming
  // nothing are skipped. With modules needing 2 and 3 bays on a 4-row list, rows 0–1 get the first
  // module, rows 2–3 the second, and writing stops.
  for (const std::uint32_t slot : loadout) {
    if (slot >= static_cast<std::uint32_t>(kModuleSlotCount) || !kModuleCatalogue[slot].Filled()) {
      continue;
    }
    const ModuleEntry& module = kModuleCatalogue[slot];
    for (int needed = GetGameParamInt(module.baysRow); needed > 0 && row < bays; --needed) {
      list->SetCellText(list->GetRow(row++), 0, module.name, kGreen);
    }
    if (row >= bays) {
      return;
    }
  }
}

void CDesignScreen::FillBays() {
  if (storedList_ != nullptr) {
    CTextList::Destroy(storedList_);
  }
  storedList_ = MakeBayRows(kStoredListPiece);
  WriteModules(storedList_, storedConfiguration_);
}

void CDesignScreen::RebuildBayList() {
  if (bayList_ != nullptr) {
    CTextList::Destroy(bayList_);
  }
  bayList_ = MakeBayRows(kBayListPiece);
}

void CDesignScreen::RefreshBays() { WriteModules(bayList_, loadout_); }

void CDesignScreen::PlaceSelectedModule() {
  const UiCell* selected = equipmentList_->GetSelectedRow();
  if (selected == nullptr || selected->value < 0) {
    return;
  }
  const int slot = selected->value;
  // The bay is cleared and the loadout validated before the check, so the module being replaced
  // does not count against the new one.
  loadout_[static_cast<std::size_t>(currentBay_)] = 0;
  ValidateLoadout();
  if (CanPlaceModule(slot, currentBay_) != 0) {
    loadout_[static_cast<std::size_t>(currentBay_)] = static_cast<std::uint32_t>(slot);
    CheckLoadout();
  }
  // The selected row's index is read before FillCategory destroys and recreates the list, and then
  // restored on the new list.
  const int selectedRow = equipmentList_->SelectedRow();
  FillCategory();
  equipmentList_->SelectRow(selectedRow);
  equipmentList_->Draw();
  RefreshBays();
}

void CDesignScreen::RemoveBayRow(int row) {
  // Walks the loadout, summing each entry's bays (an empty entry uses slot 0's parameter), until
  // the running total passes the clicked row; that entry covers the row and is cleared. With bays
  // 2 and 3 and row 3, the sums are 2 and then 5 > 3, so entry 1 is cleared.
  std::int32_t sum = 0;
  for (int entry = 0; entry < kLoadoutSize; ++entry) {
    const ModuleEntry* module = ModuleAt(entry);
    sum = arena::SumHeld(
        sum, GetGameParamInt(module != nullptr ? module->baysRow : kModuleCatalogue[0].baysRow));
    if (sum > row) {
      bayList_->SelectRow(-1);
      loadout_[static_cast<std::size_t>(entry)] = 0;
      CheckLoadout();
      FillCategory();
      RefreshBays();
      return;
    }
  }
}

void CDesignScreen::FollowListWithBar() {
  scrollBar_->position = equipmentList_->FirstVisibleRow();
  LayoutUiScrollBar(scrollBar_);
}

void CDesignScreen::JumpToCategory(int category) {
  const int heading = headingRows_[static_cast<std::size_t>(category)];
  equipmentList_->ScrollTo(heading);
  equipmentList_->SelectRow(-1);
  // Selects the first selectable row after the heading. A row with empty text is the separator
  // that ends the category, so a category with no placeable module is left with nothing selected.
  for (int index = heading + 1; index < equipmentList_->RowCount(); ++index) {
    const UiCell* row = equipmentList_->GetRow(index);
    if (row->value >= 0) {
      equipmentList_->SelectRow(index);
      break;
    }
    if (row->text.empty()) {
      break;
    }
  }
  equipmentList_->Draw();
  FollowListWithBar();
}

void CDesignScreen::MoveEquipmentSelection(int step) {
  const int selected = equipmentList_->SelectedRow();
  if (selected < 0) {
    return;
  }
  // Steps over unselectable rows (headings, separators and red modules) in the given direction. If
  // none is selectable before the list's end, the selection stays as it was.
  for (int index = selected + step; index >= 0 && index < equipmentList_->RowCount();
       index += step) {
    if (equipmentList_->GetRow(index)->value >= 0) {
      equipmentList_->SelectRow(index);
      equipmentList_->ScrollToSelection();
      FollowListWithBar();
      return;
    }
  }
}
