// Tests of the single-line entry through the scripted back end: the edits of
// every key, the signals, what the line shows while editing and after, and
// trim.
#include "gdn/screen/entry_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gdn/screen/popup_window.h"
#include "gdn/screen/screen_fixture.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

// Drives line_entry with scripted keys and checks the returned text, the alert tones, the cursor
// and the cells of the row. run_entry queues the edits plus the key that ends the entry, and
// EntryRun keeps the screen and result for the checks. The back end records a frame for each
// awaited key, so the last frame shows the line after all edits but before the closing repaint,
// while the screen itself shows it after that. The two attributes of LINE differ so that text and
// fill can be told apart.
constexpr EntryLine LINE{5, 10, 30, 0x1F, 0x4E};

// The scan code is left 0, as the entry looks only at the character byte of typed keys. The step
// through uint8_t keeps codes above 127 from being sign-extended into the high byte.
constexpr uint16_t ch(char c) { return static_cast<uint16_t>(static_cast<uint8_t>(c)); }
// The same key in the form the separate cursor keys can arrive in.
constexpr uint16_t enhanced(uint16_t key) { return static_cast<uint16_t>((key & 0xFF00) | 0xE0); }

// Steps through the tones in pairs and counts a pair by its first pitch, so the second tone of an
// alert is not counted again.
int alerts(const Screen& s) {
  int n = 0;
  for (size_t i = 0; i + 1 < s.tones.size(); i += 2) n += s.tones[i].pitch == 400 ? 1 : 0;
  return n;
}

// The last_ helpers need a finished run_entry, since back() on an empty list of frames is
// undefined.
struct EntryRun {
  ScreenFixture f;
  EntryResult result;
  // Screen and cursor while the last key (the one that ended the entry) was awaited.
  const Frame& last_frame() const { return f.backend.frames.back(); }
  // Equals the entry's pos, because the loop sets the cursor column to col + pos before it waits.
  int last_position() const { return last_frame().cursor.col - LINE.col; }
  // Takes 31 columns, one more than the width, so the cell just past the line is included.
  std::string last_line() const { return row_text(last_frame().cells, LINE.row).substr(LINE.col, 31); }
};

// The end key has to come last: the entry returns on it and would leave later keys unread.
void run_entry(EntryRun& run, const std::string& initial, const std::vector<uint16_t>& keys, uint16_t end) {
  for (uint16_t k : keys) run.f.backend.script({k});
  run.f.backend.script({end});
  run.result = line_entry(run.f.screen, LINE, initial);
}

