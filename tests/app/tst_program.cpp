// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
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
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();
    void windowInsideScaledScreen_data();
    void windowInsideScaledScreen();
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

void TestProgram::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out"); // a pattern the standard output must match
    QTest::addColumn<QString>("err");
    const QString help
        = u"^Usage: quenbry \\[OPTION\\]\\.\\.\\. \\[FILE\\]\\.\\.\\.\n(.|\n)*--version"_s;
    const QString version = u"^Quenbry \\d+\\.\\d+\\.\\d+\n$"_s;
    QTest::newRow("--help") << QStringList {u"--help"_s} << 0 << help << u"^$"_s;
    QTest::newRow("-h") << QStringList {u"-h"_s} << 0 << help << u"^$"_s;
    QTest::newRow("--version") << QStringList {u"--version"_s} << 0 << version << u"^$"_s;
    QTest::newRow("--version after a file")
        << QStringList {u"clip.avi"_s, u"--version"_s} << 0 << version << u"^$"_s;
    QTest::newRow("help wins over version")
        << QStringList {u"--version"_s, u"--help"_s} << 0 << help << u"^$"_s;
    QTest::newRow("an unknown option")
        << QStringList {u"--bogus"_s, u"clip.avi"_s} << 2 << u"^$"_s
        << u"^quenbry: unknown option --bogus\nTry 'quenbry --help' for more information.\n$"_s;
}

// Guards against --help, --version and a wrong option that need a display (the toolkit aborts
// without one), and answers on the wrong stream.
void TestProgram::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QString, err);
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {u"DISPLAY"_s, u"WAYLAND_DISPLAY"_s, u"QT_QPA_PLATFORM"_s})
        env.remove(name);
    env.insert(u"TMPDIR"_s, dir.path());
    QProcess run;
    run.setProcessEnvironment(env);
    run.start(QString::fromUtf8(QUENBRY_PROGRAM), arguments);
    QVERIFY(run.waitForFinished(20000));
    const QString stdOut = QString::fromLocal8Bit(run.readAllStandardOutput());
    const QString stdErr = QString::fromLocal8Bit(run.readAllStandardError());
    QCOMPARE(run.exitStatus(), QProcess::NormalExit);
    QCOMPARE(run.exitCode(), exitCode);
    QVERIFY2(QRegularExpression(out).match(stdOut).hasMatch(), qPrintable(stdOut));
    QVERIFY2(QRegularExpression(err).match(stdErr).hasMatch(), qPrintable(stdErr));
    // Nothing was started: no work folder, no encoder.
    QVERIFY(!QFileInfo::exists(dir.filePath(u"Quenbry"_s)));
}

void TestProgram::windowInsideScaledScreen_data()
{
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QSize>("windowSize"); // in the screen's pixels
    QTest::newRow("150 %") << u"1.5"_s << QSize(945, 795);
    QTest::newRow("200 %") << u"2"_s << QSize(1260, 1060);
}

// Guards against a window that opens at the form's own place whatever the screen, with its foot
// (or Go) off a 1920 x 1080 screen at 150 % or 200 %.
void TestProgram::windowInsideScaledScreen()
{
    QFETCH(QString, scale);
    QFETCH(QSize, windowSize);
    const QString xvfb = QStandardPaths::findExecutable(u"Xvfb"_s);
    const QString xdotool = QStandardPaths::findExecutable(u"xdotool"_s);
    if (xvfb.isEmpty() || xdotool.isEmpty())
        QSKIP("needs Xvfb and xdotool (Debian packages xvfb, xdotool)");
    const QSize screen(1920, 1080);

    QTemporaryDir dir;
    // Xvfb picks a free display and writes its number to the descriptor given (its output). On a
    // machine where other tests start and stop X servers at the same moment, a display can go
    // away under a program just started; the program then ends at once, and the whole start is
    // made again with a new server.
    QRect window;
    bool shown = false;
    for (int attempt = 0; attempt < 5 && !shown; ++attempt) {
        QProcess server;
        server.setStandardErrorFile(QProcess::nullDevice());
        server.start(xvfb,
                     {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s,
                      u"%1x%2x24"_s.arg(screen.width()).arg(screen.height()), u"-nolisten"_s,
                      u"tcp"_s});
        QVERIFY(server.waitForStarted());
        QByteArray number;
        QTRY_VERIFY_WITH_TIMEOUT((number += server.readAllStandardOutput()).contains('\n'), 20000);
        const QString display = u":"_s + QString::fromLatin1(number.trimmed());

        QProcessEnvironment askEnv = QProcessEnvironment::systemEnvironment();
        askEnv.insert(u"DISPLAY"_s, display);
        const auto ask = [&](const QStringList &arguments) -> QByteArray {
            QProcess run;
            run.setProcessEnvironment(askEnv);
            run.start(xdotool, arguments);
            if (!run.waitForFinished(10000) || run.exitCode() != 0)
                return {};
            return run.readAllStandardOutput();
        };
        // The server must take a client before the program is one: once, a server that had
        // told its number refused every connection for seconds.
        if (!QTest::qWaitFor([&] { return !ask({u"getdisplaygeometry"_s}).isEmpty(); }, 10000)) {
            server.kill();
            server.waitForFinished(5000);
            continue;
        }

        QProcessEnvironment env = ProgramEnvironment(dir.path());
        env.insert(u"DISPLAY"_s, display);
        env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
        env.insert(u"QT_SCALE_FACTOR"_s, scale);
        env.remove(u"WAYLAND_DISPLAY"_s);
        QProcess program;
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QString::fromUtf8(QUENBRY_PROGRAM), {});
        QVERIFY(program.waitForStarted());

        const auto cleanUp = qScopeGuard([&] {
            program.terminate();
            if (!program.waitForFinished(20000))
                program.kill();
            server.terminate();
            server.waitForFinished(5000);
        });

        const auto geometry = [&]() -> QRect {
            const QByteArray found = ask({u"search"_s, u"--onlyvisible"_s, u"--pid"_s,
                                          QString::number(program.processId())});
            if (found.isEmpty())
                return {};
            QMap<QString, int> values;
            const QString id = QString::fromLatin1(found.split('\n').constFirst());
            for (const QByteArray &line :
                 ask({u"getwindowgeometry"_s, u"--shell"_s, id}).split('\n')) {
                const QList<QByteArray> pair = line.split('=');
                if (pair.size() == 2)
                    values.insert(QString::fromLatin1(pair[0]), pair[1].toInt());
            }
            return QRect(values.value(u"X"_s), values.value(u"Y"_s), values.value(u"WIDTH"_s),
                         values.value(u"HEIGHT"_s));
        };
        shown = QTest::qWaitFor(
            [&] {
                return program.state() == QProcess::NotRunning
                       || (window = geometry()).size() == windowSize;
            },
            30000);
        shown = shown && program.state() != QProcess::NotRunning;
        if (!shown && program.state() != QProcess::NotRunning)
            break; // it runs, but its window is not as expected: that is the failure to report
    }
    QVERIFY2(shown && window.size() == windowSize,
             qPrintable(u"window %1x%2"_s.arg(window.width()).arg(window.height())));
    QVERIFY2(QRect(QPoint(0, 0), screen).contains(window),
             qPrintable(u"%1,%2 %3x%4"_s.arg(window.x())
                            .arg(window.y())
                            .arg(window.width())
                            .arg(window.height())));
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
