// Program-wide keyboard and tooltip settings: Enter in a text box, numeric box, date box, combo
// box or check box runs the control's own Enter action, if any, and then moves the focus to the
// next control in tab order (for text boxes only when the action did not move the focus itself);
// Enter on a button that has the focus presses it. Ctrl+Tab and Ctrl+Shift+Tab turn the page of
// the tab widget around the focus, whatever control has it. Tooltips are balloon-like on a light blue
// (193, 224, 255).
#pragma once

#include <functional>

class QWidget;

namespace reg {

// Switches the Enter navigation and the tooltip style on for every window of the program.
void installProgramSettings();

// True while the key being handled was pressed with a popup (an open list) showing: such a key
// is the popup's, and no window's hot key.
bool keyWasForAPopup();

// Gives the focus to the first control of a tab page just turned to, unless it already holds it:
// typing must never go on, unseen, on the page left behind.
void focusFirstControl(QWidget* page);

// The control's own Enter action (for example: search, unlock).
void setEnterAction(QWidget* control, std::function<void()> action);

// Called whenever the program gives a control the focus, so that an Enter action that does so
// (even to the control it came from) keeps the focus where it put it.
void noteFocusRequest();

} // namespace reg
