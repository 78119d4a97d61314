// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDirIterator>
#include <QDomDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>

#include "common/testsupport.h"

using namespace Qt::StringLiterals;

namespace {

struct TRunResult
{
    int ExitCode = -1;
    QByteArray Out;
    QByteArray Err;
};

TRunResult Run(const QString &program, const QStringList &arguments, const QString &folder = {},
               const QProcessEnvironment &env = {}, int timeoutMs = 120000)
{
    QProcess process;
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    if (!env.isEmpty())
        process.setProcessEnvironment(env);
    process.start(program, arguments);
    TRunResult result;
    if (!process.waitForStarted() || !process.waitForFinished(timeoutMs)) {
        result.Err = process.errorString().toUtf8();
        return result;
    }
    result.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.Out = process.readAllStandardOutput();
    result.Err = process.readAllStandardError();
    return result;
}

// The package names of a Depends field, without versions or alternatives' operators.
QSet<QString> DependedPackages(const QString &field)
{
    QSet<QString> names;
    static const QRegularExpression separator(u"[,|]"_s);
    for (const QString &part : field.split(separator, Qt::SkipEmptyParts))
        names.insert(part.trimmed().section(u' ', 0, 0).section(u':', 0, 0));
    return names;
}

// Copies the source tree from into to, without the version control's folder and without build
// folders (those that hold a CMakeCache.txt), so the package build never writes into the checkout.
bool CopySourceTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::AllEntries | QDir::Hidden
                                                       | QDir::System | QDir::NoDotAndDotDot)) {
        const QString target = QDir(to).filePath(entry.fileName());
        // A worktree's .git is a file that points into the repository.
        if (entry.fileName() == u".git"_s)
            continue;
        if (entry.isSymLink()) {
            if (!QFile::link(entry.symLinkTarget(), target))
                return false;
        } else if (entry.isDir()) {
            if (QFileInfo::exists(entry.filePath() + u"/CMakeCache.txt"_s))
                continue;
            if (!CopySourceTree(entry.filePath(), target))
                return false;
        } else if (!QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

// Every file below root, as paths relative to it.
QStringList FilesBelow(const QString &root)
{
    QStringList files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    files.sort();
    return files;
}

const QString SystemEncoder = u"/usr/bin/ffmpeg"_s;
const QString AppDir = u"usr/lib/quenbry/"_s;

} // namespace

class TestPackage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void controlFields_data();
    void controlFields();
    void layout_data();
    void layout();
    void configIsConffile();
    void debugSymbols();
    void carriesNoEncoder();
    void desktopEntry();
    void installedProgramStartsAndStops();
    void dependsCoverEveryLibrary();
    void copyright();
    void changelog();
    void manualPage();
    void appStreamMetadata();
    void lintianAcceptsPackage();

private:
    QString Root(const QString &path = {}) const { return FRoot + u'/' + path; }
    QString ControlField(const QString &name) const;

    QTemporaryDir FScratch;
    QString FChanges;
    QString FDeb;
    QString FDbgsymDeb;
    QString FRoot;
};

