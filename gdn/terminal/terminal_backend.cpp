// The ncursesw terminal back end.
#include "gdn/terminal/terminal_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string>

#include "gdn/screen/key_codes.h"
#include "gdn/screen/screen.h"
#include "gdn/terminal/cp437.h"
#include "gdn/terminal/key_decode.h"
#include "gdn/terminal/terminal_colours.h"
#include "gdn/terminal/terminal_restore.h"

namespace orq::gdn {

// The terminal modes are the ones found before curses changed them; the signal handlers get a copy
// to put back.
struct TerminalBackend::Impl {
  SCREEN* screen = nullptr;
  termios saved_modes{};
  ColourDepth depth = ColourDepth::monochrome;
};

namespace {

// xterm's modifyOtherKeys: level 2 on at start, back to the default at end.
constexpr const char* MODIFY_OTHER_KEYS_ON = "\033[>4;2m";
constexpr const char* MODIFY_OTHER_KEYS_OFF = "\033[>4m";
constexpr int ESCAPE_WAIT_MS = 100;     // how long a lone Esc waits for more
constexpr int SEQUENCE_BYTE_WAIT_MS = 20;  // gap allowed inside one sequence

// The back end that the exit handler shuts down. It is not owned: open sets it, and shutdown
// clears it before the object goes away.
TerminalBackend* active_backend = nullptr;

// Gives the terminal back when the program ends through exit() with the back end still open. After
// an ordinary shutdown the pointer is null and nothing happens.
void restore_at_exit() {
  if (active_backend != nullptr) active_backend->shutdown();
}

bool utf8_locale() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;
}

// The glyphs need a UTF-8 character type; take the user's, else C.UTF-8.
void choose_locale() {
  // Has to run before newterm, because curses takes its character encoding from the locale at
  // start. Only LC_CTYPE changes, so number formatting and the like stay as they were.
  std::setlocale(LC_CTYPE, "");
  if (!utf8_locale()) std::setlocale(LC_CTYPE, "C.UTF-8");
}

std::string terminfo_string(const char* cap) {
  char* s = tigetstr(const_cast<char*>(cap));
  // tigetstr answers null for an absent capability and -1 for a name that is no string capability.
  // Both become an empty string, which restore_bytes can append without a test.
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
  return s;
}

// The bytes that give the terminal back, for the signal handlers.
std::string restore_bytes() {
  // Put together in advance, since a signal handler may neither look up terminfo nor allocate. The
  // lookups need the terminal description that newterm loads.
  std::string bytes = MODIFY_OTHER_KEYS_OFF;
  for (const char* cap : {"sgr0", "cnorm", "rmkx", "rmcup"}) bytes += terminfo_string(cap);
  return bytes;
}

// Starts the terminal's colours and tells how many of them the PC colours
// can use. COLORS and COLOR_PAIRS are known only once colours are started.
ColourDepth start_colours() {
  if (!has_colors() || start_color() == ERR) return ColourDepth::monochrome;
  // The richer depth is tried first, and both the colours and the pairs must suffice; a terminal
  // with 16 colours but too few pairs for them can still get eight.
  if (COLORS >= 16 && COLOR_PAIRS >= pairs_needed(ColourDepth::sixteen)) return ColourDepth::sixteen;
  if (COLORS >= 8 && COLOR_PAIRS >= pairs_needed(ColourDepth::eight)) return ColourDepth::eight;
  return ColourDepth::monochrome;
}

// init_pairs and draw both take the pair number from here, so the pair a cell is drawn with is the
// one that was set up for it.
int drawn_pair(const TerminalStyle& s, ColourDepth depth) { return fitted_pair(s.pair, depth, COLOR_PAIRS); }

void init_pairs(ColourDepth depth) {
  if (depth == ColourDepth::monochrome) return;
  const int fg_count = depth == ColourDepth::sixteen ? 16 : 8;
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < fg_count; ++fg) {
      // Rebuilds the attribute byte, background in bits 4-6 and foreground in the low four:
      // background 1 and foreground 7 make 0x17.
      const TerminalStyle s = style_for_attribute(static_cast<uint8_t>((bg << 4) | fg), depth);
      const int pair = drawn_pair(s, depth);
      if (pair == 0) {
        // Pair 0 is the terminal's default pair and can't be set by init_pair; this call gives it
        // its colours.
        assume_default_colors(s.foreground, s.background);
      } else {
        init_pair(static_cast<short>(pair), static_cast<short>(s.foreground), static_cast<short>(s.background));
      }
    }
  }
}

attr_t video_attributes(const TerminalStyle& s) {
  attr_t a = A_NORMAL;
  if (s.bold) a |= A_BOLD;
  if (s.reverse) a |= A_REVERSE;
  if (s.underline) a |= A_UNDERLINE;
  return a;
}

