/*
 * Runs modal and modeless dialogs built from registered templates. All dialog and control state
 * lives in one process-wide table under a single mutex, keyed by dialog window and by control
 * window, so other threads can set control texts and icons. CreateDialogParamA builds the windows,
 * registers their state and then sends WM_INITDIALOG. DialogWindowProc hands each message to the
 * dialog's procedure first and falls back to DefaultAnswer, which turns clicks, typed characters
 * and the close box into WM_COMMAND calls made outside the lock. DialogBoxParamA pumps messages
 * through RunDialogLoop and redraws whenever a state's change counter moves, until EndDialog flags
 * the dialog; message boxes owned by a dialog are drawn over it by PresentInDialog and released
 * through the boxAnswered condition variable.
 */
#include "platform/dialog/dialog.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/backend/display_backend.h"
#include "platform/backend/headless_backend.h"
#include "platform/dialog/dialog_picture.h"
#include "platform/dialog/dialog_resources.h"
#include "platform/kernel/message_box.h"
#include "platform/window/messages.h"
#include "platform/window/window.h"
#include "platform/window/window_class.h"

namespace {

using platform::DialogControlKind;
using platform::DialogControlTemplate;

// Registered by RegisterClasses; dialogs are made with the first class and their controls with the
// second.
constexpr const char* kDialogClass = "platform dialog";
constexpr const char* kControlClass = "platform dialog control";
// How long the modal loop sleeps when no message waits.
constexpr auto kIdleWait = std::chrono::milliseconds(10);

// Runtime state of one control, kept at the same index as its entry in the template's control
// list; text starts as the template text.
struct ControlState {
  HWND window = nullptr;
  std::string text;
  HICON icon = nullptr;
};

// Held by shared_ptr so a handler that looked it up keeps it alive after WM_DESTROY erases it from
// the table.
struct DialogState {
  // Index i of controls below always describes layout->controls[i].
  const platform::DialogTemplate* layout = nullptr;
  DLGPROC procedure = nullptr;
  std::vector<ControlState> controls;
  // Taken from the template's last kDefaultButton, then replaced by any DM_SETDEFID left to the
  // dialog manager.
  int defaultId = 0;
  // The index in the template of the control with the keyboard focus, -1 for none.
  int focus = -1;
  // Any WM_SETICON left to the dialog manager is stored here, whatever its wParam says.
  HICON smallIcon = nullptr;
  // The button under the last mouse-down, 0 for none; a click only counts when the release is over
  // the same button.
  int pressedId = 0;
  // A message box shown over the dialog, answered by its OK.
  std::optional<platform::BoxPicture> box;
  // The creating thread; PresentInDialog compares it to choose between pumping messages and
  // waiting.
  std::thread::id thread;
  // Set by EndDialog and read by DialogBoxParamA's loop.
  bool ended = false;
  std::intptr_t result = 0;
  // Counts every change that the picture shows.
  unsigned changes = 0;
};

// Every running dialog and its controls, under one lock: worker threads write the controls too.
struct DialogTable {
  std::mutex mutex;
  std::map<HWND, std::shared_ptr<DialogState>> dialogs;
  // A control's dialog and its index in the template.
  std::map<HWND, std::pair<HWND, std::size_t>> controls;
  // Signalled when a message box is answered or its dialog goes.
  std::condition_variable boxAnswered;
};

// Function-local static, so the table is built on first use with thread-safe initialisation.
DialogTable& Dialogs() {
  static DialogTable table;
  return table;
}

// Caller holds the table lock; null for a window that is not a running dialog.
std::shared_ptr<DialogState> FindDialog(DialogTable& table, HWND dialog) {
  const auto found = table.dialogs.find(dialog);
  return found != table.dialogs.end() ? found->second : nullptr;
}

// The pointer aims into the dialog's controls vector and stays usable only while the lock is held
// and the dialog remains in the table.
ControlState* FindControl(DialogTable& table, HWND control) {
  const auto found = table.controls.find(control);
  if (found == table.controls.end()) {
    return nullptr;
  }
  const auto dialog = FindDialog(table, found->second.first);
  return dialog != nullptr ? &dialog->controls[found->second.second] : nullptr;
}

// Marks the control's dialog as changed.
void Touch(DialogTable& table, HWND control) {
  const auto found = table.controls.find(control);
  if (found != table.controls.end()) {
    if (const auto dialog = FindDialog(table, found->second.first)) {
      ++dialog->changes;
    }
  }
}

bool IsButton(DialogControlKind kind) {
  return kind == DialogControlKind::kButton || kind == DialogControlKind::kDefaultButton;
}

// Adaptors with the function-pointer shape that IndexAt takes.
bool IsButtonControl(const DialogControlTemplate& control) { return IsButton(control.kind); }
bool IsTabStop(const DialogControlTemplate& control) { return control.tabStop; }

// The index of the first control of that sort under the point in pixels, -1 for none.
int IndexAt(const DialogState& state, int x, int y, bool (*wanted)(const DialogControlTemplate&)) {
  // Template rectangles are in dialog units and are scaled by k into half-open pixel ranges: if k
  // were 2, a control at x 10 with width 20 would cover pixels 20 to 59.
  const int k = platform::kPixelsPerDialogUnit;
  const auto& controls = state.layout->controls;
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const DialogControlTemplate& control = controls[i];
    if (wanted(control) && x >= control.x * k && x < (control.x + control.width) * k &&
        y >= control.y * k && y < (control.y + control.height) * k) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The id of the button under the point in pixels, 0 for none.
int ButtonAt(const DialogState& state, int x, int y) {
  // Only buttons are hit-tested, so a point over a label or edit box gives 0.
  const int at = IndexAt(state, x, y, &IsButtonControl);
  return at >= 0 ? state.layout->controls[static_cast<std::size_t>(at)].id : 0;
}

// The index of the first tab stop after `from` in template order (before it when `backwards`),
// wrapping round; -1 for none.
int NextTabStop(const DialogState& state, int from, bool backwards = false) {
  const auto& controls = state.layout->controls;
  // With no controls the loop below never runs and -1 comes back, which also avoids a modulo by
  // zero.
  const int count = static_cast<int>(controls.size());
  // Backwards from no focus starts at the last control.
  const int start = backwards && from < 0 ? count : from;
  for (int step = 1; step <= count; ++step) {
    // The double modulo keeps negative sums in range: with 4 controls, backwards from 0 gives (-1
    // % 4 + 4) % 4 = 3. At step == count the search reaches `from` itself, so a lone tab stop
    // keeps the focus.
    const int at = ((start + (backwards ? -step : step)) % count + count) % count;
    if (controls[static_cast<std::size_t>(at)].tabStop) {
      return at;
    }
  }
  return -1;
}

const DialogControlTemplate* FocusedControl(const DialogState& state) {
  return state.focus >= 0 ? &state.layout->controls[static_cast<std::size_t>(state.focus)]
                          : nullptr;
}

// The first control with that id, found by linear search; null when no control has it.
HWND ControlWindow(const DialogState& state, int id) {
  for (std::size_t i = 0; i < state.controls.size(); ++i) {
    if (state.layout->controls[i].id == id) {
      return state.controls[i].window;
    }
  }
  return nullptr;
}

bool BoxOkAt(const DialogState& state, int x, int y) {
  // Recomputes the OK rectangle exactly as DrawDialogPicture places it, so hits match what is
  // drawn.
  const int k = platform::kPixelsPerDialogUnit;
  return platform::PlaceMessageBox(state.layout->width * k, state.layout->height * k)
      .ok.Contains(x, y);
}

// Called with the table locked.
void AnswerBox(DialogTable& table, DialogState& state) {
  // Clearing the box is what both waiting paths in PresentInDialog test for; notify_all wakes a
  // waiter on another thread.
  state.box.reset();
  ++state.changes;
  table.boxAnswered.notify_all();
}

// The typed characters that the dialog manager and its edit boxes act on.
constexpr int kBackspace = 0x08;
constexpr int kTab = 0x09;
constexpr int kEnter = 0x0D;
constexpr int kFirstPrintable = 0x20;
constexpr int kDelete = 0x7F;
constexpr int kLastCharacter = 0xFF;

// One typed character, with the table locked. The id of the button that it presses, else 0.
int Type(DialogTable& table, DialogState& state, int character) {
  ++state.changes;
  if (state.box.has_value()) {
    // The box's one button, OK, has the focus.
    if (character == kEnter) {
      AnswerBox(table, state);
    }
    return 0;
  }
  const DialogControlTemplate* focused = FocusedControl(state);
  if (character == kTab) {
    // GetKeyState is negative while the key is held down, so Shift+Tab walks backwards.
    state.focus = NextTabStop(state, state.focus, GetKeyState(VK_SHIFT) < 0);
    return 0;
  }
  if (character == kEscapeCharacter) {
    return IDCANCEL;
  }
  if (character == kEnter) {
    // Enter on a focused button presses that button; otherwise it presses the default, or nothing
    // when defaultId is 0.
    return focused != nullptr && IsButton(focused->kind) ? focused->id : state.defaultId;
  }
  // Only a focused single-line edit box takes text; multi-line edits and reports ignore typing.
  if (focused == nullptr || focused->kind != DialogControlKind::kEdit) {
    return 0;
  }
  std::string& text = state.controls[static_cast<std::size_t>(state.focus)].text;
  if (character == kBackspace) {
    if (!text.empty()) {
      text.pop_back();
    }
  } else if (character >= kFirstPrintable && character != kDelete && character <= kLastCharacter) {
    text.push_back(static_cast<char>(character));
  }
  return 0;
}

// Control windows have no behaviour of their own: the dialog draws them and handles their input.
LRESULT ControlWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(window, message, wParam, lParam);
}

// Packs BN_CLICKED into the high word and the id into the low word of wParam, with the control's
// handle in lParam. Callers make this call without the table lock, because the procedure may call
// locking functions such as SetDlgItemTextA and std::mutex is not recursive.
void Command(HWND dialog, DLGPROC procedure, int id, HWND control) {
  procedure(dialog, WM_COMMAND, static_cast<WPARAM>((DWORD{BN_CLICKED} << 16) | WORD(id)),
            reinterpret_cast<LPARAM>(control));
}

// What the dialog manager does with a message that the dialog's procedure left to it.
LRESULT DefaultAnswer(HWND dialog, const std::shared_ptr<DialogState>& state, UINT message,
                      WPARAM wParam, LPARAM lParam) {
  DialogTable& table = Dialogs();
  switch (message) {
    // Returns the previous icon so the caller can swap icons.
    case WM_SETICON: {
      std::lock_guard lock(table.mutex);
      HICON previous = state->smallIcon;
      state->smallIcon = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(previous);
    }
    case DM_SETDEFID: {
      std::lock_guard lock(table.mutex);
      state->defaultId = static_cast<int>(wParam);
      ++state->changes;
      return TRUE;
    }
    // Coordinates arrive as the low and high words of lParam. While a message box is up, only its
    // OK reacts; otherwise a press on a tab stop also moves the focus there, and a press elsewhere
    // keeps it.
    case WM_LBUTTONDOWN: {
      std::lock_guard lock(table.mutex);
      if (state->box.has_value()) {
        state->box->pressed = BoxOkAt(*state, LOWORD(lParam), HIWORD(lParam));
      } else {
        state->pressedId = ButtonAt(*state, LOWORD(lParam), HIWORD(lParam));
        if (const int at = IndexAt(*state, LOWORD(lParam), HIWORD(lParam), &IsTabStop); at >= 0) {
          state->focus = at;
        }
      }
      ++state->changes;
      return 0;
    }
    case WM_LBUTTONUP: {
      {
        std::lock_guard lock(table.mutex);
        if (state->box.has_value()) {
          // The box is answered only when both press and release fall on OK; releasing anywhere
          // else just un-presses it.
          if (state->box->pressed && BoxOkAt(*state, LOWORD(lParam), HIWORD(lParam))) {
            AnswerBox(table, *state);
          } else if (state->box.has_value()) {
            state->box->pressed = false;
          }
          ++state->changes;
          return 0;
        }
      }
      int clicked = 0;
      HWND control = nullptr;
      {
        std::lock_guard lock(table.mutex);
        // pressedId is cleared on every release, so dragging off a button cancels the click.
        if (state->pressedId != 0 &&
            ButtonAt(*state, LOWORD(lParam), HIWORD(lParam)) == state->pressedId) {
          clicked = state->pressedId;
          control = ControlWindow(*state, clicked);
        }
        state->pressedId = 0;
        ++state->changes;
      }
      if (clicked != 0) {
        // Made after the lock is released; control is null when no control carries that id.
        Command(dialog, state->procedure, clicked, control);
      }
      return 0;
    }
    case WM_CHAR: {
      int pressed = 0;
      HWND control = nullptr;
      {
        std::lock_guard lock(table.mutex);
        pressed = Type(table, *state, static_cast<int>(wParam));
        control = pressed != 0 ? ControlWindow(*state, pressed) : nullptr;
      }
      if (pressed != 0) {
        Command(dialog, state->procedure, pressed, control);
      }
      return 0;
    }
    case WM_CLOSE: {
      // The close box is the Cancel button of a dialog, or the OK of its message box.
      {
        std::lock_guard lock(table.mutex);
        if (state->box.has_value()) {
          AnswerBox(table, *state);
          return 0;
        }
      }
      // Sent with a null control, since no button window was pressed.
      Command(dialog, state->procedure, IDCANCEL, nullptr);
      return 0;
    }
    case WM_DESTROY: {
      // Handles are copied out so the control windows can be destroyed after the lock is released.
      std::vector<HWND> controls;
      {
        std::lock_guard lock(table.mutex);
        for (const ControlState& control : state->controls) {
          controls.push_back(control.window);
          table.controls.erase(control.window);
        }
        table.dialogs.erase(dialog);
      }
      // Wakes PresentInDialog waiters, whose predicate also ends once the dialog is gone from the
      // table.
      table.boxAnswered.notify_all();
      for (HWND control : controls) {
        DestroyWindow(control);
      }
      return 0;
    }
    default:
      return DefWindowProcA(dialog, message, wParam, lParam);
  }
}

// Looks the state up under the lock, then calls the procedure without it. A message that arrives
// before CreateDialogParamA registers the state goes straight to DefWindowProcA.
LRESULT DialogWindowProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  std::shared_ptr<DialogState> state;
  {
    DialogTable& table = Dialogs();
    std::lock_guard lock(table.mutex);
    state = FindDialog(table, dialog);
  }
  if (state == nullptr) {
    return DefWindowProcA(dialog, message, wParam, lParam);
  }
  const std::intptr_t answer = state->procedure(dialog, message, wParam, lParam);
  // A non-zero answer means the procedure handled the message. WM_DESTROY always reaches
  // DefaultAnswer, so the table entries are removed whatever the procedure answered.
  if (answer != 0 && message != WM_DESTROY) {
    return answer;
  }
  return DefaultAnswer(dialog, state, message, wParam, lParam);
}

