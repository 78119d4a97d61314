// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/encoderjobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "conversion/outputname.h"
#include "conversion/pspfilecheck.h"
#include "conversion/pspprofile.h"
#include "conversion/sourcefacts.h"
#include "conversion/sourceprobe.h"
#include "conversion/tencoderstop.h"
#include "conversion/thmpicture.h"
#include "conversion/tworkthreadinfo.h"
#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/processvariables.h"
#include "support/tsafeoutputfile.h"

using namespace Qt::StringLiterals;

TEncoderLimits &EncoderLimits()
{
    static TEncoderLimits limits;
    return limits;
}

TEncoderJob ThumbnailJob(const QString &source, const QString &picturePattern, int seconds)
{
    TEncoderJob job;
    job.Arguments = ThumbnailArguments(source, picturePattern, seconds);
    job.Sources = {source};
    job.TimeLimit = EncoderLimits().Picture;
    job.GracePeriod = EncoderLimits().GracePeriod;
    return job;
}

TResult<QString> RunThumbnail(const QString &source, TEncoderStop *stop)
{
    const QString stem = u"thumb-%1-%2-"_s.arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    const QString picture = WorkDir + stem + u"1.jpg"_s;
    for (const int seconds : ThumbnailAttemptSeconds) {
        QFile::remove(picture);
        const TEncoderResult run = TEncoderRunner::Run(
            ThumbnailJob(source, stem + u"%d.jpg"_s, seconds), stop ? stop : &QuitRequest());
        if (const TResult<void> ran = JudgeRun(run); !ran) {
            QFile::remove(picture);
            return Failure(ran.Error());
        }
        const QFileInfo written(picture);
        if (written.isFile() && written.size() > 0)
            return picture;
    }
    QFile::remove(picture);
    return Failure(u"The video has no frame to show"_s);
}

TConversionResult RunConversion(const TWorkThreadInfo &info, const QString &source,
                                const QString &output, TEncoderStop *stop,
                                const QString &videoEncoder,
                                const std::function<void(const TEncoderProgress &)> &progressed,
                                const TSourceFacts *known)
{
    const auto refused = [](const QString &reason) {
        return TFailure<TConversionFailure>{{reason, TEncoderResult{}}};
    };
    if (IsSameFile(source, output)) {
        return refused(u"The output %1 is the source itself and would be overwritten"_s.arg(
            QDir::toNativeSeparators(output)));
    }
    if (const TResult<void> readable = CheckSourceFile(source); !readable)
        return refused(readable.Error());

    // A video without sound gets a silent track, since the PSP format needs exactly one audio
    // stream. A source the encoder cannot describe goes to the conversion as it is, which then
    // fails with the encoder's own reason (or, after a stop, does not start).
    const bool knownHolds = known && SourceFactsHold(*known, source);
    TResult<TSourceInfo, TConversionFailure> probed = TFailure<TConversionFailure> {};
    if (knownHolds && known->Described) {
        probed = known->Info;
    } else {
        probed = ProbeSource(source, stop);
        // A source that did not answer the question will not answer the conversion either.
        if (!probed && SourceDidNotAnswer(probed.Error().Run))
            return TFailure<TConversionFailure> {probed.Error()};
    }
    TSilentTrack silentTrack;
    if (probed && probed.Value().HasVideo && !probed.Value().HasAudio)
        silentTrack = {true, probed.Value().DurationMs};

    // The encoder writes into a file of our own and replaces whatever it finds there; only a
    // finished, checked result takes the output's name.
    TSafeOutputFile file(output);
    if (const TResult<void> created = file.Create(); !created)
        return refused(created.Error());
    const QString written = file.TemporaryPath();

    // The progress reports come also when nobody shows them: they are what tells a long
    // conversion from one that stalled.
    TEncoderJob job;
    job.Arguments = EncoderProgressArguments()
        + ConversionArguments(info, source, written, videoEncoder, silentTrack);
    job.Sources = {source};
    job.StallLimit = EncoderLimits().ConversionStall;
    job.GracePeriod = EncoderLimits().GracePeriod;
    job.ReadStdout = true;
    QByteArray pending;
    TEncoderProgress progress;
    const TEncoderResult run = TEncoderRunner::Run(job, stop, [&](const QByteArray &chunk) {
        pending += chunk;
        while (ReadEncoderProgress(pending, progress)) {
            if (progressed)
                progressed(progress);
        }
    });

    // Nothing to patch when the run or its file already failed; the judge says why.
    TResult<void> profile = Failure(QString());
    if (JudgeRun(run) && QFileInfo(written).size() > 0)
        profile = PatchPspVideoBitrate(written, PspMuxVideoBitrate);
    TConversionResult judged = JudgeConversion(run, written, profile);
    // A sound file's cover picture is no video track, though the encoder takes it for one and
    // then fails with words about codec tags.
    if (!judged && run.Status == TEncoderStatus::Finished && probed && !probed.Value().HasVideo)
        return TFailure<TConversionFailure> {{NoVideoTrackReason.toString(), run}};
    if (!judged)
        return judged; // the temporary file goes with file
    if (const TResult<void> wrote = CheckEncoderWrote(run); !wrote)
        return TFailure<TConversionFailure>{{wrote.Error(), run}};

    // The PSP's picture of the output, only for a good one: the source's frame at the list
    // thumbnail's moment (the output's own frame rate would move it), shaped as the output shows
    // it. It is made beside its name too, and takes it only together with the output.
    const auto pictureFailed = [&](const QString &reason) {
        TEncoderResult pictureRun = run;
        if (stop && stop->StopRequested())
            pictureRun.Status = TEncoderStatus::Stopped;
        return TFailure<TConversionFailure>{
            {u"The PSP picture could not be written: "_s + reason, pictureRun}};
    };
    // A cleaner or a second copy that closes may have removed the encoder while the video was
    // converted; as before every run, it is written again when missing.
    if (const TResult<void> encoder = EnsureEncoder(); !encoder)
        return pictureFailed(u"the encoder cannot be written: "_s + encoder.Error());
    TSafeOutputFile picture(ThmPathFor(output));
    if (const TResult<void> created = picture.Create(); !created)
        return pictureFailed(created.Error());
    // The frame the list already holds is that very frame: no second run decodes it again.
    const TResult<void> made = knownHolds && !known->Picture.isEmpty()
        ? WriteThmFromFrame(known->Picture, probed ? probed.Value().PixelAspect : 1.0, info.Aspect,
                            picture.TemporaryPath())
        : MakeThmPicture(source, info.Aspect, picture.TemporaryPath(), stop);
    if (!made)
        return pictureFailed(made.Error());

    // Neither takes its name unless both are what the PSP reads, to the end of each file.
    if (const TResult<void> checked = CheckFinishedOutput(info, written, picture.TemporaryPath());
        !checked)
        return TFailure<TConversionFailure>{{checked.Error(), run}};

    if (const TResult<void> committed = file.Commit(); !committed)
        return TFailure<TConversionFailure>{{committed.Error(), run}};
    if (const TResult<void> committed = picture.Commit(); !committed)
        return pictureFailed(committed.Error());
    return judged;
}
