#include "conversion/encoderjobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "conversion/outputname.h"
#include "conversion/pspprofile.h"
#include "conversion/runandwait.h"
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
                                const QString &videoEncoder,
                                const std::function<void(const TEncoderProgress &)> &progressed)
{
    if (IsSameFile(source, output)) {
        return TFailure<TConversionFailure>{
            {u"The output %1 is the source itself and would be overwritten"_s.arg(
                 QDir::toNativeSeparators(output)),
             TEncoderResult{}}};
    }

    QStringList arguments = ConversionArguments(info, source, output, videoEncoder);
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
    if (JudgeRun(run) && QFileInfo(output).size() > 0)
        profile = PatchPspVideoBitrate(output, PspMuxVideoBitrate);
    return JudgeConversion(run, output, profile);
}
