// Shows a record form for a screen test without a modal loop, and lets its opening action run
// (a "Delete" form may already be gone by then).
#pragma once

#include "kit/ModalWindow.h"
#include "ui/Rot_Form.h"

#include <QCoreApplication>
#include <QTest>

namespace reg::test {

inline void showForm(RecordForm& f) {
    f.prepare();
    f.window()->show();
    f.window()->activateWindow();
    (void)QTest::qWaitForWindowActive(f.window(), 200);
    QCoreApplication::processEvents();
}

} // namespace reg::test
