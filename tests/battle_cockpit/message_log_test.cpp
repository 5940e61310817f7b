#include "battle/cockpit/message_log.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "battle/ui/hud_text.h"
#include "tests/support/dib_section_dc.h"

namespace {

// The log panel of the cockpit picture: 242 pixels wide.
constexpr int kPanelRight = 242;

class MessageLogTest : public ::testing::Test {
 protected:
  void SetUp() override { CreateHudFont(14); }
  void TearDown() override { DeleteHudFont(); }

  HDC Dc() const { return surface_.Dc(); }
  int Width(const std::string& text) const { return MeasureHudText(Dc(), text.c_str()); }
  std::vector<std::string> Wrap(const std::string& text, int right = kPanelRight,
                                const char* prefix = "\ae") const {
    return WrapLogText(LogTextMeasure(Dc()), right, text.c_str(), prefix);
  }
  // The leading spaces of a line after its two-byte prefix.
  static std::size_t Indent(const std::string& line) { return line.find_first_not_of(' ', 2) - 2; }

  test_support::DibSectionDc surface_{64, 16};
};

// The text the lines hold: each line without its prefix, indent and break hyphen.
std::string Joined(const std::vector<std::string>& lines, std::size_t prefixLength) {
  std::string text;
  for (const std::string& line : lines) {
    std::string part = line.substr(prefixLength);
    part.erase(0, part.find_first_not_of(' '));
    if (!part.empty() && part.back() == '-') {
      part.pop_back();
    }
    text += part;
  }
  return text;
}

TEST_F(MessageLogTest, WrapCases) {
  const std::string longWord(90, 'a');
  const std::string sentence =
      "the quick brown fox jumps over the lazy dog while the tanks roll through the valley";
  struct Case {
    const char* name;
    std::string text;
    int right;
    std::size_t minLines;
    std::size_t maxLines;
  };
  const Case cases[] = {
      {"a short word", "hi", kPanelRight, 1, 1},
      {"a long word broken with hyphens", longWord, kPanelRight, 3, 90},
      {"a sentence broken at spaces", sentence, kPanelRight, 2, 4},
      {"an empty text", "", kPanelRight, 0, 0},
      {"a panel narrower than one character", "abc", 3, 3, 3},
      {"a panel of no width", "abc", 0, 3, 3},
      {"a panel of negative width", "a b", -40, 2, 2},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = Wrap(c.text, c.right);
    EXPECT_GE(lines.size(), c.minLines) << c.name;
    EXPECT_LE(lines.size(), c.maxLines) << c.name;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      ASSERT_EQ(lines[i].substr(0, 2), "\ae") << c.name;
      // Every line but a forced single character fits the panel.
      if (lines[i].size() > 4) {
        EXPECT_LE(Width(lines[i].substr(2)), c.right - 2) << c.name << " line " << i;
      }
    }
    std::string expected = c.text;
    std::erase(expected, ' ');
    std::string joined = Joined(lines, 2);
    std::erase(joined, ' ');
    EXPECT_EQ(joined, expected) << c.name;
  }
  EXPECT_EQ(Wrap("hi"), std::vector<std::string>{"\aehi"});
  EXPECT_EQ(Wrap("abc", 3), (std::vector<std::string>{"\aea-", "\aeb-", "\aec"}));
  const std::vector<std::string> broken = Wrap(longWord);
  EXPECT_EQ(broken[0].back(), '-');
  const std::vector<std::string> words = Wrap(sentence);
  EXPECT_NE(words[0].back(), '-') << "a break at a space takes no hyphen";
}

// The HUD font's measures, counting the characters of the texts they are handed.
class CountingMeasure : public LogTextMeasure {
 public:
  using LogTextMeasure::LogTextMeasure;
  int Width(const char* text) const override {
    measured += std::strlen(text);
    return LogTextMeasure::Width(text);
  }
  int Fit(int width, const char* text) const override {
    measured += std::strlen(text);
    return LogTextMeasure::Fit(width, text);
  }
  mutable std::size_t measured = 0;
};

