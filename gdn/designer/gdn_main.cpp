// Start-up order and the way out of the designer.
#include "gdn/designer/gdn_main.h"

#include "gdn/designer/design_loop.h"
#include "gdn/designer/design_screen.h"
#include "gdn/designer/designer_errors.h"
#include "gdn/designer/save_wait_box.h"
#include "gdn/designer/template_load.h"
#include "gdn/designer/template_save.h"
#include "gdn/screen/internal_error.h"
#include "gdn/screen/messages.h"
#include "gdn/screen/speaker.h"
#include "gdn/screen/video.h"

namespace orq::gdn {
namespace {

// Removes the clock hook (it refers to the session) when the session ends.
struct ClockHook {
  ClockHook(Screen& s, Designer& d) : screen(s) {
    screen.clock_hook = [&d] { draw_clock(d, false); };
  }
  ~ClockHook() { screen.clock_hook = nullptr; }
  ClockHook(const ClockHook&) = delete;
  ClockHook& operator=(const ClockHook&) = delete;
  Screen& screen;
};

}  // namespace

void full_disk_end(Screen& screen) {
  PopupWindow box = message_window(
      screen, {" NOT ENOUGH SPACE ON DISK TO SAVE TEMPLATE", "", "There  is not enough disk space to save the",
               "changes  you  have  made  to this template.", "The  changes  you  have  made will be lost."});
  message_box(screen, box);
  one_moment(screen);
  screen.end_program(FULL_DISK_STATUS);
}

bool launch_arguments_valid(const std::vector<std::string>& args) {
  return args.size() == 2 && args[0] == LAUNCH_SWITCH;
}

int gdn_main(platform::Env& env, Screen& screen, const std::vector<std::string>& args) {
  speaker_calibrate(screen);
  if (!launch_arguments_valid(args)) internal_error(screen, ERROR_LAUNCH);

  Designer d(screen);
  if (const int e = read_designer_settings(env, args[1], &d.settings)) internal_error(screen, e);
  screen.colours = derive_colour_table(d.settings.colours);
  d.edit = EditState{};
  clear_in_use_marks(d.tmpl.fields);
  d.tmpl.cells.clear();
  if (const int e = load_template(env, d.settings, &d.tmpl)) internal_error(screen, e);

  // The status-line clock keeps running whenever a key is awaited from here
  // on, also while the full-disk box of the save waits.
  ClockHook hook(screen, d);
  CursorState user_cursor;
  cursor_save(screen, &user_cursor);
  const int result = design_run(d);
  cursor_restore(screen, &user_cursor);
  one_moment(screen);
  if (result == 1) return RELEASE_STATUS;

  const std::string& directory = d.settings.get_directory;
  const int saved = save_template(env, directory, d.tmpl, result == 2, save_wait_box(screen));
  if (saved == FULL_DISK_STATUS) full_disk_end(screen);
  if (saved != 0) internal_error(screen, saved);
  return 0;
}

}  // namespace orq::gdn
