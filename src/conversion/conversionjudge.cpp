// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/conversionjudge.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The encoder's own words, when it left any, follow the program's summary.
QString WithDetails(const QString &summary, const QString &details)
{
    // Summary "X" with details "Y" becomes "X:" then "Y" on the next line; empty details leave the
    // summary without a dangling colon.
    return details.isEmpty() ? summary : summary + u":\n"_s + details;
}

// Encoder words that stand for a reason the user can act on. They come with advice for the
// encoder's own command line (a trailing '?' on the map option), which would only mislead here.
struct TKnownFailure
{
    QStringView Says;
    QStringView Means;
};

constexpr TKnownFailure KnownFailures[] = {
    {u"Stream map '0:v:0' matches no streams", u"The file has no video track"},
    {u"Output file #0 does not contain any stream", u"The file has no video track"},
    {u"Stream map '0:a:0' matches no streams",
     u"The file has no audio track, and a PSP video needs one"},
};

} // namespace

TResult<void> JudgeRun(const TEncoderResult &run)
{
    // Every status but Finished returns its own failure here; only Finished goes on to the exit
    // code.
    switch (run.Status) {
    case TEncoderStatus::FailedToStart:
        return Failure(WithDetails(u"The encoder could not be started"_s, run.ErrorTail));
    case TEncoderStatus::Stopped:
        return Failure(u"The encoder was stopped"_s);
    case TEncoderStatus::Crashed:
        // For a crash, ExitCode is reported as the signal number.
        return Failure(
            WithDetails(u"The encoder crashed (signal %1)"_s.arg(run.ExitCode), run.ErrorTail));
    case TEncoderStatus::TimedOut: {
        // The limit is truncated to whole seconds, so 90.5 s shows as 90.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(run.Limit).count();
        return Failure(
            run.Stalled
                ? u"The encoder made no progress for %1 seconds and was stopped; the file may lie "
                  u"on a disk or share that does not answer"_s.arg(seconds)
                : u"The encoder did not finish within %1 seconds; the file may lie on a disk or "
                  u"share that does not answer"_s.arg(seconds));
    }
    case TEncoderStatus::Abandoned:
        return Failure(u"The file did not answer: the encoder reading it could not be ended, and "
                       u"the program no longer waits for it"_s);
    case TEncoderStatus::SourceRefused:
        // A refused source already carries its reason in ErrorTail, which is shown as it stands.
        return Failure(run.ErrorTail);
    case TEncoderStatus::Finished:
        break;
    }
    // Only Finished with exit code 0 reaches this success.
    if (run.ExitCode == 0)
        return {};
    // Known messages are checked in table order and matched case-sensitively; the first match
    // replaces the encoder's words entirely.
    for (const TKnownFailure &known : KnownFailures) {
        if (run.ErrorTail.contains(known.Says))
            return Failure(known.Means.toString());
    }
    return Failure(
        WithDetails(u"The encoder failed with exit code %1"_s.arg(run.ExitCode), run.ErrorTail));
}

// Stopped, Crashed, FailedToStart and Finished do not count, since another run on the same source
// need not repeat them.
bool SourceDidNotAnswer(const TEncoderResult &run)
{
    return run.Status == TEncoderStatus::SourceRefused || run.Status == TEncoderStatus::TimedOut
        || run.Status == TEncoderStatus::Abandoned;
}

TConversionResult JudgeConversion(const TEncoderResult &run, const QString &output,
                                  const TResult<void> &profile)
{
    const auto failed = [&run](const QString &reason) {
        return TFailure<TConversionFailure> {{reason, run}};
    };
    // The run is judged first, so a failed run is reported even when an output file was left
    // behind.
    if (const TResult<void> ran = JudgeRun(run); !ran)
        return failed(ran.Error());
    const QFileInfo file(output);
    // A missing path and a directory both fail here.
    if (!file.isFile())
        return failed(WithDetails(u"The encoder wrote no output file"_s, run.ErrorTail));
    if (file.size() == 0)
        return failed(WithDetails(u"The encoder wrote an empty output file"_s, run.ErrorTail));
    // The profile is judged only once a non-empty file exists, so its reason never hides a missing
    // output.
    if (!profile)
        return failed(WithDetails(u"The video bit rate of the PSP profile could not be set"_s,
                                  profile.Error()));
    // The run becomes the success value of TConversionResult.
    return run;
}