// A cursor type word shows no cursor when its start line lies below the
// character cell (bit 4 or 5 of the start byte set).
int cursor_visibility(uint16_t shape) {
  const int start = shape >> 8;
  const int end = shape & 0xFF;
  if ((start & 0x30) != 0 || start > end) return 0;
  return start <= 1 ? 2 : 1;
}

}  // namespace

platform::Status TerminalBackend::open(platform::Env& env, std::unique_ptr<TerminalBackend>* out) {
  using platform::Status;
  // Input and output must both be terminals; a pipe on either side is refused before anything is
  // changed.
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) return Status::of(ENOTTY);
  choose_locale();
  std::unique_ptr<TerminalBackend> t(new TerminalBackend(env));
  t->impl_ = std::make_unique<Impl>();
  // Must come before newterm and raw(), which change the modes that are to be restored later.
  tcgetattr(STDIN_FILENO, &t->impl_->saved_modes);
  // newterm reports failure with a null pointer, where initscr would end the program.
  t->impl_->screen = newterm(nullptr, stdout, stdin);
  if (t->impl_->screen == nullptr) return Status::of(ENOTTY);
  set_term(t->impl_->screen);
  // With raw input Ctrl-C and the like arrive as bytes and raise no signal, so next_key can hand
  // them on as keys.
  raw();
  noecho();
  // Keeps Enter as 0x0D. Translated to 0x0A it would be decoded as Ctrl-J.
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  // Curses itself holds an ESC back for this long while it looks for a key it knows, so
  // read_escape can do with a much shorter wait.
  set_escdelay(ESCAPE_WAIT_MS);
  t->impl_->depth = start_colours();
  t->colour_ = has_colors();
  // Needs the depth from start_colours, as pairs can be set only once colours are started.
  init_pairs(t->impl_->depth);
  putp(MODIFY_OTHER_KEYS_ON);
  // putp writes through the stdio buffer, so the request would otherwise stay there.
  fflush(stdout);
  install_restore_handlers(STDOUT_FILENO, restore_bytes(), t->impl_->saved_modes);
  t->active_ = true;
  if (active_backend == nullptr) {
    static bool registered = false;
    // The flag keeps the handler from being registered again when a back end is opened after an
    // earlier one was shut down.
    if (!registered) std::atexit(restore_at_exit);
    registered = true;
  }
  active_backend = t.get();
  t->cells_.assign(static_cast<size_t>(SCREEN_CELLS), Cell{});
  *out = std::move(t);
  return Status::success();
}

TerminalBackend::TerminalBackend(platform::Env& env) : env_(env) {}

TerminalBackend::~TerminalBackend() {
  // Must precede delscreen: endwin still needs the screen that is freed here.
  shutdown();
  if (impl_ && impl_->screen != nullptr) delscreen(impl_->screen);
}

void TerminalBackend::shutdown() {
  // Makes a second call harmless, as when the destructor runs after an explicit shutdown.
  if (!active_) return;
  // A picture that present put off is drawn now, so the last state handed over still reaches the
  // terminal.
  if (draw_owed_) draw();
  active_ = false;
  putp(MODIFY_OTHER_KEYS_OFF);
  endwin();
  fflush(stdout);
  // The handlers go only after the terminal is restored, so a signal during the lines above still
  // gets it restored.
  remove_restore_handlers();
  // A back end opened later may have taken the pointer over; that one must stay registered.
  if (active_backend == this) active_backend = nullptr;
}

int TerminalBackend::video_mode() { return colour_ ? 3 : 7; }

bool TerminalBackend::too_small() const { return LINES < SCREEN_ROWS || COLS < SCREEN_COLS; }

// Keeps a copy of the picture even when it isn't drawn, since a put-off draw and a resize both
// paint from that copy.
void TerminalBackend::present(std::span<const Cell> cells, const CursorView& cursor) {
  cells_.assign(cells.begin(), cells.end());
  cursor_ = cursor;
  if (!active_) return;
  // While keys are queued the drawing is put off, so a burst of input costs one draw and not one
  // per key. next_key draws once the queue is empty.
  if (input_waiting()) {
    draw_owed_ = true;
    return;
  }
  draw();
}

void TerminalBackend::draw_size_message() {
  erase();
  curs_set(0);
  const std::string text = "Needs an 80x25 terminal (this is " + std::to_string(COLS) + "x" +
                           std::to_string(LINES) + "): enlarge or press Q";
  // Cut to the terminal's width, so the text can't run on into the next line.
  mvaddnstr(0, 0, text.c_str(), std::max(COLS, 1));
  refresh();
}

