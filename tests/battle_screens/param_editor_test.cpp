/*
 * Tests for the parameter editor screen, driven through a cockpit fixture over a 30-row table
 * whose rows 4 to 6 are unused and whose row 10 holds a float. Each test feeds key events to OnKey
 * through Press and then checks four things: the selected row, the rows' values and modified
 * flags, the event word the editor leaves behind, and whether the editor asks for a redraw. Select
 * reaches a row only by pressing Up and Down, so every test relies on that navigation behaving as
 * the first test pins it down. Draw clears the redraw request, and the step and Space tests call
 * it before the key they check.
 */
#include "battle/screens/param_editor.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "battle/controls/player_commands.h"
#include "common/mailbox.h"
#include "common/messages.h"
#include "host/interface/host_record.h"
#include "tests/battle_cockpit/cockpit_fixture.h"
#include "tests/support/failing_memory.h"

namespace {

// Key codes passed as the event's second word; the page and arrow codes sit above 0x80.
constexpr std::uint32_t kEsc = 0x01;
constexpr std::uint32_t kReturn = 0x1C;
constexpr std::uint32_t kSpace = 0x39;
constexpr std::uint32_t kUp = 0xC8;
constexpr std::uint32_t kPageUp = 0xC9;
constexpr std::uint32_t kLeft = 0xCB;
constexpr std::uint32_t kRight = 0xCD;
constexpr std::uint32_t kDown = 0xD0;
constexpr std::uint32_t kPageDown = 0xD1;
constexpr std::uint32_t kDelete = 0xD3;

// A table of 30 rows: integers, with rows 4 to 6 unused, row 10 a float.
class ParamEditorTest : public CockpitTest {
 protected:
  // Every row except 4 to 6 is an integer. The name is the same for all rows, so only the type
  // tells rows apart.
  void SetUp() override {
    CockpitTest::SetUp();
    editor_ = CParamEditor::Create();
    ASSERT_NE(editor_, nullptr);
    for (std::size_t index = 0; index < table_.size(); ++index) {
      table_[index].type = index >= 4 && index <= 6 ? PARAM_TYPE_UNUSED : PARAM_TYPE_INTEGER;
      table_[index].name = "row";
    }
    table_[10].type = PARAM_TYPE_FLOAT;
    editor_->SetTable(table_.data(), table_.size());
  }

  // Sends one key press; returns the event as the editor left it.
  InputEventWords Press(std::uint32_t key, std::uint8_t modifiers = 0) {
    // The first word marks a key press, and the editor rewrites the event in place, so the copy
    // returned shows whether the key was consumed (0) or turned into a command.
    InputEventWords event{kInputKeyPress, key};
    editor_->OnKey(event, modifiers);
    return event;
  }
  // Moves one row per press until the row is reached. The target must be a selectable row: aiming
  // at 4 to 6 from below overshoots to 7 and the Up press falls back to 3, so the loop never ends.
  void Select(int row) {
    while (editor_->GetSelectedRow() < row) {
      Press(kDown);
    }
    while (editor_->GetSelectedRow() > row) {
      Press(kUp);
    }
  }
  void SetInt(std::size_t row, std::int32_t value) {
    // Stores the integer's two's-complement bits as the confirmed value, so -25 round-trips
    // through GetInt.
    table_[row].SetConfirmed(static_cast<std::uint32_t>(value));
  }
  void SetFloat(std::size_t row, float value) {
    // Stores the float's IEEE bits as the confirmed value, the form GetFloat reads back.
    table_[row].SetConfirmed(std::bit_cast<std::uint32_t>(value));
  }

