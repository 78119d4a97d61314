// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/tvideo2h264thread.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

#include "conversion/encoderjobs.h"
#include "conversion/outputname.h"
#include "conversion/sourceprobe.h"
#include "conversion/tconversionhost.h"
#include "conversion/thmpicture.h"
#include "conversion/tworkthreadinfo.h"
#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/tsafeoutputfile.h"

using namespace Qt::StringLiterals;

TVideo2H264Thread::TVideo2H264Thread(TWorkThreadInfo *info, QObject *uiContext,
                                     TConversionHost *host)
    : TWorkThread(info)
    , FUiContext(uiContext)
    , FHost(host)
{
}

TVideo2H264Thread *TVideo2H264Thread::Start(TWorkThreadInfo *info, QObject *uiContext,
                                            TConversionHost *host)
{
    auto *worker = new TVideo2H264Thread(info, uiContext, host);
    // The end step runs on the UI thread once the body has ended; then the worker goes.
    connect(worker, &QThread::finished, uiContext, [host] { host->ConversionEnded(); });
    worker->start();
    return worker;
}

void TVideo2H264Thread::Stop()
{
    FStopping = true;
    FStop.RequestStop();
    {
        // Taken so that a worker between its check and its wait cannot miss the wake-up.
        const std::lock_guard lock(FAnswerMutex);
    }
    FAnswerReady.notify_all();
}

QString TVideo2H264Thread::ReplacedOutputReason(const QString &output, const QString &later)
{
    return u"its output %1 was replaced by that of %2"_s.arg(QDir::toNativeSeparators(output),
                                                             QDir::toNativeSeparators(later));
}

QString TVideo2H264Thread::FailureLine(const QString &source, const QString &reason)
{
    return QDir::toNativeSeparators(source) + u": "_s + reason;
}

// The worker never waits for the UI thread to take a call: the UI thread waits for the worker
// at a close, and a call it cannot take then would hold both for ever. What the worker has to
// wait for (the report's box, the closing question) it waits for on a condition that a stop
// also meets.
void TVideo2H264Thread::CallUi(const std::function<void()> &call)
{
    QMetaObject::invokeMethod(FUiContext, call, Qt::QueuedConnection);
}

void TVideo2H264Thread::UpdateStatus()
{
    CallUi([host = FHost, text = FStatusText] { host->SetStatusText(text); });
}

void TVideo2H264Thread::ShowStatusMessage()
{
    {
        const std::lock_guard lock(FAnswerMutex);
        FInformationClosed = false;
    }
    // The worker object lives on the UI thread and is deleted there, so the pointer can be
    // asked there: a stop may have ended the worker before the call is taken.
    CallUi([worker = QPointer<TVideo2H264Thread>(this), host = FHost, text = FStatusText] {
        if (!worker || worker->Stopping())
            return;
        host->ShowInformation(text);
        if (worker) {
            {
                const std::lock_guard lock(worker->FAnswerMutex);
                worker->FInformationClosed = true;
            }
            worker->FAnswerReady.notify_all();
        }
    });
    std::unique_lock lock(FAnswerMutex);
    FAnswerReady.wait(lock, [this] { return FInformationClosed || FStopping; });
}

void TVideo2H264Thread::OpenOutputFolder()
{
    CallUi([host = FHost] { host->OpenOutputFolder(); });
}

bool TVideo2H264Thread::AskOpenOutputFolder()
{
    {
        const std::lock_guard lock(FAnswerMutex);
        FAnswer.reset();
    }
    // The question must not block the window, and only the UI thread may show it: it is put
    // there without waiting, and the answer comes back through the callback.
    QMetaObject::invokeMethod(
        FUiContext,
        [this] {
            FHost->AskQuestion(u"Convertion completed. Open the destination folder?"_s,
                               [this](bool yes) {
                                   {
                                       const std::lock_guard lock(FAnswerMutex);
                                       FAnswer = yes;
                                   }
                                   FAnswerReady.notify_all();
                               });
        },
        Qt::QueuedConnection);
    std::unique_lock lock(FAnswerMutex);
    FAnswerReady.wait(lock, [this] { return FAnswer.has_value() || FStopping; });
    return FAnswer.value_or(false) && !FStopping;
}

void TVideo2H264Thread::ReportProgress()
{
    QMetaObject::invokeMethod(
        FUiContext, [host = FHost, progress = FProgress] { host->ConversionProgressed(progress); },
        Qt::QueuedConnection);
}

void TVideo2H264Thread::BeginFileProgress(qsizetype index, qsizetype count, const QString &entry)
{
    FProgress = TConversionProgress();
    FProgress.FileName = QFileInfo(entry).fileName();
    FProgress.FileNumber = int(index + 1);
    FProgress.FileCount = int(count);
    ReportProgress();
}

TResult<void> TVideo2H264Thread::MeasureSource(const QString &source)
{
    // A source the encoder cannot describe has no known length: its progress shows no share.
    // Only a regular file is asked: reading a pipe beforehand would take the start of its stream
    // from the conversion, and would wait for a writer first.
    FProgress.DurationMs = -1;
    FSourceInfo.reset();
    if (CheckSourceFile(source)) {
        const TResult<TSourceInfo, TConversionFailure> probed = ProbeSource(source, &FStop);
        if (probed) {
            FSourceInfo = probed.Value();
            FProgress.DurationMs = probed.Value().DurationMs;
        } else if (SourceDidNotAnswer(probed.Error().Run)) {
            // Asking the conversion the same would end the same way, only later.
            return Failure(probed.Error().Reason);
        }
    }
    FFileClock.start();
    ReportProgress();
    return {};
}

