// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <csignal>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "common/clipcatalogue.h"
#include "common/testsupport.h"
#include "conversion/taddqueue.h"
#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/processvariables.h"

using namespace Qt::StringLiterals;

// The add queue without a window: what it reports, in which order, and how it stops.
class TestAddQueue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void reportsInOrder();
    void holdKeepsTheNextWaiting();
    void clearStopsTheRun();

private:
    QString Clip(const QString &name) const { return FDir.filePath(u"clips/"_s + name); }
    // What each signal said, one line per signal, in the order they came.
    static QStringList Lines(const QSignalSpy &added, const QSignalSpy &failed);
    // Puts the fake encoder in the work folder's encoder's place.
    bool UseFakeEncoder() const;

    QTemporaryDir FDir;
};

void TestAddQueue::initTestCase()
{
    QVERIFY(FDir.isValid());
    QVERIFY(QDir().mkpath(FDir.filePath(u"work"_s)));
    QVERIFY(QDir().mkpath(FDir.filePath(u"clips"_s)));
    WorkDir = WithTrailingSeparator(FDir.filePath(u"work"_s));
    const QString failure = MakeClips(u"ffmpeg"_s, FDir.filePath(u"clips"_s),
                                      {{u"a.avi"_s, Clips::Small()},
                                       {u"short.avi"_s, Clips::Short()},
                                       {u"brief.mov"_s, Clips::Brief()},
                                       {u"sound.wav"_s, Clips::SoundOnly(Clips::Short())}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(WriteFile(Clip(u"notes.avi"_s), "this is text, not a video\n"));
}

void TestAddQueue::cleanupTestCase()
{
    WorkDir.clear();
}

void TestAddQueue::init()
{
    const TResult<void> saved = SaveEncoder(EncoderPath());
    QVERIFY2(saved, qPrintable(saved ? QString() : saved.Error()));
}

QStringList TestAddQueue::Lines(const QSignalSpy &added, const QSignalSpy &failed)
{
    QMap<quint64, QString> lines;
    for (const QList<QVariant> &signal : added) {
        lines.insert(signal.at(0).toULongLong(),
                     u"added %1"_s.arg(QFileInfo(signal.at(1).toString()).fileName()));
    }
    for (const QList<QVariant> &signal : failed)
        lines.insert(signal.at(0).toULongLong(),
                     u"failed %1"_s.arg(QFileInfo(signal.at(1).toString()).fileName()));
    return lines.values();
}

bool TestAddQueue::UseFakeEncoder() const
{
    const QString encoder = EncoderPath();
    return QFile::remove(encoder) && QFile::copy(QString::fromUtf8(FAKE_ENCODER), encoder);
}

// Guards against videos reported out of their order, reported twice or not at all, a clip
// shorter than the thumbnail's moment refused, and pictures left in the work folder.
void TestAddQueue::reportsInOrder()
{
    TAddQueue queue;
    QSignalSpy progressed(&queue, &TAddQueue::Progressed);
    QSignalSpy added(&queue, &TAddQueue::Added);
    QSignalSpy failed(&queue, &TAddQueue::Failed);
    QSignalSpy emptied(&queue, &TAddQueue::Emptied);
    QStringList pictures;
    connect(&queue, &TAddQueue::Added, this, [&](quint64, const QString &, const QString &picture) {
        pictures << QString::number(ReadJpegInfo(picture).Width);
    });
    const QStringList files = {Clip(u"a.avi"_s),       Clip(u"notes.avi"_s), Clip(u"short.avi"_s),
                               Clip(u"missing.avi"_s), Clip(u"brief.mov"_s), Clip(u"sound.wav"_s)};
    QList<quint64> ids;
    for (const QString &file : files)
        ids << queue.Enqueue(file);
    QVERIFY(queue.Busy());
    QTRY_COMPARE_WITH_TIMEOUT(emptied.count(), 1, 60000);
    QVERIFY(!queue.Busy());
    QCOMPARE(Lines(added, failed),
             (QStringList {u"added a.avi"_s, u"failed notes.avi"_s, u"added short.avi"_s,
                           u"failed missing.avi"_s, u"added brief.mov"_s, u"failed sound.wav"_s}));
    QCOMPARE(pictures, (QStringList {u"160"_s, u"160"_s, u"160"_s}));
    QCOMPARE(ids.size(), QSet<quint64>(ids.cbegin(), ids.cend()).size());
    // Counted as they joined, and the last one numbered as the last of all.
    QCOMPARE(progressed.first().at(1).value<qsizetype>(), 1);
    QCOMPARE(progressed.last().at(0).value<qsizetype>(), files.size());
    QCOMPARE(progressed.last().at(1).value<qsizetype>(), files.size());
    for (const QList<QVariant> &signal : std::as_const(failed))
        QVERIFY2(!signal.at(2).toString().isEmpty(), "a failure without a reason");
    // Only the encoder stays in the work folder.
    QCOMPARE(FolderEntries(WorkDir), QStringList {EncoderFileName()});
}

// Guards against the next thumbnail starting while the user still reads about a failed one,
// which would put the boxes out of the list's order.
void TestAddQueue::holdKeepsTheNextWaiting()
{
    QVERIFY(UseFakeEncoder());
    const QString log = FDir.filePath(u"fake.log"_s);
    QFile::remove(log);
    // The stand-in ends well without a picture: every video fails, after each of its moments.
    TEnvGuard mode("FAKEENCODER_MODE", u"record"_s);
    TEnvGuard logFile("FAKEENCODER_LOG", log);
    TAddQueue queue;
    QSignalSpy failed(&queue, &TAddQueue::Failed);
    QSignalSpy emptied(&queue, &TAddQueue::Emptied);
    connect(&queue, &TAddQueue::Failed, &queue, &TAddQueue::Hold);
    queue.Enqueue(Clip(u"notes.avi"_s));
    queue.Enqueue(Clip(u"a.avi"_s));
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 1, 20000);
    const qsizetype runs = ReadFile(log).count("cwd=");
    QVERIFY(runs > 0);
    QTest::qWait(300); // a start it should not make would have begun by now
    QCOMPARE(ReadFile(log).count("cwd="), runs);
    QVERIFY(queue.Busy());
    QCOMPARE(emptied.count(), 0);
    queue.Resume();
    QTRY_COMPARE_WITH_TIMEOUT(failed.count(), 2, 20000);
    QVERIFY(queue.Busy()); // held after the second failure too
    queue.Resume();
    QTRY_COMPARE(emptied.count(), 1);
    QCOMPARE(ReadFile(log).count("cwd="), 2 * runs);
}

// Guards against a stop that leaves the encoder running, reports the stopped video, or lets the
// forgotten ones start.
void TestAddQueue::clearStopsTheRun()
{
    QVERIFY(UseFakeEncoder());
    const QString log = FDir.filePath(u"fake.log"_s);
    QFile::remove(log);
    TEnvGuard mode("FAKEENCODER_MODE", u"hang:stubborn"_s);
    TEnvGuard logFile("FAKEENCODER_LOG", log);
    TAddQueue queue;
    QSignalSpy added(&queue, &TAddQueue::Added);
    QSignalSpy failed(&queue, &TAddQueue::Failed);
    QSignalSpy emptied(&queue, &TAddQueue::Emptied);
    queue.Enqueue(Clip(u"a.avi"_s));
    queue.Enqueue(Clip(u"short.avi"_s));
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(log).contains("ready"), 20000);
    const QByteArray pidLine = ReadFile(log).split('\n').first();
    QVERIFY(pidLine.startsWith("pid="));
    const pid_t pid = pid_t(pidLine.mid(4).toInt());
    queue.Clear();
    QTRY_COMPARE_WITH_TIMEOUT(emptied.count(), 1, 15000);
    QVERIFY(!queue.Busy());
    QCOMPARE(added.count() + failed.count(), 0);
    QTRY_VERIFY_WITH_TIMEOUT(::kill(pid, 0) != 0, 5000);
    QTest::qWait(200);
    QCOMPARE(ReadFile(log).count("ready"), 1);
}

QTEST_GUILESS_MAIN(TestAddQueue)
#include "tst_taddqueue.moc"
