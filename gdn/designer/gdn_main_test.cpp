// Tests of the whole designer run through the scripted test screen and real
// files: launch check, start-up, the design loop with its ways out, the
// design menu with the purge question, and the save's failure endings.
#include "gdn/designer/gdn_main.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>

#include "gdn/designer/design_loop.h"
#include "gdn/designer/designer_errors.h"
#include "gdn/designer/designer_fixture.h"
#include "gdn/designer/program_fixture.h"
#include "gdn/designer/save_lock_fixture.h"
#include "gdn/designer/save_wait_box.h"
#include "gdn/screen/key_codes.h"
#include "gdn/screen/popup_window.h"
#include "testing/fault_env.h"
#include "platform/process.h"
#include "testing/object_fixture.h"
#include "testing/scratch_dir.h"

namespace orq::gdn {
namespace {

using testing::ObjectFileBuilder;

// The inner cast keeps characters above 0x7F from being sign-extended: where char is signed,
// '\xFA' would otherwise become 0xFFFA instead of 0x00FA. A plain character such as 'x' gives
// 0x0078, with the high byte zero.
constexpr uint16_t key_of(char c) { return static_cast<uint16_t>(static_cast<uint8_t>(c)); }

// A stored template with neither fields nor text. Tests that type one x into it can therefore
// spell out the complete body they expect back.
std::vector<uint8_t> empty_body() { return BodyBuilder().extent().end().bytes(); }

// Saves a new template into a file that already holds another one: OTHER must keep its bytes and
// its place, and NEW must follow it.
TEST(GdnProgramTest, TypedTextIsSavedByF2) {
  ProgramFixture f;
  f.get(ObjectFileBuilder().add("OTHER", "o"));
  f.settings("NEW", true);
  f.backend.script({key_of('H'), key_of('i'), BIOS_KEY_F2});
  EXPECT_EQ(f.run(), 0);
  // Body rows count from 0 and columns from 1. H lands on row 0, column 1 and i on column 2, so
  // the extent (first row, first column, last row, last column) is 0, 1, 0, 2.
  EXPECT_EQ(f.get_bytes(), ObjectFileBuilder()
                               .add("OTHER", "o")
                               .add("NEW", BodyBuilder().extent(0, 1, 0, 2).text_line(0, 1, "Hi").end().bytes())
                               .bytes());
  // gdn_main puts this notice up after the design run and before the save, and nothing clears it
  // afterwards. Its 21 characters are centred from column (80 - 21) / 2 = 29.
  EXPECT_EQ(cells_text(f.screen, 5, 29, 21), "One moment, please...");
  // The save ends by giving ORQ.GE$ the name ORQ.GET, so a leftover here would mean that the last
  // step did not happen.
  EXPECT_FALSE(f.dir.exists("ORQ.GE$"));
}

// Ties body coordinates to screen coordinates: body row r, column c is shown at screen row r + 2,
// column c + 1. The label stored at 4, 10 is thus looked for at 6, 11, and the field at 0, 1 at
// screen cell 2, 2.
TEST(GdnProgramTest, ExistingTemplateIsDrawnWithTheIdleTexts) {
  ProgramFixture f;
  const std::vector<uint8_t> body = BodyBuilder()
                                        .extent()
                                        .field(FileField{"Total", 22, 1, 1, 41, 61, "0..9.", 0, 1, 0, 3})
                                        .text_line(4, 10, "Label")
                                        .end()
                                        .bytes();
  f.get(ObjectFileBuilder().add("LETTER", body));
  // The arguments are the name, whether the template is new, and its offset in ORQ.GET. Offset 5
  // is the first object, directly behind the five-byte file header.
  f.settings("LETTER", false, 5);
  f.backend.script({BIOS_KEY_F3});
  EXPECT_EQ(f.run(), RELEASE_STATUS);
  // The scripted backend keeps one frame per key taken, showing the screen at that moment. Frame 0
  // is therefore the start-up screen, as it stood when the F3 was read.
  const Frame& shown = f.backend.frames.at(0);
  const ColourTable& t = f.screen.colours;
  // The cursor starts on the field at frame row 1, column 2: it is bright.
  EXPECT_EQ(f.frame_text(0, 2, 2, 3), "[\xFA]");
  // Cells are stored row by row, 80 to a row, so this index is row 2, column 2.
  EXPECT_EQ(shown.cells[2 * 80 + 2].attr, t.frame_bright);
  EXPECT_EQ(f.frame_text(0, 6, 11, 5), "Label");
  EXPECT_EQ(shown.cells[6 * 80 + 11].attr, t.frame_text);
  const std::string title = idle_title_text();
  EXPECT_EQ(f.frame_text(0, 0, (80 - static_cast<int>(title.size())) / 2, static_cast<int>(title.size())), title);
  EXPECT_EQ(f.frame_text(0, 23, 23, 15), "TEMPLATE:LETTER");
  // The literal is split behind each \xFA because a hex escape takes in all hex digits that
  // follow: "\xFA1" would be read as one oversized escape. The pieces join to 14 characters.
  EXPECT_EQ(f.frame_text(0, 23, 0, 14),
            "  Ln\xFA"
            "1   Col\xFA"
            "1");
  EXPECT_EQ(f.frame_text(0, 24, 73, 7), "F10Menu");
  EXPECT_EQ(shown.cursor.row, 2);
  EXPECT_EQ(shown.cursor.col, 2);
  EXPECT_EQ(shown.cursor.shape, 0x0007);  // block cursor
}

// An existing template is found by its offset, so the settings may carry a name that is not the
// one in ORQ.GET (T here) and is longer than 28 characters. The same length is refused for a new
// template.
TEST(GdnProgramTest, LongSettingsNameOfAnExistingTemplateIsShownCut) {
  ProgramFixture f;
  f.get(ObjectFileBuilder().add("T", empty_body()));
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";  // 40 characters
  f.settings(name, false, 5);
  f.backend.script({BIOS_KEY_F3});
  EXPECT_EQ(f.run(), RELEASE_STATUS);
  // "TEMPLATE:" takes 9 of the 35 columns from column 23, which leaves 26 for the name. The text
  // ends in column 57, before the clock that starts at column 59.
  EXPECT_EQ(f.frame_text(0, 23, 23, 35), "TEMPLATE:" + name.substr(0, 26));
}

TEST(GdnProgramTest, LongSettingsNameOfAnExistingTemplateIsNotTheNameSaved) {
  const std::string name = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";  // 40 characters
  // The last four values place the field: row 3, columns 1 to 4. With "Label" on row 4, columns 10
  // to 14, they give the extent 3, 1, 4, 14 used in the original body.
  const FileField total{"Total", 22, 1, 1, 41, 61, "0..9.", 3, 1, 3, 4};
  const ObjectFileBuilder original =
      ObjectFileBuilder()
          .add("A", "a")
          .add("T", BodyBuilder().extent(3, 1, 4, 14).field(total).text_line(4, 10, "Label").end().bytes())
          .add("Z", "z");
  // The x typed at row 0, column 1 moves only the first row of the extent, from 3 to 0. The new
  // text line comes before the one of row 4, and the field record is unchanged.
  const ObjectFileBuilder changed = ObjectFileBuilder()
                                        .add("A", "a")
                                        .add("T", BodyBuilder()
                                                      .extent(0, 1, 4, 14)
                                                      .field(total)
                                                      .text_line(0, 1, "x")
                                                      .text_line(4, 10, "Label")
                                                      .end()
                                                      .bytes())
                                        .add("Z", "z");
  // The template is stored under the name ORQ.GET holds, in its place.
  ProgramFixture first;
  first.get(original);
  // T starts at 12 because the entry of "A" with its one-byte body takes 7 bytes behind the
  // five-byte header.
  first.settings(name, false, 12);
  // Called when the program ends from inside, by an internal error or a full disk, where run()
  // does not return. The message tells which of the two sessions it was.
  first.screen.exit_handler = [](int status) { std::cerr << "first session ended with " << status << "\n"; };
  first.backend.script({key_of('x'), BIOS_KEY_F2});
  EXPECT_EQ(first.run(), 0);
  EXPECT_EQ(first.get_bytes(), changed.bytes());
  // The saved file loads again and an unchanged save keeps it byte for byte.
  ProgramFixture second;
  second.dir.write_file("ORQ.GET", first.get_bytes());
  // Offset 12 still holds for the second session, since the first changed only T and what follows
  // it; the entry of A in front kept its length.
  second.settings(name, false, 12);
  second.screen.exit_handler = [](int status) { std::cerr << "second session ended with " << status << "\n"; };
  second.backend.script({BIOS_KEY_F2});
  EXPECT_EQ(second.run(), 0);
  EXPECT_EQ(second.get_bytes(), changed.bytes());
}

// Covers the two things that change on the status line: the position, which follows each cursor
// key, and the clock, which runs on while a key is awaited.
TEST(GdnProgramTest, LineAndColumnAndClockFollowTheCursorAndTime) {
  ProgramFixture f;
  f.get(ObjectFileBuilder());
  f.settings("T", true);
  f.backend.set_local_time(platform::LocalTime{2026, 12, 22, 13, 0, 0});
  f.backend.script({BIOS_KEY_DOWN, BIOS_KEY_RIGHT, BIOS_KEY_RIGHT});
  // Waiting advances the backend's clock by 60 seconds, from 1:00 to 1:01 pm, and adds no frame.
  // The three cursor keys have frames 0 to 2, so the F3 after the wait has frame 3.
  f.backend.idle(60);
  f.backend.script({BIOS_KEY_F3});
  EXPECT_EQ(f.run(), RELEASE_STATUS);
  EXPECT_EQ(f.frame_text(0, 23, 59, 21), " 1:00 pm, 22 Dec 2026");
  EXPECT_EQ(f.frame_text(3, 23, 0, 14),
            "  Ln\xFA"
            "2   Col\xFA"
            "3");
  // The new minute appears without a key being pressed, which needs the clock hook that gdn_main
  // sets before the design run.
  EXPECT_EQ(f.frame_text(3, 23, 59, 21), " 1:01 pm, 22 Dec 2026");
  EXPECT_EQ(f.backend.frames.at(3).cursor.row, 3);
  EXPECT_EQ(f.backend.frames.at(3).cursor.col, 4);
}

// One complete session on a stored template: the keys pressed and what they must leave behind in
// the exit status, the file and the signals.
struct WayOut {
  const char* what;
  std::vector<uint16_t> keys;
  int status;
  bool changed_file;  // the file holds the typed x afterwards
  // The first pitch of each signal, in the order sounded; empty when no key was refused.
  std::vector<uint16_t> signals;
};

TEST(GdnProgramTest, WaysOutOfTheDesign) {
  const uint16_t x = key_of('x');
  // Leaving with a change asks the cancel warning, also after a confirmed purge. There y and Esc
  // both give the change up, n returns to the design, and another key such as q sounds the bad-key
  // signal while the question stays. In the last case the purge is confirmed but the warning
  // refused, so F2 then saves the x.
  const WayOut cases[] = {
      {"release unchanged", {BIOS_KEY_F3}, RELEASE_STATUS, false, {}},
      {"release changed, confirmed", {x, BIOS_KEY_F3, key_of('y')}, RELEASE_STATUS, false, {}},
      {"release changed, Esc confirms", {x, BIOS_KEY_F3, BIOS_KEY_ESC}, RELEASE_STATUS, false, {}},
      {"release changed, refused, saved",
       {x, BIOS_KEY_F3, key_of('q'), key_of('N'), BIOS_KEY_F2},
       0,
       true,
       {BADKEY_PITCH}},
      {"Esc at idle", {BIOS_KEY_ESC, BIOS_KEY_F3}, RELEASE_STATUS, false, {BADKEY_PITCH}},
      {"menu Save", {x, BIOS_KEY_F10, key_of('s')}, 0, true, {}},
      {"menu Quit", {BIOS_KEY_F10, key_of('Q')}, RELEASE_STATUS, false, {}},
      {"menu Quit changed, confirmed", {x, BIOS_KEY_F10, key_of('q'), key_of('Y')}, RELEASE_STATUS, false, {}},
      {"menu Release by Enter", {BIOS_KEY_F10, BIOS_KEY_DOWN, BIOS_KEY_ENTER}, RELEASE_STATUS, false, {}},
      {"menu Esc then F2", {x, BIOS_KEY_F10, BIOS_KEY_ESC, BIOS_KEY_F2}, 0, true, {}},
      {"purge refused",
       {BIOS_KEY_F10, key_of('G'), key_of('z'), key_of('n'), BIOS_KEY_F3},
       RELEASE_STATUS,
       false,
       {BADKEY_PITCH}},
      {"changed, purge, cancel refused",
       {x, BIOS_KEY_F10, key_of('g'), key_of('y'), key_of('n'), BIOS_KEY_F2},
       0,
       true,
       {}},
  };
  for (const WayOut& c : cases) {
    ProgramFixture f;
    // T stands between two neighbours so that a save which loses, reorders or alters another
    // template shows up in the byte comparison.
    const ObjectFileBuilder original = ObjectFileBuilder().add("A", "a").add("T", empty_body()).add("Z", "z");
    f.get(original);
    f.settings("T", false, 12);
    for (uint16_t k : c.keys) f.backend.script({k});
    EXPECT_EQ(f.run(), c.status) << c.what;
    // Keys left over would mean that the session ended sooner than intended, for instance because
    // a question was not asked, even if the status happens to match.
    EXPECT_EQ(f.backend.keys_left(), 0u) << c.what;
    EXPECT_EQ(signals_sounded(f.screen), c.signals) << c.what;
    const ObjectFileBuilder want = ObjectFileBuilder()
                                       .add("A", "a")
                                       .add("T", BodyBuilder().extent(0, 1, 0, 1).text_line(0, 1, "x").end().bytes())
                                       .add("Z", "z");
    // A release must leave the file byte for byte as it was, even after an x was typed, because
    // the design run works on the loaded template and only the save writes.
    EXPECT_EQ(f.get_bytes(), c.changed_file ? want.bytes() : original.bytes()) << c.what;
    EXPECT_FALSE(f.dir.exists("ORQ.GE$")) << c.what;
  }
}

// A key pressed once, with the cursor where the design starts it, and the signal that must be its
// whole effect.
struct ReservedKey {
  const char* what;
  uint16_t key;
  bool on_field;    // the cursor starts on a field
  uint16_t signal;  // the first pitch of the one signal sounded
};

// Keys of actions the designer does not have yet only sound the bad-key
// signal, and the field keys on a cell where they cannot act only sound
// theirs: the screen, the mode and the template stay as they were.
TEST(GdnProgramTest, KeysThatCannotActHereOnlySoundTheirSignal) {
  const ReservedKey cases[] = {
      {"Ctrl [ on a field", BIOS_KEY_CTRL_LEFT_BRACKET, true, ALERT_PITCH},
      {"Ctrl ] off a field", BIOS_KEY_CTRL_RIGHT_BRACKET, false, REFUSE_PITCH},
      {"Ctrl C off a field", BIOS_KEY_CTRL_C, false, ALERT_PITCH},
      {"Ctrl D off a field", BIOS_KEY_CTRL_D, false, ALERT_PITCH},
  };
  for (const ReservedKey& c : cases) {
    ProgramFixture f;
    // The cursor starts at row 0, column 1. A field on row 0 lies under it, while one on row 5
    // leaves it on an empty cell. The extent below follows: rows 0 to 2 in the first case, 2 to 5
    // in the second, with the label ending in column 14.
    const uint8_t field_row = c.on_field ? 0 : 5;
    const ObjectFileBuilder original =
        ObjectFileBuilder()
            .add("A", "a")
            .add("T", BodyBuilder()
                          .extent(std::min<uint8_t>(field_row, 2), 1, std::max<uint8_t>(field_row, 2), 14)
                          .field(named_field("F", field_row, 1))
                          .text_line(2, 10, "Label")
                          .end()
                          .bytes())
            .add("Z", "z");
    f.get(original);
    f.settings("T", false, 12);
    f.screen.exit_handler = [&c](int status) { std::cerr << c.what << ": the program ended with " << status << "\n"; };
    f.backend.script({c.key, BIOS_KEY_F3});
    EXPECT_EQ(f.run(), RELEASE_STATUS) << c.what;
    // F3 leaves at once only when the template counts as unchanged. Had the key marked a change,
    // the cancel warning would have come up and waited for an answer that the script does not
    // hold.
    EXPECT_EQ(f.backend.keys_left(), 0u) << c.what;  // F3 asked no cancel warning
    // One signal consists of two tones, and signals_sounded lists just the first pitch of each
    // signal. Both checks together exclude a second signal as well as a lone extra tone.
    EXPECT_EQ(f.screen.tones.size(), 2u) << c.what;
    EXPECT_EQ(signals_sounded(f.screen), std::vector<uint16_t>{c.signal}) << c.what;
    // An ASSERT, because both frames are indexed below. Frame 0 is the screen the key was pressed
    // on, frame 1 the screen it left for F3.
    ASSERT_EQ(f.backend.frames.size(), 2u) << c.what;
    // The screen as F3 was taken is the one the key was pressed on: idle
    // title and status, cursor in place.
    const Frame& before = f.backend.frames[0];
    const Frame& after = f.backend.frames[1];
    EXPECT_EQ(f.frame_text(1, 0, 0, 79), idle_title_text()) << c.what;
    // Cells carry character and attribute, so this also notices a change of colour alone.
    EXPECT_TRUE(after.cells == before.cells) << c.what << ": the screen changed";
    EXPECT_EQ(after.cursor.row, before.cursor.row) << c.what;
    EXPECT_EQ(after.cursor.col, before.cursor.col) << c.what;
    EXPECT_EQ(f.get_bytes(), original.bytes()) << c.what;
  }
}

// The purge goes through the same save as F2: gdn_main passes result 2 on as the request to leave
// the template out. Hence the status is 0 and not RELEASE_STATUS.
TEST(GdnProgramTest, PurgeRemovesTheTemplate) {
  for (bool changed : {false, true}) {
    ProgramFixture f;
    f.get(ObjectFileBuilder().add("A", "a").add("T", empty_body()));
    f.settings("T", false, 12);
    // With a change pending the purge takes two answers, one to the purge question and one to the
    // cancel warning; without it the first Y is enough.
    if (changed) f.backend.script({key_of('x')});
    f.backend.script({BIOS_KEY_F10, key_of('G'), key_of('Y')});
    if (changed) f.backend.script({key_of('Y')});  // the cancel warning
    EXPECT_EQ(f.run(), 0);
    EXPECT_EQ(f.get_bytes(), ObjectFileBuilder().add("A", "a").bytes());
  }
}

TEST(GdnProgramTest, DesignMenuAndPurgeQuestionOnRowZero) {
  ProgramFixture f;
  f.get(ObjectFileBuilder().add("T", empty_body()));
  f.settings("T", false, 5);
  // Frame 0 is the idle screen at F10, frame 1 the menu at G, frame 2 the question at N and frame
  // 3 the idle screen again at F3.
  f.backend.script({BIOS_KEY_F10, key_of('G'), key_of('N'), BIOS_KEY_F3});
  EXPECT_EQ(f.run(), RELEASE_STATUS);
  const ColourTable& t = f.screen.colours;
  // The menu as the G was taken.
  EXPECT_EQ(f.frame_text(1, 0, 0, 15), "Template design");
  EXPECT_EQ(f.backend.frames[1].cells[0].attr, t.menu_selected);
  EXPECT_EQ(f.frame_text(1, 2, 2, 13), "Save template");
  EXPECT_EQ(f.frame_text(1, 5, 2, 20), "Quit template design");
  EXPECT_NE(f.backend.frame_row(1, 2).find("F2"), std::string::npos);
  EXPECT_NE(f.backend.frame_row(1, 23).find("Save current template"), std::string::npos);
  // The question as the N was taken.
  EXPECT_EQ(f.frame_text(2, 0, 0, 43), "Do you want to purge this template?   (Y/N)");
  // The question is drawn in two colours: cell 0 belongs to the sentence in columns 0 to 34, cell
  // 40 to the "(Y/N)" in columns 38 to 42.
  EXPECT_EQ(f.backend.frames[2].cells[0].attr, frame_attribute(t.message_text));
  EXPECT_EQ(f.backend.frames[2].cells[40].attr, t.message_text);
  EXPECT_EQ(f.backend.frames[2].cursor.row, 0);
  // Column 36 is the middle one of the three blanks between the question mark in column 34 and the
  // bracket in column 38.
  EXPECT_EQ(f.backend.frames[2].cursor.col, 36);
  // Back at idle: title and status line redrawn.
  EXPECT_EQ(f.frame_text(3, 23, 23, 10), "TEMPLATE:T");
  EXPECT_EQ(f.frame_text(3, 0, 0, 79), idle_title_text());
}

// Answering n must return to the design with the change intact, and the next F3 must ask again.
// The template is new and never saved, so ORQ.GET stays a bare header.
TEST(GdnProgramTest, ReleaseOfAChangeAsksTheCancelWarning) {
  ProgramFixture f;
  f.get(ObjectFileBuilder());
  f.settings("T", true);
  f.backend.script({key_of('x'), BIOS_KEY_F3, key_of('n'), BIOS_KEY_F3, key_of('y')});
  EXPECT_EQ(f.run(), RELEASE_STATUS);
  // Frame 2 is the screen on which the n was read, that is, with the warning up.
  EXPECT_NE(f.backend.frame_row(2, 12).find("Warning:  you have asked to cancel"), std::string::npos);
  EXPECT_EQ(f.frame_text(3, 2, 2, 1), "x");  // the change is still there
  EXPECT_EQ(f.get_bytes(), ObjectFileBuilder().bytes());
}

// A start that must fail: the arguments, the internal error it ends with, and what is to be found
// on standard error.
struct DeathCase {
  const char* what;
  std::vector<std::string> args;  // empty: the launch switch and the prefix
  int status;
  const char* screen;  // regex on what the exit handler reports
};

TEST(GdnProgramDeathTest, StartUpFailuresEndBeforeAnythingIsWritten) {
  const DeathCase cases[] = {
      {"one argument", {"/GDN"}, ERROR_LAUNCH, "not drawn"},
      {"three arguments", {"/GDN", "x/", "y"}, ERROR_LAUNCH, "not drawn"},
      {"switch in lower case", {"/gdn", "PREFIX"}, ERROR_LAUNCH, "not drawn"},
      {"no settings file", {"/GDN", "/nonexistent/dir/"}, ERROR_SETTINGS_OPEN, "not drawn"},
  };
  for (const DeathCase& c : cases) {
    ProgramFixture f;
    std::vector<std::string> args = c.args;
    // PREFIX stands for the fixture's directory, which is not known until the fixture exists. With
    // the real prefix filled in, the lower-case switch is the only thing wrong with that case.
    if (args.size() == 2 && args[1] == "PREFIX") args[1] = f.prefix();
    f.get(ObjectFileBuilder().add("T", empty_body()));
    f.settings("T", false, 5);
    const std::vector<uint8_t> before = f.get_bytes();
    // The statement runs in a child process, so the ending does not take the test program along;
    // the Space is for the error box. A parent sees only the low eight bits of an exit status,
    // hence the mask. The files are shared with the child, so the parent can check them
    // afterwards.
    EXPECT_EXIT(
        {
          f.backend.script({BIOS_KEY_SPACE});
          gdn_main(platform::default_env(), f.screen, args);
        },
        ::testing::ExitedWithCode(c.status & 0xFF), c.screen)
        << c.what;
    EXPECT_EQ(f.get_bytes(), before) << c.what;
    // The complete listing also shows that no ORQ.GE$ or other file was created on the way.
    EXPECT_EQ(f.dir.list(), (std::vector<std::string>{"ORQ.GDD", "ORQ.GET"})) << c.what;
  }
}

// 29 characters is one more than a name in ORQ.GET may have. For a new template this is refused at
// start-up, before the user has drawn anything that could not be stored.
TEST(GdnProgramDeathTest, SettingsNameTooLongForTheFileIsRefused) {
  ProgramFixture f;
  f.get(ObjectFileBuilder().add("A", "a"));
  f.settings(std::string(29, 'N'), true);
  EXPECT_EXIT(
      {
        f.backend.script({BIOS_KEY_SPACE});
        f.run();
      },
      ::testing::ExitedWithCode(ERROR_SETTINGS_NAME & 0xFF), "design screen not drawn");
  EXPECT_EQ(f.get_bytes(), ObjectFileBuilder().add("A", "a").bytes());
}

TEST(GdnProgramDeathTest, UnknownFieldCodeEndsTheLoad) {
  ProgramFixture f;
  f.get(ObjectFileBuilder().add("T", BodyBuilder()
                                         .field([] {
                                           // The lambda is called on the spot to get an otherwise
                                           // ordinary field with a single value changed, so that
                                           // nothing else in the body can be the reason for the
                                           // refusal.
                                           FileField bad = named_field("F");
                                           bad.keywording = 64;
                                           return bad;
                                         }())
                                         .end()
                                         .bytes()));
  f.settings("T", false, 5);
  EXPECT_EXIT(
      {
        f.backend.script({BIOS_KEY_SPACE});
        f.run();
      },
      ::testing::ExitedWithCode(ERROR_LOAD_CODE & 0xFF), "not drawn");
}

// The third write to ORQ.GE$ falls short, so the save fails with a part already written. It must
// remove that part and leave ORQ.GET alone. The status 3004 reaches the parent as 3004 & 0xFF =
// 188.
TEST(GdnProgramDeathTest, FullDiskShowsItsBoxAndEndsWith3004) {
  ProgramFixture f;
  const ObjectFileBuilder original = ObjectFileBuilder().add("A", std::string(500, 'a')).add("T", empty_body());
  f.get(original);
  // The offset is taken from a builder that holds only A, which gives the place where T begins in
  // the full file.
  f.settings("T", false, static_cast<uint32_t>(ObjectFileBuilder().add("A", std::string(500, 'a')).next_offset()));
  EXPECT_EXIT(
      {
        testing::FaultEnv env(platform::default_env());
        env.add_rule(testing::short_write_nth(3, "ORQ.GE$"));
        f.backend.script({key_of('x'), BIOS_KEY_F2, key_of('q'), BIOS_KEY_ESC});
        f.screen.exit_handler = [&f](int) {
          // The box was up while the keys were read: q was refused with a signal.
          const std::string row = f.backend.frame_row(2, 4);
          // The keys x, F2, q and Esc have frames 0 to 3, so frame 2 shows the box that refused
          // the q. Esc then closes it, which makes one signal in all.
          const bool box = row.find("NOT ENOUGH SPACE ON DISK TO SAVE TEMPLATE") != std::string::npos;
          std::cerr << (box ? "box shown" : "box missing") << " signals " << signals_sounded(f.screen).size() << "\n";
        };
        f.run(env);
      },
      ::testing::ExitedWithCode(FULL_DISK_STATUS & 0xFF), "box shown signals 1");
  EXPECT_EQ(f.get_bytes(), original.bytes());
  EXPECT_FALSE(f.dir.exists("ORQ.GE$"));
}

// full_disk_end is called from within gdn_main while its ClockHook still exists, so the clock goes
// on behind the box: 9:30 plus 60 seconds of waiting gives 9:31.
TEST(GdnProgramDeathTest, ClockRunsWhileTheFullDiskBoxWaits) {
  ProgramFixture f;
  f.get(ObjectFileBuilder().add("T", empty_body()));
  f.settings("T", false, 5);
  EXPECT_EXIT(
      {
        testing::FaultEnv env(platform::default_env());
        env.add_rule(testing::short_write_nth(1, "ORQ.GE$"));
        f.backend.set_local_time(platform::LocalTime{2026, 12, 22, 9, 30, 0});
        f.backend.script({BIOS_KEY_F2});
        f.backend.idle(60);
        f.backend.script({BIOS_KEY_SPACE});
        f.screen.exit_handler = [&f](int) {
          // The screen as the Space closed the box.
          const Frame& last = f.backend.frames.back();
          const bool box = row_text(last.cells, 4).find("NOT ENOUGH SPACE") != std::string::npos;
          // The eight characters from column 59 are the time without the date. The brackets make
          // its leading blank part of the match.
          std::cerr << "clock [" << row_text(last.cells, 23).substr(59, 8) << "] box " << box << "\n";
        };
        f.run(env);
      },
      ::testing::ExitedWithCode(FULL_DISK_STATUS & 0xFF), "clock \\[ 9:31 am\\] box 1");
}

// Opening ORQ.GE$ through a link would empty and overwrite the file the link leads to. The save
// has to refuse instead, in the lower-case spelling too, since it takes a case variant for
// ORQ.GE$.
TEST(GdnProgramDeathTest, TemporaryFileThatIsALinkIsNeverWrittenThrough) {
  for (const std::string link : {"ORQ.GE$", "orq.ge$"}) {
    ProgramFixture f;
    const ObjectFileBuilder original = ObjectFileBuilder().add("T", empty_body());
    f.get(original);
    f.settings("T", false, 5);
    f.dir.write_file("victim", "the victim's own bytes");
    ASSERT_EQ(::symlink(f.dir.file("victim").c_str(), f.dir.file(link).c_str()), 0) << link;
    EXPECT_EXIT(
        {
          f.backend.script({key_of('x'), BIOS_KEY_F2, BIOS_KEY_SPACE});
          f.run();
        },
        ::testing::ExitedWithCode(ERROR_TEMP_CREATE & 0xFF), "design screen drawn")
        << link;
    EXPECT_EQ(f.dir.read_text("victim"), "the victim's own bytes") << link;
    EXPECT_EQ(f.get_bytes(), original.bytes()) << link;
    std::vector<std::string> names = {"ORQ.GDD", "ORQ.GET", link, "victim"};
    // The listing is compared in sorted order, and the place of the link depends on its spelling:
    // '$' sorts before 'T', so ORQ.GE$ comes before ORQ.GET, while orq.ge$ comes after all the
    // capitals.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(f.dir.list(), names) << link;
  }
}

// By the time of the rename the old ORQ.GET is already deleted, so ORQ.GE$ is the only copy of the
// templates. Unlike after a full disk, it must be kept, and complete.
TEST(GdnProgramDeathTest, FailedRenameLeavesTheNewFileUnderTheTemporaryName) {
  ProgramFixture f;
  f.get(ObjectFileBuilder().add("T", empty_body()));
  f.settings("T", false, 5);
  EXPECT_EXIT(
      {
        testing::FaultEnv env(platform::default_env());
        env.add_rule(testing::fail_nth(testing::FaultOp::rename, 1, EIO));
        f.backend.script({key_of('x'), BIOS_KEY_F2, BIOS_KEY_SPACE});
        f.run(env);
      },
      ::testing::ExitedWithCode(ERROR_RENAME_TEMP & 0xFF), "drawn");
  EXPECT_FALSE(f.dir.exists("ORQ.GET"));
  EXPECT_EQ(f.dir.read_file("ORQ.GE$"),
            ObjectFileBuilder().add("T", BodyBuilder().extent(0, 1, 0, 1).text_line(0, 1, "x").end().bytes()).bytes());
}


// Another holder has the directory's lock when F2 is pressed. The hooks of the environment record
// the screen before and during the wait and let the lock go, all within this one thread.
TEST(GdnProgramTest, SaveThatMustWaitShowsTheWaitBoxThenPutsTheScreenBack) {
  ProgramFixture f;
  f.get(ObjectFileBuilder().add("T", empty_body()));
  f.settings("T", false, 5);
  DirectoryLockHolder holder(f.dir.path());
  ASSERT_TRUE(holder.locked());
  VirtualClockEnv env;
  std::vector<Cell> before_box;
  std::vector<Cell> while_waiting;
  // Taken when the save opens the lock, before the wait box is drawn; this is the picture that has
  // to come back.
  env.on_lock_open = [&] { before_box.assign(f.screen.cells().begin(), f.screen.cells().end()); };
  env.on_sleep = [&](int64_t slept_ms) {
    // Only the first sleep is recorded, when the box is already up. What counts is what the
    // backend was shown, not what the screen holds in memory.
    if (while_waiting.empty()) while_waiting = f.backend.shown;
    // The lock is released from inside the wait; without this the save would go on finding it
    // taken.
    if (slept_ms >= 1000) holder.release();
  };
  f.backend.script({key_of('x'), BIOS_KEY_F2});
  EXPECT_EQ(f.run(env), 0);
  ASSERT_FALSE(while_waiting.empty());
  std::string shown;
  // The line break between rows keeps a text from being found across the end of one row and the
  // start of the next.
  for (int row = SAVE_WAIT_BOX_ROW; row < SCREEN_ROWS; ++row) shown += row_text(while_waiting, row) + "\n";
  for (const std::string& line : save_wait_lines()) {
    // An empty text is found in any string, so searching for it would prove nothing.
    if (line.empty()) continue;
    EXPECT_NE(shown.find(line), std::string::npos) << line << " not in\n" << shown;
  }
  EXPECT_EQ(row_text(while_waiting, 5).substr(29, 21), "One moment, please...");
  // Once the lock was taken the screen was put back and shown again.
  ASSERT_FALSE(before_box.empty());
  // Compares what the backend shows with the cells saved earlier, so putting the screen back in
  // memory without showing it would not pass.
  EXPECT_TRUE(f.backend.shown == before_box);
  EXPECT_EQ(f.get_bytes(),
            ObjectFileBuilder().add("T", BodyBuilder().extent(0, 1, 0, 1).text_line(0, 1, "x").end().bytes()).bytes());
}

// What a directory holds: per entry its kind and its bytes or link target
// (FIFOs are never opened).
std::map<std::string, std::string> snapshot(const testing::ScratchDir& dir) {
  std::map<std::string, std::string> out;
  for (const std::string& name : dir.list()) {
    struct stat st {};
    // lstat describes the link itself; stat would follow it and report the target, or fail on a
    // dangling link.
    if (::lstat(dir.file(name).c_str(), &st) != 0) continue;
    // Must be decided before anything is read, because opening a FIFO for reading blocks until a
    // writer comes.
    if (S_ISFIFO(st.st_mode)) {
      out[name] = "fifo";
    } else if (S_ISLNK(st.st_mode)) {
      std::string target(4096, '\0');
      const ssize_t n = ::readlink(dir.file(name).c_str(), target.data(), target.size());
      // readlink adds no terminating zero and returns the length, so the buffer is cut to it; a
      // failure gives an empty target.
      out[name] = "link to " + target.substr(0, n < 0 ? 0 : static_cast<size_t>(n));
    } else {
      out[name] = "file " + dir.read_text(name).value_or("?");
    }
  }
  return out;
}

// An arrangement of odd names in the directory and the step at which the session must end because
// of it.
struct NameLayout {
  const char* what;
  bool existing;  // the template is in ORQ.GET (else new)
  // Run after the fixture has written ordinary ORQ.GET and ORQ.GDD files, which it may move, copy
  // or replace.
  std::function<void(ProgramFixture&)> arrange;
  int status;  // 0: the save is done; else the internal error, nothing changed
};

// Each puts a FIFO or a link at the name, in place of any file there.
void make_fifo(const ProgramFixture& f, const char* name) {
  ::unlink(f.dir.file(name).c_str());
  ASSERT_EQ(::mkfifo(f.dir.file(name).c_str(), 0600), 0) << name;
}
// The target need not exist: symlink does not check it, which is how the dangling links of the
// cases are made.
void make_link(const ProgramFixture& f, const std::string& target, const char* name) {
  ::unlink(f.dir.file(name).c_str());
  ASSERT_EQ(::symlink(f.dir.file(target).c_str(), f.dir.file(name).c_str()), 0) << name;
}
// Moves a file to another name (case variants, link targets).
void move_to(const ProgramFixture& f, const char* from, const char* to) {
  ASSERT_EQ(::rename(f.dir.file(from).c_str(), f.dir.file(to).c_str()), 0) << from;
}
// Leaves the source in place, so that a copy followed by move_to yields two case variants with the
// same contents and no exact name.
void copy_to(const ProgramFixture& f, const char* from, const char* to) {
  f.dir.write_file(to, f.dir.read_file(from).value());
}

// FIFOs, symbolic links and case variants at ORQ.GDD, ORQ.GET and ORQ.GE$:
// every layout ends through the failure of its step or is handled without
// writing through a link, and none hangs.
TEST(GdnProgramDeathTest, OddNamesAreRefusedByTheirStepOrHandledSafely) {
  // The expected error shows who meets the name first. A bad ORQ.GET stops an existing template at
  // the load, with ERROR_LOAD_OPEN, whereas a new one has nothing to load and fails only at the
  // save, with ERROR_SAVE_OPEN.
  const NameLayout cases[] = {
      {"ORQ.GDD is a FIFO", true, [](ProgramFixture& f) { make_fifo(f, "ORQ.GDD"); }, ERROR_SETTINGS_OPEN},
      {"ORQ.GDD is a dangling link", true, [](ProgramFixture& f) { make_link(f, "gone.gdd", "ORQ.GDD"); },
       ERROR_SETTINGS_OPEN},
      {"ORQ.GDD links to the settings", true,
       [](ProgramFixture& f) { move_to(f, "ORQ.GDD", "real.gdd"); make_link(f, "real.gdd", "ORQ.GDD"); }, 0},
      {"ORQ.GDD in two case variants", true,
       [](ProgramFixture& f) { copy_to(f, "ORQ.GDD", "Orq.Gdd"); move_to(f, "ORQ.GDD", "orq.gdd"); },
       ERROR_SETTINGS_OPEN},
      {"ORQ.GET is a FIFO", true, [](ProgramFixture& f) { make_fifo(f, "ORQ.GET"); }, ERROR_LOAD_OPEN},
      {"ORQ.GET is a FIFO, new template", false, [](ProgramFixture& f) { make_fifo(f, "ORQ.GET"); },
       ERROR_SAVE_OPEN},
      {"ORQ.GET is a dangling link, new template", false,
       [](ProgramFixture& f) { make_link(f, "gone.get", "ORQ.GET"); }, ERROR_SAVE_OPEN},
      // The link is replaced by the saved file; the file it led to keeps its bytes.
      {"ORQ.GET links to a file", true,
       [](ProgramFixture& f) { move_to(f, "ORQ.GET", "real.get"); make_link(f, "real.get", "ORQ.GET"); }, 0},
      {"ORQ.GET in two case variants", true,
       [](ProgramFixture& f) { copy_to(f, "ORQ.GET", "Orq.Get"); move_to(f, "ORQ.GET", "orq.get"); }, ERROR_LOAD_OPEN},
      {"ORQ.GET in two case variants, new template", false,
       [](ProgramFixture& f) { copy_to(f, "ORQ.GET", "Orq.Get"); move_to(f, "ORQ.GET", "orq.get"); }, ERROR_SAVE_OPEN},
      // Once ORQ.GET is deleted its name would lead to the other spelling,
      // which ORQ.GE$ cannot replace and the next start would load.
      {"ORQ.GET beside a case variant", true, [](ProgramFixture& f) { f.dir.write_file("orq.get", "another file"); },
       ERROR_DELETE_OLD},
      {"ORQ.GET beside a case variant, new template", false,
       [](ProgramFixture& f) { f.dir.write_file("orq.get", "another file"); }, ERROR_DELETE_OLD},
      {"ORQ.GE$ is a FIFO", true, [](ProgramFixture& f) { make_fifo(f, "ORQ.GE$"); }, ERROR_TEMP_CREATE},
      {"ORQ.GE$ is a dangling link", true, [](ProgramFixture& f) { make_link(f, "gone.ge$", "ORQ.GE$"); },
       ERROR_TEMP_CREATE},
      {"ORQ.GE$ links to a file", true,
       [](ProgramFixture& f) {
         f.dir.write_file("victim", "the victim's own bytes");
         // The victim is a file with known bytes, so the comparison of snapshots shows any write
         // through the link.
         make_link(f, "victim", "ORQ.GE$");
       },
       ERROR_TEMP_CREATE},
      {"ORQ.GE$ in two case variants", true,
       [](ProgramFixture& f) {
         f.dir.write_file("orq.ge$", "left over");
         f.dir.write_file("Orq.Ge$", "left over too");
       },
       ERROR_TEMP_CREATE},
      // One variant left over from an earlier run is taken as ORQ.GE$.
      {"one lower-case orq.ge$ left over", true, [](ProgramFixture& f) { f.dir.write_file("orq.ge$", "left over"); },
       0},
  };
  const std::vector<uint8_t> saved_x =
      ObjectFileBuilder().add("T", BodyBuilder().extent(0, 1, 0, 1).text_line(0, 1, "x").end().bytes()).bytes();
  for (const NameLayout& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramFixture f;
    f.get(ObjectFileBuilder().add("T", empty_body()));
    // An existing T is the first object, at offset 5; a new one has no place in the file yet and
    // gets 0.
    f.settings("T", !c.existing, c.existing ? 5 : 0);
    c.arrange(f);
    // Taken after the arrangement, so it includes the links, FIFOs and variants just made.
    const std::map<std::string, std::string> before = snapshot(f.dir);
    // Each session runs in a child process. A successful run returns, so its status is handed to
    // std::exit; the failing ones end from inside, after the Space for the error box.
    EXPECT_EXIT(
        {
          f.backend.script({key_of('x'), BIOS_KEY_F2});
          if (c.status != 0) f.backend.script({BIOS_KEY_SPACE});  // the internal error box
          std::exit(f.run());
        },
        ::testing::ExitedWithCode(c.status & 0xFF), "");
    std::map<std::string, std::string> after = snapshot(f.dir);
    if (c.status != 0) {
      // Holds for ERROR_DELETE_OLD too: both spellings keep their bytes and no ORQ.GE$ remains.
      EXPECT_EQ(after, before);
      continue;
    }
    // Saved: ORQ.GET is a file of its own with the change, nothing else
    // changed but a leftover ORQ.GE$ that the save took and removed.
    std::map<std::string, std::string> want = before;
    // Does nothing where there was no leftover. The other entries stay in the expectation, so
    // real.get, the former target of the link, must still have its old bytes.
    want.erase("orq.ge$");
    want.erase("ORQ.GET");
    // The prefix "file" demands a regular file: where ORQ.GET was a link, the rename must have
    // replaced the link itself.
    want["ORQ.GET"] = "file " + std::string(saved_x.begin(), saved_x.end());
    EXPECT_EQ(after, want);
  }
}

// A real limit of the system in place of an injected fault. With SIGXFSZ ignored, the write beyond
// the limit fails with an error instead of ending the process, and the save treats that as a full
// disk.
TEST(GdnProgramDeathTest, FileSizeLimitEndsTheSaveThroughTheFullDiskBox) {
  ProgramFixture f;
  ObjectFileBuilder b;
  // Four bodies of 20000 bytes make 80000 to copy before T. The limit of 16384 is therefore passed
  // while the first of them is being copied.
  for (int i = 0; i < 4; ++i) b.add("BIG" + std::to_string(i), std::string(20000, static_cast<char>('a' + i)));
  const uint32_t offset = static_cast<uint32_t>(b.next_offset());
  b.add("T", empty_body());
  f.get(b);
  f.settings("T", false, offset);
  const std::vector<uint8_t> original = f.get_bytes();
  EXPECT_EXIT(
      {
        platform::ignore_file_size_signal();  // as every program's main does
        rlimit limit{};
        limit.rlim_cur = limit.rlim_max = 16384;
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::exit(99);
        f.backend.script({key_of('x'), BIOS_KEY_F2, BIOS_KEY_SPACE});
        f.screen.exit_handler = [&f](int) {
          // Frame 2 is the screen on which the Space was read, after x and F2. The limit is set in
          // the child alone, so the test program itself can go on writing.
          const bool box = f.backend.frame_row(2, 4).find("NOT ENOUGH SPACE ON DISK") != std::string::npos;
          std::cerr << (box ? "box shown" : "box missing") << ", terminal "
                    << (f.backend.shut_down ? "given back" : "kept") << "\n";
        };
        f.run();
      },
      ::testing::ExitedWithCode(FULL_DISK_STATUS & 0xFF), "box shown, terminal given back");
  // The limit hits ORQ.GE$, at a time when ORQ.GET has not been deleted yet, so the old file is
  // still complete.
  EXPECT_EQ(f.get_bytes(), original);
  EXPECT_EQ(f.dir.list(), (std::vector<std::string>{"ORQ.GDD", "ORQ.GET"}));
}

}  // namespace
}  // namespace orq::gdn
