// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/tencoderrunner.h"

#include <atomic>
#include <optional>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <QTimer>

#include "conversion/tencoderstop.h"
#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/processvariables.h"

#ifdef Q_OS_UNIX
#include <signal.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// How often a run looks at its limits and at a stop request. QProcess offers no wait that
// another thread can interrupt, so the blocking form waits in slices this long.
constexpr int PollMs = 50;

std::atomic<int> AbandonedChildren {0};

enum class TStopStep { None, Interrupted, Terminated, Killed };

void AppendStderrTail(QByteArray &tail, bool &cut, const QByteArray &chunk, qsizetype limit)
{
    tail += chunk;
    if (tail.size() > limit) {
        tail.remove(0, tail.size() - limit);
        cut = true;
    }
}

// The kept stderr bytes as text: progress lines ended by carriage returns become lines of their
// own, a line cut by the limit and empty lines are dropped, the rest joined by newlines.
QString StderrTailText(const QByteArray &tail, bool cut)
{
    QByteArray text = tail;
    text.replace('\r', '\n');
    QList<QByteArray> lines = text.split('\n');
    if (cut && !lines.isEmpty())
        lines.removeFirst(); // began somewhere inside a line
    QStringList kept;
    for (const QByteArray &line : std::as_const(lines)) {
        const QString trimmed = QString::fromLocal8Bit(line).trimmed();
        if (!trimmed.isEmpty())
            kept << trimmed;
    }
    return kept.join(u'\n');
}

// Gives up on a child that outlived SIGKILL. Its QProcess must not be destroyed while the child
// runs (the destructor would wait up to 30 s for it), nor stay with a thread that may end (the
// worker's): it moves to the main thread, whose event loop hears the child's end whenever that
// comes, reaps it and deletes the object. Until then it is only counted.
void LetGo(QProcess *process)
{
    QObject::disconnect(process, nullptr, nullptr, nullptr);
    process->setParent(nullptr);
    if (process->state() == QProcess::NotRunning) {
        delete process;
        return;
    }
    ++AbandonedChildren;
    QObject::connect(process, &QProcess::finished, process, [process] {
        --AbandonedChildren;
        process->deleteLater();
    });
    if (QCoreApplication *app = QCoreApplication::instance();
        app && process->thread() != app->thread())
        process->moveToThread(app->thread());
}

} // namespace

// One child: started, watched for its limits and a stop request, ended politely then firmly,
// and read to its end or abandoned.
class TEncoderRunner::TChild
{
public:
    explicit TChild(const TEncoderJob &limits)
        : FLimits(limits)
        , FProcess(new QProcess)
    {
    }

    ~TChild()
    {
        if (!FProcess)
            return;
        if (FProcess->state() != QProcess::NotRunning) {
            LetGo(FProcess);
        } else if (FDeleteLater) {
            QObject::disconnect(FProcess, nullptr, nullptr, nullptr);
            FProcess->deleteLater(); // it may be emitting the signal that ended the run
        } else {
            delete FProcess;
        }
    }

    TChild(const TChild &) = delete;
    TChild &operator=(const TChild &) = delete;

    QProcess *Process() const { return FProcess; }
    std::chrono::milliseconds JobGrace() const { return FLimits.GracePeriod; }
    // Whether the process object goes with deleteLater(), for when its own signal may be under
    // way.
    void SetDeleteLater(bool later) { FDeleteLater = later; }

    // Sets the child up and starts it; the caller waits for it to have started (or not).
    void Start(const QString &program, const QStringList &arguments, const QString &folder)
    {
        QProcess &process = *FProcess;
        process.setProgram(program);
        process.setArguments(arguments);
        process.setWorkingDirectory(folder);
        process.setStandardInputFile(QProcess::nullDevice());
        if (!FLimits.ReadStdout)
            process.setStandardOutputFile(QProcess::nullDevice());
        process.setProcessChannelMode(QProcess::SeparateChannels);
#ifdef Q_OS_LINUX
        // Should this program die without stopping its encoder (killed, crashed), the encoder
        // must not write on into the output folder unseen: it is ended with it. The signal comes
        // when the thread that started the child ends; both forms keep that thread until the
        // child has ended or has been given up.
        const pid_t parent = ::getpid();
        process.setChildProcessModifier([parent] {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            if (::getppid() != parent)
                ::_exit(127); // the program died before the request took hold
        });
#endif
#ifdef Q_OS_WIN
        process.setCreateProcessArgumentsModifier(
            [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NO_WINDOW; });
#endif
        FClock.start();
        FSinceOutput.start();
        process.start(QIODevice::ReadOnly);
    }

