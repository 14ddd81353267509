// The Debian package, built by CPack from this build into a temporary folder and unpacked (not
// installed): lintian accepts it, every installed file is in it, the desktop files and man pages
// pass their checkers, one application id runs through them, and the request file's type is told
// by its bytes beside another program's .sac type.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

#include "GeneratedRequest.h"
#include "support/RunProcess.h"

namespace {

const QString kAppId = QStringLiteral("org.tarnwick.Tarnwick");

using tarnwick::test::EnvironmentWithoutDisplay;
using tarnwick::test::ProcessRun;
using tarnwick::test::RunOptions;
using tarnwick::test::RunProcess;

class PackageTest : public ::testing::Test {
protected:
    // The package is built and unpacked once for all the tests.
    static void SetUpTestSuite() {
        work_ = std::make_unique<QTemporaryDir>();
        ASSERT_TRUE(work_->isValid());
        RunOptions packing;
        packing.timeoutMs = 300000;
        const ProcessRun pack = RunProcess(
            QStringLiteral(CPACK_BIN),
            {"--config", QStringLiteral(CPACK_CONFIG), "-B", work_->filePath("out")}, packing);
        ASSERT_EQ(pack.exitCode, 0) << pack;
        const QStringList debs = QDir(work_->filePath("out")).entryList({"*.deb"}, QDir::Files);
        ASSERT_EQ(debs.size(), 1) << pack;
        deb_ = QDir(work_->filePath("out")).filePath(debs.first());
        const ProcessRun unpack = RunProcess("dpkg-deb", {"-x", deb_, root()});
        ASSERT_EQ(unpack.exitCode, 0) << unpack;
    }
    static void TearDownTestSuite() { work_.reset(); }

    void SetUp() override { ASSERT_TRUE(QFile::exists(deb_)) << "no package was built"; }

