// The box shown while a save waits for the replace lock.
#include "gdn/designer/save_wait_box.h"

#include <algorithm>
#include <memory>

#include "gdn/screen/popup_window.h"

namespace orq::gdn {

// Builds the wait window once and hands back a show and a hide callback that share it, so the
// window taken down is the very one that was put up.
std::vector<std::string> save_wait_lines() {
  return {"",
          "The template file is being changed by another program.",
          "      Waiting for it to finish before saving...",
          ""};
}

SaveWaitNotice save_wait_box(Screen& screen) {
  auto window = std::make_shared<PopupWindow>();
  window->row = SAVE_WAIT_BOX_ROW;
  window->frame_style = 1;
  window->attr_normal = &screen.colours.message_frame;
  window->lines = save_wait_lines();
  size_t longest = 0;
  for (const std::string& line : window->lines) longest = std::max(longest, line.size());
  // The longest line has 54 characters, so the column is (76 - 54) / 2 = 11.
  window->col = (76 - static_cast<int>(longest)) / 2;  // centred as message boxes are
  SaveWaitNotice notice;
  // Each callback holds a share of the window, but the screen only by reference, so the screen
  // must outlive the notice.
  notice.show = [&screen, window] {
    pop_up(screen, *window);
    screen.present();
  };
  notice.hide = [&screen, window] {
    pop_down(screen, *window, true);
    screen.present();
  };
  return notice;
}

}  // namespace orq::gdn