void TVideo2H264Thread::EncoderProgressed(const TEncoderProgress &progress)
{
    if (progress.OutTimeMs < 0)
        return;
    FProgress.DoneMs = progress.OutTimeMs;
    FProgress.RemainingMs = EstimateRemainingMs(FProgress, FFileClock.elapsed());
    ReportProgress();
}

void TVideo2H264Thread::EndFileProgress(bool converted)
{
    // The encoder's last report can stop short of a length that it only guessed; a file that
    // converted is whole all the same. A failed one keeps the share it reached.
    if (converted && FProgress.DurationMs > 0)
        FProgress.DoneMs = std::max(FProgress.DoneMs, FProgress.DurationMs);
    FProgress.FileDone = true;
    FProgress.RemainingMs = 0;
    ReportProgress();
}

TResult<QString> TVideo2H264Thread::ConvertFile(const QString &entry)
{
    const QString source = ShortPathName(entry);
    // The folder can vanish while the job runs; an empty folder would put the output beside the
    // program instead.
    FInfo->OutputDir = ShortPathName(FInfo->OutputDir);
    const QString output = FInfo->OutputDir + OutputNameFor(entry);

    FStatusText = u"Generating %1 ..."_s.arg(output);
    UpdateStatus();

    if (FInfo->OutputDir.isEmpty())
        return Failure(u"the output folder no longer exists"_s);
    // A pipe or a device would keep the encoder waiting for ever; a missing file has no short
    // path, and the check says so in its own words.
    if (const TResult<void> readable = CheckSourceFile(source); !readable)
        return Failure(readable.Error());
    const QString picture = ThmPathFor(output);
    if (IsSameFile(source, output) || IsSameFile(source, picture))
        return Failure(u"the output would replace the source"_s);
    // A file further up or down the list may lie in the output folder under this output's name
    // (or its picture's); the encoder would write over it, before or after it is converted.
    for (const QString &other : std::as_const(*FInfo->FileList)) {
        if (IsSameFile(other, output) || IsSameFile(other, picture))
            return Failure(u"its output would replace %1, another file of the list"_s.arg(
                QDir::toNativeSeparators(other)));
    }
    if (const TResult<void> encoder = EnsureEncoder(); !encoder)
        return Failure(u"the encoder cannot be written: "_s + encoder.Error());

    // The one question what the source holds serves the progress display and the conversion.
    if (const TResult<void> measured = MeasureSource(source); !measured)
        return Failure(measured.Error());
    // A failed or stopped run leaves no file of its own behind and the output's name as it was.
    const TConversionResult converted = RunConversion(
        *FInfo, source, output, &FStop, FVideoEncoders.For(&FStop),
        [this](const TEncoderProgress &progress) { EncoderProgressed(progress); },
        FSourceInfo ? &*FSourceInfo : nullptr);
    if (converted)
        return output;
    const TConversionFailure &failure = converted.Error();
    if (failure.Run.Status == TEncoderStatus::Stopped)
        return Failure(u"the conversion was stopped"_s);
    return Failure(failure.Reason.isEmpty() ? u"the conversion failed"_s : failure.Reason);
}

void TVideo2H264Thread::ProcessJob()
{
    // The Go button made and checked the folder (see MakeOutputFolder).
    if (FInfo->OutputDir.isEmpty())
        return;

    // What an earlier run of the program left when it was killed mid-file.
    TSafeOutputFile::RemoveLeftovers(FInfo->OutputDir);

    FStatusText = u"Convering vodio to h264 stream ... "_s;
    UpdateStatus();

    QStringList failures;
    // Which source each output written so far came from: two sources of one name give one
    // output, and the later replaces the earlier, which is then no longer converted.
    QHash<QString, QString> writtenFrom;
    const qsizetype count = FInfo->FileList ? FInfo->FileList->size() : 0;
    for (qsizetype i = 0; i < count && !FStopping; ++i) {
        const QString entry = FInfo->FileList->at(i);
        BeginFileProgress(i, count, entry);
        const TResult<QString> converted = ConvertFile(entry);
        EndFileProgress(bool(converted));
        if (!converted) {
            failures << FailureLine(entry, converted.Error());
            continue;
        }
        const QString earlier = writtenFrom.value(converted.Value());
        if (!earlier.isEmpty())
            failures << FailureLine(earlier, ReplacedOutputReason(converted.Value(), entry));
        writtenFrom.insert(converted.Value(), entry);
    }
    if (FStopping) {
        FInfo->FileList.reset();
        return;
    }

    // Every file is done: a close from here on has nothing left to stop.
    FReporting = true;
    const QString summary = failures.isEmpty()
                                ? u"PSP video file generation completed."_s
                                : u"PSP video file generation completed with errors."_s;
    FStatusText = summary;
    UpdateStatus();
    FStatusText = failures.isEmpty() ? summary : summary + u"\n\n"_s + failures.join(u'\n');
    ShowStatusMessage();

    // From here on the job record is no longer used.
    FInfo->FileList.reset();
    if (!FStopping && AskOpenOutputFolder())
        OpenOutputFolder();
}
