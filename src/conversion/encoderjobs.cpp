#include "conversion/encoderjobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "conversion/outputname.h"
#include "conversion/pspprofile.h"
#include "conversion/runandwait.h"
#include "conversion/sourceprobe.h"
#include "conversion/tencoderstop.h"
#include "conversion/thmpicture.h"
#include "conversion/tworkthreadinfo.h"
#include "support/encoderfile.h"
#include "support/processvariables.h"

using namespace Qt::StringLiterals;

QString ThumbnailPath()
{
    return WorkDir + ThumbnailFileName.toString();
}

TResult<QString> RunThumbnail(const QString &source, TEncoderStop *stop)
{
    const QString picture = ThumbnailPath();
    if (QFileInfo::exists(picture) && !QFile::remove(picture))
        return Failure(u"The old thumbnail %1 could not be removed"_s.arg(picture));

    const TEncoderResult run = RunAndWait(EncoderPath(), ThumbnailArguments(source), WorkDir, stop);
    if (const TResult<void> ran = JudgeRun(run); !ran)
        return Failure(ran.Error());
    // A video shorter than 3 s ends the encoder with 0 and no picture: say so rather than
    // repeat its silence.
    const QFileInfo written(picture);
    if (!written.isFile() || written.size() == 0)
        return Failure(u"The video has no frame at 3 seconds"_s);
    return picture;
}

TConversionResult RunConversion(const TWorkThreadInfo &info, const QString &source,
                                const QString &output, TEncoderStop *stop,
                                const QString &videoEncoder)
{
    if (IsSameFile(source, output)) {
        return TFailure<TConversionFailure>{
            {u"The output %1 is the source itself and would be overwritten"_s.arg(
                 QDir::toNativeSeparators(output)),
             TEncoderResult{}}};
    }

    // A video without sound gets a silent track, since the PSP format needs exactly one audio
    // stream. A source the encoder cannot describe goes to the conversion as it is, which then
    // fails with the encoder's own reason (or, after a stop, does not start).
    TSilentTrack silentTrack;
    if (const TResult<TSourceInfo> probed = ProbeSource(source, stop);
        probed && probed.Value().HasVideo && !probed.Value().HasAudio)
        silentTrack = {true, probed.Value().DurationMs};

    const QStringList arguments
        = ConversionArguments(info, source, output, videoEncoder, silentTrack);
    const TEncoderResult run = RunAndWait(EncoderPath(), arguments, WorkDir, stop);

    // Nothing to patch when the run or its file already failed; the judge says why.
    TResult<void> profile = Failure(QString());
    if (JudgeRun(run) && QFileInfo(output).size() > 0)
        profile = PatchPspVideoBitrate(output, PspMuxVideoBitrate);
    TConversionResult converted = JudgeConversion(run, output, profile);
    if (!converted)
        return converted;

    // The PSP's picture of the output, only for a good one: the source's frame at the list
    // thumbnail's moment (the output's own frame rate would move it), shaped as the output shows it.
    if (const TResult<void> picture = WriteThmPicture(source, info.Aspect, ThmPathFor(output), stop);
        !picture) {
        TEncoderResult pictureRun = run;
        if (stop && stop->StopRequested())
            pictureRun.Status = TEncoderStatus::Stopped;
        return TFailure<TConversionFailure>{
            {u"The PSP picture could not be written: "_s + picture.Error(), pictureRun}};
    }
    return converted;
}