// Each time: a class taken already stays as it is, and one forgotten since is made again.
void RegisterClasses() {
  WNDCLASSA dialogClass{};
  dialogClass.lpfnWndProc = &DialogWindowProc;
  dialogClass.lpszClassName = kDialogClass;
  RegisterClassA(&dialogClass);
  WNDCLASSA controlClass{};
  controlClass.lpfnWndProc = &ControlWindowProc;
  controlClass.lpszClassName = kControlClass;
  RegisterClassA(&controlClass);
}

bool IsHeadless() {
  // Decided by the backend's dynamic type rather than by a flag.
  return dynamic_cast<platform::HeadlessBackend*>(&platform::GetDisplayBackend()) != nullptr;
}

unsigned ChangesOf(HWND dialog) {
  DialogTable& table = Dialogs();
  std::lock_guard lock(table.mutex);
  const auto state = FindDialog(table, dialog);
  // A dialog that is gone reports 0.
  return state != nullptr ? state->changes : 0;
}

// Handles the thread's messages and shows the dialog's changes until done() says so. Headless,
// a script that has no more events closes the dialog (or answers its message box).
template <typename Done>
void RunDialogLoop(HWND dialog, bool headless, const Done& done) {
  // anyShown forces a first frame even when the counter is still 0; after that a frame is drawn
  // only when the counter has changed.
  unsigned shown = 0;
  bool anyShown = false;
  while (!done()) {
    MSG message;
    // The queue is drained before any drawing, so a frame is drawn only once no message is
    // waiting.
    if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
      DispatchMessageA(&message);
      continue;
    }
    const unsigned changes = ChangesOf(dialog);
    if (!anyShown || changes != shown) {
      platform::ShowFrame(platform::DrawDialog(dialog));
      shown = changes;
      anyShown = true;
    }
    if (headless && !platform::GetDisplayBackend().NextEventTime().has_value()) {
      // Closing goes through the dialog's procedure like a click on the close box; continue
      // re-checks done() straight away, because the procedure may have called EndDialog.
      SendMessageA(dialog, WM_CLOSE, 0, 0);
      continue;
    }
    std::this_thread::sleep_for(kIdleWait);
  }
}