// A word of thousands of letters (a chat line without a space) is broken into lines of as many
// letters as fit, each with its hyphen, and the measures are handed a few times its letters,
// not the rest of the word again for every line.
TEST_F(MessageLogTest, ALongWordIsBrokenInWorkLinearInItsLength) {
  const int fit = MeasureHudTextFit(Dc(), kPanelRight - 2, std::string(100, 'w').c_str());
  ASSERT_GT(fit, 1);
  const auto perLine = static_cast<std::size_t>(fit - 1);
  for (const std::size_t length : {1000u, 4000u, 16000u}) {
    const std::string word(length, 'w');
    CountingMeasure measure(Dc());
    const std::vector<std::string> lines = WrapLogText(measure, kPanelRight, word.c_str(), "\ae");
    // Lines of fit - 1 letters and a hyphen while the rest is wider than the panel; the last
    // line the rest whole.
    std::size_t rest = length;
    std::vector<std::string> expected;
    while (rest > static_cast<std::size_t>(fit)) {
      expected.push_back("\ae" + std::string(perLine, 'w') + "-");
      rest -= perLine;
    }
    expected.push_back("\ae" + std::string(rest, 'w'));
    EXPECT_EQ(lines, expected) << length;
    EXPECT_LE(measure.measured, 8 * length) << length;
  }
}

TEST_F(MessageLogTest, LaterLinesHangAfterTheFirstColon) {
  const std::string text =
      "Gunner: enemy armour sighted on the ridge to the north east, moving towards the base";
  const std::vector<std::string> lines = Wrap(text);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(Indent(lines[0]), 0u);
  const std::size_t spaces = static_cast<std::size_t>(Width("Gunner: ") / Width(" "));
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(Indent(lines[i]), spaces) << i;
    EXPECT_LE(Width(lines[i].substr(2)) - Width(lines[i].substr(2, spaces)),
              kPanelRight - 2 - Width("Gunner: "))
        << i;
  }
  // A colon past the first 99 characters makes no indent.
  const std::vector<std::string> late = Wrap(std::string(100, 'b') + ": tail");
  for (const std::string& line : late) {
    EXPECT_EQ(Indent(line), 0u);
  }
}

TEST_F(MessageLogTest, ABreakBeforePunctuationMovesBackOverIt) {
  const std::string text = "Mayday,mayday,mayday,mayday,mayday,mayday,mayday,mayday,mayday";
  int found = 0;
  for (int right = 40; right < 200; ++right) {
    const int fit = MeasureHudTextFit(Dc(), right - 2, text.c_str());
    // Without punctuation the line would end before the character at fit - 1.
    const int plain = fit - 1;
    if (plain < 2 || text[static_cast<std::size_t>(plain)] != ',') {
      continue;
    }
    ++found;
    EXPECT_EQ(Wrap(text, right)[0],
              "\ae" + text.substr(0, static_cast<std::size_t>(plain - 1)) + "-")
        << right;
  }
  EXPECT_GT(found, 0);
}

TEST_F(MessageLogTest, APrefixWiderThanThePanelStillEnds) {
  const std::string prefix = "\aeA prefix far wider than the panel it is shown on";
  const std::vector<std::string> lines =
      WrapLogText(LogTextMeasure(Dc()), 20, "a few words go here", prefix.c_str());
  ASSERT_FALSE(lines.empty());
  EXPECT_LE(lines.size(), std::string("a few words go here").size());
  for (const std::string& line : lines) {
    EXPECT_EQ(line.substr(0, prefix.size()), prefix);
  }
}

