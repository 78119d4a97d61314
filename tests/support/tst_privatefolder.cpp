// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "common/testsupport.h"
#include "support/privatefolder.h"

using namespace Qt::StringLiterals;

namespace {

// Uses lstat, so a link is examined itself rather than its target. The result keeps the permission
// bits plus setuid, setgid and sticky. It is 0 when lstat fails, which never equals 0700.
mode_t ModeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

} // namespace

// Each slot checks PreparePrivateFolder or CanExecuteFile against real folders, links and modes
// under a QTemporaryDir.
class TestPrivateFolder : public QObject
{
    Q_OBJECT

private slots:
    void createsOwnerOnly_data();
    void createsOwnerOnly();
    void tightensWidePermissions();
    void refusesHostileFolder_data();
    void refusesHostileFolder();
    void canExecuteFile();
    void noexecMountIsRefused();
};

void TestPrivateFolder::createsOwnerOnly_data()
{
    QTest::addColumn<QString>("relative");
    // With a trailing separator, to check that the path is accepted with it.
    QTest::newRow("one level") << u"Quenbry/"_s;
    // Parents that do not exist yet must be created too, and each of them owner-only.
    QTest::newRow("missing parents") << u"a/b/c/Quenbry/"_s;
    // Blanks and non-ASCII names must survive conversion to the local file name encoding.
    QTest::newRow("blanks and non-ASCII") << u"my temp/Dossier é/Quenbry"_s;
}

// Guards against a work folder that other local users can read or write into.
void TestPrivateFolder::createsOwnerOnly()
{
    QFETCH(QString, relative);
    QTemporaryDir root;
    const QString path = root.filePath(relative);
    const TResult<void> prepared = PreparePrivateFolder(path);
    QVERIFY2(prepared, qPrintable(prepared ? QString() : prepared.Error()));
    QVERIFY(QFileInfo(path).isDir());
    // Every level the call had to create is owner-only too.
    QString level = QDir::cleanPath(path);
    while (level != QDir::cleanPath(root.path())) {
        QCOMPARE(ModeOf(level), mode_t(0700));
        // Steps up to the parent. For "a/b/c/Quenbry/" the loop checks Quenbry, c, b and a, then
        // stops at root.
        level = QFileInfo(level).path();
    }
    // A second call on an existing, correct folder must succeed rather than fail because the
    // folder exists.
    QVERIFY(PreparePrivateFolder(path)); // a second start reuses it
}

void TestPrivateFolder::tightensWidePermissions()
{
    QTemporaryDir root;
    const QString path = root.filePath(u"Quenbry"_s);
    QVERIFY(QDir().mkdir(path));
    QVERIFY(WriteFile(path + u"/leftover"_s, "x"));
    // A folder open to all users, as a stale one from an earlier run might be.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0777), 0);
    const TResult<void> prepared = PreparePrivateFolder(path);
    QVERIFY2(prepared, qPrintable(prepared ? QString() : prepared.Error()));
    // The existing folder is tightened to 0700 instead of being refused.
    QCOMPARE(ModeOf(path), mode_t(0700));
    // Tightening keeps the folder's contents.
    QVERIFY(QFileInfo::exists(path + u"/leftover"_s));
}

void TestPrivateFolder::refusesHostileFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reasonPart");
    QTest::newRow("link to a folder") << u"link"_s << u"symbolic link"_s;
    QTest::newRow("dangling link") << u"dangling"_s << u"symbolic link"_s;
    QTest::newRow("a file in the way") << u"file"_s << u"not a folder"_s;
    QTest::newRow("another user's folder") << u"foreign"_s << u"another user"_s;
    // An empty path must be refused with a message mentioning "empty", not resolved to the current
    // folder.
    QTest::newRow("empty path") << u"empty"_s << u"empty"_s;
}

// Guards against running an encoder that another local user planted in the shared temp folder.
void TestPrivateFolder::refusesHostileFolder()
{
    QFETCH(QString, kind);
    QFETCH(QString, reasonPart);
    QTemporaryDir root;
    QString path = root.filePath(u"Quenbry"_s);
    const QString elsewhere = root.filePath(u"elsewhere"_s);
    QVERIFY(QDir().mkdir(elsewhere));
    if (kind == u"link") {
        // The planned folder name is a link to another folder.
        QVERIFY(QFile::link(elsewhere, path));
    } else if (kind == u"dangling") {
        QVERIFY(QFile::link(root.filePath(u"nothing"_s), path));
    } else if (kind == u"file") {
        QVERIFY(WriteFile(path, "x"));
    } else if (kind == u"foreign") {
        if (!IsRoot())
            QSKIP("needs root to give a folder to another user");
        QVERIFY(QDir().mkdir(path));
        // Only root can hand the folder to another owner, hence the skip above.
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
    } else {
        // The "empty" row leaves the path empty.
        path.clear();
    }
    const TResult<void> prepared = PreparePrivateFolder(path);
    QVERIFY(!prepared);
    QVERIFY2(prepared.Error().contains(reasonPart), qPrintable(prepared.Error()));
    // Nothing was created through a link into elsewhere.
    QCOMPARE(FolderEntries(elsewhere), QStringList());
}

void TestPrivateFolder::canExecuteFile()
{
    QTemporaryDir root;
    const QString program = root.filePath(u"av"_s);
    QVERIFY(WriteFile(program, "#!/bin/sh\nexit 0\n"));
    // Readable but not executable, so it must be refused.
    QCOMPARE(::chmod(QFile::encodeName(program).constData(), 0600), 0);
    QVERIFY(!CanExecuteFile(program));
    QCOMPARE(::chmod(QFile::encodeName(program).constData(), 0700), 0);
    const TResult<void> runnable = CanExecuteFile(program);
    QVERIFY2(runnable, qPrintable(runnable ? QString() : runnable.Error()));
    // A missing file is refused.
    QVERIFY(!CanExecuteFile(root.filePath(u"missing"_s)));
    // A folder is refused even though it has execute permission.
    QVERIFY(!CanExecuteFile(root.path()));
}

// Guards against a temporary folder mounted noexec, where every encoder run would fail silently.
void TestPrivateFolder::noexecMountIsRefused()
{
    if (!IsRoot())
        QSKIP("needs root to mount a file system");
    QTemporaryDir root;
    const QByteArray mountPoint = QFile::encodeName(root.path());
    // A 1 MB tmpfs mounted noexec over the temporary folder. Machines that refuse the mount skip
    // instead of failing.
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", MS_NOEXEC, "size=1m") != 0)
        QSKIP("this machine does not allow mounting a tmpfs");
    const QString program = root.filePath(u"av"_s);
    // The write result is stored rather than verified at once, so that no early return can skip
    // the unmount.
    const bool written = WriteFile(program, "#!/bin/sh\nexit 0\n")
                         && ::chmod(QFile::encodeName(program).constData(), 0700) == 0;
    const TResult<void> runnable = CanExecuteFile(program);
    ::umount(mountPoint.constData());
    // Checked only after the unmount, so a failure never leaves the tmpfs mounted.
    QVERIFY(written);
    QVERIFY(!runnable);
    // The reason must name noexec, since the mode bits alone allow execution.
    QVERIFY2(runnable.Error().contains(u"noexec"_s), qPrintable(runnable.Error()));
}

// Runs the slots under a QCoreApplication; no GUI is needed.
QTEST_GUILESS_MAIN(TestPrivateFolder)
#include "tst_privatefolder.moc"
