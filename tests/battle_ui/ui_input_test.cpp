/*
 * Drives the toolkit's input handling through real window messages: they are posted to the
 * fixture's window, and Drain pumps them into toolkit events. The virtual clock moves only when
 * Advance is called, so arrow repeat times can be checked to the millisecond. The tests cover
 * button press, release and hover, scroll-bar stepping and repeat, key translation, and list
 * clicks with their callback. They also cover quit and close handling, and what the toolkit
 * forgets when a widget is destroyed or the toolkit is shut down and reopened. Some tests peek and
 * dispatch a message themselves, so its event waits unread in the queue and later calls can be
 * seen acting on it.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "battle/ui/text_list.h"
#include "platform/window/window.h"
#include "tests/battle_ui/ui_fixture.h"
#include "tests/support/failing_memory.h"

namespace {

// Adds three 40 x 20 sprites used as the normal, pressed and hover images of buttons. Tests index
// images_ by a button state, so images_[state] must be that state's image.
class UiInputTest : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    for (UiSprite*& image : images_) {
      image = CreateUiSprite(0, 0, 40, 20);
    }
  }
  void TearDown() override {
    for (UiSprite* image : images_) {
      DestroyUiSprite(image);
    }
    UiFixture::TearDown();
  }
  // A 20 x 100 bar at (300, 100): arrows 20 x 10 at the ends, thumb 20 x 8.
  UiScrollBar* MakeBar(int count) {
    // The pieces are kept in members so that DestroyBar can free them, which allows one bar at a
    // time.
    arrowUp_ = CreateUiSprite(0, 0, 20, 10);
    arrowDown_ = CreateUiSprite(0, 0, 20, 10);
    thumb_ = CreateUiSprite(0, 0, 20, 8);
    UiScrollBar* bar = CreateUiScrollBar(300, 100, 20, 100, nullptr, arrowUp_, nullptr, arrowDown_,
                                         nullptr, thumb_);
    bar->count = count;
    // Layout follows setting count, since the thumb is placed from count and position.
    LayoutUiScrollBar(bar);
    return bar;
  }
  void DestroyBar(UiScrollBar* bar) {
    DestroyUiScrollBar(bar);
    DestroyUiSprite(arrowUp_);
    DestroyUiSprite(arrowDown_);
    DestroyUiSprite(thumb_);
  }

  UiSprite* images_[3] = {};
  UiSprite* arrowUp_ = nullptr;
  UiSprite* arrowDown_ = nullptr;
  UiSprite* thumb_ = nullptr;
};

TEST_F(UiInputTest, APressIsAnActivationAndEveryReleaseEndsItInsideTheButtonOrNot) {
  const struct {
    bool hoverImage;
    int releaseX;
    int stateAfter;
  } cases[] = {
      {true, 20, kUiHover},    // released inside: hovered again
      {false, 20, kUiNormal},  // no hover image: normal
      {true, 200, kUiNormal},  // released outside
  };
  for (const auto& c : cases) {
    UiButton* button =
        CreateUiButton(10, 10, 40, 20, images_[0], images_[1], c.hoverImage ? images_[2] : nullptr);
    // (20, 15) lies inside the button at (10, 10) sized 40 x 20. The press alone queues the
    // activation with the press coordinates and switches to the pressed image.
    Post(WM_LBUTTONDOWN, 20, 15);
    std::vector<UiEvent> events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, kUiActivated);
    EXPECT_EQ(events[0].widget, button);
    EXPECT_EQ(events[0].x, 20);
    EXPECT_EQ(events[0].y, 15);
    EXPECT_EQ(button->state, kUiPressed);
    EXPECT_EQ(button->sprite, images_[1]);

    // The release queues kUiReleased whether it lands inside or at x 200 outside; only the state
    // after it differs.
    Post(WM_LBUTTONUP, c.releaseX, 15);
    events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, kUiReleased);
    EXPECT_EQ(events[0].widget, button);
    EXPECT_EQ(button->state, c.stateAfter);
    // The image shown follows the state, which is why images_ is indexed by it.
    EXPECT_EQ(button->sprite, images_[c.stateAfter]);
    DestroyUiButton(button);
  }
}

TEST_F(UiInputTest, OnlyAButtonWithAHoverImageTakesTheHoverLook) {
  UiButton* plain = CreateUiButton(10, 10, 40, 20, images_[0], images_[1], nullptr);
  UiButton* hovering = CreateUiButton(100, 10, 40, 20, images_[0], images_[1], images_[2]);
  // The plain button under the mouse stays normal because it has no hover image.
  Post(WM_MOUSEMOVE, 20, 15);
  Drain();
  EXPECT_EQ(plain->state, kUiNormal);
  Post(WM_MOUSEMOVE, 110, 15);
  Drain();
  EXPECT_EQ(hovering->state, kUiHover);
  EXPECT_EQ(hovering->sprite, images_[2]);
  // Leaving the hovered button restores its normal look and queues no event.
  Post(WM_MOUSEMOVE, 300, 300);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(hovering->state, kUiNormal);
  EXPECT_EQ(hovering->sprite, images_[0]);
  DestroyUiButton(plain);
  DestroyUiButton(hovering);
}

TEST_F(UiInputTest, AHeldDownArrowRepeatsAfter300MsThenEvery150AndAfterASecondEvery50) {
  UiScrollBar* bar = MakeBar(20);
  const DWORD pressed = clock_.Milliseconds();
  // (305, 195) hits the down arrow, which covers y 190 to 199.
  Post(WM_LBUTTONDOWN, 305, 195);
  std::vector<DWORD> times;
  std::vector<int> positions;
  // Advancing one millisecond per pass and draining each time stamps every step with its exact
  // clock time.
  for (int step = 0; step < 2500; ++step) {
    for (const UiEvent& event : Drain()) {
      EXPECT_EQ(event.kind, kUiActivated);
      EXPECT_EQ(event.widget, bar);
      times.push_back(clock_.Milliseconds() - pressed);
      positions.push_back(bar->position);
    }
    Advance(1);
  }
  // One step at the press, then one each time the clock is past the next repeat time.
  const std::vector<DWORD> expected = {0,    301,  452,  603,  754,  905,  1056, 1107, 1158, 1209,
                                       1260, 1311, 1362, 1413, 1464, 1515, 1566, 1617, 1668, 1719};
  // A repeat fires only once the clock is past its time, so 300 ms gives 301 and each 150 ms gap
  // gives 151. The repeat at 1056 comes after the first second, so from there each gap is 51. With
  // count 20, the position stops at 19 after 19 steps, so only 19 events ever come.
  ASSERT_EQ(times.size(), 19u);
  EXPECT_EQ(times, std::vector<DWORD>(expected.begin(), expected.begin() + 19));
  EXPECT_EQ(positions.back(), 19);
  // At the last position the thumb rests on the bottom of the track.
  EXPECT_EQ(bar->thumbY, bar->trackBottom - thumb_->height);
  DestroyBar(bar);
}

TEST_F(UiInputTest, TheDownArrowAtTheLastPositionDoesNothingAndStartsNoRepeat) {
  UiScrollBar* bar = MakeBar(20);
  bar->position = 19;
  // At the last position the down arrow queues nothing and arms no repeat, so 400 ms later there
  // is still nothing.
  Post(WM_LBUTTONDOWN, 305, 195);
  EXPECT_TRUE(Drain().empty());
  Advance(400);
  EXPECT_TRUE(Drain().empty());
  EXPECT_EQ(bar->position, 19);
  // The up arrow steps back.
  Post(WM_LBUTTONDOWN, 305, 105);
  ASSERT_EQ(Drain().size(), 1u);
  EXPECT_EQ(bar->position, 18);
  DestroyBar(bar);
}

TEST_F(UiInputTest, ABarOfNoneOrOnePositionShowsItsThumbAtTheTrackTop) {
  for (const int count : {0, 1}) {
    UiScrollBar* bar = MakeBar(count);
    // The track starts below the 10-pixel up arrow, at 100 + 10 = 110; with no range to spread
    // over, the thumb stays there.
    EXPECT_EQ(bar->trackTop, 110);
    EXPECT_EQ(bar->thumbY, bar->trackTop) << count;
    DestroyBar(bar);
  }
}

TEST_F(UiInputTest, CharactersAndTheNamedKeysAreKeyEventsAndOtherKeysQueueNothing) {
  const struct {
    UINT message;
    WPARAM key;
    std::uint32_t code;  // 0: nothing queued
  } cases[] = {
      {WM_CHAR, 'a', 0x61},       {WM_CHAR, 0x1E5, 0xE5},      {WM_KEYDOWN, VK_HOME, 0x84},
      {WM_KEYDOWN, VK_END, 0x85}, {WM_KEYDOWN, VK_LEFT, 0x80}, {WM_KEYDOWN, VK_RIGHT, 0x81},
      {WM_KEYDOWN, VK_UP, 0x82},  {WM_KEYDOWN, VK_DOWN, 0x83}, {WM_KEYDOWN, VK_DELETE, 0x7F},
      {WM_KEYDOWN, 0x41, 0},      {WM_KEYDOWN, 0x10, 0},
  };
  // WM_CHAR keeps only the low eight bits, so 0x1E5 arrives as 0xE5. The arrow, Home and End keys
  // map to 0x80 to 0x85 and Delete to 0x7F, while other key-downs, such as 0x41, queue nothing.
  for (const auto& c : cases) {
    Post(c.message, 0, 0, c.key);
    const std::vector<UiEvent> events = Drain();
    if (c.code == 0) {
      EXPECT_TRUE(events.empty()) << c.key;
      continue;
    }
    ASSERT_EQ(events.size(), 1u) << c.key;
    EXPECT_EQ(events[0].kind, kUiKey);
    EXPECT_EQ(events[0].key, c.code);
    // Key events carry no widget and no position.
    EXPECT_EQ(events[0].widget, nullptr);
    EXPECT_EQ(events[0].x, 0);
  }
}

// Returned by RecordingCallback; set per case to 1 to accept or 0 to refuse.
int gCallbackAnswer = 1;
// The kind of each call to RecordingCallback, in call order.
std::vector<int> gCallbackKinds;

int RecordingCallback(int kind, CTextList* /*list*/, int /*x*/, int /*y*/) {
  gCallbackKinds.push_back(kind);
  return gCallbackAnswer;
}

