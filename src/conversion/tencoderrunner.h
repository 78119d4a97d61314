// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include "conversion/tencoderresult.h"

class TEncoderStop;

// Most of the encoder's stderr that a result keeps: enough for the last few lines.
inline constexpr qsizetype StderrTailLimit = 4096;

// How long each step of a stop (SIGINT, SIGTERM, SIGKILL) gets before the next, unless the stop
// that asks for it says otherwise: ffmpeg closes its output on SIGINT within a second even mid
// file, so two leave room on a loaded machine.
inline constexpr std::chrono::milliseconds DefaultGracePeriod = std::chrono::seconds(2);

// Everything that differs between one start of the encoder and another. The runner supplies the
// rest: the program (EncoderPath(), made sure to exist with EnsureEncoder() before each start),
// WorkDir as the child's working folder, the leading flags (-nostdin -hide_banner -nostats
// -loglevel <LogLevel>), stdin from the null device, no window, death with the program
// (PR_SET_PDEATHSIG), the time limit and the polite-then-firm stop.
struct TEncoderJob
{
    QStringList Arguments; // after the leading flags
    // Files the run reads; each is checked again (regular file, still there) right before the
    // start, and a failed check fails the run (SourceRefused) without starting it: a file added
    // long ago may since have become a pipe, a device or nothing at all.
    QStringList Sources;
    std::chrono::milliseconds TimeLimit {}; // the whole run; 0 = none
    // No stdout/stderr output for this long = stalled; 0 = none (a conversion reports -progress
    // every half second, so a stall limit suits it).
    std::chrono::milliseconds StallLimit {};
    QString LogLevel = QStringLiteral("error"); // the probe needs "info"
    qsizetype StderrLimit = StderrTailLimit;
    bool ReadStdout = false; // stdout handed to StdoutReceived / the sink
    // How long each step of a stop that the runner itself starts (time limit, Stop(), its
    // destructor) gets; a TEncoderStop brings its own.
    std::chrono::milliseconds GracePeriod = DefaultGracePeriod;
};

// Runs the program's encoder as a hidden child process, one job at a time, in two forms: on the
// runner's thread with signals (for the window's thread, which must never wait), and blocking on
// the calling thread (for the worker thread). Both stop a child politely, then firmly, and give
// up on a child that outlives SIGKILL: it is left to end whenever it can, and nothing in the
// program ever waits for it again.
class TEncoderRunner : public QObject
{
    Q_OBJECT

public:
    explicit TEncoderRunner(QObject *parent = nullptr);
    // Stops a running child (polite, then firm) and never blocks the calling thread beyond the
    // grace periods: a child that does not end is abandoned, not waited for. Emits nothing.
    ~TEncoderRunner() override;

    // Starts the job and returns at once; Finished follows exactly once, also when the start
    // fails or a source check fails (then without a child). Only one job at a time per runner:
    // a Start while one runs finishes at once as FailedToStart.
    void Start(const TEncoderJob &job);
    // Asks the running child to end (SIGINT, then SIGTERM, then SIGKILL, each after the grace
    // period), without waiting; Finished(Stopped) follows. Safe when nothing runs.
    void Stop();
    // From Start until Finished has been emitted.
    bool IsRunning() const;

    // The blocking form, for the worker thread: runs job on the calling thread and returns its
    // result; stop (may be null) ends it from any thread; stdoutSink gets stdout chunks.
    static TEncoderResult Run(const TEncoderJob &job, TEncoderStop *stop = nullptr,
                              const std::function<void(const QByteArray &)> &stdoutSink = {});

    // Runs a program that is not the program's encoder (the system's ffmpeg making test clips,
    // say) the same way, blocking: program and folder as given, arguments without leading flags,
    // no source checks; the limits, the stderr limit and stdout reading come from limits (its
    // Arguments, Sources and LogLevel are not used).
    static TEncoderResult
    RunProgram(const QString &program, const QStringList &arguments, const QString &workingFolder,
               TEncoderStop *stop = nullptr, const TEncoderJob &limits = {},
               const std::function<void(const QByteArray &)> &stdoutSink = {});

    // The arguments a job gives the encoder: the leading flags, then its own.
    static QStringList FullArguments(const TEncoderJob &job);

    // How many abandoned children have not ended yet. An abandoned child is reaped on the
    // program's main thread once it ends at last.
    static int AbandonedCount();

    class TChild; // one started child and what is known of it

Q_SIGNALS:
    void StdoutReceived(const QByteArray &chunk);
    void Finished(const TEncoderResult &result);

private:
    void Poll();
    void Complete(const TEncoderResult &result);
    // Finished, emitted from the event loop rather than from inside Start.
    void CompleteLater(const TEncoderResult &result);

    std::unique_ptr<TChild> FChild;
    bool FRunning = false;
    bool FStopRequested = false;
    bool FFinishing = false; // Finished is on its way from the event loop
    class QTimer *FPollTimer;
};