void TestPackage::initTestCase()
{
    QVERIFY(FScratch.isValid());
    const QString source = FScratch.filePath(u"quenbry"_s);
    QVERIFY(CopySourceTree(QStringLiteral(QUENBRY_SOURCE_DIR), source));

    // Built as Debian builds it, from debian/; the build flags are the distribution's.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DEB_BUILD_OPTIONS"_s, u"parallel=%1"_s.arg(QThread::idealThreadCount()));
    env.remove(u"CFLAGS"_s);
    env.remove(u"CXXFLAGS"_s);
    env.remove(u"LDFLAGS"_s);
    const TRunResult build
        = Run(u"dpkg-buildpackage"_s, {u"-us"_s, u"-uc"_s, u"-b"_s}, source, env, 30 * 60 * 1000);
    QVERIFY2(build.ExitCode == 0, QByteArray(build.Out.right(6000) + build.Err).constData());

    const QDir out(FScratch.path());
    const QStringList changes = out.entryList({u"*.changes"_s}, QDir::Files);
    QCOMPARE(changes.size(), 1);
    FChanges = out.filePath(changes.first());
    const QStringList debs = out.entryList({u"quenbry_*.deb"_s}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    FDeb = out.filePath(debs.first());
    const QStringList dbgsyms = out.entryList({u"quenbry-dbgsym_*.deb"_s}, QDir::Files);
    QCOMPARE(dbgsyms.size(), 1);
    FDbgsymDeb = out.filePath(dbgsyms.first());

    FRoot = FScratch.filePath(u"root"_s);
    const TRunResult unpack = Run(u"dpkg-deb"_s, {u"-x"_s, FDeb, FRoot});
    QVERIFY2(unpack.ExitCode == 0, unpack.Err.constData());
}

QString TestPackage::ControlField(const QString &name) const
{
    const TRunResult field = Run(u"dpkg-deb"_s, {u"-f"_s, FDeb, name});
    return field.ExitCode == 0 ? QString::fromUtf8(field.Out).trimmed() : QString();
}

void TestPackage::controlFields_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("package name") << u"Package"_s << u"^quenbry$"_s;
    QTest::newRow("version of the project")
        << u"Version"_s << u"^%1$"_s.arg(QString::fromUtf8(QUENBRY_VERSION));
    QTest::newRow("section") << u"Section"_s << u"^video$"_s;
    QTest::newRow("maintainer with address") << u"Maintainer"_s << u"^.+ <.+@.+>$"_s;
    QTest::newRow("summary and long description") << u"Description"_s << u"^\\S.*\\n \\S"_s;
    QTest::newRow("machine architecture") << u"Architecture"_s << u"^[a-z0-9]+$"_s;
    QTest::newRow("depends on the system's ffmpeg") << u"Depends"_s << u"(^|, )ffmpeg( |,|$)"_s;
    QTest::newRow("depends on the forms' font")
        << u"Depends"_s << u"(^|, )fonts-liberation2( |,|$)"_s;
}

// Guards against a package apt would show with a wrong name, version, section or no maintainer,
// and one that installs without the encoder the program runs.
void TestPackage::controlFields()
{
    QFETCH(QString, field);
    QFETCH(QString, pattern);
    const QString value = ControlField(field);
    QVERIFY2(QRegularExpression(pattern).match(value).hasMatch(),
             qPrintable(field + u": "_s + value));
}

void TestPackage::layout_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("executable");
    QTest::newRow("program") << AppDir + u"quenbry"_s << true;
    QTest::newRow("config.ini in /etc") << u"etc/quenbry/config.ini"_s << false;
    QTest::newRow("desktop entry") << u"usr/share/applications/quenbry.desktop"_s << false;
    for (const char *size : {"48", "64", "128", "256"})
        QTest::addRow("icon %sx%s", size, size)
            << u"usr/share/icons/hicolor/%1x%1/apps/quenbry.png"_s.arg(QLatin1StringView(size))
            << false;
    QTest::newRow("scalable icon")
        << u"usr/share/icons/hicolor/scalable/apps/quenbry.svg"_s << false;
    QTest::newRow("copyright") << u"usr/share/doc/quenbry/copyright"_s << false;
    QTest::newRow("changelog") << u"usr/share/doc/quenbry/changelog.gz"_s << false;
    QTest::newRow("manual page") << u"usr/share/man/man1/quenbry.1.gz"_s << false;
    QTest::newRow("AppStream metadata")
        << u"usr/share/metainfo/org.quenbry.quenbry.metainfo.xml"_s << false;
}