TEST_F(UiInputTest, ListClicksSelectAskTheCallbackAndStopBelowTheLastRow) {
  // At (400, 50) with height 130, the list shows 10 rows but holds 4, so y = 50 + 13 x 4 is below
  // the last row.
  CTextList* list = CTextList::Create(400, 50, 100, 130);
  for (int row = 0; row < 4; ++row) {
    list->AddRow(100, "row", row, 0xFFFFFF);
  }
  list->SetCallback(&RecordingCallback);
  gCallbackKinds.clear();
  const struct {
    UINT message;
    int y;
    int answer;
    int queued;  // -1: nothing
    int selectedAfter;
  } cases[] = {
      {WM_LBUTTONDOWN, 50 + 13 * 2 + 5, 1, kUiActivated, 2},
      {WM_LBUTTONDOWN, 50 + 13 * 2 + 1, 1, kUiClickedAgain, 2},
      {WM_LBUTTONDOWN, 50 + 13 * 1, 0, -1, 2},  // refused: the selection stays
      {WM_RBUTTONDOWN, 50 + 13 * 3, 1, kUiRightClicked, 2},
      {WM_RBUTTONDOWN, 50 + 13 * 3, 0, -1, 2},
      {WM_LBUTTONDOWN, 50 + 13 * 4, 1, -1, 2},  // below the last row: the callback is not asked
  };
  std::vector<int> expectedKinds;
  // The cases depend on their order: the second click counts as a click again only because the
  // first selected row 2.
  for (const auto& c : cases) {
    gCallbackAnswer = c.answer;
    Post(c.message, 450, c.y);
    const std::vector<UiEvent> events = Drain();
    if (c.queued < 0) {
      EXPECT_TRUE(events.empty()) << c.y;
    } else {
      ASSERT_EQ(events.size(), 1u) << c.y;
      EXPECT_EQ(events[0].kind, static_cast<std::uint32_t>(c.queued));
      EXPECT_EQ(events[0].widget, list);
    }
    EXPECT_EQ(list->SelectedRow(), c.selectedAfter);
  }
  // The callback gets kind 1 for a click on a new row, 2 for one on the selected row and 3 for a
  // right click, even when it refuses. A right click never moves the selection, and the click
  // below the rows adds no kind.
  EXPECT_EQ(gCallbackKinds, (std::vector<int>{1, 2, 1, 3, 3}));
  CTextList::Destroy(list);
}