    TEncoderResult NotStarted() const
    {
        TEncoderResult result;
        result.Status = TEncoderStatus::FailedToStart;
        result.ExitCode = -1;
        result.ErrorTail = FProcess->errorString();
        return result;
    }

    // Takes what the child wrote since the last look; output of any kind counts as a sign of
    // life for the stall limit.
    void ReadOutput(const std::function<void(const QByteArray &)> &stdoutSink)
    {
        const QByteArray err = FProcess->readAllStandardError();
        bool alive = !err.isEmpty();
        AppendStderrTail(FTail, FCut, err, FLimits.StderrLimit);
        if (FLimits.ReadStdout) {
            const QByteArray out = FProcess->readAllStandardOutput();
            if (!out.isEmpty()) {
                alive = true;
                if (stdoutSink)
                    stdoutSink(out);
            }
        }
        if (alive)
            FSinceOutput.start();
    }

    // Looks at the stop request and the limits and takes the next step of ending the child when
    // one is due. Gives the result when the child has been abandoned.
    // stopGrace: the grace period of whoever asks for the stop.
    std::optional<TEncoderResult> Check(bool stopRequested, std::chrono::milliseconds stopGrace)
    {
        if (FStep == TStopStep::None) {
            if (stopRequested) {
                FEnding = TEncoderStatus::Stopped;
                FGrace = stopGrace;
            } else if (FLimits.TimeLimit > 0ms
                       && std::chrono::milliseconds(FClock.elapsed()) >= FLimits.TimeLimit) {
                FEnding = TEncoderStatus::TimedOut;
                FLimit = FLimits.TimeLimit;
            } else if (FLimits.StallLimit > 0ms
                       && std::chrono::milliseconds(FSinceOutput.elapsed()) >= FLimits.StallLimit) {
                FEnding = TEncoderStatus::TimedOut;
                FStalled = true;
                FLimit = FLimits.StallLimit;
            } else {
                return std::nullopt;
            }
            Escalate();
            return std::nullopt;
        }
        if (!FNextStep.hasExpired())
            return std::nullopt;
        if (FStep != TStopStep::Killed) {
            Escalate();
            return std::nullopt;
        }
        // SIGKILL is pending and the child still runs: it sleeps in the kernel, on a read that
        // does not come back. Waiting longer could mean waiting for ever.
        TEncoderResult result = Outcome();
        result.Status = TEncoderStatus::Abandoned;
        result.ExitCode = -1;
        QProcess *process = std::exchange(FProcess, nullptr);
        LetGo(process);
        return result;
    }

    // The result of a child that has ended.
    TEncoderResult Ended(const std::function<void(const QByteArray &)> &stdoutSink)
    {
        ReadOutput(stdoutSink);
        TEncoderResult result = Outcome();
        result.ExitCode = FProcess->exitCode();
        if (FEnding)
            result.Status = *FEnding;
        else if (FProcess->exitStatus() == QProcess::CrashExit)
            result.Status = TEncoderStatus::Crashed;
        else
            result.Status = TEncoderStatus::Finished;
        return result;
    }

private:
    TEncoderResult Outcome() const
    {
        TEncoderResult result;
        result.ErrorTail = StderrTailText(FTail, FCut);
        if (FEnding == TEncoderStatus::TimedOut) {
            result.Stalled = FStalled;
            result.Limit = FLimit;
        }
        return result;
    }

