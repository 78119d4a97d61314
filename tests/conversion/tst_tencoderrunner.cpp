// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <csignal>
#include <memory>
#include <sys/stat.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "common/background.h"
#include "common/stallmount.h"
#include "common/testsupport.h"
#include "conversion/tencoderrunner.h"
#include "conversion/tencoderstop.h"
#include "support/encoderfile.h"
#include "support/processvariables.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(TEncoderStatus)

namespace {

const QString FakeEncoder = QStringLiteral(FAKE_ENCODER);

const QStringList LeadingFlags
    = {u"-nostdin"_s, u"-hide_banner"_s, u"-nostats"_s, u"-loglevel"_s, u"error"_s};

// The two forms of a run: blocking on this thread, or started with signals.
enum class TForm { Blocking, Async };

} // namespace

Q_DECLARE_METATYPE(TForm)

// The runner, with the fake standing in for the encoder as WorkDir/av (or a small script where
// the fake has no such behaviour).
class TestEncoderRunner : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void outcome_data();
    void outcome();
    void argumentsFolderAndInputArriveIntact_data();
    void argumentsFolderAndInputArriveIntact();
    void stderrTailKeepsTheLastLines();
    void stdoutArrivesWhole_data();
    void stdoutArrivesWhole();
    void limits_data();
    void limits();
    void stop_data();
    void stop();
    void stopRequestedBeforeStartRunsNothing();
    void destructorEndsTheChildWithinTheGracePeriods();
    void childStuckOnAStalledFileIsAbandoned_data();
    void childStuckOnAStalledFileIsAbandoned();
    void otherProgramsRunAsGiven();

private:
    QString LogPath() const { return FDir->filePath(u"fake.log"_s); }
    void InstallFake() { QVERIFY(QFile::copy(FakeEncoder, EncoderPath())); }
    void InstallScript(const QByteArray &body);
    // Runs job in form; for the async form also checks that Finished came exactly once.
    TEncoderResult RunIn(TForm form, const TEncoderJob &job);
    std::unique_ptr<QTemporaryDir> FDir;
};

void TestEncoderRunner::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    QVERIFY(QDir().mkpath(FDir->filePath(u"work folder"_s)));
    WorkDir = QDir(FDir->filePath(u"work folder"_s)).canonicalPath() + u'/';
}

void TestEncoderRunner::cleanup()
{
    WorkDir.clear();
}

void TestEncoderRunner::InstallScript(const QByteArray &body)
{
    QVERIFY(WriteFile(EncoderPath(), "#!/bin/sh\n" + body));
    QVERIFY(QFile::setPermissions(EncoderPath(), QFile::ReadOwner | QFile::ExeOwner));
}

TEncoderResult TestEncoderRunner::RunIn(TForm form, const TEncoderJob &job)
{
    if (form == TForm::Blocking)
        return TEncoderRunner::Run(job);
    TEncoderRunner runner;
    QSignalSpy finished(&runner, &TEncoderRunner::Finished);
    runner.Start(job);
    if (!finished.wait(20000) && finished.isEmpty()) {
        QTest::qFail("no Finished", __FILE__, __LINE__);
        return {};
    }
    // A second Finished would be on its way by now: posted, or due from the child's end.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (finished.size() != 1 || runner.IsRunning())
        QTest::qFail("Finished came more than once, or the runner still runs", __FILE__, __LINE__);
    return finished.first().first().value<TEncoderResult>();
}

