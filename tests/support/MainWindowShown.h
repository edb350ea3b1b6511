// The main window as a clerk finds it after the login, for screen tests that click its buttons:
// built with the program's commands on a 1920 x 1080 screen, shown and active.
#pragma once

#include "app/ORQ_KAVET.h"

#include <QTest>

#include <memory>

namespace reg::test {

// The main window, shown and active; none when the window system never made it active.
inline std::unique_ptr<MainWindow> showMainWindow() {
    auto w = std::make_unique<MainWindow>(1920, 1080, programCommands());
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        return nullptr;
    return w;
}

} // namespace reg::test