// A head wider than half the panel still hangs its later lines by its whole width, as long as
// text fits beside it.
TEST_F(MessageLogTest, AWideHeadHangsByItsWholeWidth) {
  const char* speakers[] = {"Commander of the northern column:",
                            "Commander of the armoured column:", "Second in command:"};
  for (const std::string speaker : speakers) {
    const int head = Width(speaker + " ");
    ASSERT_GT(head, (kPanelRight - 2) / 2) << speaker;
    ASSERT_LT(head, kPanelRight - 2 - Width("W")) << speaker;
    const std::vector<std::string> lines =
        Wrap(speaker + " hold the bridge until reinforcements arrive at dawn tomorrow");
    ASSERT_GE(lines.size(), 2u) << speaker;
    const std::size_t spaces = static_cast<std::size_t>(head / Width(" "));
    for (std::size_t i = 1; i < lines.size(); ++i) {
      EXPECT_EQ(Indent(lines[i]), spaces) << speaker << " line " << i;
      EXPECT_LE(Width(lines[i].substr(2 + spaces)), kPanelRight - 2 - head)
          << speaker << " line " << i;
    }
  }
}

TEST_F(MessageLogTest, TheIndentIsCappedToItsBuffer) {
  // A panel so wide that half of it holds far more than 99 spaces of the speaker's width.
  const int right = 2000;
  std::string text = std::string(98, 'W') + ":";
  while (Width(text) < right + 100) {
    text += " and more";
  }
  ASSERT_GT(Width(std::string(98, 'W') + ": ") / Width(" "), 99);
  const std::vector<std::string> lines = Wrap(text, right);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(Indent(lines[1]), 99u);
}

TEST_F(MessageLogTest, AnIndentLeavingNoRoomIsDropped) {
  const int letter = Width("W");
  const int space = Width(" ");
  ASSERT_GT(letter, space);
  // Half the panel holds a space, but beside it no wide letter fits.
  const int right = letter + space + 2;
  const std::vector<std::string> lines = Wrap("ab: cdefgh", right);
  ASSERT_GE(lines.size(), 2u);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(Indent(lines[i]), 0u) << i;
  }
}

TEST_F(MessageLogTest, SixtyFiveAddsOverwriteTheOldestAndTheEightNewestShow) {
  CMessageLog log;
  EXPECT_EQ(log.Add(Dc(), kPanelRight, "first", "\ae"), 1);
  EXPECT_EQ(log.writeIndex(), 1);
  EXPECT_EQ(log.viewIndex(), 1);
  for (int i = 2; i <= 65; ++i) {
    log.Add(Dc(), kPanelRight, ("line " + std::to_string(i)).c_str(), "\ae");
  }
  EXPECT_EQ(log.writeIndex(), 1);
  EXPECT_EQ(log.line(1), "\aeline 65");
  EXPECT_EQ(log.line(0), "\aeline 64");
  EXPECT_EQ(log.line(2), "\aeline 2") << "the first line was overwritten";
  EXPECT_EQ(log.ShownLines(), (std::vector<int>{1, 0, 63, 62, 61, 60, 59, 58}));
}

TEST_F(MessageLogTest, TheViewNeverWrapsPastTheNewestLine) {
  CMessageLog log;
  for (int i = 1; i <= 70; ++i) {
    log.Add(Dc(), kPanelRight, "x", "\ae");
  }
  ASSERT_EQ(log.writeIndex(), 6);
  // Scrolled back to the oldest lines, the view stops where the newest would follow.
  for (int i = 0; i < 9; ++i) {
    log.Scroll(true);
  }
  // The oldest line is the one after the newest; the newest (6) is not shown below it.
  EXPECT_EQ(log.ShownLines(), (std::vector<int>{14, 13, 12, 11, 10, 9, 8, 7}));
}

TEST_F(MessageLogTest, ScrollingKeepsItsOffset) {
  CMessageLog log;
  for (int i = 1; i <= 20; ++i) {
    log.Add(Dc(), kPanelRight, "x", "\ae");
  }
  EXPECT_TRUE(log.Scroll(true));
  const int offset = log.writeIndex() - log.viewIndex();
  EXPECT_EQ(offset, 7);
  log.Add(Dc(), kPanelRight, "a line long enough to take two lines of the log panel at least",
          "\ae");
  EXPECT_EQ(log.writeIndex() - log.viewIndex(), offset);
  EXPECT_TRUE(log.Scroll(false));
  EXPECT_EQ(log.viewIndex(), log.writeIndex());
  EXPECT_FALSE(log.Scroll(false)) << "already at the newest line";
}

}  // namespace