void TestEncoderRunner::outcome_data()
{
    QTest::addColumn<TForm>("form");
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<TEncoderStatus>("status");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("lastWords");
    for (const auto &[form, name] :
         {std::pair {TForm::Blocking, "blocking"}, std::pair {TForm::Async, "async"}}) {
        const auto row = [name](const char *what) -> QTestData & {
            return QTest::addRow("%s: %s", name, what);
        };
        row("clean exit") << form << QString() << QString() << TEncoderStatus::Finished << 0
                          << QString();
        row("failure exit") << form << QString() << u"exit:3"_s << TEncoderStatus::Finished << 3
                            << u"fake failure 3"_s;
        row("exit code 255") << form << QString() << u"exit:255"_s << TEncoderStatus::Finished
                             << 255 << u"fake failure 255"_s;
        row("crash") << form << QString() << u"crash"_s << TEncoderStatus::Crashed << int(SIGABRT)
                     << u"about to crash"_s;
        row("source gone") << form << u"source gone"_s << u"record"_s
                           << TEncoderStatus::SourceRefused << -1 << u"does not exist"_s;
        row("source became a named pipe") << form << u"source is a pipe"_s << u"record"_s
                                          << TEncoderStatus::SourceRefused << -1 << u"named pipe"_s;
        row("source became a folder") << form << u"source is a folder"_s << u"record"_s
                                      << TEncoderStatus::SourceRefused << -1 << u"folder"_s;
        row("encoder not executable") << form << u"encoder not executable"_s << u"record"_s
                                      << TEncoderStatus::FailedToStart << -1 << QString();
        row("encoder cannot be written") << form << u"no encoder"_s << u"record"_s
                                         << TEncoderStatus::FailedToStart << -1 << QString();
    }
}

