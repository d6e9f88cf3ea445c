// Message boxes, the "Press spacebar to continue" bar, the "One moment,
// please..." notice and the cancel warning.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gdn/screen/popup_window.h"
#include "gdn/screen/screen.h"

namespace orq::gdn {

inline constexpr const char* PRESS_SPACE_TEXT = "Press spacebar to continue";
inline constexpr const char* ONE_MOMENT_TEXT = "One moment, please...";
inline constexpr int MESSAGE_BOX_ROW = 3;

// The descriptor of a message box: solid frame in message_frame, the message
// lines followed by two empty lines, at `row`.
PopupWindow message_window(Screen& screen, std::vector<std::string> message, int row = MESSAGE_BOX_ROW);

// Centres the box, shows it, waits for Space or Esc and removes it.
void message_box(Screen& screen, PopupWindow& window);
// Waits for Space (0x3920) or Esc (0x011B), sounding beep_alert for every
// other key; returns the key.
uint16_t wait_space(Screen& screen);
// The bar on the window's last interior row.
void press_space_bar(Screen& screen, const PopupWindow& window);
// Draws the notice straight onto the screen; it is never removed.
void one_moment(Screen& screen);
// Asks whether the changes are to be thrown away: true for Y, y or Esc,
// false for N or n.
bool confirm_cancel(Screen& screen);

}  // namespace orq::gdn