TEST_F(UiInputTest, TheStandardCallbackRefusesRowsOfNegativeValueAndRowsOutsideTheWindow) {
  // Height 26 holds two rows, so the third row, at y 26 to 38, lies outside the window.
  CTextList* list = CTextList::Create(0, 0, 100, 26);
  list->AddRow(100, "heading", -1, 0xFFFFFF);
  list->AddRow(100, "module", 7, 0xFFFFFF);
  list->AddRow(100, "hidden", 8, 0xFFFFFF);
  const struct {
    int y;
    int accepted;
  } cases[] = {{5, 0}, {14, 1}, {30, 0}};
  for (const auto& c : cases) {
    // y 5 hits the heading of value -1 and y 14 the module of value 7; y 30 hits the hidden row.
    EXPECT_EQ(HitTestUiList(1, list, 0, c.y), c.accepted) << c.y;
  }
  CTextList::Destroy(list);
}

TEST_F(UiInputTest, TheQuitMessageIsLeftForTheGamesLoop) {
  PostQuitMessage(3);
  // The pump reports the quit but leaves WM_QUIT queued, with its exit code 3, for the game's
  // loop.
  EXPECT_TRUE(Drain().empty());
  EXPECT_TRUE(IsUiQuitRequested());
  MSG message{};
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_QUIT);
  EXPECT_EQ(message.wParam, 3u);
}