// Each case ends with Enter on a non-empty text, so one expected end serves the whole table.
TEST(EntryLine, EditsOfEveryKey) {
  const std::string full(30, 'a');
  struct Case {
    const char* what;
    std::string initial;
    std::vector<uint16_t> keys;
    std::string text;
    // Offset of the cursor from the start of the line while Enter is awaited.
    int position;
    int alerts;
  };
  // One more than the width: 30 characters fill the line, and the 31st finds pos at 30 and beeps
  // once.
  const std::vector<uint16_t> typed31(31, ch('x'));
  // The enhanced case traces as End to 4, Left to 3, Del removing d, Home to 0 and Right to 1,
  // which gives "abc" at position 1 without a beep.
  const Case cases[] = {
      {"31st character in overwrite mode", "", typed31, std::string(30, 'x'), 30, 1},
      {"full text, insert mode at the end: the position check beeps", full, {BIOS_KEY_END, BIOS_KEY_INSERT, ch('b')},
       full, 30, 1},
      {"full text, insert mode inside: ignored silently", full, {BIOS_KEY_INSERT, ch('b')}, full, 0, 0},
      {"insert inside", "acd", {BIOS_KEY_RIGHT, BIOS_KEY_INSERT, ch('b')}, "abcd", 2, 0},
      {"overwrite inside", "abc", {BIOS_KEY_RIGHT, ch('X')}, "aXc", 2, 0},
      {"overwrite at the end grows the text", "ab", {BIOS_KEY_END, ch('c')}, "abc", 3, 0},
      {"Backspace at 0", "abc", {BIOS_KEY_BACKSPACE}, "abc", 0, 1},
      {"Backspace at the end", "abc", {BIOS_KEY_END, BIOS_KEY_BACKSPACE}, "ab", 2, 0},
      {"Backspace inside", "abcd", {BIOS_KEY_RIGHT, BIOS_KEY_RIGHT, BIOS_KEY_BACKSPACE}, "acd", 1, 0},
      {"Del at the end does nothing", "abc", {BIOS_KEY_END, BIOS_KEY_DELETE}, "abc", 3, 0},
      {"Del inside", "abcd", {BIOS_KEY_RIGHT, BIOS_KEY_DELETE}, "acd", 1, 0},
      {"Right at the end", "ab", {BIOS_KEY_END, BIOS_KEY_RIGHT}, "ab", 2, 1},
      {"Right at the width", full, {BIOS_KEY_END, BIOS_KEY_RIGHT}, full, 30, 1},
      {"Left at 0", "ab", {BIOS_KEY_LEFT}, "ab", 0, 1},
      {"Left", "ab", {BIOS_KEY_END, BIOS_KEY_LEFT}, "ab", 1, 0},
      {"Home", "abcd", {BIOS_KEY_END, BIOS_KEY_HOME, BIOS_KEY_RIGHT}, "abcd", 1, 0},
      {"End", "abcd", {BIOS_KEY_HOME, BIOS_KEY_END}, "abcd", 4, 0},
      {"enhanced Home, Right, End, Left, Del",
       "abcd",
       {enhanced(BIOS_KEY_END), enhanced(BIOS_KEY_LEFT), enhanced(BIOS_KEY_DELETE), enhanced(BIOS_KEY_HOME),
        enhanced(BIOS_KEY_RIGHT)},
       "abc",
       1,
       0},
      {"enhanced Ins", "ac", {BIOS_KEY_RIGHT, enhanced(BIOS_KEY_INSERT), ch('b')}, "abc", 2, 0},
      {"keys without meaning",
       "ab",
       {BIOS_KEY_TAB, BIOS_KEY_F1, BIOS_KEY_UP, enhanced(BIOS_KEY_UP), BIOS_KEY_CTRL_A, 0x00F0, 0x00E0, 0x1C0A},
       "ab",
       0,
       8},
      {"highest and lowest characters typed", "", {ch(' '), static_cast<uint16_t>(239)}, " \xEF", 2, 0},
      {"the working text takes at most the width", std::string(40, 'n'), {BIOS_KEY_END}, std::string(30, 'n'), 30,
       0},
  };
  for (const Case& c : cases) {
    EntryRun run;
    run_entry(run, c.initial, c.keys, BIOS_KEY_ENTER);
    EXPECT_EQ(run.result.text, c.text) << c.what;
    EXPECT_EQ(run.last_position(), c.position) << c.what;
    EXPECT_EQ(alerts(run.f.screen), c.alerts) << c.what;
    EXPECT_EQ(run.result.end, EntryEnd::accepted) << c.what;
  }
}

// Esc does not bring the initial text back: x typed over the a of "abc" is still in the result as
// "xbc". Deleting the only character before Enter gives accepted_empty, just as an empty start
// does.
TEST(EntryLine, EnterAndEscEndTheEntry) {
  struct Case {
    std::string initial;
    std::vector<uint16_t> keys;
    uint16_t end;
    EntryEnd result;
    std::string text;
  };
  const Case cases[] = {
      {"abc", {}, BIOS_KEY_ENTER, EntryEnd::accepted, "abc"},
      {"", {}, BIOS_KEY_ENTER, EntryEnd::accepted_empty, ""},
      {"a", {BIOS_KEY_DELETE}, BIOS_KEY_ENTER, EntryEnd::accepted_empty, ""},
      {"abc", {ch('x')}, BIOS_KEY_ESC, EntryEnd::cancelled, "xbc"},
  };
  for (const Case& c : cases) {
    EntryRun run;
    run_entry(run, c.initial, c.keys, c.end);
    EXPECT_EQ(run.result.end, c.result) << c.initial;
    EXPECT_EQ(run.result.text, c.text) << c.initial;
    // Shows that the end key itself was read and that the entry did not stop before it.
    EXPECT_EQ(run.f.backend.keys_left(), 0u);
  }
}