// Guards against an installed program without its config.ini, its menu entry or its icons.
void TestPackage::layout()
{
    QFETCH(QString, path);
    QFETCH(bool, executable);
    const QFileInfo file(Root(path));
    QVERIFY2(file.isFile() && file.size() > 0, qPrintable(file.filePath()));
    QCOMPARE(file.isExecutable(), executable);
}

// Guards against an administrator's edit of config.ini that an upgrade overwrites, and against a
// program that no longer finds the file beside its executable.
void TestPackage::configIsConffile()
{
    const QString control = FScratch.filePath(u"control"_s);
    const TRunResult extract = Run(u"dpkg-deb"_s, {u"--control"_s, FDeb, control});
    QVERIFY2(extract.ExitCode == 0, extract.Err.constData());
    const QStringList conffiles
        = QString::fromUtf8(ReadFile(control + u"/conffiles"_s)).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(conffiles, QStringList {u"/etc/quenbry/config.ini"_s});

    // A link across top-level folders is absolute, as Debian's policy asks.
    const QFileInfo beside(Root(AppDir + u"config.ini"_s));
    QVERIFY(beside.isSymLink());
    QCOMPARE(beside.symLinkTarget(), u"/etc/quenbry/config.ini"_s);
    QCOMPARE(ReadFile(Root(u"etc/quenbry/config.ini"_s)),
             ReadFile(QStringLiteral(QUENBRY_SOURCE_DIR "/resources/config.ini")));
}

// Guards against a package whose program keeps its debug information, or whose debug symbols
// are nowhere to be had.
void TestPackage::debugSymbols()
{
    const QString root = FScratch.filePath(u"dbgsym"_s);
    const TRunResult unpack = Run(u"dpkg-deb"_s, {u"-x"_s, FDbgsymDeb, root});
    QVERIFY2(unpack.ExitCode == 0, unpack.Err.constData());
    const QStringList files = FilesBelow(root);
    const auto isDebugFile = [](const QString &path) {
        return path.startsWith(u"usr/lib/debug/.build-id/"_s) && path.endsWith(u".debug"_s);
    };
    QVERIFY2(std::any_of(files.cbegin(), files.cend(), isDebugFile), qPrintable(files.join(u'\n')));

    const TRunResult sections = Run(u"objdump"_s, {u"-h"_s, Root(AppDir + u"quenbry"_s)});
    QVERIFY2(sections.ExitCode == 0, sections.Err.constData());
    QVERIFY(!sections.Out.contains(".debug_info"));
}

// Guards against a package that carries a copy of another package's program: the encoder is the
// system's ffmpeg, which the program runs where the ffmpeg package installs it.
void TestPackage::carriesNoEncoder()
{
    const QByteArray encoder = ReadFile(SystemEncoder);
    QVERIFY2(encoder.size() > 0, qPrintable(SystemEncoder + u" cannot be read"_s));
    static const QRegularExpression encoderName(u"(^|/)(av|av\\.exe|exefile)(/|$)"_s,
                                                QRegularExpression::CaseInsensitiveOption);
    for (const QString &path : FilesBelow(FRoot)) {
        QVERIFY2(!encoderName.match(path).hasMatch(), qPrintable(path));
        QVERIFY2(!ReadFile(Root(path)).contains(encoder), qPrintable(path));
    }
    // The program names the system's encoder (as text of either width).
    const QByteArray program = ReadFile(Root(AppDir + u"quenbry"_s));
    const QByteArray wide(reinterpret_cast<const char *>(SystemEncoder.utf16()),
                          SystemEncoder.size() * qsizetype(sizeof(char16_t)));
    QVERIFY(program.contains(SystemEncoder.toUtf8()) || program.contains(wide));
}

