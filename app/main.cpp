#include <QApplication>

#include "app/CTarnwickApp.h"
#include "requestfile/FileSizeSignal.h"

int main(int argc, char* argv[]) {
    tarnwick::IgnoreFileSizeSignal();
    QApplication application(argc, argv);
    return tarnwick::CTarnwickApp().run();
}
