#include <QApplication>

#include "app/CTarnwickApp.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    return tarnwick::CTarnwickApp().run();
}