    // Sends the next, firmer request to end.
    void Escalate()
    {
        switch (FStep) {
        case TStopStep::None:
#ifdef Q_OS_UNIX
            // ffmpeg ends on SIGINT as on its 'q' key: it flushes and closes its output.
            if (FProcess->processId() > 0)
                ::kill(static_cast<pid_t>(FProcess->processId()), SIGINT);
            FStep = TStopStep::Interrupted;
#else
            // Console programs ignore the close message that terminate() sends on Windows; go
            // straight on to the firm steps.
            FProcess->terminate();
            FStep = TStopStep::Terminated;
#endif
            break;
        case TStopStep::Interrupted:
            FProcess->terminate();
            FStep = TStopStep::Terminated;
            break;
        case TStopStep::Terminated:
        case TStopStep::Killed:
            FProcess->kill();
            FStep = TStopStep::Killed;
            break;
        }
        FNextStep.setRemainingTime(FGrace);
    }

    const TEncoderJob FLimits;
    QProcess *FProcess; // null once abandoned
    bool FDeleteLater = false;
    QByteArray FTail;
    bool FCut = false;
    QElapsedTimer FClock;
    QElapsedTimer FSinceOutput;
    TStopStep FStep = TStopStep::None;
    std::chrono::milliseconds FGrace = FLimits.GracePeriod;
    QDeadlineTimer FNextStep;
    std::optional<TEncoderStatus> FEnding; // Stopped or TimedOut once a stop has begun
    bool FStalled = false;
    std::chrono::milliseconds FLimit {};
};

namespace {

// What must hold before the encoder may start: its sources are still regular files, and the
// encoder file is there. Gives the result of a run that must not start.
std::optional<TEncoderResult> RefusedBeforeStart(const TEncoderJob &job)
{
    for (const QString &source : job.Sources) {
        if (const TResult<void> readable = CheckSourceFile(source); !readable) {
            TEncoderResult refused;
            refused.Status = TEncoderStatus::SourceRefused;
            refused.ErrorTail = readable.Error();
            return refused;
        }
    }
    if (const TResult<void> encoder = EnsureEncoder(); !encoder) {
        TEncoderResult failed;
        failed.Status = TEncoderStatus::FailedToStart;
        failed.ErrorTail = encoder.Error();
        return failed;
    }
    return std::nullopt;
}

TEncoderResult RunBlocking(const QString &program, const QStringList &arguments,
                           const QString &folder, TEncoderStop *stop, const TEncoderJob &limits,
                           const std::function<void(const QByteArray &)> &stdoutSink)
{
    TEncoderRunner::TChild child(limits);
    child.Start(program, arguments, folder);
    QProcess *process = child.Process();
    if (!process->waitForStarted(-1))
        return child.NotStarted();
    const std::chrono::milliseconds stopGrace = stop ? stop->GracePeriod() : limits.GracePeriod;
    for (;;) {
        if (process->waitForFinished(PollMs) || process->state() == QProcess::NotRunning)
            break;
        child.ReadOutput(stdoutSink);
        if (std::optional<TEncoderResult> abandoned
            = child.Check(stop && stop->StopRequested(), stopGrace))
            return *abandoned;
    }
    return child.Ended(stdoutSink);
}

TEncoderResult StoppedBeforeStart()
{
    TEncoderResult result;
    result.Status = TEncoderStatus::Stopped;
    return result;
}

} // namespace

TEncoderRunner::TEncoderRunner(QObject *parent)
    : QObject(parent)
    , FPollTimer(new QTimer(this))
{
    FPollTimer->setInterval(PollMs);
    connect(FPollTimer, &QTimer::timeout, this, &TEncoderRunner::Poll);
}

TEncoderRunner::~TEncoderRunner()
{
    if (!FChild || !FChild->Process())
        return;
    QProcess *process = FChild->Process();
    QObject::disconnect(process, nullptr, this, nullptr);
    FChild->SetDeleteLater(false);
    // Bounded: each step gets its grace period, and after the last the child is given up.
    while (process->state() != QProcess::NotRunning) {
        if (FChild->Check(true, FChild->JobGrace()))
            break; // abandoned: the process object has gone its own way
        if (process->waitForFinished(PollMs))
            break;
    }
    FChild.reset();
}

