// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include "common/testsupport.h"
#include "support/tsafeoutputfile.h"

using namespace Qt::StringLiterals;

namespace {

QByteArray Native(const QString &path)
{
    return QFile::encodeName(path);
}

bool IsLink(const QString &path)
{
    struct stat st
    {
    };
    return ::lstat(Native(path).constData(), &st) == 0 && S_ISLNK(st.st_mode);
}

// The number of a process that has ended and been reaped.
pid_t DeadPid()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

QString LeftoverName(const QString &stem, qint64 pid)
{
    return u".%1.quenbry-partial-%2-abcd1234.mp4"_s.arg(stem).arg(pid);
}

} // namespace

class TestSafeOutputFile : public QObject
{
    Q_OBJECT

private slots:
    void commitsOntoFinalName_data();
    void commitsOntoFinalName();
    void refusesWhatIsNotAFile_data();
    void refusesWhatIsNotAFile();
    void discardKeepsEarlierFile();
    void temporaryName_data();
    void temporaryName();
    void finalNameChangedWhileWriting_data();
    void finalNameChangedWhileWriting();
    void removesOnlyDeadLeftovers();
};

void TestSafeOutputFile::commitsOntoFinalName_data()
{
    QTest::addColumn<QString>("before"); // what carries the final name: none, file, link, dangling
    QTest::newRow("nothing there") << u"none"_s;
    QTest::newRow("an earlier file") << u"file"_s;
    QTest::newRow("a link to a file elsewhere") << u"link"_s;
    QTest::newRow("a link to nothing") << u"dangling"_s;
}

// Guards against writing through a link at the output name into a file elsewhere.
void TestSafeOutputFile::commitsOntoFinalName()
{
    QFETCH(QString, before);
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(u"in"_s)) && QDir().mkpath(dir.filePath(u"out"_s)));
    const QString precious = dir.filePath(u"in/precious.mp4"_s);
    QVERIFY(WriteFile(precious, "precious"));
    const QString final = dir.filePath(u"out/clip.mp4"_s);
    if (before == u"file")
        QVERIFY(WriteFile(final, "earlier"));
    else if (before == u"link")
        QVERIFY(QFile::link(precious, final));
    else if (before == u"dangling")
        QVERIFY(QFile::link(dir.filePath(u"in/gone.mp4"_s), final));

    TSafeOutputFile file(final);
    const TResult<void> created = file.Create();
    QVERIFY2(created, qPrintable(created ? QString() : created.Error()));
    QVERIFY(QFileInfo(file.TemporaryPath()).isFile());
    QCOMPARE(QFileInfo(file.TemporaryPath()).absolutePath(), dir.filePath(u"out"_s));
    QVERIFY(WriteFile(file.TemporaryPath(), "new content"));
    // Until the commit, the final name is as it was.
    QCOMPARE(IsLink(final), before == u"link" || before == u"dangling");
    const TResult<void> committed = file.Commit();
    QVERIFY2(committed, qPrintable(committed ? QString() : committed.Error()));

    QVERIFY(!IsLink(final));
    QCOMPARE(ReadFile(final), QByteArray("new content"));
    QCOMPARE(ReadFile(precious), QByteArray("precious"));
    QVERIFY(!QFileInfo::exists(dir.filePath(u"in/gone.mp4"_s)));
    QCOMPARE(FolderEntries(dir.filePath(u"out"_s)), QStringList {u"clip.mp4"_s});
}

void TestSafeOutputFile::refusesWhatIsNotAFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("folder") << u"folder"_s << u"clip.mp4 is a folder, not a file"_s;
    QTest::newRow("named pipe") << u"pipe"_s << u"clip.mp4 is a named pipe, not a file"_s;
    QTest::newRow("name too long for the file system")
        << u"long"_s
        << u"the output's name %1.mp4 is too long: a file name may have at most 255 bytes"_s.arg(
               QString(252, u'x'));
    QTest::newRow("another user's file in a sticky folder")
        << u"theirs"_s << u"clip.mp4 cannot be replaced: it belongs to another user"_s;
}