void TerminalBackend::draw() {
  draw_owed_ = false;
  ++draws_;
  if (too_small()) {
    draw_size_message();
    return;
  }
  // present may have handed over more or fewer cells than a screen holds; surplus ones are
  // ignored.
  const size_t count = std::min(cells_.size(), static_cast<size_t>(SCREEN_CELLS));
  for (size_t i = 0; i < count; ++i) {
    const Cell c = cells_[i];
    const TerminalStyle s = style_for_attribute(c.attr, impl_->depth);
    // setcchar takes a wide string, hence the terminating null.
    wchar_t glyph[2] = {static_cast<wchar_t>(cp437_to_unicode(c.ch)), L'\0'};
    cchar_t cc;
    setcchar(&cc, glyph, video_attributes(s), static_cast<short>(drawn_pair(s, impl_->depth)), nullptr);
    // With 80 columns, cell 85 lands in row 1, column 5.
    mvadd_wch(static_cast<int>(i) / SCREEN_COLS, static_cast<int>(i) % SCREEN_COLS, &cc);
  }
  const int visibility = cursor_visibility(cursor_.shape);
  // The program may place the cursor off the screen, and move would then fail and leave it after
  // the last cell written.
  const int row = std::clamp(cursor_.row, 0, SCREEN_ROWS - 1);
  const int col = std::clamp(cursor_.col, 0, SCREEN_COLS - 1);
  // Comes after the cells, because each mvadd_wch moves the curses cursor too.
  move(row, col);
  curs_set(visibility);
  refresh();
}

void TerminalBackend::handle_resize() {
  // After a resize the terminal's real contents are unknown, so the next refresh repaints
  // everything instead of only the differences.
  if (!too_small()) clearok(curscr, TRUE);
  // Removes what lies outside the 80x25 area, such as the rest of the size message, which draw
  // wouldn't overwrite.
  erase();
  draw();
}

bool TerminalBackend::input_waiting() const {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  return poll(&p, 1, 0) > 0 && (p.revents & POLLIN) != 0;
}

