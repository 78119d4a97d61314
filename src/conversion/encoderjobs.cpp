#include "conversion/encoderjobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "conversion/outputname.h"
#include "conversion/pspprofile.h"
#include "conversion/runandwait.h"
#include "conversion/tencoderstop.h"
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
                                const QString &videoEncoder)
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

    // The encoder writes into a file of our own and replaces whatever it finds there; only a
    // finished, checked result takes the output's name.
    TSafeOutputFile file(output);
    if (const TResult<void> created = file.Create(); !created)
        return refused(created.Error());
    const QString written = file.TemporaryPath();

    const QStringList arguments = ConversionArguments(info, source, written, videoEncoder);
    const TEncoderResult run = RunAndWait(EncoderPath(), arguments, WorkDir, stop);

    // Nothing to patch when the run or its file already failed; the judge says why.
    TResult<void> profile = Failure(QString());
    if (JudgeRun(run) && QFileInfo(written).size() > 0)
        profile = PatchPspVideoBitrate(written, PspMuxVideoBitrate);
    TConversionResult judged = JudgeConversion(run, written, profile);
    if (!judged)
        return judged; // the temporary file goes with file
    if (const TResult<void> committed = file.Commit(); !committed)
        return TFailure<TConversionFailure>{{committed.Error(), run}};
    return judged;
}