  std::array<CParam, 30> table_{};
  std::unique_ptr<CParamEditor> editor_;
};

// Row 0 is never selectable, row 29 is the last, and a move that would land on rows 4 to 6 passes
// over them (3 Down gives 7, 7 Up gives 3). The page key results are taken case by case from the
// table.
TEST_F(ParamEditorTest, TheSelectionSkipsUnusedRowsAndStaysBetweenRowOneAndTheLast) {
  const struct {
    int from;
    std::uint32_t key;
    int to;
  } cases[] = {
      {1, kUp, 1},     {3, kDown, 7},   {7, kUp, 3},      {1, kPageDown, 12}, {20, kPageDown, 21},
      {28, kDown, 29}, {29, kDown, 29}, {15, kPageUp, 3}, {8, kPageUp, 7},
  };
  for (const auto& c : cases) {
    Select(c.from);
    ASSERT_EQ(editor_->GetSelectedRow(), c.from);
    const InputEventWords event = Press(c.key);
    // Navigation keys are consumed: the editor zeroes the event's first word.
    EXPECT_EQ(event[0], 0u);
    EXPECT_EQ(editor_->GetSelectedRow(), c.to) << c.from << " " << c.key;
  }
}

// The editor opened again on another table keeps its selection where that table has the row,
// and otherwise starts again on row 1, whose value its keys then change.
TEST_F(ParamEditorTest, AnotherTableKeepsTheSelectionOnlyInsideIt) {
  std::array<CParam, 10> shorter{};
  for (CParam& row : shorter) {
    row.type = PARAM_TYPE_INTEGER;
  }
  const struct {
    int from;
    int to;
  } cases[] = {{8, 8}, {9, 9}, {12, 1}, {29, 1}};
  for (const auto& c : cases) {
    // Each case reopens the full table first, so Select starts from the selection that table
    // keeps.
    editor_->SetTable(table_.data(), table_.size());
    Select(c.from);
    ASSERT_EQ(editor_->GetSelectedRow(), c.from);
    editor_->SetTable(shorter.data(), shorter.size());
    // The shorter table has rows 0 to 9, so 8 and 9 survive the switch while 12 and 29 fall back
    // to row 1.
    EXPECT_EQ(editor_->GetSelectedRow(), c.to) << c.from;
    for (CParam& row : shorter) {
      row.SetConfirmed(5);
    }
    // With every row at 5, Right adds the small step on whichever row is now selected, and Space
    // then zeroes that same row. This proves that key edits follow the kept or reset selection.
    Press(kRight);
    EXPECT_EQ(shorter[static_cast<std::size_t>(c.to)].GetInt(), 6) << c.from;
    Press(kSpace);
    EXPECT_EQ(shorter[static_cast<std::size_t>(c.to)].GetInt(), 0) << c.from;
  }
}

TEST_F(ParamEditorTest, StepsFollowTheValueBeforeTheChange) {
  const struct {
    int row;
    bool isFloat;
    float before;
    std::uint32_t key;
    std::uint8_t modifiers;
    float after;
  } cases[] = {
      {2, false, 19, kRight, 0, 20},
      {2, false, 20, kRight, 0, 25},
      {2, false, 150, kLeft, 0, 100},
      {2, false, 5000, kRight, 0, 5500},
      {2, false, 20000, kRight, 0, 21000},
      {2, false, -25, kLeft, 0, -30},
      {2, false, 150, kRight, kModifierLeftShift, 151},
      {2, false, 30000, kRight, 0, 31000},
      {2, false, 30001, kRight, 0, 30001},
      {2, false, -30001, kLeft, 0, -30001},
      {10, true, 9.9f, kRight, 0, 10.4f},
      {10, true, 0.5f, kLeft, 0, 0.45f},
      {10, true, 2.0f, kRight, kModifierLeftShift, 2.1f},
  };
  for (const auto& c : cases) {
    Select(c.row);
    if (c.isFloat) {
      SetFloat(static_cast<std::size_t>(c.row), c.before);
    } else {
      SetInt(static_cast<std::size_t>(c.row), static_cast<std::int32_t>(c.before));
    }
    // Drawing first clears the redraw request, so NeedsRedraw afterwards reflects the key press
    // alone.
    editor_->Draw();
    Press(c.key, c.modifiers);
    const CParam& row = table_[static_cast<std::size_t>(c.row)];
    const bool moved = c.after != c.before;
    if (c.isFloat) {
      EXPECT_NEAR(row.GetFloat(), c.after, 1e-4) << c.before;
    } else {
      EXPECT_EQ(row.GetInt(), static_cast<std::int32_t>(c.after)) << c.before;
    }
    // A press that leaves the value unchanged must set neither the modified flag nor a redraw.
    EXPECT_EQ(row.modified != 0, moved) << c.before;
    EXPECT_EQ(editor_->NeedsRedraw(), moved) << c.before;
  }
}

TEST_F(ParamEditorTest, SpaceZeroesUsedRowsAndDeleteAndEscUndo) {
  Select(3);
  SetInt(3, 77);
  // Row 3 is selected and used, so Space zeroes it and marks it modified. Delete then restores the
  // confirmed 77 and clears the flag.
  Press(kSpace);
  EXPECT_EQ(table_[3].GetInt(), 0);
  EXPECT_EQ(table_[3].modified, 1u);
  Press(kDelete);
  EXPECT_EQ(table_[3].GetInt(), 77);
  EXPECT_EQ(table_[3].modified, 0u);

  // Space on an unused row: nothing, no redraw.
  editor_->SetTable(table_.data(), table_.size());
  editor_->Draw();
  table_[3].type = PARAM_TYPE_UNUSED;
  Press(kSpace);
  EXPECT_FALSE(editor_->NeedsRedraw());
  table_[3].type = PARAM_TYPE_INTEGER;

  // Two rows are edited (3 to 78, then 8) before Esc. Esc must return the close command and undo
  // both edits, leaving every modified flag clear.
  Press(kRight);
  Select(8);
  Press(kRight);
  const InputEventWords event = Press(kEsc);
  EXPECT_EQ(event[0], kInputCommand);
  EXPECT_EQ(event[1], kCommandCloseParamEditor);
  for (const CParam& row : table_) {
    EXPECT_EQ(row.modified, 0u);
  }
  EXPECT_EQ(table_[3].GetInt(), 77);
  // Other events are consumed.
  InputEventWords mouse{5, 1, 0, 10, 20};
  // A non-key event is still swallowed: its first word comes back as 0.
  editor_->OnKey(mouse, 0);
  EXPECT_EQ(mouse[0], 0u);
}

TEST_F(ParamEditorTest, ReturnCountsTheDataVersionOnlyWhenSomethingChanged) {
  // Row 0 acts as the data version. With no edits, Return closes without touching it (41 stays
  // 41). After one edit it is bumped to 42 and marked modified.
  SetInt(0, 41);
  InputEventWords event = Press(kReturn);
  EXPECT_EQ(event[0], kInputCommand);
  EXPECT_EQ(table_[0].GetInt(), 41);
  Select(2);
  Press(kRight);
  event = Press(kReturn);
  EXPECT_EQ(event[1], kCommandCloseParamEditor);
  EXPECT_EQ(table_[0].GetInt(), 42);
  EXPECT_EQ(table_[0].modified, 1u);
}

TEST_F(ParamEditorTest, TheListShowsFifteenRowsAboveAndFourteenBelowInTheirColours) {
  // Row 20 is selected, so the list runs from row 5 to row 29, and row 19 carries an edited 6 over
  // a confirmed 5.
  Select(20);
  SetInt(19, 5);
  table_[19].SetEdited(6);
  editor_->Draw();
  EXPECT_FALSE(editor_->NeedsRedraw());
  const CPanel& panel = editor_->GetPanel();
  // Panel pixels are stored bottom row first, so index 0 is the bottom-left pixel, which no text
  // reaches.
  EXPECT_EQ(panel.pixels()[0], 0x0001) << "the bottom row is background";
  // The first line's text is drawn into the panel, and the panel shown on the presented frame.
  int ink = 0;
  for (int x = 0; x < 140; ++x) {
    // Stored row height minus 8 is the eighth row from the top, where the first line's glyphs draw
    // ink.
    ink += panel.pixels()[(panel.height() - 8) * panel.rowLength() + x] != 0x0001 ? 1 : 0;
  }
  EXPECT_GT(ink, 0);
  // The last pixel of the 640 by 480 front buffer must hold the panel's background value once the
  // frame is presented.
  EXPECT_EQ(platform::glide::ColorBuffer(GR_BUFFER_FRONTBUFFER)[479 * 640 + 639], 0x0001);
  const std::vector<ParamEditorText>& texts = editor_->GetTexts();
  ASSERT_GE(texts.size(), 3u);
  // Texts start with colour codes: "\aa" for used integer rows, "\ac" for the float row, "\ad" for
  // unused rows, "\ae" for the selected value, "\ab" for a modified value. Entries 0 to 2 are
  // header lines ahead of the list.
  EXPECT_EQ(texts[0].text, "\aaESC aborts changes");
  EXPECT_EQ(texts[2].x, 300);
  // Rows 5 to 29 (row 34 would be the last, but the table ends at 29).
  EXPECT_EQ(texts[3].text, "\ad5) Unused");
  EXPECT_EQ(texts[3].y, 14);
  const auto find = [&](const std::string& text) {
    for (const ParamEditorText& t : texts) {
      if (t.text == text) {
        return t;
      }
    }
    ADD_FAILURE() << text;
    return ParamEditorText{};
  };
  EXPECT_EQ(find("\aa20) Long").y, 14 * 16);
  // Values are right-aligned in ten characters. The selected row 20 was never set, so it shows 0.
  EXPECT_EQ(find("\ae         0").x, 120);      // the selected row's value
  // A modified row shows its edited value (6), not the confirmed 5.
  EXPECT_EQ(find("\ab         6").y, 14 * 15);  // a modified row's value
  EXPECT_EQ(find("\ac10) Float").y, 14 * 6);
  EXPECT_EQ(find("\aa29) Long").y, 14 * 25);
}

TEST(ParamEditorCreateTest, AnEditorThatCannotBeMadeIsNull) {
  // For each allocation count the hook allows, Create must hand back null rather than an editor.
  for (const long allowed : {0L, 1L}) {
    test_support::FailingMemory memory(allowed);
    platform::ScopedAllocationHook hook(memory);
    EXPECT_EQ(CParamEditor::Create(), nullptr) << allowed;
  }
}

}  // namespace