// Shows a message box over its owner dialog and waits for its OK: on the dialog's thread in a
// loop of its own, on another thread until the dialog's thread has seen the click. Headless, or
// for an owner that is no dialog, the box is answered at once.
int PresentInDialog(void* owner, const std::string& caption, const std::string& text) {
  HWND dialog = static_cast<HWND>(owner);
  if (IsHeadless()) {
    return IDOK;
  }
  DialogTable& table = Dialogs();
  // Held across the lookup and the box setup, so the dialog's thread cannot draw or answer a
  // half-set box.
  std::unique_lock lock(table.mutex);
  const auto state = FindDialog(table, dialog);
  if (state == nullptr) {
    return IDOK;
  }
  // Starts unpressed; the mouse handlers set pressed while the button is held.
  state->box = platform::BoxPicture{caption, text, false};
  ++state->changes;
  const auto answered = [&] {
    return !state->box.has_value() || FindDialog(table, dialog) == nullptr;
  };
  // Another thread blocks on the condition variable, which releases the lock while waiting; it
  // wakes on AnswerBox or on WM_DESTROY.
  if (state->thread != std::this_thread::get_id()) {
    table.boxAnswered.wait(lock, answered);
    return IDOK;
  }
  // The dialog's own thread must drop the lock before pumping, since every dispatched message
  // locks the table; the predicate locks it again for each check.
  lock.unlock();
  RunDialogLoop(dialog, false, [&] {
    std::lock_guard again(table.mutex);
    return answered();
  });
  return IDOK;
}

}  // namespace