// Destroyed or closed, the window ends the game; a close, as its close button sends it, leaves
// the host its window for the next game.
TEST_F(UiInputTest, ClosingTheWindowPostsTheQuit) {
  Post(WM_CLOSE);
  Drain();
  EXPECT_TRUE(IsUiQuitRequested());
  platform::WindowState state{};
  // A close leaves the window in place and only posts the quit.
  EXPECT_TRUE(platform::GetWindowState(window_, state));
  MSG message{};
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(message.message, WM_QUIT);

  // Destroying the window also leaves the quit requested.
  DestroyWindow(window_);
  Drain();
  EXPECT_TRUE(IsUiQuitRequested());
}

TEST_F(UiInputTest, ADestroyedWidgetIsForgottenAsHoverPressedRepeatingAndInTheQueue) {
  UiButton* hovered = CreateUiButton(100, 10, 40, 20, images_[0], images_[1], images_[2]);
  Post(WM_MOUSEMOVE, 110, 15);
  // Hovering queues no event; the toolkit only remembers the hovered button.
  EXPECT_TRUE(Drain().empty());
  ASSERT_EQ(GetUiHoverButton(), hovered);
  DestroyUiButton(hovered);
  EXPECT_EQ(GetUiHoverButton(), nullptr);
  // Moving off where the destroyed button was queues nothing, as the toolkit no longer holds it.
  Post(WM_MOUSEMOVE, 300, 300);
  EXPECT_TRUE(Drain().empty());

  UiButton* button = CreateUiButton(10, 10, 40, 20, images_[0], images_[1], images_[2]);
  Post(WM_LBUTTONDOWN, 20, 15);
  ASSERT_EQ(Drain().size(), 1u);
  Post(WM_LBUTTONDOWN, 20, 15);
  // Unread: the second press's event waits in the queue when the button goes.
  MSG message{};
  // Dispatching without the pump runs the window procedure, so the press's event waits unread in
  // the queue.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  DispatchMessageA(&message);
  ASSERT_EQ(CountUiEvents(), 1);
  // Destroying the button drops its queued event, and the later release finds no pressed button.
  DestroyUiButton(button);
  EXPECT_EQ(CountUiEvents(), 0);
  Post(WM_LBUTTONUP, 20, 15);
  EXPECT_TRUE(Drain().empty());

  UiScrollBar* bar = MakeBar(20);
  Post(WM_LBUTTONDOWN, 305, 195);
  ASSERT_EQ(Drain().size(), 1u);
  // The bar goes while its down arrow is held, so no repeat fires 400 ms later.
  DestroyBar(bar);
  Advance(400);
  EXPECT_TRUE(Drain().empty());
}