QStringList TEncoderRunner::FullArguments(const TEncoderJob &job)
{
    return QStringList {u"-nostdin"_s, u"-hide_banner"_s, u"-nostats"_s, u"-loglevel"_s,
                        job.LogLevel}
    + job.Arguments;
}

int TEncoderRunner::AbandonedCount()
{
    return AbandonedChildren.load();
}

TEncoderResult TEncoderRunner::Run(const TEncoderJob &job, TEncoderStop *stop,
                                   const std::function<void(const QByteArray &)> &stdoutSink)
{
    if (stop && stop->StopRequested())
        return StoppedBeforeStart();
    if (std::optional<TEncoderResult> refused = RefusedBeforeStart(job))
        return *refused;
    return RunBlocking(EncoderPath(), FullArguments(job), WorkDir, stop, job, stdoutSink);
}

TEncoderResult TEncoderRunner::RunProgram(const QString &program, const QStringList &arguments,
                                          const QString &workingFolder, TEncoderStop *stop,
                                          const TEncoderJob &limits,
                                          const std::function<void(const QByteArray &)> &stdoutSink)
{
    if (stop && stop->StopRequested())
        return StoppedBeforeStart();
    return RunBlocking(program, arguments, workingFolder, stop, limits, stdoutSink);
}

bool TEncoderRunner::IsRunning() const
{
    return FRunning;
}

void TEncoderRunner::Start(const TEncoderJob &job)
{
    if (FRunning) {
        TEncoderResult busy;
        busy.ErrorTail = u"Another run of the encoder is under way"_s;
        QMetaObject::invokeMethod(
            this, [this, busy] { Q_EMIT Finished(busy); }, Qt::QueuedConnection);
        return;
    }
    FRunning = true;
    FStopRequested = false;
    FFinishing = false;
    if (std::optional<TEncoderResult> refused = RefusedBeforeStart(job)) {
        CompleteLater(*refused);
        return;
    }

    FChild = std::make_unique<TChild>(job);
    FChild->SetDeleteLater(true);
    QProcess *process = FChild->Process();
    const auto read = [this] {
        if (FChild)
            FChild->ReadOutput([this](const QByteArray &chunk) { Q_EMIT StdoutReceived(chunk); });
    };
    connect(process, &QProcess::readyReadStandardError, this, read);
    connect(process, &QProcess::readyReadStandardOutput, this, read);
    connect(process, &QProcess::finished, this, [this] {
        if (FChild)
            Complete(
                FChild->Ended([this](const QByteArray &chunk) { Q_EMIT StdoutReceived(chunk); }));
    });
    connect(process, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart && FChild)
            CompleteLater(FChild->NotStarted());
    });
    FChild->Start(EncoderPath(), FullArguments(job), WorkDir);
    if (!FFinishing)
        FPollTimer->start();
}

void TEncoderRunner::Stop()
{
    if (!FRunning || FFinishing || !FChild)
        return;
    FStopRequested = true;
    Poll(); // the first, polite step at once
}

void TEncoderRunner::Poll()
{
    if (FFinishing || !FChild || !FChild->Process())
        return;
    FChild->ReadOutput([this](const QByteArray &chunk) { Q_EMIT StdoutReceived(chunk); });
    if (std::optional<TEncoderResult> abandoned = FChild->Check(FStopRequested, FChild->JobGrace()))
        Complete(*abandoned);
}

void TEncoderRunner::Complete(const TEncoderResult &result)
{
    FPollTimer->stop();
    FChild.reset();
    FRunning = false;
    Q_EMIT Finished(result);
}

void TEncoderRunner::CompleteLater(const TEncoderResult &result)
{
    FPollTimer->stop();
    FFinishing = true;
    if (FChild && FChild->Process())
        QObject::disconnect(FChild->Process(), nullptr, this, nullptr);
    QMetaObject::invokeMethod(
        this,
        [this, result] {
            FChild.reset();
            FRunning = false;
            FFinishing = false;
            Q_EMIT Finished(result);
        },
        Qt::QueuedConnection);
}