// Instance and owner are unused. Each call installs PresentInDialog as the message box presenter
// and registers the classes again. The window is the template's size times k, and the state is
// published only after every control window exists.
HWND CreateDialogParamA(HINSTANCE /*instance*/, LPCSTR templateName, HWND /*owner*/,
                        DLGPROC procedure, LPARAM parameter) {
  const platform::DialogTemplate* layout = platform::FindDialogTemplate(templateName);
  if (layout == nullptr || procedure == nullptr) {
    return nullptr;
  }
  RegisterClasses();
  platform::SetMessageBoxPresenter(&PresentInDialog);
  const int k = platform::kPixelsPerDialogUnit;
  HWND dialog =
      CreateWindowExA(0, kDialogClass, layout->caption, WS_CAPTION, 0, 0, layout->width * k,
                      layout->height * k, nullptr, nullptr, nullptr, nullptr);
  if (dialog == nullptr) {
    return nullptr;
  }
  auto state = std::make_shared<DialogState>();
  state->layout = layout;
  state->procedure = procedure;
  state->thread = std::this_thread::get_id();
  for (const DialogControlTemplate& control : layout->controls) {
    ControlState made;
    made.window =
        CreateWindowExA(0, kControlClass, control.text, 0, control.x * k, control.y * k,
                        control.width * k, control.height * k, dialog, nullptr, nullptr, nullptr);
    made.text = control.text;
    // With several default buttons in a template, the last one wins.
    if (control.kind == DialogControlKind::kDefaultButton) {
      state->defaultId = control.id;
    }
    state->controls.push_back(std::move(made));
  }
  {
    DialogTable& table = Dialogs();
    std::lock_guard lock(table.mutex);
    for (std::size_t i = 0; i < state->controls.size(); ++i) {
      // The stored index is the template index, which FindControl uses to reach the matching
      // ControlState.
      table.controls[state->controls[i].window] = {dialog, i};
    }
    table.dialogs[dialog] = state;
  }
  ShowWindow(dialog, SW_SHOW);
  // The focus goes to the first tab stop only when WM_INITDIALOG answers non-zero; otherwise it
  // stays -1 until Tab or a click.
  if (SendMessageA(dialog, WM_INITDIALOG, 0, parameter) != 0) {
    DialogTable& table = Dialogs();
    std::lock_guard lock(table.mutex);
    state->focus = NextTabStop(*state, -1);
    ++state->changes;
  }
  return dialog;
}