// All cases start from "abcd" and remove one character, so the fourth column must turn blank; a
// missing blanking step would leave the old d there.
TEST(EntryLine, RemovalsBlankFromTheNewEndOfTheText) {
  struct Case {
    const char* what;
    std::vector<uint16_t> keys;
    std::string shown;
  };
  const Case cases[] = {
      {"Del inside", {BIOS_KEY_RIGHT, BIOS_KEY_DELETE}, "acd "},
      {"Backspace inside", {BIOS_KEY_RIGHT, BIOS_KEY_BACKSPACE}, "bcd "},
      {"Backspace at the end", {BIOS_KEY_END, BIOS_KEY_BACKSPACE}, "abc "},
  };
  for (const Case& c : cases) {
    EntryRun run;
    run_entry(run, "abcd", c.keys, BIOS_KEY_ENTER);
    const std::string line = run.last_line();
    EXPECT_EQ(line.substr(0, 4), c.shown) << c.what;
    // The remaining 26 columns bring the check to the full width of 30.
    EXPECT_EQ(line.substr(4, 26), std::string(26, ' ')) << c.what;
    // While editing, blanks carry the text attribute too; the fill attribute belongs to the
    // closing repaint.
    for (int i = 0; i < LINE.width; ++i) {
      EXPECT_EQ(run.last_frame().cells[static_cast<size_t>(LINE.row * SCREEN_COLS + LINE.col + i)].attr,
                LINE.text_attr)
          << c.what << " column " << i;
    }
  }
}

TEST(EntryLine, ShowsTheTextWhileEditingAndFillsTheRestAtTheEnd) {
  EntryRun run;
  // Fills the row with a marker, so a write outside the 30 columns of the line would destroy a #
  // and be seen.
  screen_put(run.f.screen, LINE.row, 0, std::string(80, '#'), false, 0x07);
  set_cursor_position(run.f.screen, 1, 2);
  // The 35 characters are cut to 30 at the start, and the two deletions leave 28, so columns 28
  // and 29 of the line are the fill.
  run_entry(run, std::string(35, 'n'), {BIOS_KEY_HOME, BIOS_KEY_DELETE, BIOS_KEY_DELETE}, BIOS_KEY_ENTER);
  // While editing: the text cut to the width, nothing written past it.
  EXPECT_EQ(row_text(run.f.backend.frames.front().cells, LINE.row).substr(LINE.col, 31), std::string(30, 'n') + "#");
  // At the end: the text in the text attribute, the rest of the width in the fill attribute.
  Screen& s = run.f.screen;
  EXPECT_EQ(cells_text(s, LINE.row, LINE.col, 31), std::string(28, 'n') + "  #");
  EXPECT_EQ(s.cell(LINE.row, LINE.col + 27).attr, LINE.text_attr);
  EXPECT_EQ(s.cell(LINE.row, LINE.col + 28).attr, LINE.fill_attr);
  EXPECT_EQ(s.cell(LINE.row, LINE.col + 29).attr, LINE.fill_attr);
  // Column 30 lies just past the width and keeps the attribute of the marker row.
  EXPECT_EQ(s.cell(LINE.row, LINE.col + 30).attr, 0x07);
  EXPECT_EQ(s.cell(LINE.row, LINE.col - 1).ch, '#');
  // The cursor is put back as it was.
  EXPECT_EQ(s.cursor_row(), 1);
  EXPECT_EQ(s.cursor_col(), 2);
  // This test sets no shape of its own, so the value is the one the screen had before the entry.
  EXPECT_EQ(s.cursor_shape(), 0x0607);
}

TEST(EntryLine, CursorShapeShowsTheMode) {
  EntryRun run;
  set_cursor_position(run.f.screen, 0, 0);
  // Starts hidden, a shape the entry does not leave on while waiting, so the last check can tell a
  // restored cursor from a leftover one.
  cursor_set_kind(run.f.screen, 0);
  run_entry(run, "ab", {BIOS_KEY_INSERT, BIOS_KEY_INSERT}, BIOS_KEY_ENTER);
  const std::vector<Frame>& frames = run.f.backend.frames;
  // Three keys give three frames, each taken before its key acts: frame 1 therefore shows the
  // effect of the first Ins. ASSERT stops the test here, as the indexing below needs all three.
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0].cursor.shape, 0x0007);  // block: overwrite
  EXPECT_EQ(frames[1].cursor.shape, 0x0607);  // underline: insert
  EXPECT_EQ(frames[2].cursor.shape, 0x0007);
  EXPECT_EQ(frames[0].cursor.row, LINE.row);
  EXPECT_EQ(run.f.screen.cursor_shape(), 0x1000);  // hidden again, as before the entry
}

// Blanks between words stay, as in "a b", and texts of blanks and tabs alone become empty.
TEST(EntryLine, TrimRemovesLeadingAndTrailingBlanksAndTabs) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"  Total  ", "Total"}, {"  a b  ", "a b"}, {"   ", ""},        {"", ""},
      {"\tx\t ", "x"},        {"\t \t", ""},      {"no change", "no change"},
  };
  for (const auto& c : cases) {
    std::string t = c.in;
    trim(t);
    EXPECT_EQ(t, c.out) << '"' << c.in << '"';
  }
}

}  // namespace
}  // namespace orq::gdn