// Guards against an output name taken by a folder or a pipe being written into or replaced, and
// against reasons that do not say what is wrong with the output's name.
void TestSafeOutputFile::refusesWhatIsNotAFile()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QString final = dir.filePath(u"clip.mp4"_s);
    if (kind == u"folder") {
        QVERIFY(QDir().mkpath(final + u"/inside"_s));
    } else if (kind == u"pipe") {
        QCOMPARE(::mkfifo(Native(final).constData(), 0600), 0);
    } else if (kind == u"long") {
        final = dir.filePath(QString(252, u'x') + u".mp4"_s);
    } else {
        if (::geteuid() != 0)
            QSKIP("a file of another user needs root");
        QCOMPARE(::chmod(Native(dir.path()).constData(), 0755), 0);
        final = dir.filePath(u"shared/clip.mp4"_s);
        QVERIFY(WriteFile(final, "theirs"));
        QCOMPARE(::chmod(Native(dir.filePath(u"shared"_s)).constData(), 01777), 0);
    }

    TSafeOutputFile file(final);
    // As the other user, in this process only for the call.
    const bool other = kind == u"theirs";
    QVERIFY(!other || ::seteuid(65534) == 0);
    const TResult<void> created = file.Create();
    QVERIFY(!other || ::seteuid(0) == 0);
    QVERIFY(!created);
    QVERIFY2(created.Error().endsWith(reason), qPrintable(created.Error()));
    QCOMPARE(file.TemporaryPath(), QString());
    QCOMPARE(FolderEntries(QFileInfo(final).absolutePath()),
             kind == u"long" ? QStringList() : QStringList {u"clip.mp4"_s});
}

// Guards against a failed or stopped write destroying the file that had the name before.
void TestSafeOutputFile::discardKeepsEarlierFile()
{
    QTemporaryDir dir;
    const QString final = dir.filePath(u"clip.mp4"_s);
    QVERIFY(WriteFile(final, "earlier"));
    {
        TSafeOutputFile discarded(final);
        QVERIFY(discarded.Create());
        QVERIFY(WriteFile(discarded.TemporaryPath(), "half"));
        discarded.Discard();
        discarded.Discard();
        QCOMPARE(discarded.TemporaryPath(), QString());
        // Going out of scope without a commit discards as well.
        TSafeOutputFile dropped(final);
        QVERIFY(dropped.Create());
        QVERIFY(WriteFile(dropped.TemporaryPath(), "half"));
    }
    QCOMPARE(ReadFile(final), QByteArray("earlier"));
    QCOMPARE(FolderEntries(dir.path()), QStringList {u"clip.mp4"_s});
}

void TestSafeOutputFile::temporaryName_data()
{
    QTest::addColumn<QString>("finalName");
    QTest::addColumn<QString>("extension"); // what the temporary name ends in
    QTest::newRow("plain") << u"clip.mp4"_s << u".mp4"_s;
    QTest::newRow("picture beside it") << u"clip.THM"_s << u".THM"_s;
    QTest::newRow("memory stick's video") << u"M4V00008.MP4"_s << u".MP4"_s;
    QTest::newRow("blanks, quotes, dashes") << u"-a \"b\" 'c'.mp4"_s << u".mp4"_s;
    QTest::newRow("no extension") << u"movie"_s << QString();
    QTest::newRow("longest name a folder takes") << QString(251, u'x') + u".mp4"_s << u".mp4"_s;
    QTest::newRow("other scripts") << u"видео 動画.mp4"_s << u".mp4"_s;
}

// Guards against a temporary name that is not hidden, not recognisably ours and unfinished, does
// not tell the encoder its format, or cannot be made for a long name.
void TestSafeOutputFile::temporaryName()
{
    QFETCH(QString, finalName);
    QFETCH(QString, extension);
    QTemporaryDir dir;
    TSafeOutputFile file(dir.filePath(finalName));
    const TResult<void> created = file.Create();
    QVERIFY2(created, qPrintable(created ? QString() : created.Error()));
    const QString name = QFileInfo(file.TemporaryPath()).fileName();
    QVERIFY2(name.startsWith(u'.'), qPrintable(name));
    QVERIFY2(name.contains(u".quenbry-partial-%1-"_s.arg(QCoreApplication::applicationPid())),
             qPrintable(name));
    if (!extension.isEmpty())
        QVERIFY2(name.endsWith(extension), qPrintable(name));
    // Only the program's two kinds of output, videos and their pictures, count as its own.
    QCOMPARE(TSafeOutputFile::IsTemporaryName(name), !extension.isEmpty());
    QVERIFY(!TSafeOutputFile::IsTemporaryName(finalName));
    // Two writers of one name never share a temporary file.
    TSafeOutputFile second(dir.filePath(finalName));
    QVERIFY(second.Create());
    QVERIFY(second.TemporaryPath() != file.TemporaryPath());
}

