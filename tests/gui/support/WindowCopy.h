#pragma once

// The running copy of the program as a dialog test has it: the single-instance lock and channel
// in a folder of their own, the dialog, and the opener wired as the program wires them.

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>
#include <future>

#include "app/OutsideFileOpener.h"
#include "app/SingleInstance.h"
#include "gui/support/DialogFixture.h"

namespace tarnwick::test {

struct WindowCopy {
    QTemporaryDir runtime;
    SingleInstance instance{runtime.path()};
    DialogFixture f;
    OutsideFileOpener opener{*f.dialog, instance};

    WindowCopy() {
        QVERIFY(runtime.isValid());
        QCOMPARE(instance.claim(), SingleInstance::Claim::First);
        instance.listen();
    }

    // A later start with file, run on a thread of its own while this one runs the event loop.
    SingleInstance::Claim laterStart(const QString& file) const {
        const QString folder = runtime.path();
        auto later = std::async(std::launch::async,
                                [folder, file] { return SingleInstance(folder).claim(file); });
        while (later.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QTest::qWait(5);
        return later.get();
    }

    QString pathShown() const { return f.control<QLineEdit>(IDC_PATH)->text(); }
};

}  // namespace tarnwick::test
