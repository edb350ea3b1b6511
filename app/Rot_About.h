// The About window "Frm_About": the photograph, the organisation's identity texts, the link to its
// web site and the small looping animation of sixteen frames. Building the window is apart from
// running it, so a test can build it, step its timer and read it back without a nested loop.
#pragma once

#include <QPointer>
#include <QString>

#include <functional>

class QLabel;
class QTimer;
class QUrl;

namespace reg {

class ModalWindow;

// The About window, built with its animation at "A01"; the timer "Timer_1" starts when the
// window first appears.
class AboutWindow {
public:
    AboutWindow();
    ~AboutWindow();
    AboutWindow(const AboutWindow&) = delete;
    AboutWindow& operator=(const AboutWindow&) = delete;

    ModalWindow* window() const { return window_; }
    QTimer* timer() const { return timer_; }
    // The animation's frame number, 1 to 16, and the name of the frame it shows ("A01" … "A16").
    int NA() const { return NA_; }
    QString frame() const;

    // One tick of "Timer_1": the next frame, after "A16" the first again.
    void ANIMA();
    // Centres the window and shows it modally; returns when its close box has closed it.
    void exec();

private:
    void showFrame();

    QPointer<ModalWindow> window_;
    QLabel* imgA_ = nullptr;
    QTimer* timer_ = nullptr;
    int NA_ = 1;
};

// Opens an address in the system's web browser. The link of the About window goes through the
// opener set here (by default the desktop's own), so a test can see the address without a browser.
using LinkOpener = std::function<void(const QUrl&)>;
// Replaces the opener and returns the one it replaces; an empty one restores the desktop's.
LinkOpener setLinkOpener(LinkOpener opener);

// Shows the About window until the user closes it.
void SOBRE();

} // namespace reg