// Guards against a menu entry desktops reject, or one whose command or icon is not installed.
void TestPackage::desktopEntry()
{
    const QString entry = Root(u"usr/share/applications/quenbry.desktop"_s);
    const QString validator = QStandardPaths::findExecutable(u"desktop-file-validate"_s);
    if (validator.isEmpty())
        QSKIP("desktop-file-validate (Debian package desktop-file-utils) is not installed");
    const TRunResult validation = Run(validator, {entry});
    QVERIFY2(validation.ExitCode == 0 && validation.Out.isEmpty(),
             QByteArray(validation.Out + validation.Err).constData());

    const QString text = QString::fromUtf8(ReadFile(entry));
    const auto value = [&](const QString &key) {
        const QRegularExpression line(u"^%1=(.*)$"_s.arg(key), QRegularExpression::MultilineOption);
        return line.match(text).captured(1);
    };
    QCOMPARE(value(u"Name"_s), u"Quenbry"_s);
    const QFileInfo command(Root(u"usr/bin/"_s + value(u"Exec"_s).section(u' ', 0, 0)));
    QVERIFY2(command.isExecutable(), qPrintable(command.filePath()));
    QVERIFY(QFileInfo::exists(
        Root(u"usr/share/icons/hicolor/48x48/apps/%1.png"_s.arg(value(u"Icon"_s)))));
}

// Guards against a command in bin/ that does not lead to the real program (which reads its
// config.ini from its own folder), and an installed program that cannot start or stop cleanly.
void TestPackage::installedProgramStartsAndStops()
{
    const QFileInfo command(Root(u"usr/bin/quenbry"_s));
    QVERIFY(command.isSymLink());
    // Resolved inside the scratch root, so an absolute link would fail here too.
    QCOMPARE(command.canonicalFilePath(),
             QFileInfo(Root(AppDir + u"quenbry"_s)).canonicalFilePath());

    QTemporaryDir temp;
    const QString work = temp.filePath(u"Quenbry/"_s);
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TMPDIR"_s, temp.path());
    if (!env.contains(u"QT_QPA_PLATFORM"_s))
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(command.filePath(), {});
    QVERIFY(program.waitForStarted());

    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(work).isDir(), 20000);
    QVERIFY(program.state() == QProcess::Running);

    program.terminate();
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

// Guards against a package that installs on a clean system but whose program then misses a
// shared library: every library it loads directly must come from a package the Depends field
// names.
void TestPackage::dependsCoverEveryLibrary()
{
    const QString executable = Root(AppDir + u"quenbry"_s);
    QVERIFY2(QFileInfo(executable).isExecutable(), qPrintable(executable));

    const TRunResult headers = Run(u"objdump"_s, {u"-p"_s, executable});
    QVERIFY2(headers.ExitCode == 0, headers.Err.constData());
    static const QRegularExpression needed(u"^\\s*NEEDED\\s+(\\S+)$"_s,
                                           QRegularExpression::MultilineOption);
    QStringList libraries;
    for (const auto &match : needed.globalMatch(QString::fromUtf8(headers.Out)))
        libraries << match.captured(1);
    QVERIFY(!libraries.isEmpty());

    // Where the loader finds each library; dpkg knows it by its /usr path or its /lib one.
    const TRunResult loader = Run(u"ldd"_s, {executable});
    QVERIFY2(loader.ExitCode == 0, loader.Err.constData());
    static const QRegularExpression resolved(u"^\\s*(\\S+) => (/\\S+)"_s,
                                             QRegularExpression::MultilineOption);
    QHash<QString, QString> pathOf;
    for (const auto &match : resolved.globalMatch(QString::fromUtf8(loader.Out)))
        pathOf.insert(match.captured(1), match.captured(2));
    QStringList queries;
    for (const QString &library : std::as_const(libraries)) {
        QVERIFY2(pathOf.contains(library), qPrintable(library + u" is not found"_s));
        QString path = pathOf.value(library);
        if (path.startsWith(u"/usr/"_s))
            path = path.mid(4);
        queries << path << u"/usr"_s + path;
    }
    const TRunResult owners = Run(u"dpkg"_s, QStringList {u"-S"_s} + queries);
    QHash<QString, QString> packageOf;
    for (const QString &line : QString::fromUtf8(owners.Out).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(u": "_s);
        const QString file = QFileInfo(line.mid(colon + 2)).fileName();
        packageOf.insert(file, line.left(colon).section(u',', 0, 0).section(u':', 0, 0));
    }

    const QSet<QString> depends = DependedPackages(ControlField(u"Depends"_s));
    for (const QString &library : std::as_const(libraries)) {
        const QString package = packageOf.value(QFileInfo(pathOf.value(library)).fileName());
        QVERIFY2(!package.isEmpty(), qPrintable(library + u" belongs to no package"_s));
        QVERIFY2(depends.contains(package),
                 qPrintable(u"%1 (from %2) is missing in Depends"_s.arg(package, library)));
    }
}

