#include "battle/ui/ui_toolkit.h"

#include <cstring>
#include <new>

#include "battle/core/arena_view.h"
#include "battle/core/linked_list.h"
#include "battle/core/list_data.h"
#include "battle/ui/text_list.h"
#include "engine/r3x_display.h"
#include "platform/ddraw.h"

namespace {

constexpr int kListFontHeight = 14;
constexpr int kSmallFontHeight = 12;
constexpr COLORREF kTextBackground = 0x101010;

struct UiState {
  UiState() = default;
  // Events still queued when the library unloads go with it; the widgets are their screens'.
  ~UiState() { DeleteData<UiEvent>(events); }
  UiState(const UiState&) = delete;
  UiState& operator=(const UiState&) = delete;

  // UiWidget, in creation order.
  CLinkedList widgets;
  // UiEvent, the toolkit's own, first in first out.
  CLinkedList events;
  int mouseX = 0;
  int mouseY = 0;
  UiButton* hover = nullptr;
  UiButton* pressed = nullptr;
  UiScrollBar* repeating = nullptr;
  DWORD nextRepeat = 0;
  DWORD acceleration = 0;
  UiSprite* textSprite = nullptr;
  HFONT listFont = nullptr;
  HFONT smallFont = nullptr;
  UiSprite* cursor = nullptr;
  bool quitRequested = false;
  // A key went down since the screen opened: the held key's repeats from then on are typed on
  // it.
  bool keyWentDown = false;
};

UiState gUi;

// An event that cannot be allocated is not queued; what caused it stands.
void QueueEvent(const UiEvent& event) {
  auto* queued = new (std::nothrow) UiEvent(event);
  if (queued != nullptr && gUi.events.InsertAfter(queued) == nullptr) {
    delete queued;
  }
}

void Queue(std::uint32_t kind, UiWidget* widget) {
  QueueEvent(UiEvent{kind, widget, 0, gUi.mouseX, gUi.mouseY});
}

void QueueKey(std::uint32_t key) { QueueEvent(UiEvent{kUiKey, nullptr, key, 0, 0}); }

void Redraw(UiWidget* widget) { DrawUiWidget(widget); }

// The named keys' codes in key events; 0 for every other key.
std::uint32_t NamedKeyCode(WPARAM key) {
  switch (key) {
    case VK_END:
      return kUiKeyEnd;
    case VK_HOME:
      return kUiKeyHome;
    case VK_LEFT:
      return kUiKeyLeft;
    case VK_RIGHT:
      return kUiKeyRight;
    case VK_UP:
      return kUiKeyUp;
    case VK_DOWN:
      return kUiKeyDown;
    case VK_DELETE:
      return kUiKeyDelete;
    default:
      return 0;
  }
}

void StartRepeat(UiScrollBar* bar) {
  const DWORD now = timeGetTime();
  gUi.repeating = bar;
  gUi.nextRepeat = now + kUiFirstRepeatMs;
  gUi.acceleration = now + kUiAccelerationMs;
}

// One position towards the arrow under the mouse; false when no arrow is under it or the end is
// reached.
bool StepScrollBar(UiScrollBar* bar) {
  if (ContainsPoint(bar->downRect, gUi.mouseX, gUi.mouseY) && bar->position < bar->count - 1) {
    ++bar->position;
  } else if (ContainsPoint(bar->upRect, gUi.mouseX, gUi.mouseY) && bar->position > 0) {
    --bar->position;
  } else {
    return false;
  }
  LayoutUiScrollBar(bar);
  Queue(kUiActivated, bar);
  return true;
}

// The row of a list under the mouse, or -1 outside its window and its rows.
int ListRowAt(CTextList* list, int y) {
  const int row = (y - list->rect.top) / kUiRowHeight;
  if (row >= list->VisibleRowCount() || list->FirstVisibleRow() + row >= list->RowCount()) {
    return -1;
  }
  return list->FirstVisibleRow() + row;
}

void ClickList(CTextList* list) {
  const int row = ListRowAt(list, gUi.mouseY);
  if (row < 0) {
    return;
  }
  const UiListCallback callback = list->GetCallback();
  if (row == list->SelectedRow()) {
    if (callback == nullptr || callback(kUiClickedAgain, list, gUi.mouseX, gUi.mouseY) != 0) {
      Queue(kUiClickedAgain, list);
    }
    return;
  }
  if (callback == nullptr || callback(kUiActivated, list, gUi.mouseX, gUi.mouseY) != 0) {
    list->SelectRow(row);
    list->Draw();
    Queue(kUiActivated, list);
  }
}

void MouseMove() {
  for (UiWidget* widget : ListData<UiWidget>(gUi.widgets)) {
    if (widget == gUi.hover || widget->kind != kUiButton) {
      continue;
    }
    auto* button = static_cast<UiButton*>(widget);
    if (ContainsPoint(button->rect, gUi.mouseX, gUi.mouseY) && button->state == kUiNormal &&
        button->images[kUiHover] != nullptr && gUi.pressed == nullptr) {
      if (gUi.hover != nullptr) {
        gUi.hover->state = kUiNormal;
        Redraw(gUi.hover);
      }
      button->state = kUiHover;
      Redraw(button);
      gUi.hover = button;
    }
  }
  if (gUi.hover != nullptr && !ContainsPoint(gUi.hover->rect, gUi.mouseX, gUi.mouseY)) {
    gUi.hover->state = kUiNormal;
    Redraw(gUi.hover);
    gUi.hover = nullptr;
  }
}

void LeftButtonDown() {
  for (UiWidget* widget : ListData<UiWidget>(gUi.widgets)) {
    if (!ContainsPoint(widget->rect, gUi.mouseX, gUi.mouseY)) {
      continue;
    }
    switch (widget->kind) {
      case kUiButton: {
        auto* button = static_cast<UiButton*>(widget);
        button->state = kUiPressed;
        Redraw(button);
        gUi.pressed = button;
        if (gUi.hover == button) {
          gUi.hover = nullptr;
        }
        Queue(kUiActivated, button);
        break;
      }
      case kUiTextList:
        ClickList(static_cast<CTextList*>(widget));
        break;
      case kUiScrollBar: {
        auto* bar = static_cast<UiScrollBar*>(widget);
        if (StepScrollBar(bar)) {
          StartRepeat(bar);
        }
        break;
      }
      default:
        break;
    }
  }
}

void LeftButtonUp() {
  gUi.repeating = nullptr;
  UiButton* button = gUi.pressed;
  if (button == nullptr) {
    return;
  }
  if (button->images[kUiHover] != nullptr && ContainsPoint(button->rect, gUi.mouseX, gUi.mouseY)) {
    if (gUi.hover != nullptr && gUi.hover != button) {
      gUi.hover->state = kUiNormal;
      Redraw(gUi.hover);
    }
    gUi.hover = button;
    button->state = kUiHover;
  } else {
    button->state = kUiNormal;
  }
  Redraw(button);
  gUi.pressed = nullptr;
  Queue(kUiReleased, button);
}

void RightButtonDown() {
  for (UiWidget* widget : ListData<UiWidget>(gUi.widgets)) {
    if (widget->kind != kUiTextList || !ContainsPoint(widget->rect, gUi.mouseX, gUi.mouseY)) {
      continue;
    }
    auto* list = static_cast<CTextList*>(widget);
    if (ListRowAt(list, gUi.mouseY) < 0) {
      continue;
    }
    const UiListCallback callback = list->GetCallback();
    if (callback == nullptr || callback(kUiRightClicked, list, gUi.mouseX, gUi.mouseY) != 0) {
      Queue(kUiRightClicked, list);
    }
  }
}

void DrawText(HFONT font, int x, int y, int width, int height, COLORREF colour, const char* text,
              int alignment) {
  static constexpr UINT kAlignments[] = {TA_LEFT, TA_CENTER, TA_RIGHT};
  if (alignment < 0 || alignment > 2 || gUi.textSprite == nullptr || text == nullptr) {
    return;
  }
  const HDC dc = gUi.textSprite->panel.dc();
  SetTextColor(dc, colour);
  SetBkColor(dc, kTextBackground);
  const HGDIOBJ previous = font != nullptr ? SelectObject(dc, font) : nullptr;
  const RECT box{x, y, x + width, y + height};
  SetTextAlign(dc, kAlignments[alignment] | TA_TOP);
  const int anchor = alignment == 0 ? x : alignment == 1 ? x + width / 2 : x + width;
  ExtTextOutA(dc, anchor, y, ETO_CLIPPED | ETO_OPAQUE, &box, text,
              static_cast<UINT>(std::strlen(text)), nullptr);
  if (previous != nullptr) {
    SelectObject(dc, previous);
  }
  gUi.textSprite->panel.SetDirty();
}

// The fonts are made while the DC of the render device's GDI surface is held; without that
// surface there are none, and the texts come out in the DC's own font.
void CreateUiFonts() {
  IDirectDraw* directDraw = gRenderDevice != nullptr ? gRenderDevice->directDraw : nullptr;
  IDirectDrawSurface* surface = nullptr;
  if (directDraw == nullptr || directDraw->GetGDISurface(&surface) != DD_OK) {
    return;
  }
  HDC dc = nullptr;
  if (surface->GetDC(&dc) == DD_OK) {
    gUi.listFont = CreateFontA(kListFontHeight, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    gUi.smallFont = CreateFontA(kSmallFontHeight, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    surface->ReleaseDC(dc);
  }
  surface->Release();
}

}  // namespace

void InitUi(UiSprite* textSprite) {
  gUi.textSprite = textSprite;
  gUi.quitRequested = false;
  // Keys typed before the opening are not the screen's: the Esc that left the last opening may
  // still wait for the window as its character.
  gUi.keyWentDown = false;
  MSG typed{};
  while (PeekMessageA(&typed, nullptr, WM_KEYDOWN, WM_CHAR, PM_REMOVE)) {
  }
  CreateUiFonts();
  // The world start has closed the world pack by then: the bitmap is found by its name.
  gUi.cursor = CreateUiKeyedSprite(nullptr, "cursor.bmp", 0, 0, kUiCursorWidth, kUiCursorHeight);
}

void ShutdownUi() {
  DestroyUiSprite(gUi.cursor);
  gUi.cursor = nullptr;
  DeleteObject(gUi.listFont);
  DeleteObject(gUi.smallFont);
  gUi.listFont = nullptr;
  gUi.smallFont = nullptr;
  gUi.textSprite = nullptr;
  // A close drops the references and the unread events: kept, an arrow held while the screen
  // closed would go on stepping a freed bar at the next opening, and the Esc character that came
  // with the key that left the screen would leave the next opening at its first frame.
  gUi.hover = nullptr;
  gUi.pressed = nullptr;
  gUi.repeating = nullptr;
  DeleteData<UiEvent>(gUi.events);
}

std::optional<UiEvent> PumpUiEvents() {
  RepeatUiArrows();
  MSG message{};
  while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
    if (GetMessageA(&message, nullptr, 0, 0) <= 0) {
      // The quit message goes back on the queue for the game's own loop, so that closing the
      // window during the screen ends the game.
      PostQuitMessage(static_cast<int>(message.wParam));
      gUi.quitRequested = true;
      break;
    }
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  ListNode* first = gUi.events.GetHeadNode();
  if (first == nullptr) {
    return std::nullopt;
  }
  auto* taken = static_cast<UiEvent*>(gUi.events.RemoveAt(first));
  const UiEvent event = *taken;
  delete taken;
  return event;
}

bool IsUiQuitRequested() { return gUi.quitRequested; }

LRESULT HandleUiWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const bool mouse = message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN ||
                     message == WM_LBUTTONUP || message == WM_RBUTTONDOWN;
  if (mouse) {
    POINT point{static_cast<LONG>(lParam & 0xFFFF), static_cast<LONG>((lParam >> 16) & 0xFFFF)};
    ClientToScreen(window, &point);
    gUi.mouseX = point.x;
    gUi.mouseY = point.y;
  }
  if (message == WM_KEYDOWN || message == WM_CHAR) {
    // A key held since before the opening (the Esc that left the last one) types nothing with
    // its repeats.
    if (((lParam >> 16) & KF_REPEAT) == 0) {
      gUi.keyWentDown = true;
    } else if (!gUi.keyWentDown) {
      return 0;
    }
  }
  switch (message) {
    case WM_MOUSEMOVE:
      MouseMove();
      return 0;
    case WM_LBUTTONDOWN:
      LeftButtonDown();
      return 0;
    case WM_LBUTTONUP:
      LeftButtonUp();
      return 0;
    case WM_RBUTTONDOWN:
      RightButtonDown();
      return 0;
    case WM_KEYDOWN:
      // Only named keys are queued here: the others have no code, and their characters come
      // through WM_CHAR.
      if (const std::uint32_t code = NamedKeyCode(wParam); code != 0) {
        QueueKey(code);
      }
      return 0;
    case WM_CHAR:
      QueueKey(static_cast<std::uint32_t>(wParam & 0xFF));
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint{};
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_SYSCOMMAND:
      if (wParam == SC_SCREENSAVE) {
        return 0;
      }
      return DefWindowProcA(window, message, wParam, lParam);
    case WM_CLOSE:
      // The default would destroy the host's window, which the host's next game needs: closing
      // ends the game as it does outside the screen, and the window stays.
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

void RepeatUiArrows() {
  const DWORD now = timeGetTime();
  if (gUi.repeating == nullptr || static_cast<std::int32_t>(now - gUi.nextRepeat) <= 0) {
    return;
  }
  const bool fast = static_cast<std::int32_t>(now - gUi.acceleration) > 0;
  gUi.nextRepeat = now + (fast ? kUiFastRepeatMs : kUiSlowRepeatMs);
  if (!StepScrollBar(gUi.repeating)) {
    gUi.repeating = nullptr;
  }
}

void MoveUiCursor() {
  POINT point{};
  GetCursorPos(&point);
  gUi.mouseX = point.x;
  gUi.mouseY = point.y;
  if (gUi.cursor == nullptr) {
    return;
  }
  UiSprite& cursor = *gUi.cursor;
  cursor.panel.SetDestination(
      RECT{point.x, point.y, point.x + cursor.width, point.y + cursor.height});
  // Forced, over everything the screen drew this frame.
  cursor.panel.Draw(1);
}

UiSprite* GetUiCursor() { return gUi.cursor; }

void DrawUiText(int x, int y, int width, int height, COLORREF colour, const char* text,
                int alignment) {
  DrawText(gUi.listFont, x, y, width, height, colour, text, alignment);
}

void DrawUiSmallText(int x, int y, int width, int height, COLORREF colour, const char* text,
                     int alignment) {
  DrawText(gUi.smallFont, x, y, width, height, colour, text, alignment);
}

HFONT GetUiListFont() { return gUi.listFont; }

void AddUiWidget(UiWidget* widget) { gUi.widgets.InsertAfter(widget); }

void RemoveUiWidget(UiWidget* widget) {
  if (ListNode* node = FindNode(gUi.widgets, widget); node != nullptr) {
    gUi.widgets.RemoveAt(node);
  }
  ForgetUiWidget(widget);
}

void ForgetUiWidget(UiWidget* widget) {
  if (gUi.hover == widget) {
    gUi.hover = nullptr;
  }
  if (gUi.pressed == widget) {
    gUi.pressed = nullptr;
  }
  if (gUi.repeating == widget) {
    gUi.repeating = nullptr;
  }
  // Unread events must not hand the screen a widget that is gone.
  for (ListNode* node = gUi.events.GetHeadNode(); node != nullptr;) {
    ListNode* next = node->next;
    if (static_cast<UiEvent*>(node->data)->widget == widget) {
      delete static_cast<UiEvent*>(gUi.events.RemoveAt(node));
    }
    node = next;
  }
}

void RedrawUiWidgets() {
  for (UiWidget* widget : ListData<UiWidget>(gUi.widgets)) {
    DrawUiWidget(widget);
  }
}

void DrawUiWidgetSprites() {
  for (UiWidget* widget : ListData<UiWidget>(gUi.widgets)) {
    if (widget->sprite != nullptr) {
      widget->sprite->panel.Draw(1);
    }
  }
}

int CountUiWidgets() { return static_cast<int>(gUi.widgets.GetCount()); }

UiButton* GetUiHoverButton() { return gUi.hover; }

int CountUiEvents() { return static_cast<int>(gUi.events.GetCount()); }
