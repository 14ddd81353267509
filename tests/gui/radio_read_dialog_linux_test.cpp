// The radio read with the real link over a made-up sysfs tree and image files: why no radio was
// found, and a radio emulator pulled out mid-read.
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QFile>
#include <QTest>

#include "gui/support/DialogFixture.h"
#include "support/EmulatorProcess.h"
#include "support/FakeDisks.h"
#include "support/LinkImage.h"
#include "support/LogCapture.h"

using namespace tarnwick;
using namespace tarnwick::test;

namespace {

// Runs the rest of a scope as another user than root, who may open any file: the files' own
// permissions count then. Nothing changes for a user who is not root.
class AsOrdinaryUser {
public:
    AsOrdinaryUser() : root_(::geteuid() == 0) {
        constexpr uid_t kNobody = 65534;
        dropped_ = root_ && ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
    }
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;
    ~AsOrdinaryUser() {
        if (root_) {
            QVERIFY(::seteuid(0) == 0);
            QVERIFY(::setegid(0) == 0);
        }
    }
    // False where root could not become another user (a container without other users).
    bool ok() const { return !root_ || dropped_; }

private:
    bool root_;
    bool dropped_ = false;
};

const QString kNoRadio = QStringLiteral(
    "No radio was found on the programming cable. Connect the radio, switch it on and try again.");

}  // namespace

class RadioReadDialogLinuxTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void noRadioSaysWhyForEachDisk();
    void noRadioForLackOfPermissionNamesTheUdevRule();
    void aRadioPulledOutMidReadIsToldInTheWindow();

private:
    // Presses Read with the real link over disks: the message that no radio was found, as it
    // always was, with details as its details and in the radio log.
    static void expectNoRadio(const FakeDisks& disks, const QString& details);
};

void RadioReadDialogLinuxTest::expectNoRadio(const FakeDisks& disks, const QString& details) {
    DialogFixture f(DialogFixture::EnglishLanguageFile(), RadioSources{.places = disks.places()});
    const LogCapture log("tarnwick.radio");
    QVERIFY(f.read());
    QVERIFY(!f.dialog->isReading());
    QCOMPARE(f.prompts.shown.size(), 1);
    QCOMPARE(f.prompts.shown[0].text, kNoRadio);
    QCOMPARE(f.prompts.shown[0].details, details);
    QCOMPARE(log.lines(), QStringList{"no radio was found:\n" + details});
}

// Each disk looked at, in name order, with why it was not used; the same reasons in the radio log.
void RadioReadDialogLinuxTest::noRadioSaysWhyForEachDisk() {
    FakeDisks none;
    expectNoRadio(none, "No USB disk was found.");

    FakeDisks disks;
    disks.addDisk("sda", false, Bytes(kImageSectors * kSectorSize));  // a USB hard disk
    disks.addDisk("sdb", true, Bytes(kImageSectors * kSectorSize));
    disks.addDisk("sdc", true, RadioImage());
    disks.mount(disks.device("sdc1"), "/media/ann/RADIO");
    disks.addDisk("sdd", true, {});
    expectNoRadio(disks, disks.device("sda") + ": no radio descriptor: it is not a radio.\n" +
                             disks.device("sdb") + ": no radio descriptor: it is not a radio.\n" +
                             disks.device("sdc") +
                             ": mounted on /media/ann/RADIO: unmount it, and keep automounters "
                             "away from the radio.\n" +
                             disks.device("sdd") +
                             ": cannot be opened: No such file or directory.");
}

void RadioReadDialogLinuxTest::noRadioForLackOfPermissionNamesTheUdevRule() {
    FakeDisks disks;
    disks.addDisk("sdb", true, RadioImage());
    QVERIFY(QFile::setPermissions(disks.device("sdb"), {}));
    const AsOrdinaryUser user;
    if (!user.ok()) QSKIP("root cannot act as another user here, and root is never refused");
    expectNoRadio(disks, disks.device("sdb") +
                             ": permission denied. The udev rule 70-tarnwick-radio.rules gives a "
                             "radio to the person at the computer (uaccess) and to the group "
                             "plugdev: install it, then plug the radio in again.");
}

// The radio goes away while it is read: the window says so, as reading all of them would.
void RadioReadDialogLinuxTest::aRadioPulledOutMidReadIsToldInTheWindow() {
    FakeDisks disks;
    EmulatorProcess radio(QStringLiteral(RADIO_EMULATOR_BIN));
    QVERIFY(radio.start({"--image", disks.device("sdb"), "--create", "--silent"}));
    disks.addDisk("sdb", true, {});
    DialogFixture f(DialogFixture::EnglishLanguageFile(), RadioSources{.places = disks.places()});
    f.control<QAbstractButton>(IDC_READ_METHOD)->click();
    f.dialog->onRead();
    const std::string sdb = disks.device("sdb").toStdString();
    QVERIFY(QTest::qWaitFor([&] { return ReadSector(sdb, kCommandLba) != Sector{}; }));
    disks.removeDisk("sdb");
    // A silent radio left in place would take two seconds; room for a slow machine.
    QVERIFY(QTest::qWaitFor([&] { return f.control(IDC_READ)->isEnabled(); }, 10'000));
    QVERIFY(!f.dialog->isReading());
    QCOMPARE(f.prompts.takeTexts(), QStringList{"The serial number was not read from the radio.\n" +
                                                disks.device("sdb") + ": disconnected"});
    QVERIFY(f.serials().isEmpty());
}

QTEST_MAIN(RadioReadDialogLinuxTest)
#include "radio_read_dialog_linux_test.moc"