    static QString root() { return work_->filePath("root"); }
    static QString installed(const QString& path) { return QDir(root()).filePath(path); }
    static QString read(const QString& path) {
        QFile file(installed(path));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    static QString field(const QString& name) {
        return RunProcess("dpkg-deb", {"--field", deb_, name}).out.trimmed();
    }

    static std::unique_ptr<QTemporaryDir> work_;
    static QString deb_;
};

std::unique_ptr<QTemporaryDir> PackageTest::work_;
QString PackageTest::deb_;

TEST_F(PackageTest, HoldsEveryInstalledFile) {
    struct Entry {
        QString path;
        bool executable;
    };
    const Entry entries[] = {
        {"usr/bin/Tarnwick", true},
        {"usr/bin/tarnwick-request", true},
        {"usr/libexec/tarnwick-radio-probe", true},
        {"usr/lib/udev/rules.d/70-tarnwick-radio.rules", false},
        {"usr/share/tarnwick/setting.ini", false},
        {"usr/share/tarnwick/english.lang", false},
        {"usr/share/tarnwick/chinese.lang", false},
        {"usr/share/applications/" + kAppId + ".desktop", false},
        {"usr/share/metainfo/" + kAppId + ".metainfo.xml", false},
        {"usr/share/mime/packages/" + kAppId + ".xml", false},
        {"usr/share/icons/hicolor/scalable/apps/" + kAppId + ".svg", false},
        {"usr/share/man/man1/Tarnwick.1.gz", false},
        {"usr/share/man/man1/tarnwick-request.1.gz", false},
        {"usr/share/man/man8/tarnwick-radio-probe.8.gz", false},
        {"usr/share/doc/tarnwick/copyright", false},
        {"usr/share/doc/tarnwick/changelog.gz", false},
        {"usr/share/doc/tarnwick/README.md", false},
        {"usr/share/doc/tarnwick/request-file.md", false},
        {"usr/share/doc/tarnwick/radio-link.md", false},
    };
    for (const Entry& e : entries) {
        SCOPED_TRACE(e.path.toStdString());
        const QFileInfo info(installed(e.path));
        ASSERT_TRUE(info.isFile());
        EXPECT_GT(info.size(), 0);
        EXPECT_EQ(info.isExecutable(), e.executable);
    }
    // The icon in every usual size, each PNG as large as its folder says.
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        QFile png(
            installed(QString("usr/share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(kAppId)));
        ASSERT_TRUE(png.open(QIODevice::ReadOnly));
        const QByteArray head = png.read(24);
        ASSERT_EQ(head.size(), 24);
        EXPECT_TRUE(head.startsWith("\x89PNG\r\n\x1a\n"));
        EXPECT_EQ(qFromBigEndian<quint32>(head.constData() + 16), quint32(size));
        EXPECT_EQ(qFromBigEndian<quint32>(head.constData() + 20), quint32(size));
    }
}

// Tags of every level are listed; an error or a warning fails. What is left:
//  I: hardening-no-fortify-functions [usr/bin/tarnwick-request]: built with _FORTIFY_SOURCE like
//     the others, but none of its calls has a buffer whose size the compiler knows, so no call
//     is replaced by its checked form for lintian to see.
TEST_F(PackageTest, LintianFindsNoErrorOrWarning) {
    if (QStandardPaths::findExecutable("lintian").isEmpty())
        GTEST_SKIP() << "lintian is not installed (tools/install-deps.sh installs it): the package "
                        "was not checked";
    RunOptions options;
    options.timeoutMs = 300000;
    const ProcessRun run = RunProcess(
        "lintian", {"--display-info", "--pedantic", "--fail-on", "error,warning", deb_}, options);
    EXPECT_EQ(run.exitCode, 0) << run;
    const QRegularExpression tag(QStringLiteral("^[EW]: "), QRegularExpression::MultilineOption);
    EXPECT_FALSE(run.out.contains(tag)) << run;
}

// Machine-readable, naming the licence, with the licence's own text.
TEST_F(PackageTest, CopyrightNamesTheLicence) {
    const QString copyright = read("usr/share/doc/tarnwick/copyright");
    EXPECT_TRUE(copyright.startsWith(
        "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"));
    EXPECT_TRUE(copyright.contains("\nLicense: Expat\n Permission is hereby granted"));
}

TEST_F(PackageTest, ControlNamesTheLibrariesAndReloadsUdev) {
    EXPECT_EQ(field("Package"), "tarnwick");
    const QString depends = field("Depends");
    for (const char* package : {"libqt6widgets6", "libqt6gui6", "libc6", "fonts-liberation"})
        EXPECT_TRUE(depends.contains(package)) << depends.toStdString();
    const QString control = work_->filePath("control");
    ASSERT_EQ(RunProcess("dpkg-deb", {"--control", deb_, control}).exitCode, 0);
    for (const char* script : {"postinst", "postrm"}) {
        const QFileInfo info(QDir(control).filePath(script));
        EXPECT_TRUE(info.isExecutable()) << script;
    }
    QFile postinst(QDir(control).filePath("postinst"));
    ASSERT_TRUE(postinst.open(QIODevice::ReadOnly));
    EXPECT_TRUE(postinst.readAll().contains("udevadm control --reload-rules"));
}

TEST_F(PackageTest, UdevRuleRunsTheInstalledProbe) {
    const QRegularExpressionMatch program =
        QRegularExpression(R"(IMPORT\{program\}="(\S+) \$devnode")")
            .match(read("usr/lib/udev/rules.d/70-tarnwick-radio.rules"));
    ASSERT_TRUE(program.hasMatch());
    EXPECT_EQ(program.captured(1), "/usr/libexec/tarnwick-radio-probe");
    EXPECT_TRUE(QFileInfo(installed(program.captured(1).mid(1))).isExecutable());
    // The person at the desk, and plugdev for remote sessions.
    EXPECT_TRUE(read("usr/lib/udev/rules.d/70-tarnwick-radio.rules")
                    .contains(R"(GROUP="plugdev", MODE="0660", TAG+="uaccess")"));
}

TEST_F(PackageTest, DesktopEntryAndMetainfoPassTheirValidators) {
    for (const auto& [tool, arguments] :
         {std::pair<QString, QStringList>{
              "desktop-file-validate",
              {installed("usr/share/applications/" + kAppId + ".desktop")}},
          {"appstreamcli",
           {"validate", "--pedantic", "--no-net",
            installed("usr/share/metainfo/" + kAppId + ".metainfo.xml")}}}) {
        SCOPED_TRACE(tool.toStdString());
        ASSERT_FALSE(QStandardPaths::findExecutable(tool).isEmpty())
            << "not installed: run tools/install-deps.sh";
        const ProcessRun run = RunProcess(tool, arguments);
        EXPECT_EQ(run.exitCode, 0) << run;
        // The notes left, each for a reason: the id is the desktop entry's name, which keeps the
        // program's capital; <developer> is AppStream 1.0's, unknown to Debian 12's 0.16 (which
        // reads <developer_name> beside it).
        const QStringList explained{"cid-contains-uppercase-letter " + kAppId,
                                    "unknown-tag developer"};
        const QRegularExpression note(QStringLiteral(R"(^[EWIP]: \S+: (.*)$)"),
                                      QRegularExpression::MultilineOption);
        for (const QRegularExpressionMatch& m : note.globalMatch(run.out))
            EXPECT_TRUE(explained.contains(m.captured(1))) << m.captured(0).toStdString();
    }
}

// Every man page renders with man, and groff finds nothing to warn about.
TEST_F(PackageTest, ManPagesRenderWithoutWarnings) {
    const QStringList pages = {"usr/share/man/man1/Tarnwick.1.gz",
                               "usr/share/man/man1/tarnwick-request.1.gz",
                               "usr/share/man/man8/tarnwick-radio-probe.8.gz"};
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        RunOptions options;
        options.environment.insert("MANWIDTH", "80");
        options.environment.insert("LC_ALL", "C.UTF-8");
        const ProcessRun man = RunProcess("man", {"-l", installed(page)}, options);
        EXPECT_EQ(man.exitCode, 0) << man;
        EXPECT_TRUE(man.err.isEmpty()) << man;
        EXPECT_TRUE(man.out.contains("\nNAME\n")) << man;

        const ProcessRun source = RunProcess("gzip", {"-dc", installed(page)});
        ASSERT_EQ(source.exitCode, 0) << source;
        options.input = source.out.toUtf8();
        const ProcessRun groff = RunProcess("groff", {"-ww", "-man", "-z"}, options);
        EXPECT_EQ(groff.exitCode, 0) << groff;
        EXPECT_TRUE(groff.err.isEmpty()) << groff;
    }
}

TEST_F(PackageTest, OneApplicationIdThroughout) {
    const QString desktop = read("usr/share/applications/" + kAppId + ".desktop");
    EXPECT_TRUE(desktop.contains("\nIcon=" + kAppId + "\n"));
    EXPECT_TRUE(desktop.contains("\nExec=Tarnwick %f\n"));
    EXPECT_TRUE(desktop.contains("\nMimeType=application/x-tarnwick-request;\n"));
    const QString metainfo = read("usr/share/metainfo/" + kAppId + ".metainfo.xml");
    EXPECT_TRUE(metainfo.contains("<id>" + kAppId + "</id>"));
    EXPECT_TRUE(metainfo.contains(">" + kAppId + ".desktop</launchable>"));
    EXPECT_TRUE(read("usr/share/mime/packages/" + kAppId + ".xml")
                    .contains("<icon name=\"" + kAppId + "\"/>"));
}

TEST_F(PackageTest, PackagedProgramsAnswerVersionAndHelpWithoutADisplay) {
    RunOptions options;
    options.environment = EnvironmentWithoutDisplay();
    options.timeoutMs = 10000;
    const struct {
        const char* program;
        const char* argument;
        QString out;  // how the output starts
    } cases[] = {
        {"usr/bin/Tarnwick", "--version", "Tarnwick " TARNWICK_VERSION "\n"},
        {"usr/bin/tarnwick-request", "--version", "tarnwick-request " TARNWICK_VERSION "\n"},
        {"usr/libexec/tarnwick-radio-probe", "--version",
         "tarnwick-radio-probe " TARNWICK_VERSION "\n"},
        {"usr/libexec/tarnwick-radio-probe", "--help", "Usage: tarnwick-radio-probe DEVICE\n"},
        {"usr/libexec/tarnwick-radio-probe", "-h", "Usage: tarnwick-radio-probe DEVICE\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.program) + " " + c.argument);
        const ProcessRun run = RunProcess(installed(c.program), {c.argument}, options);
        EXPECT_EQ(run.exitCode, 0) << run;
        EXPECT_TRUE(run.out.startsWith(c.out)) << run;
        EXPECT_TRUE(run.err.isEmpty()) << run;
    }
    // An option the probe does not know is not taken for a device.
    const ProcessRun unknown =
        RunProcess(installed("usr/libexec/tarnwick-radio-probe"), {"--verbose"}, options);
    EXPECT_EQ(unknown.exitCode, 2) << unknown;
    EXPECT_EQ(unknown.err,
              "tarnwick-radio-probe: unknown option --verbose\n"
              "Try 'tarnwick-radio-probe --help'.\n");
}

// The type database as the desktop builds it from the base types, the packaged description and
// another program's glob-only *.sac type, alone on the search path: that program keeps its .sac
// files, a request is recognised by its bytes whatever its name, and bytes that are not a
// request's are never taken for one. No system folder is searched, so an installed copy of the
// description cannot stand in for the packaged one.
TEST_F(PackageTest, RequestFileTypeIsToldByItsBytesBesideAnotherSacType) {
    const QString data = work_->filePath("xdg-data");
    const QDir packages(data + "/mime/packages");
    ASSERT_TRUE(packages.mkpath("."));
    const QString base = QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml");
    ASSERT_TRUE(QFile::exists(base)) << "not installed: run tools/install-deps.sh";
    ASSERT_TRUE(QFile::copy(base, packages.filePath("freedesktop.org.xml")));
    ASSERT_TRUE(QFile::copy(installed("usr/share/mime/packages/" + kAppId + ".xml"),
                            packages.filePath(kAppId + ".xml")));
    const QString seismic = QStringLiteral("application/x-seismic-trace");
    QFile other(packages.filePath("seismic.xml"));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-seismic-trace">
    <comment>Seismic trace</comment>
    <glob pattern="*.sac"/>
  </mime-type>
</mime-info>
)");
    other.close();
    const ProcessRun update = RunProcess("update-mime-database", {data + "/mime"});
    ASSERT_EQ(update.exitCode, 0) << update;
    // Read once, on the first lookup: set before it.
    qputenv("XDG_DATA_DIRS", data.toUtf8());
    qputenv("XDG_DATA_HOME", work_->filePath("no-user-data").toUtf8());

    const QString files = work_->filePath("files");
    ASSERT_TRUE(QDir().mkpath(files));
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(QDir(files).filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    };
    tarnwick::test::WriteGeneratedRequest(QDir(files).filePath("request.sac"), {"SN-1", "SN-2"});
    QFile::copy(QDir(files).filePath("request.sac"), QDir(files).filePath("request.bin"));
    // A seismic trace: a header of floats and integers, then samples.
    QByteArray trace(632, '\0');
    for (int i = 0; i < 70; ++i) qToLittleEndian<float>(-12345.0f, trace.data() + 4 * i);
    trace += QByteArray(4000, '\x3f');
    struct Case {
        const char* file;
        QByteArray bytes;  // empty: the file is there already
        QString type;
    };
    const QString request = QStringLiteral("application/x-tarnwick-request");
    const Case cases[] = {
        {"request.sac", {}, request},
        {"request.bin", {}, request},
        {"trace.sac", trace, seismic},
        {"text.sac", "SAC 1.0 station ABC\n0.01 0.02 0.03\n", seismic},
        {"zeros.sac", QByteArray(32016, '\0'), seismic},
        {"utf16-text.sac", QByteArray("S\0A\0C\0 \0", 8) + QByteArray(32008, 'x'), seismic},
        {"trace.bin", trace, "application/octet-stream"},
    };
    const QMimeDatabase db;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path =
            c.bytes.isEmpty() ? QDir(files).filePath(c.file) : write(c.file, c.bytes);
        EXPECT_EQ(db.mimeTypeForFile(path).name(), c.type);
    }
    EXPECT_EQ(db.mimeTypeForName(request).suffixes(), QStringList{"sac"});
}

}  // namespace