// Guards against a crash, a failure exit or a run that never started passing for a clean end, and
// against an encoder started on a source that has become a pipe, a folder or nothing since it was
// added.
void TestEncoderRunner::outcome()
{
    QFETCH(TForm, form);
    QFETCH(QString, setup);
    QFETCH(QString, mode);
    QFETCH(TEncoderStatus, status);
    QFETCH(int, exitCode);
    QFETCH(QString, lastWords);
    if (setup == u"encoder not executable")
        QVERIFY(WriteFile(EncoderPath(), "#!/bin/sh\nexit 0\n"));
    else if (setup != u"no encoder")
        InstallFake();
    const QString source = FDir->filePath(u"clip.avi"_s);
    if (setup == u"source is a pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0600), 0);
    else if (setup == u"source is a folder")
        QVERIFY(QDir().mkpath(source));
    else if (setup != u"source gone")
        QVERIFY(WriteFile(source, "video"));
    TEnvGuard modeGuard("FAKEENCODER_MODE", mode);
    TEnvGuard log("FAKEENCODER_LOG", LogPath());

    TEncoderJob job;
    job.Sources = {source};
    const TEncoderResult result = RunIn(form, job);
    QCOMPARE(result.Status, status);
    QCOMPARE(result.ExitCode, exitCode);
    if (lastWords.isEmpty() && status == TEncoderStatus::FailedToStart)
        QVERIFY(!result.ErrorTail.isEmpty()); // why it could not start
    else
        QVERIFY2(result.ErrorTail.contains(lastWords), qPrintable(result.ErrorTail));
    if (mode == u"record" && status != TEncoderStatus::Finished)
        QVERIFY(!QFileInfo::exists(LogPath())); // the child never ran
}

void TestEncoderRunner::argumentsFolderAndInputArriveIntact_data()
{
    QTest::addColumn<TForm>("form");
    QTest::newRow("blocking") << TForm::Blocking;
    QTest::newRow("async") << TForm::Async;
}

// Guards against values split at blanks or cut at quotes, a long command cut at 512 characters,
// missing leading flags, an encoder left waiting on an inherited input, and a run that moves the
// process's own folder.
void TestEncoderRunner::argumentsFolderAndInputArriveIntact()
{
    QFETCH(TForm, form);
    InstallFake();
    TEncoderJob job;
    job.Arguments = {u"two words"_s, u"say \"hi\""_s, QString(),         u"-looks-like-option"_s,
                     u"c:colon"_s,   u"Grüße 視頻"_s, QString(600, u'x')};
    const QString ownFolder = QDir::currentPath();
    TEnvGuard mode("FAKEENCODER_MODE", u"record"_s);
    TEnvGuard log("FAKEENCODER_LOG", LogPath());

    const TEncoderResult result = RunIn(form, job);

    QCOMPARE(result.Status, TEncoderStatus::Finished);
    QCOMPARE(result.ExitCode, 0);
    QStringList expected = {u"cwd="_s + QDir(WorkDir).canonicalPath()};
    for (const QString &argument : LeadingFlags + job.Arguments)
        expected << u"arg="_s + argument;
    expected << u"stdin=null"_s;
    QCOMPARE(QString::fromUtf8(ReadFile(LogPath())).split(u'\n', Qt::SkipEmptyParts), expected);
    QCOMPARE(QDir::currentPath(), ownFolder);
}

// Guards against keeping all of a chatty encoder's stderr, or losing the line that says why.
void TestEncoderRunner::stderrTailKeepsTheLastLines()
{
    InstallFake();
    TEnvGuard mode("FAKEENCODER_MODE", u"spam"_s);
    const TEncoderResult result = TEncoderRunner::Run({});
    QCOMPARE(result.ExitCode, 3);
    QVERIFY(result.ErrorTail.size() <= StderrTailLimit);
    const QStringList lines = result.ErrorTail.split(u'\n');
    QCOMPARE(lines.mid(lines.size() - 4),
             (QStringList {u"noise line 4999"_s, u"frame=1"_s, u"frame=2"_s, u"the last words"_s}));
    QVERIFY2(lines.first().startsWith(u"noise line "_s) && lines.first().size() > 11,
             qPrintable(lines.first())); // starts on a whole line
}

void TestEncoderRunner::stdoutArrivesWhole_data()
{
    argumentsFolderAndInputArriveIntact_data();
}

// Guards against progress output lost at the end of a run, split wrongly, or read only once the
// child has ended (the reports would then all come at once).
void TestEncoderRunner::stdoutArrivesWhole()
{
    QFETCH(TForm, form);
    InstallScript("i=0; while [ $i -lt 2000 ]; do echo \"line $i\"; i=$((i+1)); done; "
                  "sleep 0.3; printf 'last without newline'\n");
    TEncoderJob job;
    job.ReadStdout = true;
    QByteArray seen;
    int chunksBeforeEnd = 0;
    const auto take = [&](const QByteArray &chunk) {
        if (!seen.contains("last"))
            ++chunksBeforeEnd;
        seen += chunk;
    };
    TEncoderResult result;
    if (form == TForm::Blocking) {
        result = TEncoderRunner::Run(job, nullptr, take);
    } else {
        TEncoderRunner runner;
        connect(&runner, &TEncoderRunner::StdoutReceived, this, take);
        QSignalSpy finished(&runner, &TEncoderRunner::Finished);
        runner.Start(job);
        QVERIFY(finished.wait(20000));
        result = finished.first().first().value<TEncoderResult>();
    }
    QCOMPARE(result.Status, TEncoderStatus::Finished);
    QCOMPARE(result.ExitCode, 0);
    QByteArray expected;
    for (int i = 0; i < 2000; ++i)
        expected += "line " + QByteArray::number(i) + '\n';
    expected += "last without newline";
    QCOMPARE(seen, expected);
    QVERIFY(chunksBeforeEnd >= 1);
}

void TestEncoderRunner::limits_data()
{
    QTest::addColumn<TForm>("form");
    QTest::addColumn<QString>("mode"); // "ticker": a script that writes a line every 100 ms
    QTest::addColumn<int>("timeLimitMs");
    QTest::addColumn<int>("stallLimitMs");
    QTest::addColumn<TEncoderStatus>("status");
    QTest::addColumn<bool>("stalled");
    for (const auto &[form, name] :
         {std::pair {TForm::Blocking, "blocking"}, std::pair {TForm::Async, "async"}}) {
        const auto row = [name](const char *what) -> QTestData & {
            return QTest::addRow("%s: %s", name, what);
        };
        row("time limit passes") << form << u"hang:graceful"_s << 300 << 0
                                 << TEncoderStatus::TimedOut << false;
        row("time limit passes a child that ignores the polite steps")
            << form << u"hang:stubborn"_s << 300 << 0 << TEncoderStatus::TimedOut << false;
        row("silence passes the stall limit")
            << form << u"hang:graceful"_s << 0 << 300 << TEncoderStatus::TimedOut << true;
        row("steady output is no stall")
            << form << u"ticker"_s << 0 << 1000 << TEncoderStatus::Finished << false;
    }
}

// Guards against a run that waits for ever on a source that never answers, and against a long
// run that keeps reporting being taken for a stalled one.
void TestEncoderRunner::limits()
{
    QFETCH(TForm, form);
    QFETCH(QString, mode);
    QFETCH(int, timeLimitMs);
    QFETCH(int, stallLimitMs);
    QFETCH(TEncoderStatus, status);
    QFETCH(bool, stalled);
    if (mode == u"ticker") {
        // Twenty lines, 100 ms apart: twice the stall limit in all, never silent that long (with
        // room for a busy machine).
        InstallScript("i=0; while [ $i -lt 20 ]; do echo tick >&2; sleep 0.1; i=$((i+1)); done\n");
    } else {
        InstallFake();
    }
    TEnvGuard modeGuard("FAKEENCODER_MODE", mode);
    TEncoderJob job;
    job.TimeLimit = std::chrono::milliseconds(timeLimitMs);
    job.StallLimit = std::chrono::milliseconds(stallLimitMs);
    job.GracePeriod = 200ms;

    const TEncoderResult result = RunIn(form, job);
    QCOMPARE(result.Status, status);
    QCOMPARE(result.Stalled, stalled);
    if (status == TEncoderStatus::TimedOut)
        QCOMPARE(result.Limit, std::chrono::milliseconds(stalled ? stallLimitMs : timeLimitMs));
}

void TestEncoderRunner::stop_data()
{
    QTest::addColumn<TForm>("form");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("signalsSeen");
    QTest::addColumn<bool>("killed");
    for (const auto &[form, name] :
         {std::pair {TForm::Blocking, "blocking"}, std::pair {TForm::Async, "async"}}) {
        const auto row = [name](const char *what) -> QTestData & {
            return QTest::addRow("%s: %s", name, what);
        };
        row("ends on the interrupt") << form << u"hang:graceful"_s << u"SIGINT"_s << false;
        row("ignores the interrupt") << form << u"hang:ignoreint"_s << u"SIGINT SIGTERM"_s << false;
        row("ignores interrupt and terminate")
            << form << u"hang:stubborn"_s << u"SIGINT SIGTERM"_s << true;
    }
}

// Guards against an encoder that cannot be stopped when the window closes, a stop that skips the
// polite steps, and a stopped run (exit 255 or killed) reported as anything but stopped.
void TestEncoderRunner::stop()
{
    QFETCH(TForm, form);
    QFETCH(QString, mode);
    QFETCH(QString, signalsSeen);
    QFETCH(bool, killed);
    InstallFake();
    TEnvGuard modeGuard("FAKEENCODER_MODE", mode);
    TEnvGuard log("FAKEENCODER_LOG", LogPath());
    TEncoderJob job;
    job.GracePeriod = 200ms;

    TEncoderResult result;
    if (form == TForm::Blocking) {
        // On a thread of its own, as the worker runs it; this thread plays the window.
        TEncoderStop stop(200ms);
        TBackgroundRun run([&] { result = TEncoderRunner::Run(job, &stop); });
        QTRY_VERIFY_WITH_TIMEOUT(ReadFile(LogPath()).contains("ready"), 10000);
        QVERIFY(!run.Finished());
        stop.RequestStop();
        QTRY_VERIFY_WITH_TIMEOUT(run.Finished(), 10000);
    } else {
        TEncoderRunner runner;
        QSignalSpy finished(&runner, &TEncoderRunner::Finished);
        runner.Start(job);
        QTRY_VERIFY_WITH_TIMEOUT(ReadFile(LogPath()).contains("ready"), 10000);
        QVERIFY(runner.IsRunning());
        runner.Stop();
        runner.Stop(); // a second request changes nothing
        QVERIFY(finished.wait(10000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(finished.size(), 1);
        QVERIFY(!runner.IsRunning());
        result = finished.first().first().value<TEncoderResult>();
    }

    QCOMPARE(result.Status, TEncoderStatus::Stopped);
    const QStringList seen
        = QString::fromUtf8(ReadFile(LogPath())).split(u'\n', Qt::SkipEmptyParts);
    // The signals come after the fake's "ready" line.
    QCOMPARE(seen.mid(seen.indexOf(u"ready"_s) + 1).join(u' '), signalsSeen);
    if (!killed)
        QCOMPARE(result.ExitCode, 255);
}

// Guards against a new encoder starting after the user has already asked to stop, and against a
// stop of an idle runner doing anything at all.
void TestEncoderRunner::stopRequestedBeforeStartRunsNothing()
{
    InstallFake();
    TEnvGuard mode("FAKEENCODER_MODE", u"record"_s);
    TEnvGuard log("FAKEENCODER_LOG", LogPath());
    TEncoderStop stop;
    stop.RequestStop();
    const TEncoderResult result = TEncoderRunner::Run({}, &stop);
    QCOMPARE(result.Status, TEncoderStatus::Stopped);
    QCOMPARE(result.ExitCode, -1);

    TEncoderRunner idle;
    QSignalSpy finished(&idle, &TEncoderRunner::Finished);
    idle.Stop();
    QCoreApplication::sendPostedEvents();
    QCOMPARE(finished.size(), 0);
    QVERIFY(!QFileInfo::exists(LogPath()));
}

// Guards against closing the window blocking on a child that ignores the polite steps (QProcess's
// own destructor waits 30 s), and against a child left running after its runner has gone.
void TestEncoderRunner::destructorEndsTheChildWithinTheGracePeriods()
{
    InstallFake();
    TEnvGuard mode("FAKEENCODER_MODE", u"hang:stubborn"_s);
    TEnvGuard log("FAKEENCODER_LOG", LogPath());
    TEncoderJob job;
    job.GracePeriod = 200ms;
    auto runner = std::make_unique<TEncoderRunner>();
    QSignalSpy finished(runner.get(), &TEncoderRunner::Finished);
    runner->Start(job);
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(LogPath()).contains("ready"), 10000);
    const QString said = QString::fromUtf8(ReadFile(LogPath()));
    const qint64 pid = said.section(u"pid="_s, 1).section(u'\n', 0, 0).toLongLong();
    QVERIFY(pid > 0);

    QElapsedTimer clock;
    clock.start();
    runner.reset();
    // Three grace periods of 200 ms and a little; QProcess alone would have waited 30 s.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(finished.size(), 0);
    QCOMPARE(::kill(pid_t(pid), 0), -1); // ended and reaped
    QCOMPARE(ReadFile(LogPath()).count("SIGTERM"), 1);
}

void TestEncoderRunner::childStuckOnAStalledFileIsAbandoned_data()
{
    QTest::addColumn<TForm>("form");
    QTest::addColumn<bool>("destroyed"); // the runner goes while the child is stuck
    QTest::newRow("blocking") << TForm::Blocking << false;
    QTest::newRow("async") << TForm::Async << false;
    QTest::newRow("async, runner destroyed") << TForm::Async << true;
}

// Guards against waiting for ever (or QProcess's 30 s at destruction) on a child that sleeps in
// the kernel on a share that stopped answering, where even SIGKILL cannot end it, and against
// such a child never being reaped once the share lets go.
void TestEncoderRunner::childStuckOnAStalledFileIsAbandoned()
{
    QFETCH(TForm, form);
    QFETCH(bool, destroyed);
    if (const QString unavailable = TStallMount::Unavailable(); !unavailable.isEmpty())
        QSKIP(qPrintable(u"Needs a FUSE mount for a share that stops answering: "_s + unavailable));
    const QString shared = FDir->filePath(u"shared"_s);
    QVERIFY(QDir().mkpath(shared));
    QVERIFY(WriteFile(shared + u"/clip.avi"_s, "video"));
    TStallMount share(shared, FDir->filePath(u"mount"_s));
    QVERIFY2(share.Mounted(), qPrintable(share.Error()));
    // Reads its last argument, as the encoder reads its source.
    InstallScript("for a; do last=$a; done; echo $$ >\"$0.pid\"; exec cat \"$last\"\n");
    const QString source = share.MountPoint() + u"/clip.avi"_s;
    TEncoderJob job;
    job.Arguments = {source};
    job.Sources = {source}; // its kind and size still come at once
    job.GracePeriod = 200ms;

    TEncoderResult result;
    QElapsedTimer clock;
    if (form == TForm::Blocking) {
        TEncoderStop stop(200ms);
        TBackgroundRun run([&] { result = TEncoderRunner::Run(job, &stop); });
        QTRY_VERIFY_WITH_TIMEOUT(share.HeldReads() > 0, 10000);
        clock.start();
        stop.RequestStop();
        QTRY_VERIFY_WITH_TIMEOUT(run.Finished(), 20000);
    } else {
        auto runner = std::make_unique<TEncoderRunner>();
        QSignalSpy finished(runner.get(), &TEncoderRunner::Finished);
        runner->Start(job);
        QTRY_VERIFY_WITH_TIMEOUT(share.HeldReads() > 0, 10000);
        clock.start();
        if (destroyed) {
            runner.reset();
            QCOMPARE(finished.size(), 0);
            result.Status = TEncoderStatus::Abandoned;
        } else {
            runner->Stop();
            QVERIFY(finished.wait(20000));
            QCoreApplication::sendPostedEvents();
            QCOMPARE(finished.size(), 1);
            QVERIFY(!runner->IsRunning());
            result = finished.first().first().value<TEncoderResult>();
        }
    }
    // Three grace periods and a little; never QProcess's 30 s, never for ever.
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(result.Status, TEncoderStatus::Abandoned);
    QTRY_COMPARE_WITH_TIMEOUT(TEncoderRunner::AbandonedCount(), 1, 5000);
    const qint64 pid
        = QString::fromUtf8(ReadFile(EncoderPath() + u".pid"_s)).trimmed().toLongLong();
    QVERIFY(pid > 0);
    QCOMPARE(::kill(pid_t(pid), 0), 0); // still there, past SIGKILL

    // Once the share answers, the child ends, and the main thread reaps it.
    share.LetGo();
    QTRY_COMPARE_WITH_TIMEOUT(TEncoderRunner::AbandonedCount(), 0, 10000);
    QCOMPARE(::kill(pid_t(pid), 0), -1);
}

// Guards against the test kit's clip maker losing its way of running the system's encoder: the
// program, folder and arguments as given, without the leading flags or source checks.
void TestEncoderRunner::otherProgramsRunAsGiven()
{
    TEnvGuard mode("FAKEENCODER_MODE", u"record"_s);
    TEnvGuard log("FAKEENCODER_LOG", LogPath());
    const QString folder = FDir->filePath(u"elsewhere"_s);
    QVERIFY(QDir().mkpath(folder));
    const TEncoderResult result
        = TEncoderRunner::RunProgram(FakeEncoder, {u"-y"_s, u"x y"_s}, folder);
    QCOMPARE(result.Status, TEncoderStatus::Finished);
    QCOMPARE(QString::fromUtf8(ReadFile(LogPath())).split(u'\n', Qt::SkipEmptyParts),
             (QStringList {u"cwd="_s + QDir(folder).canonicalPath(), u"arg=-y"_s, u"arg=x y"_s,
                           u"stdin=null"_s}));
    QVERIFY(!QFileInfo::exists(EncoderPath())); // the program's encoder is not involved
}

QTEST_GUILESS_MAIN(TestEncoderRunner)
#include "tst_tencoderrunner.moc"
