// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/tvideoencoderchoice.h"

#include <mutex>

#include <QStringList>

#include "conversion/encodercommand.h"
#include "conversion/encoderjobs.h"
#include "conversion/tencoderrunner.h"

using namespace Qt::StringLiterals;

// Gives the kept answer when there is one; otherwise runs a one-frame test encode that names xvid,
// and keeps xvid on exit code 0 or the native encoder on any other exit code.
QString TVideoEncoderChoice::For(TEncoderStop *stop)
{
    if (FKnown)
        return *FKnown;

    // One tiny frame through xvid says more than parsing the encoder list would.
    TEncoderJob job;
    job.Arguments = {u"-f"_s,        u"lavfi"_s, u"-i"_s,   u"color=size=16x16:duration=0.1"_s,
                     u"-frames:v"_s, u"1"_s,     u"-c:v"_s, XvidVideoEncoder.toString(),
                     u"-f"_s,        u"null"_s,  u"-"_s};
    job.TimeLimit = EncoderLimits().Capability;
    job.GracePeriod = EncoderLimits().GracePeriod;
    const TEncoderResult run = TEncoderRunner::Run(job, stop);
    // Any status but Finished gives xvid without setting FKnown, so the next call runs the test
    // again.
    if (run.Status != TEncoderStatus::Finished)
        return XvidVideoEncoder.toString();
    FKnown = run.ExitCode == 0 ? XvidVideoEncoder.toString() : NativeVideoEncoder.toString();
    return *FKnown;
}

QString TVideoEncoderChoice::ForProgram(TEncoderStop *stop)
{
    // One choice and one mutex for the whole program: callers that arrive while the test encode
    // runs wait for its answer.
    static std::mutex asking;
    static TVideoEncoderChoice choice;
    const std::lock_guard lock(asking);
    return choice.For(stop);
}