// Guards against a copyright file that Debian's tools cannot read, or one that names no licence
// for the program or for the encoder it carries.
void TestPackage::copyright()
{
    const QString text = QString::fromUtf8(ReadFile(Root(u"usr/share/doc/quenbry/copyright"_s)));
    QVERIFY(text.startsWith(
        u"Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"_s));
    // Every paragraph is fields; continuation lines start with a blank.
    static const QRegularExpression field(u"^([A-Za-z-]+):( |$)"_s);
    for (const QString &paragraph : text.split(u"\n\n"_s, Qt::SkipEmptyParts)) {
        for (const QString &line : paragraph.split(u'\n', Qt::SkipEmptyParts))
            QVERIFY2(line.startsWith(u' ') || field.match(line).hasMatch(), qPrintable(line));
    }
    QVERIFY(text.contains(u"\nFiles: *\n"_s));
    QVERIFY(text.contains(u"\nLicense: GPL-3+\n This program is free software"_s));
    QVERIFY(text.contains(u"/usr/share/common-licenses/GPL-3"_s));
    QVERIFY(text.contains(u"ffmpeg"_s));
}

// Guards against a changelog dpkg cannot parse, one that states another version, or one that
// differs from build to build (a time stamp in the gzip header).
void TestPackage::changelog()
{
    const QString path = Root(u"usr/share/doc/quenbry/changelog.gz"_s);
    const QByteArray compressed = ReadFile(path);
    QVERIFY(compressed.size() > 10);
    QCOMPARE(compressed.mid(4, 4), QByteArray(4, '\0'));

    if (QStandardPaths::findExecutable(u"dpkg-parsechangelog"_s).isEmpty())
        QSKIP("dpkg-parsechangelog (Debian package dpkg-dev) is not installed");
    const TRunResult parsed
        = Run(u"dpkg-parsechangelog"_s, {u"-l"_s, path, u"--show-field"_s, u"Version"_s});
    QVERIFY2(parsed.ExitCode == 0, parsed.Err.constData());
    QCOMPARE(QString::fromUtf8(parsed.Out).trimmed(), QString::fromUtf8(QUENBRY_VERSION));
}

// Guards against a manual page that man renders with warnings or that leaves out what the user
// needs: the options and the files it takes, the files it reads and writes, TMPDIR, the exit
// status.
void TestPackage::manualPage()
{
    const QString page = Root(u"usr/share/man/man1/quenbry.1.gz"_s);
    if (QStandardPaths::findExecutable(u"man"_s).isEmpty())
        QSKIP("man (Debian package man-db) is not installed");
    QProcess man;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"MANWIDTH"_s, u"80"_s);
    env.insert(u"LC_ALL"_s, u"C.UTF-8"_s);
    man.setProcessEnvironment(env);
    man.start(u"man"_s, {u"--warnings"_s, u"-E"_s, u"UTF-8"_s, u"-l"_s, page});
    QVERIFY(man.waitForFinished(60000));
    QCOMPARE(man.exitCode(), 0);
    QCOMPARE(man.readAllStandardError(), QByteArray());
    const QString text = QString::fromUtf8(man.readAllStandardOutput());
    for (const QString &part :
         {u"NAME"_s, u"SYNOPSIS"_s, u"[FILE]..."_s, u"--help"_s, u"--version"_s, u"TMPDIR"_s,
          u"/etc/quenbry/config.ini"_s, u"/usr/bin/ffmpeg"_s, u"Quenbry/"_s, u"output folder"_s,
          u"EXIT STATUS"_s, u"GPL-3.0-or-later"_s})
        QVERIFY2(text.contains(part), qPrintable(part + u" is missing in:\n"_s + text));
}

