// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <memory>

#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/clipcatalogue.h"
#include "common/defaultsettings.h"
#include "common/mediatools.h"
#include "common/recordmount.h"
#include "common/testsupport.h"
#include "conversion/encoderjobs.h"
#include "conversion/tconversionhost.h"
#include "conversion/tvideo2h264thread.h"
#include "conversion/tworkthreadinfo.h"
#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/processvariables.h"

using namespace Qt::StringLiterals;

namespace {

const QString Completed = u"PSP video file generation completed."_s;

// Stands in for the window: keeps what the log held when the user was told that all is done.
class TFlushHost : public QObject, public TConversionHost
{
public:
    explicit TFlushHost(const TRecordMount &mount)
        : FMount(mount)
    {
    }

    QStringList Statuses;
    QStringList Informations;
    QStringList LogAtCompletion;
    bool Ended = false;

    void SetStatusText(const QString &text) override
    {
        Statuses << text;
        if (text == Completed)
            LogAtCompletion = FMount.Log();
    }
    void ShowInformation(const QString &text) override { Informations << text; }
    void AskQuestion(const QString &, std::function<void(bool)> answered) override
    {
        QTimer::singleShot(0, this, [answered] { answered(false); });
    }
    void OpenOutputFolder() override { }
    void ConversionEnded() override { Ended = true; }

private:
    const TRecordMount &FMount;
};

QString FolderOf(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash <= 0 ? u"/"_s : path.left(slash);
}

// What a log of the recording folder says is not yet durable:
// - each of files (paths from the mount point) must have been synced after its last write,
//   under whatever name it had then (a file is written under a hidden name, synced, and then
//   renamed);
// - each folder that gained an entry (made, created or renamed into it) must have been synced
//   after the last such change, or the entry may be gone after a power loss.
// changedFolders gets the folders that gained an entry, so a caller can tell that the run did
// what it expects.
QStringList NotDurable(const QStringList &log, const QStringList &files,
                       QStringList &changedFolders)
{
    struct TFileState
    {
        qsizetype LastWrite = -1;
        qsizetype LastSync = -1;
    };
    QHash<QString, TFileState> states;
    QHash<QString, qsizetype> lastChange;
    QHash<QString, qsizetype> lastFolderSync;
    for (qsizetype i = 0; i < log.size(); ++i) {
        const QString &line = log[i];
        const qsizetype blank = line.indexOf(u' ');
        const QString verb = line.left(blank);
        const QString path = line.mid(blank + 1);
        if (path.startsWith(u'(')) // a file that was already removed
            continue;
        if (verb == u"write" || verb == u"truncate") {
            states[path].LastWrite = i;
        } else if (verb == u"create") {
            states[path] = {i, -1};
            lastChange[FolderOf(path)] = i;
        } else if (verb == u"fsync") {
            states[path].LastSync = i;
        } else if (verb == u"mkdir") {
            lastChange[FolderOf(path)] = i;
        } else if (verb == u"rename") {
            const QString from = path.section(u'\t', 0, 0);
            const QString to = path.section(u'\t', 1);
            states[to] = states.take(from);
            lastChange[FolderOf(to)] = i;
        } else if (verb == u"unlink") {
            // A removed file needs no sync: what a power loss can bring back is one of our
            // hidden files, which the next run removes.
            states.remove(path);
        } else if (verb == u"fsyncdir") {
            lastFolderSync[path] = i;
        }
    }

    QStringList problems;
    const auto at
        = [](qsizetype line) { return line < 0 ? u"never"_s : u"at line %1"_s.arg(line + 1); };
    for (const QString &file : files) {
        const auto state = states.constFind(file);
        if (state == states.cend())
            problems << file + u": never written"_s;
        else if (state->LastSync < state->LastWrite)
            problems << u"%1: last written %2, synced %3"_s.arg(file, at(state->LastWrite),
                                                                at(state->LastSync));
    }
    changedFolders = lastChange.keys();
    changedFolders.sort();
    for (const QString &folder : std::as_const(changedFolders)) {
        const qsizetype synced = lastFolderSync.value(folder, -1);
        if (synced < lastChange.value(folder))
            problems << u"folder %1: an entry made %2, the folder synced %3"_s.arg(
                folder, at(lastChange.value(folder)), at(synced));
    }
    return problems;
}

// The calls that change what is stored.
QStringList Changes(const QStringList &lines)
{
    QStringList changes;
    for (const QString &line : lines) {
        if (!line.startsWith(u"fsync"))
            changes << line;
    }
    return changes;
}

} // namespace

// What the worker writes through a folder that logs every write and every sync: all of it is
// durable by the time the user is told that the conversion is done, and nothing is written
// after that.
class TestStickFlush : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void durableWhenDone_data();
    void durableWhenDone();

private:
    QString Clip(const QString &name) const { return FDir.filePath(u"clips/"_s + name); }

    QTemporaryDir FDir;
};

