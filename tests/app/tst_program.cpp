// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "common/stallmount.h"
#include "common/testsupport.h"

using namespace Qt::StringLiterals;

namespace {

QProcessEnvironment ProgramEnvironment(const QString &tmpDir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"TMPDIR"_s, tmpDir);
    if (!env.contains(u"QT_QPA_PLATFORM"_s))
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return env;
}

// A field of a process's status as the kernel keeps it, in kB; -1 when it cannot be read.
qint64 StatusKb(qint64 pid, const QByteArray &field)
{
    const QList<QByteArray> lines = ReadFile(u"/proc/%1/status"_s.arg(pid)).split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// The peak memory (kB) of the program, copied into a folder of its own beside a config.ini of
// configSize bytes, once its start-up has ended (the encoder written); -1 when it did not start.
qint64 StartupPeakKb(qint64 configSize)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(u"quenbry"_s);
    if (!QFile::copy(QString::fromUtf8(QUENBRY_PROGRAM), program))
        return -1;
    QFile config(dir.filePath(u"config.ini"_s));
    // The file's length is what counts, not what it says: the rest of it is a hole.
    if (!config.open(QIODevice::WriteOnly)
        || config.write("[ApplicationInfo]\nHomepage=http://example.org/\n") < 0
        || !config.resize(std::max(configSize, config.size())))
        return -1;
    config.close();

    QProcess run;
    run.setProcessEnvironment(ProgramEnvironment(dir.filePath(u"tmp"_s)));
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(program, {});
    if (!run.waitForStarted())
        return -1;
    const QString encoder = dir.filePath(u"tmp/Quenbry/av"_s);
    qint64 peak = -1;
    if (QTest::qWaitFor([&] { return QFileInfo(encoder).isExecutable(); }, 30000))
        peak = StatusKb(run.processId(), "VmHWM:");
    run.terminate();
    if (!run.waitForFinished(20000))
        run.kill();
    return peak;
}

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private slots:
    void startsAndCleansUpOnStop();
    void hugeConfigCostsNoMemory();
    void stalledConfigDoesNotHoldStartup();
};

// Guards against a built program that does not start, leaves no encoder, or leaves the work
// folder full (or removes it) when the session asks it to stop.
void TestProgram::startsAndCleansUpOnStop()
{
    QTemporaryDir root;
    const QString work = root.filePath(u"Quenbry/"_s);
    QVERIFY(WriteFile(work + u"leftover.log"_s, "from a crashed run"));

    QProcess program;
    program.setProcessEnvironment(ProgramEnvironment(root.path()));
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QString::fromUtf8(QUENBRY_PROGRAM), {});
    QVERIFY(program.waitForStarted());

    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(work + u"av"_s).isExecutable(), 20000);
    QVERIFY(program.state() == QProcess::Running);

    program.terminate();
    QVERIFY(program.waitForFinished(20000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QFileInfo(work).isDir());
    QCOMPARE(FolderEntries(work), QStringList());
}

// Guards against a huge config.ini being read whole at start-up, at several times its size in
// memory: 200 MB may cost the start no more than 100 MB beyond a normal one.
void TestProgram::hugeConfigCostsNoMemory()
{
    const qint64 normal = StartupPeakKb(0);
    const qint64 huge = StartupPeakKb(200LL * 1024 * 1024);
    QVERIFY(normal > 0 && huge > 0);
    qInfo("start-up peak: %lld kB with a normal config.ini, %lld kB with one of 200 MB", normal,
          huge);
    QVERIFY2(huge - normal < 100 * 1024, qPrintable(u"%1 kB more"_s.arg(huge - normal)));
}

// Guards against a config.ini on a share that stopped answering keeping the window from ever
// appearing.
void TestProgram::stalledConfigDoesNotHoldStartup()
{
    if (const QString why = TStallMount::Unavailable(); !why.isEmpty())
        QSKIP(qPrintable(why));
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(u"served/config.ini"_s),
                      "[ApplicationInfo]\nHomepage=http://example.org/\n"));
    TStallMount share(dir.filePath(u"served"_s), dir.filePath(u"share"_s));
    QVERIFY2(share.Mounted(), qPrintable(share.Error()));
    // The program itself lies on a disk that answers; only its config.ini is on the share.
    const QString program = dir.filePath(u"app/quenbry"_s);
    QVERIFY(QDir().mkpath(dir.filePath(u"app"_s)));
    QVERIFY(QFile::copy(QString::fromUtf8(QUENBRY_PROGRAM), program));
    QVERIFY(QFile::link(dir.filePath(u"share/config.ini"_s), dir.filePath(u"app/config.ini"_s)));

    QProcess run;
    run.setProcessEnvironment(ProgramEnvironment(dir.filePath(u"tmp"_s)));
    run.setProcessChannelMode(QProcess::ForwardedChannels);
    run.start(program, {});
    QVERIFY(run.waitForStarted());
    // The encoder is written once start-up has got past config.ini, just before the window shows.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(dir.filePath(u"tmp/Quenbry/av"_s)).isExecutable(), 30000);
    QVERIFY(share.HeldReads() > 0);
    QVERIFY(run.state() == QProcess::Running);

    run.terminate();
    // The read still held keeps its thread in the kernel until the share answers.
    share.LetGo();
    QVERIFY(run.waitForFinished(20000));
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
