#pragma once

class QWidget;

// Once `window` has been exposed on the screen and the event loop is about to wait for the
// first time after that, prints "IDLE <steady clock in ns> <peak resident set in kB>" and
// ends the process at once.
void report_when_idle(QWidget& window);