void TestStickFlush::initTestCase()
{
    QVERIFY(FDir.isValid());
    QVERIFY(QDir().mkpath(FDir.filePath(u"work"_s)));
    QVERIFY(QDir().mkpath(FDir.filePath(u"clips"_s)));
    WorkDir = WithTrailingSeparator(FDir.filePath(u"work"_s));
    const QString encoder = EncoderPath();
    QVERIFY(SaveEncoder(encoder));
    const QString failure
        = MakeClips(encoder, FDir.filePath(u"clips"_s),
                    {{u"one.avi"_s, Clips::Brief()}, {u"it's two.avi"_s, Clips::Brief()}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestStickFlush::cleanupTestCase()
{
    WorkDir.clear();
}

void TestStickFlush::durableWhenDone_data()
{
    QTest::addColumn<QStringList>("layout"); // folders on the mount before the run
    QTest::addColumn<QString>("output"); // the output folder, from the mount point
    QTest::addColumn<QStringList>("files"); // what the run leaves, from the mount point
    QTest::addColumn<QStringList>("changedFolders"); // the folders that gain entries

    // The program makes MP_ROOT/100MNV01 on the stick and flushes it at the end of the batch.
    QTest::newRow("memory stick") << QStringList {u"PSP/GAME"_s} << QString()
                                  << QStringList {u"/MP_ROOT/100MNV01/M4V00001.MP4"_s,
                                                  u"/MP_ROOT/100MNV01/M4V00001.THM"_s,
                                                  u"/MP_ROOT/100MNV01/M4V00002.MP4"_s,
                                                  u"/MP_ROOT/100MNV01/M4V00002.THM"_s}
                                  << QStringList {u"/"_s, u"/MP_ROOT"_s, u"/MP_ROOT/100MNV01"_s};
    // Each output is synced as it takes its name.
    QTest::newRow("ordinary folder")
        << QStringList {u"videos"_s} << u"videos"_s
        << QStringList {u"/videos/one.mp4"_s, u"/videos/one.THM"_s, u"/videos/it's two.mp4"_s,
                        u"/videos/it's two.THM"_s}
        << QStringList {u"/videos"_s};
}

// Guards against a memory stick taken out when the window says done while its videos, their
// pictures or the folders made for them are still only in the system's cache, against finished
// videos left in folders the stick may lose when the window is closed halfway through the batch,
// and against an ordinary output that takes its name before its content is on the disk.
void TestStickFlush::durableWhenDone()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, output);
    QFETCH(QStringList, files);
    QFETCH(QStringList, changedFolders);

    // Root in CI can always mount; elsewhere a missing FUSE is a reason to skip, not a fault.
    const bool mustRun = IsRoot() || !qEnvironmentVariableIsEmpty("CI");
    if (const QString unavailable = TRecordMount::Unavailable(); !unavailable.isEmpty()) {
        if (mustRun)
            QFAIL(qPrintable(u"Needs a FUSE mount that logs its syncs: "_s + unavailable));
        QSKIP(qPrintable(u"Needs a FUSE mount that logs its syncs: "_s + unavailable));
    }
    const QString row = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'-');
    const QString backing = FDir.filePath(u"backing-"_s + row);
    for (const QString &folder : layout)
        QVERIFY(QDir().mkpath(backing + u'/' + folder));
    TRecordMount mount(backing, FDir.filePath(u"mount-"_s + row));
    if (!mount.Mounted()) {
        if (mustRun)
            QFAIL(qPrintable(mount.Error()));
        QSKIP(qPrintable(mount.Error()));
    }

    TWorkThreadInfo info = DefaultSettingsInfo();
    info.OutputDir = WithTrailingSeparator(mount.MountPoint() + u'/' + output);
    info.FileList
        = std::make_unique<QStringList>(QStringList {Clip(u"one.avi"_s), Clip(u"it's two.avi"_s)});
    TFlushHost host(mount);
    {
        std::unique_ptr<TVideo2H264Thread> worker(TVideo2H264Thread::Start(&info, &host, &host));
        QTRY_VERIFY_WITH_TIMEOUT(host.Ended, 60000);
        QVERIFY(worker->wait(10000));
    }
    QVERIFY2(!host.Informations.isEmpty() && host.Informations.first() == Completed,
             qPrintable(host.Informations.join(u'\n')));
    QCOMPARE(host.Statuses.last(), Completed);

    // Exactly the outputs, and none of our hidden files, are left.
    QStringList left;
    for (const QString &file : files)
        left << FolderEntries(FolderOf(backing + file));
    left.removeDuplicates();
    left.sort();
    QStringList names;
    for (const QString &file : files)
        names << file.section(u'/', -1);
    names.sort();
    QCOMPARE(left, names);

    const QStringList log = host.LogAtCompletion;
    QStringList changed;
    const QStringList problems = NotDurable(log, files, changed);
    if (!problems.isEmpty()) // the whole log, which a failure message would cut short
        qWarning().noquote() << u"The log when the user was told:\n"_s + log.join(u'\n');
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    QCOMPARE(changed, changedFolders);
    // A close halfway through the batch gives no flush at the end: the first video that takes
    // its name must already be reachable from the stick's root.
    qsizetype firstNamed = 0;
    while (firstNamed < log.size()
           && !(log[firstNamed].startsWith(u"rename "_s)
                && !log[firstNamed].section(u'\t', 1).section(u'/', -1).startsWith(u'.')))
        ++firstNamed;
    QVERIFY(firstNamed < log.size());
    QStringList changedBefore;
    const QStringList earlyProblems = NotDurable(log.mid(0, firstNamed), {}, changedBefore);
    const QString outputFolder = FolderOf(files.first());
    for (const QString &problem : earlyProblems) {
        if (!problem.startsWith(u"folder %1:"_s.arg(outputFolder)))
            QFAIL(qPrintable(u"before the first video took its name: "_s + problem));
    }
    // Once told, the user may take the stick out: nothing may still be on its way there.
    QCOMPARE(Changes(mount.Log().mid(log.size())), QStringList());
}

QTEST_GUILESS_MAIN(TestStickFlush)
#include "tst_stickflush.moc"
