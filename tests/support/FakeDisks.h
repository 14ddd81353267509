#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "radio/protocol/RadioDiscovery.h"
#include "support/Bytes.h"
#include "support/FileBytes.h"

namespace tarnwick::test {

// The places the radio link looks at, laid out in a temporary folder: /sys/block with each disk's
// "device" link on USB, /dev with an image file for each disk, and a mount table.
class FakeDisks {
public:
    FakeDisks() {
        // Readable by anyone: the permission case opens the images as another user.
        QFile::setPermissions(root_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                QFile::ReadOther | QFile::ExeOther);
        const QDir dir(root_.path());
        dir.mkpath(kUsbDevice);
        dir.mkpath("sys/block");
        dir.mkpath("dev");
        QFile(dir.filePath("mounts")).open(QIODevice::WriteOnly);
    }

    // A disk on USB, removable or not, with image as its device file (none when empty).
    void addDisk(const QString& name, bool removable, const Bytes& image) {
        const QDir block(root_.filePath("sys/block/" + name));
        block.mkpath(".");
        QFile flag(block.filePath("removable"));
        flag.open(QIODevice::WriteOnly);
        flag.write(removable ? "1\n" : "0\n");
        QFile::link(root_.filePath(kUsbDevice), block.filePath("device"));
        if (!image.empty()) WriteBytes(device(name), image);
    }
    // Unplugs a disk: its sysfs entry and its device file go.
    void removeDisk(const QString& name) {
        QDir(root_.filePath("sys/block/" + name)).removeRecursively();
        QFile::remove(device(name));
    }
    void mount(const QString& source, const QString& mountPoint) {
        QFile table(root_.filePath("mounts"));
        table.open(QIODevice::Append);
        table.write((source + " " + mountPoint + " vfat rw,nosuid 0 0\n").toUtf8());
    }

    QString device(const QString& name) const { return root_.filePath("dev/" + name); }
    DiskPlaces places() const {
        return {root_.filePath("sys/block").toStdString(), root_.filePath("dev").toStdString(),
                root_.filePath("mounts").toStdString()};
    }

private:
    static constexpr const char* kUsbDevice =
        "sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0";
    QTemporaryDir root_;
};

}  // namespace tarnwick::test
