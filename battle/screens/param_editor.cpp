/*
 * Runs a full-screen keyboard editor over a table of CParam rows. Create builds the editor and its
 * screen-sized panel, and SetTable points the editor at a table. OnKey turns each key press into a
 * selection move, a value step, a reset or a close command, and sets redraw_ whenever the picture
 * may change. Draw calls Render only while redraw_ is set; Render clears the panel and lays out up
 * to thirty rows around the selection as coloured HUD texts. Draw then presents the panel every
 * frame. Edits go through SetEdited and are undone with Restore, keyed on each row's modified
 * flag.
 */
#include "battle/screens/param_editor.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <new>

#include "battle/controls/player_commands.h"
#include "battle/core/arena_view.h"
#include "battle/ui/hud_text.h"
#include "engine/r3x_display.h"
#include "host/interface/host_record.h"
#include "platform/dinput.h"
#include "platform/kernel/allocation_hook.h"

namespace {

constexpr std::uint16_t kBackground = 0x0001;
// The panel is on no colour key.
constexpr int kOpaque = -1;
constexpr int kLineHeight = 14;
// Rows shown above and below the selection.
constexpr int kRowsAbove = 15;
constexpr int kRowsBelow = 14;
constexpr int kPageRows = 10;
constexpr int kLimit = 30000;

// Puts the BEL byte and a colour letter in front of the text, the code DrawHudText reads at the
// start of a line.
std::string Coloured(char colour, const std::string& text) {
  return std::string{'\a', colour} + text;
}

template <typename... Args>
std::string Format(const char* format, Args... args) {
  // snprintf cuts longer output at 127 characters and always ends the buffer with a terminator, so
  // the returned string never runs past it.
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Larger magnitudes get coarser steps: a value of 250 moves by 50, and 25000 moves by 1000.
int IntegerStep(std::int64_t magnitude) {
  if (magnitude < 20) return 1;
  if (magnitude < 100) return 5;
  if (magnitude < 1000) return 50;
  if (magnitude < 10000) return 500;
  return 1000;
}

// Uses the same banding for floats: 0.3 steps by 0.05, and 42.0 steps by 5.
float FloatStep(float magnitude) {
  if (magnitude < 1.0f) return 0.05f;
  if (magnitude < 10.0f) return 0.5f;
  if (magnitude < 100.0f) return 5.0f;
  if (magnitude < 1000.0f) return 50.0f;
  if (magnitude < 10000.0f) return 500.0f;
  return 1000.0f;
}

}  // namespace

std::unique_ptr<CParamEditor> CParamEditor::Create() {
  // The allocation hook may refuse. Each refusal returns null, and the unique_ptr frees any editor
  // already made.
  if (!platform::AllocationAllowed(sizeof(CParamEditor))) {
    return nullptr;
  }
  std::unique_ptr<CParamEditor> editor(new (std::nothrow) CParamEditor());
  if (editor == nullptr) {
    return nullptr;
  }
  // Checks room for the panel's pixels at two bytes each before the panel is made.
  if (!platform::AllocationAllowed(std::size_t{kScreenWidth} * kScreenHeight * 2)) {
    return nullptr;
  }
  editor->panel_ = std::make_unique<CPanel>(0, 0, kScreenWidth, kScreenHeight);
  // Place builds the panel's section and image. When it returns 0, the whole editor is dropped.
  if (editor->panel_->Place(0, 0, kOpaque) == 0) {
    return nullptr;
  }
  return editor;
}

void CParamEditor::SetTable(CParam* table, std::uint32_t rowCount) {
  table_ = table;
  rowCount_ = rowCount;
  // An editor opened again on a shorter table keeps its selection only where the table has it.
  if (selected_ >= static_cast<int>(rowCount)) {
    selected_ = kFirstRow;
  }
  redraw_ = true;
}

void CParamEditor::OnKey(InputEventWords& event, std::uint8_t modifiers) {
  // The press test is read before the event is cleared, so releases and unhandled keys are
  // consumed as well.
  const bool pressed = event[0] == kInputKeyPress;
  const std::uint32_t key = event[1];
  event[0] = 0;
  if (!pressed) {
    return;
  }
  // Taken before the switch, so selected_ must already be a valid index into table_.
  CParam& row = table_[selected_];
  switch (key) {
    case DIK_ESCAPE:
      // ESC restores every modified row of the whole table, not only the selected one, and then
      // turns the event into the close command.
      for (std::uint32_t index = 0; index < rowCount_; ++index) {
        if (table_[index].modified != 0) {
          table_[index].Restore();
        }
      }
      event = InputEventWords{kInputCommand, kCommandCloseParamEditor};
      redraw_ = true;
      return;
    case DIK_RETURN: {
      bool changed = false;
      // RETURN keeps all edits. If any row is modified, row 0 is edited to its value plus one, so
      // a saved table with edits always has a changed row 0.
      for (std::uint32_t index = 0; index < rowCount_; ++index) {
        changed = changed || table_[index].modified != 0;
      }
      if (changed) {
        table_[0].SetEdited(table_[0].value + 1);
      }
      event = InputEventWords{kInputCommand, kCommandCloseParamEditor};
      redraw_ = true;
      return;
    }
    case DIK_SPACE:
      if (row.type != PARAM_TYPE_UNUSED) {
        // Writes a raw word of 0, which reads as 0 for an integer row and as 0.0f for a float row.
        row.SetEdited(0);
        redraw_ = true;
      }
      return;
    case DIK_PRIOR:
      // Page up jumps ten rows only when more than ten lie above, and MoveUp then goes one used
      // row further. From row 25 the selection goes to 15, then lands on 14 or the nearest used
      // row above it.
      if (selected_ > kPageRows) {
        selected_ -= kPageRows;
      }
      MoveUp();
      return;
    case DIK_UP:
      MoveUp();
      return;
    case DIK_NEXT:
      // Page down in a 100-row table: from row 5, 5 < 89, so the selection goes to 15 and MoveDown
      // takes it to 16 or beyond. Near the end only MoveDown runs.
      if (selected_ < static_cast<int>(rowCount_) - 11) {
        selected_ += kPageRows;
      }
      MoveDown();
      return;
    case DIK_DOWN:
      MoveDown();
      return;
    case DIK_LEFT:
    case DIK_RIGHT:
      Step(key == DIK_LEFT ? -1 : 1, (modifiers & kModifierLeftShift) != 0);
      return;
    case DIK_DELETE:
      // DELETE restores only the selected row.
      if (row.modified != 0) {
        row.Restore();
      }
      redraw_ = true;
      return;
    default:
      return;
  }
}

void CParamEditor::MoveUp() {
  redraw_ = true;
  // Skips unused rows. If every row above is unused, the selection stops on kFirstRow even when
  // that row is unused, and row 0 is never reached.
  while (selected_ > kFirstRow) {
    --selected_;
    if (table_[selected_].type != PARAM_TYPE_UNUSED) {
      return;
    }
  }
}

void CParamEditor::MoveDown() {
  redraw_ = true;
  // Likewise stops on the last row, used or not.
  while (selected_ < static_cast<int>(rowCount_) - 1) {
    ++selected_;
    if (table_[selected_].type != PARAM_TYPE_UNUSED) {
      return;
    }
  }
}

void CParamEditor::Step(int direction, bool fine) {
  CParam& row = table_[selected_];
  if (row.type == PARAM_TYPE_INTEGER) {
    const std::int32_t value = row.GetInt();
    // The limit is tested on the value before the step, so a value can pass it by one step. 29990
    // going up by 1000 becomes 30990, and after that up does nothing.
    if ((direction < 0 && value < -kLimit) || (direction > 0 && value > kLimit)) {
      return;
    }
    // The magnitude is taken in 64 bits, so std::abs never sees an int32 it cannot negate.
    const int step = fine ? 1 : IntegerStep(std::abs(static_cast<std::int64_t>(value)));
    row.SetEdited(static_cast<std::uint32_t>(value + direction * step));
  } else if (row.type == PARAM_TYPE_FLOAT) {
    const float value = row.GetFloat();
    if ((direction < 0 && value < -kLimit) || (direction > 0 && value > kLimit)) {
      return;
    }
    const float step = fine ? 0.1f : FloatStep(std::fabs(value));
    // bit_cast stores the float's bit pattern in the row's word without any numeric conversion.
    row.SetEdited(std::bit_cast<std::uint32_t>(value + static_cast<float>(direction) * step));
  }
  redraw_ = true;
}

void CParamEditor::Draw() {
  // Renders only after a change. panel_->Draw still runs every frame, so the panel can finish its
  // own redraw countdown.
  if (redraw_) {
    Render();
    redraw_ = false;
  }
  panel_->Draw(0);
  r3xGlidePresent(gGlideContext, 1);
}

void CParamEditor::Render() {
  // The fill uses the image's row length, so padded pixels past the panel width are cleared too.
  std::fill_n(panel_->pixels(), static_cast<std::size_t>(panel_->rowLength()) * panel_->height(),
              kBackground);
  texts_.clear();
  texts_.push_back({0, 0, Coloured('a', "ESC aborts changes")});
  texts_.push_back({150, 0, Coloured('b', "RETURN saves changes")});
  texts_.push_back({300, 0, Coloured('d', "!=immediate, #=next config")});
  int y = kLineHeight;
  // Covers rows from 15 above to 14 below the selection. y also advances for skipped negative
  // indices, so the selected row is always drawn at y 224 (14 + 15 x 14).
  for (int index = selected_ - kRowsAbove; index <= selected_ + kRowsBelow;
       ++index, y += kLineHeight) {
    if (index < 0) {
      continue;
    }
    if (index >= static_cast<int>(rowCount_)) {
      break;
    }
    const CParam& row = table_[index];
    const bool selected = index == selected_;
    const char valueColour = selected ? 'e' : row.modified != 0 ? 'b' : 'd';
    const char nameColour = selected ? 'b' : 'd';
    if (row.type == PARAM_TYPE_INTEGER) {
      texts_.push_back({0, y, Coloured('a', Format("%d) Long", index))});
      texts_.push_back({120, y, Coloured(valueColour, Format("%10d", row.GetInt()))});
      texts_.push_back({300, y, Coloured(nameColour, row.name != nullptr ? row.name : "")});
    } else if (row.type == PARAM_TYPE_FLOAT) {
      texts_.push_back({0, y, Coloured('c', Format("%d) Float", index))});
      texts_.push_back(
          {120, y, Coloured(valueColour, Format("%10.4f", static_cast<double>(row.GetFloat())))});
      texts_.push_back({300, y, Coloured(nameColour, row.name != nullptr ? row.name : "")});
    } else {
      texts_.push_back({0, y, Coloured('d', Format("%d) Unused", index))});
    }
  }
  for (const ParamEditorText& text : texts_) {
    DrawHudText(panel_->dc(), text.text.c_str(), text.x, text.y);
  }
  panel_->SetDirty();
}