// Nothing of an opening reaches the next: not its unread events, not a key still waiting for the
// window as the next opens, not the arrow held as it closed.
TEST_F(UiInputTest, ClosingTheToolkitDropsItsEventsAndTheHeldArrow) {
  UiScrollBar* bar = MakeBar(20);
  Post(WM_LBUTTONDOWN, 305, 195);
  Post(WM_CHAR, 0, 0, 'x');
  MSG message{};
  // Dispatching by hand queues the arrow press and the 'x' key without reading them.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    DispatchMessageA(&message);
  }
  ASSERT_EQ(CountUiEvents(), 2);
  ShutdownUi();
  EXPECT_EQ(CountUiEvents(), 0);
  DestroyBar(bar);
  // These keys are still waiting on the window when InitUi runs; they, like the old held arrow,
  // must produce nothing.
  Post(WM_CHAR, 0, 0, 'y');
  Post(WM_KEYDOWN, 0, 0, VK_DOWN);
  InitUi(textSprite_);
  UiScrollBar* again = MakeBar(20);
  Advance(400);
  EXPECT_TRUE(Drain().empty());
  // A repeat left from the old arrow would step the new bar, which sits at the same place.
  EXPECT_EQ(again->position, 0);
  // A key typed on the new opening is read.
  Post(WM_CHAR, 0, 0, 'z');
  const std::vector<UiEvent> events = Drain();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].key, static_cast<std::uint32_t>('z'));
  DestroyBar(again);
}

// A key held since before the opening types nothing with its repeats; once a key has gone down on
// the screen, its repeats are typed.
TEST_F(UiInputTest, RepeatsAreTypedOnlyAfterAKeyWentDownOnTheScreen) {
  // KF_REPEAT in the high word sets bit 30 of lParam, the Win32 flag that the key was already down
  // before this message.
  constexpr LPARAM kWasDown = static_cast<LPARAM>(KF_REPEAT) << 16;
  const struct {
    UINT message;
    WPARAM key;
    LPARAM state;
    std::vector<std::uint32_t> typed;
  } steps[] = {
      {WM_CHAR, kEscapeCharacter, kWasDown, {}},
      {WM_KEYDOWN, VK_DOWN, kWasDown, {}},
      {WM_CHAR, 'a', 0, {'a'}},
      {WM_CHAR, 'a', kWasDown, {'a'}},
      {WM_KEYDOWN, VK_DOWN, kWasDown, {kUiKeyDown}},
  };
  // The steps run in order: the first two are repeats of keys held since before any key went down
  // on the screen. After 'a' goes down fresh, repeats of 'a' and of the down arrow are typed.
  for (const auto& step : steps) {
    PostMessageA(window_, step.message, step.key, step.state);
    std::vector<std::uint32_t> typed;
    for (const UiEvent& event : Drain()) {
      typed.push_back(event.key);
    }
    EXPECT_EQ(typed, step.typed) << step.key << " " << step.state;
  }
}

// With a button and a sprite gone from the middle of their lists, the others still answer, and
// the events come out in the order they arose.
TEST_F(UiInputTest, WithAWidgetGoneFromTheMiddleTheOthersAnswerAndEventsKeepTheirOrder) {
  const int sprites = CountUiSprites();
  UiSprite* made[3];
  for (UiSprite*& sprite : made) {
    sprite = CreateUiSprite(0, 0, 4, 4);
  }
  // Removing the middle of three sprites leaves the count two above the start, and the other two
  // still destroy.
  DestroyUiSprite(made[1]);
  EXPECT_EQ(CountUiSprites(), sprites + 2);
  DestroyUiSprite(made[0]);
  DestroyUiSprite(made[2]);
  EXPECT_EQ(CountUiSprites(), sprites);

  const int widgets = CountUiWidgets();
  UiButton* buttons[3];
  for (int i = 0; i < 3; ++i) {
    // Buttons sit at x 10, 60 and 110, each 40 wide, so x 70 lies only in the removed middle one.
    buttons[i] = CreateUiButton(10 + 50 * i, 10, 40, 20, images_[0], images_[1], nullptr);
  }
  DestroyUiButton(buttons[1]);
  EXPECT_EQ(CountUiWidgets(), widgets + 2);
  Post(WM_LBUTTONDOWN, 120, 15);
  Post(WM_LBUTTONUP, 120, 15);
  Post(WM_LBUTTONDOWN, 70, 15);  // where the middle button was
  Post(WM_LBUTTONDOWN, 20, 15);
  Post(WM_CHAR, 0, 0, 'k');
  Post(WM_LBUTTONUP, 20, 15);
  const std::vector<UiEvent> events = Drain();
  const struct {
    std::uint32_t kind;
    UiWidget* widget;
  } expected[] = {{kUiActivated, buttons[2]},
                  {kUiReleased, buttons[2]},
                  {kUiActivated, buttons[0]},
                  {kUiKey, nullptr},
                  {kUiReleased, buttons[0]}};
  // The key event falls between the first button's press and release, as posted.
  ASSERT_EQ(events.size(), std::size(expected));
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].kind, expected[i].kind) << i;
    EXPECT_EQ(events[i].widget, expected[i].widget) << i;
  }
  DestroyUiButton(buttons[0]);
  DestroyUiButton(buttons[2]);
}