// -1 when the dialog could not be made. The loop stops once EndDialog has flagged the state or the
// dialog is gone.
std::intptr_t DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner,
                              DLGPROC procedure, LPARAM parameter) {
  HWND dialog = CreateDialogParamA(instance, templateName, owner, procedure, parameter);
  if (dialog == nullptr) {
    return -1;
  }
  const bool headless = IsHeadless();
  RunDialogLoop(dialog, headless, [dialog] {
    DialogTable& table = Dialogs();
    std::lock_guard lock(table.mutex);
    const auto state = FindDialog(table, dialog);
    return state == nullptr || state->ended;
  });
  // Read before DestroyWindow, because WM_DESTROY erases the state; 0 when the dialog vanished
  // without EndDialog.
  std::intptr_t result = 0;
  {
    DialogTable& table = Dialogs();
    std::lock_guard lock(table.mutex);
    if (const auto state = FindDialog(table, dialog)) {
      result = state->result;
    }
  }
  // One last frame shows the final state; headless runs also print the texts to stdout.
  platform::ShowFrame(platform::DrawDialog(dialog));
  if (headless) {
    std::fputs(platform::DescribeDialog(dialog).c_str(), stdout);
    std::fflush(stdout);
  }
  DestroyWindow(dialog);
  return result;
}

