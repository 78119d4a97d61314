// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/encoderjobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "conversion/outputname.h"
#include "conversion/pspprofile.h"
#include "conversion/runandwait.h"
#include "conversion/sourceprobe.h"
#include "conversion/tencoderstop.h"
#include "conversion/thmpicture.h"
#include "conversion/tworkthreadinfo.h"
#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/processvariables.h"
#include "support/tsafeoutputfile.h"

using namespace Qt::StringLiterals;

TResult<QString> RunThumbnail(const QString &source, TEncoderStop *stop,
                              std::chrono::milliseconds timeLimit)
{
    if (const TResult<void> readable = CheckSourceFile(source); !readable)
        return Failure(readable.Error());

    const QString stem = u"thumb-%1-%2-"_s.arg(QCoreApplication::applicationPid())
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QChar(u'0'));
    const QString picture = WorkDir + stem + u"1.jpg"_s;
    QFile::remove(picture);

    TEncoderStop limited(std::chrono::seconds(1), stop ? stop : &QuitRequest());
    limited.SetTimeLimit(timeLimit);
    const TEncoderResult run
        = RunAndWait(EncoderPath(), ThumbnailArguments(source, stem + u"%d.jpg"_s), WorkDir,
                     &limited);
    if (run.Status == TEncoderStatus::Stopped) {
        QFile::remove(picture);
        if (limited.TimedOut() && !(stop ? stop : &QuitRequest())->StopRequested())
            return Failure(u"The encoder did not finish within %1 seconds; the file may lie on a "
                           u"disk or share that does not answer"_s.arg(
                               std::chrono::duration_cast<std::chrono::seconds>(timeLimit)
                                   .count()));
        return Failure(u"The encoder was stopped"_s);
    }
    if (const TResult<void> ran = JudgeRun(run); !ran) {
        QFile::remove(picture);
        return Failure(ran.Error());
    }
    // A video shorter than 3 s ends the encoder with 0 and no picture: say so rather than
    // repeat its silence.
    const QFileInfo written(picture);
    if (!written.isFile() || written.size() == 0) {
        QFile::remove(picture);
        return Failure(u"The video has no frame at 3 seconds"_s);
    }
    return picture;
}

TConversionResult RunConversion(const TWorkThreadInfo &info, const QString &source,
                                const QString &output, TEncoderStop *stop,
                                const QString &videoEncoder,
                                const std::function<void(const TEncoderProgress &)> &progressed,
                                const TSourceInfo *described)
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
    TResult<TSourceInfo> probed = Failure(QString());
    if (described)
        probed = *described;
    else
        probed = ProbeSource(source, stop);
    // A sound file's cover picture is no video track, though the encoder would take it for one
    // and then fail with words about codec tags.
    if (probed && !probed.Value().HasVideo)
        return refused(NoVideoTrackReason.toString());
    TSilentTrack silentTrack;
    if (probed && probed.Value().HasVideo && !probed.Value().HasAudio)
        silentTrack = {true, probed.Value().DurationMs};

    // The encoder writes into a file of our own and replaces whatever it finds there; only a
    // finished, checked result takes the output's name.
    TSafeOutputFile file(output);
    if (const TResult<void> created = file.Create(); !created)
        return refused(created.Error());
    const QString written = file.TemporaryPath();

    QStringList arguments = ConversionArguments(info, source, written, videoEncoder, silentTrack);
    std::function<void(const QByteArray &)> stdoutSink;
    QByteArray pending;
    TEncoderProgress progress;
    if (progressed) {
        arguments = EncoderProgressArguments() + arguments;
        stdoutSink = [&](const QByteArray &chunk) {
            pending += chunk;
            while (ReadEncoderProgress(pending, progress))
                progressed(progress);
        };
    }
    const TEncoderResult run
        = RunAndWait(EncoderPath(), arguments, WorkDir, stop, StderrTailLimit, stdoutSink);

    // Nothing to patch when the run or its file already failed; the judge says why.
    TResult<void> profile = Failure(QString());
    if (JudgeRun(run) && QFileInfo(written).size() > 0)
        profile = PatchPspVideoBitrate(written, PspMuxVideoBitrate);
    TConversionResult judged = JudgeConversion(run, written, profile);
    if (!judged)
        return judged; // the temporary file goes with file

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
    if (const TResult<void> made = MakeThmPicture(source, info.Aspect, picture.TemporaryPath(), stop);
        !made)
        return pictureFailed(made.Error());

    if (const TResult<void> committed = file.Commit(); !committed)
        return TFailure<TConversionFailure>{{committed.Error(), run}};
    if (const TResult<void> committed = picture.Commit(); !committed)
        return pictureFailed(committed.Error());
    return judged;
}