void TestSafeOutputFile::finalNameChangedWhileWriting_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    QTest::newRow("final name became a folder") << u"folder"_s << u"is a folder, not a file"_s;
    QTest::newRow("temporary file swapped for a link")
        << u"swap"_s << u"was replaced while it was written"_s;
}

// Guards against a commit that puts something other than the written file onto the final name,
// or replaces a folder that appeared there meanwhile.
void TestSafeOutputFile::finalNameChangedWhileWriting()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString final = dir.filePath(u"clip.mp4"_s);
    const QString precious = dir.filePath(u"precious"_s);
    QVERIFY(WriteFile(precious, "precious"));
    TSafeOutputFile file(final);
    QVERIFY(file.Create());
    const QString temporary = file.TemporaryPath();
    if (change == u"folder") {
        QVERIFY(QDir().mkdir(final));
    } else {
        QVERIFY(QFile::remove(temporary));
        QVERIFY(QFile::link(precious, temporary));
    }
    const TResult<void> committed = file.Commit();
    QVERIFY(!committed);
    QVERIFY2(committed.Error().contains(reason), qPrintable(committed.Error()));
    QCOMPARE(ReadFile(precious), QByteArray("precious"));
    if (change == u"folder") {
        QVERIFY(QFileInfo(final).isDir());
        QVERIFY(!QFileInfo::exists(temporary));
    } else {
        QVERIFY(!QFileInfo::exists(final));
    }
}

// Guards against leftovers of a killed copy staying for ever, and against a sweep that removes a
// file another copy is still writing, or anything that is not such a leftover.
void TestSafeOutputFile::removesOnlyDeadLeftovers()
{
    QTemporaryDir dir;
    const pid_t dead = DeadPid();
    const QString deadLeftover = LeftoverName(u"dead"_s, dead);
    const QString running = LeftoverName(u"running"_s, 1); // init runs as long as the machine
    const QString ownNow = LeftoverName(u"own"_s, QCoreApplication::applicationPid());
    const QString locked = LeftoverName(u"locked"_s, DeadPid());
    const QString linkNamed = LeftoverName(u"link"_s, DeadPid());
    for (const QString &name : {deadLeftover, running, ownNow, locked})
        QVERIFY(WriteFile(dir.filePath(name), "partial"));
    QVERIFY(WriteFile(dir.filePath(u"clip.mp4"_s), "finished"));
    QVERIFY(WriteFile(dir.filePath(u".clip.quenbry-partial.mp4"_s), "not our pattern"));
    // Files of the user's that only look like ours: another extension, or none.
    const QStringList lookalikes {u".notes.quenbry-partial-%1-abcdefgh.txt"_s.arg(dead),
                                  u".clip.quenbry-partial-%1-abcdefgh.mp4.txt"_s.arg(dead),
                                  u".clip.quenbry-partial-%1-abcdefgh"_s.arg(dead)};
    for (const QString &name : lookalikes)
        QVERIFY(WriteFile(dir.filePath(name), "the user's"));
    const QString deadPicture = u".dead.quenbry-partial-%1-abcd1234.THM"_s.arg(dead);
    QVERIFY(WriteFile(dir.filePath(deadPicture), "partial"));
    const QString deadStickVideo = u".M4V00003.quenbry-partial-%1-abcd1234.MP4"_s.arg(dead);
    QVERIFY(WriteFile(dir.filePath(deadStickVideo), "partial"));
    QVERIFY(QFile::link(dir.filePath(u"clip.mp4"_s), dir.filePath(linkNamed)));
    // A copy on another machine holds its lock, whatever its number means here.
    const int holder = ::open(Native(dir.filePath(locked)).constData(), O_RDONLY | O_CLOEXEC);
    QVERIFY(holder >= 0 && ::flock(holder, LOCK_EX) == 0);
    TSafeOutputFile writing(dir.filePath(u"writing.mp4"_s));
    QVERIFY(writing.Create());
    const QString writingName = QFileInfo(writing.TemporaryPath()).fileName();

    TSafeOutputFile::RemoveLeftovers(dir.path());
    ::close(holder);

    QStringList expected {running,    ownNow,        locked,
                          linkNamed,  u"clip.mp4"_s, u".clip.quenbry-partial.mp4"_s,
                          writingName};
    expected << lookalikes;
    expected.sort();
    QStringList found
        = QDir(dir.path())
              .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    found.sort();
    QCOMPARE(found, expected);
    QCOMPARE(ReadFile(dir.filePath(u"clip.mp4"_s)), QByteArray("finished"));
}

QTEST_GUILESS_MAIN(TestSafeOutputFile)
#include "tst_safeoutputfile.moc"
