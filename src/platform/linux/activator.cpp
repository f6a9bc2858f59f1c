// The companion program of the single-instance guard: a second start of the program runs it, and
// it brings the running main window to the front through the window manager. Exit status 0 when
// a window was brought forward, 1 otherwise; the guard does not look at it.
#include "layout/mainUI.h"
#include "platform/linux/X11WindowTitles.h"

int main()
{
    return platform::x11::activateWindowWithTitle(QString::fromUtf8(Ui_MainWindow::windowTitleText)) ? 0 : 1;
}