// Only flags the state; the modal loop notices at its next check, after the current message
// returns.
BOOL EndDialog(HWND dialog, std::intptr_t result) {
  DialogTable& table = Dialogs();
  std::lock_guard lock(table.mutex);
  const auto state = FindDialog(table, dialog);
  if (state == nullptr) {
    return FALSE;
  }
  state->ended = true;
  state->result = result;
  return TRUE;
}

HWND GetDlgItem(HWND dialog, int id) {
  DialogTable& table = Dialogs();
  std::lock_guard lock(table.mutex);
  const auto state = FindDialog(table, dialog);
  return state != nullptr ? ControlWindow(*state, id) : nullptr;
}

BOOL SetWindowTextA(HWND control, LPCSTR text) {
  DialogTable& table = Dialogs();
  std::lock_guard lock(table.mutex);
  ControlState* state = FindControl(table, control);
  if (state == nullptr) {
    return FALSE;
  }
  // A null text is stored as empty.
  state->text = text != nullptr ? text : "";
  Touch(table, control);
  return TRUE;
}

BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text) {
  return SetWindowTextA(GetDlgItem(dialog, id), text);
}

// With a null buffer or a size of 0 or less, nothing is written. For an unknown control it writes
// just a terminator and returns 0. Example: text "hello" and size 4 copy "hel" plus the terminator
// and return 3.
int GetWindowTextA(HWND control, LPSTR buffer, int size) {
  if (buffer == nullptr || size <= 0) {
    return 0;
  }
  DialogTable& table = Dialogs();
  std::lock_guard lock(table.mutex);
  const ControlState* state = FindControl(table, control);
  const std::size_t length =
      state != nullptr ? std::min(state->text.size(), static_cast<std::size_t>(size - 1)) : 0;
  if (state != nullptr) {
    std::memcpy(buffer, state->text.data(), length);
  }
  buffer[length] = '\0';
  return static_cast<int>(length);
}

int GetWindowTextLengthA(HWND control) {
  DialogTable& table = Dialogs();
  std::lock_guard lock(table.mutex);
  const ControlState* state = FindControl(table, control);
  return state != nullptr ? static_cast<int>(state->text.size()) : 0;
}

// Only STM_SETIMAGE with IMAGE_ICON is handled here; any other message goes to the control window
// through SendMessageA. The icon handle is stored as given, and the previous one is returned
// without being released.
LRESULT SendDlgItemMessageA(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
  HWND control = GetDlgItem(dialog, id);
  if (message != STM_SETIMAGE || wParam != IMAGE_ICON) {
    return SendMessageA(control, message, wParam, lParam);
  }
  DialogTable& table = Dialogs();
  std::lock_guard lock(table.mutex);
  ControlState* state = FindControl(table, control);
  if (state == nullptr) {
    return 0;
  }
  HICON previous = state->icon;
  state->icon = reinterpret_cast<HICON>(lParam);
  Touch(table, control);
  return reinterpret_cast<LRESULT>(previous);
}