// An event that finds no memory is not queued; the press itself stands.
TEST_F(UiInputTest, AnEventWithoutMemoryIsNotQueuedButThePressStands) {
  UiButton* button = CreateUiButton(10, 10, 40, 20, images_[0], images_[1], nullptr);
  Post(WM_LBUTTONDOWN, 20, 15);
  MSG message{};
  // The press is taken off the window queue first, so only its dispatch runs with allocation
  // refused.
  ASSERT_TRUE(PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE));
  {
    test_support::FailingMemory noMemory(0);
    DispatchMessageA(&message);
    // The event's allocation is refused, yet the button still becomes pressed.
    EXPECT_GT(noMemory.Refused(), 0);
  }
  EXPECT_EQ(CountUiEvents(), 0);
  EXPECT_EQ(button->state, kUiPressed);
  DestroyUiButton(button);
}

// The bar's picture is its pieces copied in at their places, the thumb where its position puts
// it, with the pieces' zero pixels leaving what was below.
TEST_F(UiInputTest, TheBarsPictureHoldsItsArrowsAndTheThumbAtItsPosition) {
  UiScrollBar* bar = MakeBar(11);
  // Fills every pixel of a piece with one colour, so the bar's picture shows where each piece
  // lands.
  const auto fill = [](UiSprite& sprite, std::uint16_t colour) {
    for (int y = 0; y < sprite.height; ++y) {
      for (int x = 0; x < sprite.width; ++x) {
        sprite.At(x, y) = colour;
      }
    }
  };
  fill(*arrowUp_, 0x0100);
  fill(*arrowDown_, 0x0200);
  fill(*thumb_, 0x0300);
  // One zero pixel in the thumb's corner shows that zero pixels are skipped when copying.
  thumb_->At(0, 0) = 0;
  bar->position = 2;
  // Layout redraws the picture for the new position.
  LayoutUiScrollBar(bar);
  UiSprite& window = *bar->sprite;
  // The picture is relative to the bar: the up arrow fills rows 0 to 9 and the down arrow rows 90
  // to 99.
  EXPECT_EQ(window.At(5, 0), 0x0100);
  EXPECT_EQ(window.At(5, 9), 0x0100);
  EXPECT_EQ(window.At(5, 90), 0x0200);
  EXPECT_EQ(window.At(5, 99), 0x0200);
  // Thumb y = 10 + (90 - 8 - 10) x 2 / 10 = 24, from the bar's top.
  EXPECT_EQ(bar->thumbY - 100, 24);
  // 72 x 2 / 10 is 14.4, cut to 14; the 8-pixel thumb fills rows 24 to 31, with background at 23
  // and 32.
  EXPECT_EQ(window.At(5, 23), 1) << "the blank background above the thumb";
  EXPECT_EQ(window.At(5, 24), 0x0300);
  EXPECT_EQ(window.At(5, 31), 0x0300);
  EXPECT_EQ(window.At(5, 32), 1);
  EXPECT_EQ(window.At(0, 24), 1) << "the thumb's zero pixel";
  EXPECT_TRUE(window.panel.dirty());
  DestroyBar(bar);
}

}  // namespace
