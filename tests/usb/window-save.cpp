// usb-window-save REFERENCE TARGET: the main window, off screen, given 40 serial numbers through
// its edits and Add, with DMRA  ARC4 ticked for the first; Generate File writes the request to
// REFERENCE, then to TARGET (a USB stick that a USB case pulls out). Prints "TARGET: written" and
// exits 0 when the window showed no message, else prints the message and exits 1.
#include <QApplication>
#include <QPushButton>
#include <cstdio>

#include "gui/support/DialogFixture.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage: usb-window-save REFERENCE TARGET\n", stderr);
        return 2;
    }
    tarnwick::test::DialogFixture window;
    for (int n = 1; n <= 40; ++n) {
        window.add(QStringLiteral("PULL-W-%1").arg(n, 4, 10, QLatin1Char('0')));
    }
    window.clickRows({0});
    window.box(1)->click();
    const QStringList targets = {QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2])};
    for (const QString& target : targets) {
        window.prompts.saveAnswers = {target};
        window.control<QPushButton>(tarnwick::IDC_GENERATE)->click();
        if (const QStringList shown = window.prompts.takeTexts(); !shown.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(shown.join(QLatin1Char('\n'))));
            return 1;
        }
    }
    std::printf("%s: written\n", argv[2]);
    return 0;
}