namespace platform {
namespace {

// 0 for a null icon or one that DescribeIcon cannot describe.
int IconNumber(HICON icon) {
  int id = 0;
  return icon != nullptr && DescribeIcon(icon, id, nullptr) ? id : 0;
}

// Prefers the icon's name, then its resource number, and falls back to "none".
std::string IconWord(HICON icon) {
  int id = 0;
  IconImage image;
  if (icon == nullptr || !DescribeIcon(icon, id, &image)) {
    return "none";
  }
  return image.name.empty() ? std::to_string(id) : image.name;
}

}  // namespace

int DialogIconId(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  DialogTable& table = Dialogs();
  std::lock_guard lock(table.mutex);
  const ControlState* state = FindControl(table, control);
  return state != nullptr ? IconNumber(state->icon) : 0;
}

int DialogDefaultButton(HWND dialog) {
  DialogTable& table = Dialogs();
  std::lock_guard lock(table.mutex);
  const auto state = FindDialog(table, dialog);
  return state != nullptr ? state->defaultId : 0;
}

std::string DialogMessageBoxText(HWND dialog) {
  DialogTable& table = Dialogs();
  std::lock_guard lock(table.mutex);
  const auto state = FindDialog(table, dialog);
  return state != nullptr && state->box.has_value() ? state->box->text : std::string();
}

int DialogSmallIconId(HWND dialog) {
  DialogTable& table = Dialogs();
  std::lock_guard lock(table.mutex);
  const auto state = FindDialog(table, dialog);
  return state != nullptr ? IconNumber(state->smallIcon) : 0;
}

// Copies everything it needs into plain pictures under the lock, then draws after releasing it.
Frame DrawDialog(HWND dialog) {
  std::vector<ControlPicture> pictures;
  std::optional<BoxPicture> box;
  const DialogTemplate* layout = nullptr;
  {
    DialogTable& table = Dialogs();
    std::lock_guard lock(table.mutex);
    const auto state = FindDialog(table, dialog);
    if (state == nullptr) {
      return {};
    }
    layout = state->layout;
    // A focused button is the one that Enter presses, and is drawn as the default.
    const DialogControlTemplate* focused = FocusedControl(*state);
    // Mirrors Type: a focused button is drawn as the default, because Enter would press it.
    const int drawnDefault =
        focused != nullptr && IsButton(focused->kind) ? focused->id : state->defaultId;
    for (std::size_t i = 0; i < state->controls.size(); ++i) {
      const DialogControlTemplate& control = layout->controls[i];
      ControlPicture picture;
      picture.text = state->controls[i].text;
      if (state->controls[i].icon != nullptr) {
        int id = 0;
        DescribeIcon(state->controls[i].icon, id, &picture.icon);
      }
      picture.pressed = IsButton(control.kind) && control.id == state->pressedId;
      picture.isDefault = IsButton(control.kind) && control.id == drawnDefault;
      picture.focused = static_cast<int>(i) == state->focus;
      pictures.push_back(std::move(picture));
    }
    box = state->box;
  }
  return DrawDialogPicture(*layout, pictures, box);
}

// Scans the controls in template order and carries the text of the last label or group box seen.
// Controls with negative ids, buttons, labels and group boxes print nothing. Example: a label
// "Name" followed by edit 5 holding "a\r\nb" gives "5 Name: a", then "    b" on the next line.
std::string DescribeDialog(HWND dialog) {
  DialogTable& table = Dialogs();
  std::lock_guard lock(table.mutex);
  const auto state = FindDialog(table, dialog);
  if (state == nullptr) {
    return {};
  }
  std::string text = std::string(state->layout->caption) + "\n";
  std::string label;
  for (std::size_t i = 0; i < state->controls.size(); ++i) {
    const DialogControlTemplate& control = state->layout->controls[i];
    if (control.kind == DialogControlKind::kLabel || control.kind == DialogControlKind::kGroupBox) {
      label = control.text;
    }
    if (control.id < 0 || IsButton(control.kind) || control.kind == DialogControlKind::kLabel ||
        control.kind == DialogControlKind::kGroupBox) {
      continue;
    }
    const std::string id = std::to_string(control.id);
    if (control.kind == DialogControlKind::kIcon) {
      text += id + " icon: " + IconWord(state->controls[i].icon) + "\n";
      continue;
    }
    text += id + " " + label + ":";
    std::string value = state->controls[i].text;
    std::size_t start = 0;
    std::string separator = " ";
    // Each line is split at \n and loses a trailing \r. A trailing newline adds no empty line,
    // since the loop stops once start reaches the end; an empty text leaves just "ID LABEL:".
    while (start < value.size()) {
      std::size_t end = value.find('\n', start);
      end = end == std::string::npos ? value.size() : end;
      std::string line = value.substr(start, end - start);
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      text += separator + line;
      separator = "\n    ";
      start = end + 1;
    }
    text += "\n";
  }
  return text;
}

}  // namespace platform
