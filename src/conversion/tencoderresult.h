// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>

#include <QMetaType>
#include <QString>

// How an encoder run ended.
enum class TEncoderStatus {
    Finished, // the encoder ended by itself; ExitCode says how it judged its work
    Crashed, // killed by a signal nobody sent it, or died abnormally
    Stopped, // ended because a stop was requested, whatever exit code it chose
    FailedToStart, // never ran: missing or not executable, or the working folder is unusable
    TimedOut, // its time limit or its stall limit passed (see Stalled), and it was stopped
    Abandoned, // it could not be ended after SIGKILL within the grace period (a read of a
               // share that stopped answering): nobody waits for it any more
    SourceRefused, // never ran: a file it was to read failed its check just before the start;
                   // ErrorTail says why
};

// The outcome of one run of the encoder (or of another program, see TEncoderRunner).
struct TEncoderResult
{
    TEncoderStatus Status = TEncoderStatus::FailedToStart;
    int ExitCode = -1; // -1 when the encoder did not start; after a crash, the signal number (Unix)
    QString ErrorTail; // the last lines the encoder wrote to stderr, or why it could not start
    // TimedOut: whether it was the stall limit (no output for Limit) rather than the time limit
    // (running for Limit) that passed.
    bool Stalled = false;
    std::chrono::milliseconds Limit {};
};

Q_DECLARE_METATYPE(TEncoderResult)