bool TerminalBackend::input_gone() const {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  // An interrupted poll says nothing about the input; any other failure counts as input lost.
  if (poll(&p, 1, 0) < 0) return errno != EINTR;
  return (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

// Tries the fixed table, then the function key numbers, then the key's terminfo name. `extra` adds
// modifiers from outside the key code, such as Alt for a preceding ESC; `word` is written only on
// success.
bool TerminalBackend::decode_function_key(int code, int extra, uint16_t* word) {
  struct Entry {
    int code;
    NamedKey key;
    int modifiers;
  };
  const Entry table[] = {
      {KEY_UP, NamedKey::up, 0},          {KEY_DOWN, NamedKey::down, 0},
      {KEY_LEFT, NamedKey::left, 0},      {KEY_RIGHT, NamedKey::right, 0},
      {KEY_HOME, NamedKey::home, 0},      {KEY_END, NamedKey::end, 0},
      {KEY_PPAGE, NamedKey::page_up, 0},  {KEY_NPAGE, NamedKey::page_down, 0},
      {KEY_IC, NamedKey::insert, 0},      {KEY_DC, NamedKey::del, 0},
      {KEY_BTAB, NamedKey::back_tab, 0},  {KEY_BACKSPACE, NamedKey::backspace, 0},
      {KEY_ENTER, NamedKey::enter, 0},    {KEY_A1, NamedKey::home, 0},
      {KEY_A3, NamedKey::page_up, 0},     {KEY_C1, NamedKey::end, 0},
      {KEY_C3, NamedKey::page_down, 0},   {KEY_SR, NamedKey::up, MOD_SHIFT},
      {KEY_SF, NamedKey::down, MOD_SHIFT}, {KEY_SLEFT, NamedKey::left, MOD_SHIFT},
      {KEY_SRIGHT, NamedKey::right, MOD_SHIFT}, {KEY_SHOME, NamedKey::home, MOD_SHIFT},
      {KEY_SEND, NamedKey::end, MOD_SHIFT}, {KEY_SPREVIOUS, NamedKey::page_up, MOD_SHIFT},
      {KEY_SNEXT, NamedKey::page_down, MOD_SHIFT}, {KEY_SIC, NamedKey::insert, MOD_SHIFT},
      {KEY_SDC, NamedKey::del, MOD_SHIFT},
  };
  std::optional<uint16_t> result;
  for (const Entry& e : table) {
    if (e.code == code) result = key_for_named(e.key, e.modifiers | extra);
  }
  if (!result && code >= KEY_F(1) && code <= KEY_F(60)) {
    // With extra modifiers only the place within the group of twelve counts, so KEY_F(13) is F1
    // again.
    result = extra != 0 ? key_for_named(static_cast<NamedKey>(static_cast<int>(NamedKey::f1) +
                                                                    (code - KEY_F(1)) % 12),
                                             extra)
                        : key_for_function_number(code - KEY_F(0));
  }
  if (!result) {
    // Keys such as Ctrl-Home have no KEY_ constant; ncurses numbers them at run time, so only the
    // name tells them apart.
    const char* name = keyname(code);
    if (name != nullptr) {
      const std::optional<ModifiedKey> k = named_key_from_terminfo_name(name);
      if (k) result = key_for_named(k->key, k->modifiers | extra);
    }
  }
  if (!result) return false;
  *word = *result;
  return true;
}

// Called once an ESC has been read. True means `word` holds a key; false means the bytes were used
// up without giving one.
bool TerminalBackend::read_escape(uint16_t* word) {
  // Stays in force for the reads below; next_key sets its own timeout before each of its reads.
  timeout(SEQUENCE_BYTE_WAIT_MS);
  wint_t ch = 0;
  int r = get_wch(&ch);
  if (r == ERR) {
    *word = BIOS_KEY_ESC;
    return true;
  }
  // A key that curses knows, arriving right after an ESC, is that key with Alt.
  if (r == KEY_CODE_YES) return decode_function_key(static_cast<int>(ch), MOD_ALT, word);
  if (ch != '[' && ch != 'O') {
    const std::optional<uint16_t> alt = key_for_modified_character(static_cast<char32_t>(ch), MOD_ALT);
    if (alt) {
      *word = *alt;
      return true;
    }
    // ESC and this character make no Alt key, so Esc is reported now and the character is put back
    // for the next read.
    unget_wch(static_cast<wchar_t>(ch));
    *word = BIOS_KEY_ESC;
    return true;
  }
  std::string seq(1, static_cast<char>(ch));
  // Reads one byte at a time and stops as soon as the sequence is complete or broken, so a key
  // typed after it stays in the queue. The length limit ends input that never completes.
  while (scan_escape_sequence(seq) == EscapeScan::incomplete && seq.size() < MAX_ESCAPE_SEQUENCE) {
    r = get_wch(&ch);
    if (r != OK || ch > 0x7E) return false;
    seq.push_back(static_cast<char>(ch));
  }
  const std::optional<uint16_t> key = key_for_escape_sequence(seq);
  if (!key) return false;
  *word = *key;
  return true;
}

// Waits for one key until the deadline. Resizes and input that stands for no key are handled
// inside the loop and leave the deadline where it was. A timeout of 0 or less takes what is queued
// without waiting.
KeyEvent TerminalBackend::next_key(int timeout_ms) {
  if (!active_) return {KeyStatus::closed, 0};
  // Widened before the multiplication, as 5000 ms is already 5,000,000,000 ns, more than 32 bits
  // hold.
  const int64_t deadline = monotonic_ns() + static_cast<int64_t>(std::max(timeout_ms, 0)) * 1'000'000;
  for (;;) {
    // Settles the draw that present put off, before the read below can block on an outdated
    // picture.
    if (draw_owed_ && !input_waiting()) draw();
    // Worked out afresh in each pass. The floor of 0 matters because curses takes a negative
    // timeout as waiting without limit.
    const int64_t left_ms = std::max<int64_t>((deadline - monotonic_ns()) / 1'000'000, 0);
    timeout(static_cast<int>(left_ms));
    wint_t ch = 0;
    const int r = get_wch(&ch);
    if (r == ERR) {
      // get_wch returns ERR for a timeout and for a lost terminal alike; without this test a
      // caller that polls would never learn that the input has gone.
      if (input_gone()) return {KeyStatus::closed, 0};
      if (left_ms == 0 || monotonic_ns() >= deadline) return {KeyStatus::timeout, 0};
      continue;
    }
    uint16_t word = 0;
    bool have = false;
    if (r == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        handle_resize();
        continue;
      }
      // While the size message is up the program's screen can't be seen, so keys are read but not
      // passed on.
      have = !too_small() && decode_function_key(static_cast<int>(ch), 0, &word);
    } else if (too_small()) {
      // On a terminal that is too small, q and Ctrl-C are the only way out, reported as a closed
      // input.
      if (ch == 'q' || ch == 'Q' || ch == 0x03) return {KeyStatus::closed, 0};
    } else if (ch == 0x1B) {
      have = read_escape(&word);
    } else {
      const std::optional<uint16_t> k = key_for_character(static_cast<char32_t>(ch));
      have = k.has_value();
      if (k) word = *k;
    }
    if (have) return {KeyStatus::key, word};
    // Reached when the input gave no key. With a timeout of 0 the loop goes on until the queue is
    // empty, so ignored input doesn't hide a key behind it.
    if (monotonic_ns() >= deadline && timeout_ms > 0) return {KeyStatus::timeout, 0};
  }
}

void TerminalBackend::bell() {
  if (active_) beep();
}

int64_t TerminalBackend::monotonic_ns() { return env_.monotonic_ns(); }

platform::LocalTime TerminalBackend::local_now() { return env_.local_now(); }

}  // namespace orq::gdn