// Guards against software centres that reject the metadata or cannot tie it to the menu entry,
// and against screenshots that the README does not show.
void TestPackage::appStreamMetadata()
{
    const QString path = Root(u"usr/share/metainfo/org.quenbry.quenbry.metainfo.xml"_s);
    QDomDocument document;
    QVERIFY(document.setContent(ReadFile(path)));
    const QDomElement component = document.documentElement();
    QCOMPARE(component.attribute(u"type"_s), u"desktop-application"_s);
    QCOMPARE(component.firstChildElement(u"id"_s).text() + u".metainfo.xml"_s,
             QFileInfo(path).fileName());
    const QString launchable = component.firstChildElement(u"launchable"_s).text();
    QVERIFY(QFileInfo::exists(Root(u"usr/share/applications/"_s + launchable)));
    QCOMPARE(component.firstChildElement(u"project_license"_s).text(), u"GPL-3.0-or-later"_s);
    QCOMPARE(component.firstChildElement(u"releases"_s).firstChildElement(u"release"_s).attribute(
                 u"version"_s),
             QString::fromUtf8(QUENBRY_VERSION));
    const QString readme = QString::fromUtf8(ReadFile(QStringLiteral(QUENBRY_SOURCE_DIR "/README.md")));
    const QDomNodeList images = component.elementsByTagName(u"image"_s);
    QVERIFY(images.size() >= 1);
    for (int i = 0; i < images.size(); ++i) {
        const QString name = QUrl(images.at(i).toElement().text()).fileName();
        QVERIFY2(readme.contains(u"docs/screenshots/"_s + name), qPrintable(name));
    }

    const QString validator = QStandardPaths::findExecutable(u"appstreamcli"_s);
    if (validator.isEmpty())
        QSKIP("appstreamcli (Debian package appstream) is not installed");
    const TRunResult validation = Run(validator, {u"validate"_s, u"--no-net"_s, u"--pedantic"_s,
                                                  u"--no-color"_s, path});
    QVERIFY2(validation.ExitCode == 0, QByteArray(validation.Out + validation.Err).constData());
    static const QRegularExpression issue(u"^[EWIP]: "_s, QRegularExpression::MultilineOption);
    QVERIFY2(!issue.match(QString::fromUtf8(validation.Out)).hasMatch(), validation.Out.constData());
}

// Guards against a package that Debian's own check rejects or warns about, and one built
// without the distribution's hardening (the informational hardening tags).
void TestPackage::lintianAcceptsPackage()
{
    const QString lintian = QStandardPaths::findExecutable(u"lintian"_s);
    if (lintian.isEmpty())
        QSKIP("lintian (Debian package lintian) is not installed");
    const TRunResult check
        = Run(lintian, {u"-I"_s, u"--tag-display-limit"_s, u"0"_s, FChanges}, {}, {}, 600000);
    static const QRegularExpression finding(u"^([EW]: .*|.*: hardening-.*)$"_s,
                                            QRegularExpression::MultilineOption);
    QStringList findings;
    for (const auto &match : finding.globalMatch(QString::fromUtf8(check.Out)))
        findings << match.captured(0);
    QVERIFY2(findings.isEmpty(), qPrintable(findings.join(u'\n')));
    QVERIFY2(check.ExitCode == 0, QByteArray(check.Out + check.Err).constData());
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
