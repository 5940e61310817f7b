/*
 * Checks the scrolling text list through its public calls: how many 13-pixel rows a window height
 * holds, and where ScrollTo and ScrollToSelection put the first visible row. It also covers when
 * adding a row dirties the sprite's panel, how further cells are added, edited and looked up, what
 * refused allocations leave behind, and what Draw paints. Each case makes its own list and
 * destroys it before the next, so no scroll or selection state carries over between cases.
 */
#include "battle/ui/text_list.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/battle_ui/ui_fixture.h"
#include "tests/support/failing_memory.h"

namespace {

using TextListTest = UiFixture;

// Builds a list 120 wide with `rows` rows whose text and value are both the row's index, so rows
// can be told apart by either.
CTextList* ListOfRows(int height, int rows) {
  CTextList* list = CTextList::Create(0, 0, 120, height);
  for (int row = 0; row < rows; ++row) {
    list->AddRow(60, std::to_string(row).c_str(), row, 0x00FFFFFF);
  }
  return list;
}

TEST_F(TextListTest, TheWindowShowsItsHeightInWholeRows) {
  const struct {
    int height;
    int visible;
  } cases[] = {{130, 10}, {197, 15}, {12, 0}};
  for (const auto& c : cases) {
    CTextList* list = CTextList::Create(5, 6, 100, c.height);
    EXPECT_EQ(list->VisibleRowCount(), c.visible) << c.height;
    EXPECT_EQ(list->SelectedRow(), -1);
    EXPECT_EQ(list->rect.bottom, 6 + c.height);
    CTextList::Destroy(list);
  }
}

TEST_F(TextListTest, ScrollToBringsARowToTheTopWithinTheLastFullWindow) {
  const struct {
    int rows;
    int height;
    int firstBefore;
    int index;
    int firstAfter;
  } cases[] = {
      {50, 197, 0, 40, 35},  {50, 197, 0, 20, 20},  {5, 130, 0, 3, 0},
      {50, 197, 30, 10, 10}, {50, 197, 30, 50, 30}, {50, 197, 30, -1, 30},
  };
  for (const auto& c : cases) {
    CTextList* list = ListOfRows(c.height, c.rows);
    list->ScrollTo(c.firstBefore);
    list->ScrollTo(c.index);
    EXPECT_EQ(list->FirstVisibleRow(), c.firstAfter) << c.index;
    // Scrolling never touches the selection.
    EXPECT_EQ(list->SelectedRow(), -1);
    CTextList::Destroy(list);
  }
}

TEST_F(TextListTest, ScrollToSelectionShowsTheSelectionAsTheLastOrFirstRow) {
  const struct {
    int firstBefore;
    int selected;
    int firstAfter;
  } cases[] = {{0, 30, 16}, {20, 5, 5}, {0, 14, 0}, {0, -1, 0}};
  for (const auto& c : cases) {
    CTextList* list = ListOfRows(197, 50);
    list->ScrollTo(c.firstBefore);
    list->SelectRow(c.selected);
    list->ScrollToSelection();
    EXPECT_EQ(list->FirstVisibleRow(), c.firstAfter) << c.selected;
    CTextList::Destroy(list);
  }
}

TEST_F(TextListTest, ARowBelowTheWindowIsNotDrawnWhenAdded) {
  // Height 130 holds 10 rows, so the row at index 19 falls below the window and nothing is
  // redrawn, while index 9 is the last visible row and dirties the panel.
  CTextList* list = ListOfRows(130, 19);
  // Clears the dirty flag so that only the AddRow below can set it.
  Shown(*list->sprite);
  list->AddRow(60, "20th", 19, 0x00FFFFFF);
  EXPECT_FALSE(list->sprite->panel.dirty());
  CTextList::Destroy(list);
  list = ListOfRows(130, 9);
  Shown(*list->sprite);
  list->AddRow(60, "10th", 9, 0x00FFFFFF);
  EXPECT_TRUE(list->sprite->panel.dirty());
  CTextList::Destroy(list);
}

TEST_F(TextListTest, CellEditsReachOnlyFurtherCellsThatExist) {
  CTextList* list = CTextList::Create(0, 0, 200, 130);
  UiCell* row = list->AddRow(60, "Shield", 1, 0x00FFFFFF);
  // Further cells are numbered from 0 in the order added, and each takes its number as its value.
  list->AddCell(row, 30, "2", 0x0000FF00);
  UiCell* second = list->AddCell(row, 30, "x", 0x0000FF00);
  EXPECT_EQ(second->value, 1);
  // Index 0 of SetCellText means the first further cell; the row's own text is left as it was.
  list->SetCellText(row, 0, "3", 0x000000FF);
  EXPECT_EQ(row->text, "Shield");
  EXPECT_EQ(FurtherCell(*row, 0)->text, "3");
  EXPECT_EQ(FurtherCell(*row, 0)->colour, 0x000000FFu);
  // An index past the further cells changes nothing and makes no cell.
  list->SetCellText(row, 2, "never", 0);
  EXPECT_EQ(FurtherCell(*row, 1)->text, "x");
  EXPECT_EQ(FurtherCell(*row, 2), nullptr);
  EXPECT_EQ(list->GetRow(-1), nullptr);
  EXPECT_EQ(list->GetRow(1), nullptr);
  EXPECT_EQ(list->GetRow(0), row);
  // No row is selected until SelectRow is called.
  EXPECT_EQ(list->GetSelectedRow(), nullptr);
  list->SelectRow(0);
  EXPECT_EQ(list->GetSelectedRow(), row);
  CTextList::Destroy(list);
}

TEST_F(TextListTest, ARowOrCellWithoutMemoryIsNotAdded) {
  CTextList* list = CTextList::Create(0, 0, 200, 130);
  UiCell* row = list->AddRow(60, "Shield", 1, 0x00FFFFFF);
  {
    // While noMemory lives, every allocation is refused, so neither the row nor either cell is
    // made.
    test_support::FailingMemory noMemory(0);
    UiCell* lost = list->AddRow(60, "Armour", 2, 0x00FFFFFF);
    EXPECT_EQ(lost, nullptr);
    EXPECT_EQ(list->AddCell(lost, 30, "1", 0x0000FF00), nullptr);
    EXPECT_EQ(list->AddCell(row, 30, "2", 0x0000FF00), nullptr);
  }
  EXPECT_EQ(list->RowCount(), 1);
  EXPECT_EQ(FurtherCell(*row, 0), nullptr);
  ASSERT_NE(list->AddCell(row, 30, "2", 0x0000FF00), nullptr);
  // The refused AddCell took no number, so the first cell that is made still gets value 0.
  EXPECT_EQ(FurtherCell(*row, 0)->value, 0);
  CTextList::Destroy(list);
}

TEST_F(TextListTest, TheSelectedRowIsBlueAndOnlyTheCellsArePainted) {
  // Height 39 holds three rows, so row 1 spans y 13 to 25 and the third band, at y 30, has no row
  // in it.
  CTextList* list = CTextList::Create(0, 0, 120, 39);
  list->AddRow(60, "a", 0, 0x00FFFFFF);
  list->AddRow(60, "b", 1, 0x00FFFFFF);
  // A marker right of the cells and below the rows survives the drawing.
  list->sprite->At(100, 5) = 0x1234;
  list->sprite->At(10, 30) = 0x1234;
  list->SelectRow(1);
  list->Draw();
  constexpr std::uint16_t kBlue = 0x001F;
  // The darkest grey (1, 1, 1), not black, which a panel's write to the frame leaves out.
  constexpr std::uint16_t kDarkestGrey = 0x0421;
  // Row 0, unselected, and row 1, selected, differ in colour; x 59 is the last column of the
  // 60-wide cells.
  EXPECT_EQ(list->sprite->At(59, 12), kDarkestGrey);
  EXPECT_EQ(list->sprite->At(59, 14), kBlue);
  EXPECT_EQ(list->sprite->At(100, 5), 0x1234);
  EXPECT_EQ(list->sprite->At(10, 30), 0x1234);
  EXPECT_TRUE(list->sprite->panel.dirty());
  CTextList::Destroy(list);
}

}  // namespace
