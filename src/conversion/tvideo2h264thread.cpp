// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/tvideo2h264thread.h"

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QPointer>

#include "conversion/conversionslots.h"
#include "conversion/encoderjobs.h"
#include "conversion/memorystick.h"
#include "conversion/outputname.h"
#include "conversion/sourcefacts.h"
#include "conversion/sourceprobe.h"
#include "conversion/tconversionhost.h"
#include "conversion/thmpicture.h"
#include "conversion/tvideoencoderchoice.h"
#include "conversion/tworkthreadinfo.h"
#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/tsafeoutputfile.h"

using namespace Qt::StringLiterals;

namespace {

// A file's own thread. Not QThread::create: its std::future pulls the dynamic loader's own TLS
// entry point into the program, a library no package provides.
class TFileThread : public QThread
{
public:
    explicit TFileThread(std::function<void()> body)
        : FBody(std::move(body))
    {
    }

protected:
    void run() override { FBody(); }

private:
    std::function<void()> FBody;
};

// The encoder values of a job, without its folder and list.
void CopyJobValues(const TWorkThreadInfo &from, TWorkThreadInfo &to)
{
    to.Title = from.Title;
    to.Resolution = from.Resolution;
    to.Aspect = from.Aspect;
    to.Channels = from.Channels;
    to.SampleRate = from.SampleRate;
    to.FrameRate = from.FrameRate;
    to.VideoBitrate = from.VideoBitrate;
    to.AudioBitrate = from.AudioBitrate;
    to.Volume = from.Volume;
    to.SourceFacts = from.SourceFacts;
}

} // namespace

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
    {
        const std::lock_guard lock(FFilesMutex);
    }
    FFileEnded.notify_all();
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

void TVideo2H264Thread::ReportProgressLocked()
{
    // The figures of the first file still under way (else of the last one that ended), with the
    // whole batch's share.
    const TFileRun *shown = nullptr;
    double done = 0;
    int ended = 0;
    for (const TFileRun &file : FFiles) {
        if (file.Outcome) {
            done += 1;
            ++ended;
            if (!shown || shown->Outcome)
                shown = &file;
        } else if (file.Running) {
            done += std::max(FileFraction(file.Progress), 0.0);
            if (!shown || shown->Outcome)
                shown = &file;
        }
    }
    if (!shown)
        return;
    TConversionProgress progress = shown->Progress;
    progress.BatchFraction = FFiles.empty() ? 0 : done / double(FFiles.size());
    progress.FilesEnded = ended;
    QMetaObject::invokeMethod(
        FUiContext, [host = FHost, progress] { host->ConversionProgressed(progress); },
        Qt::QueuedConnection);
}

TResult<QString> TVideo2H264Thread::StartFile(qsizetype index)
{
    const QString entry = FFiles[size_t(index)].Entry;
    const QString source = ShortPathName(entry);
    const QString output = FFiles[size_t(index)].Output;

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
    return source;
}

TResult<QString> TVideo2H264Thread::ConvertFile(qsizetype index, const QString &source)
{
    TFileRun &file = FFiles[size_t(index)];
    // What adding learnt serves while the file is unchanged; else the encoder is asked now, and
    // that one answer serves the progress display and the conversion. Only a regular file is
    // asked (StartFile checked it): reading a pipe beforehand would take the start of its stream.
    TSourceFacts facts = FSettings->SourceFacts.value(file.Entry);
    if (!SourceFactsHold(facts, source) && file.Asked.Described
        && SourceFactsHold(file.Asked, source))
        facts = file.Asked;
    if (!SourceFactsHold(facts, source)) {
        facts = StampSourceFacts(source);
        const TResult<TSourceInfo, TConversionFailure> probed = ProbeSource(source, &FStop);
        if (probed) {
            facts.Described = true;
            facts.Info = probed.Value();
        } else if (SourceDidNotAnswer(probed.Error().Run)) {
            // Asking the conversion the same would end the same way, only later.
            return Failure(probed.Error().Reason);
        }
    }
    {
        const std::lock_guard lock(FFilesMutex);
        file.Progress.DurationMs = facts.Described ? facts.Info.DurationMs : -1;
        file.Clock.start();
        ReportProgressLocked();
    }
    // The PSP lists a video by its title, and a stick's file names say nothing: an untitled
    // video there takes its source's name.
    TWorkThreadInfo stickSettings;
    const bool namedTitle = FStick && FSettings->Title.isEmpty();
    if (namedTitle) {
        CopyJobValues(*FSettings, stickSettings);
        stickSettings.Title = ReplaceExtension(QFileInfo(file.Entry).fileName(), QString());
    }
    // A failed or stopped run leaves no file of its own behind and the output's name as it was.
    const TConversionResult converted = RunConversion(
        namedTitle ? stickSettings : *FSettings, source, file.Output, &FStop, FVideoEncoder,
        [this, &file](const TEncoderProgress &progress) {
            if (progress.OutTimeMs < 0)
                return;
            const std::lock_guard lock(FFilesMutex);
            file.Progress.DoneMs = progress.OutTimeMs;
            file.Progress.RemainingMs = EstimateRemainingMs(file.Progress, file.Clock.elapsed());
            ReportProgressLocked();
        },
        &facts);
    if (converted)
        return file.Output;
    const TConversionFailure &failure = converted.Error();
    if (failure.Run.Status == TEncoderStatus::Stopped)
        return Failure(u"the conversion was stopped"_s);
    if (FStick) {
        const qint64 free = StickFreeBytes(FStick->VideoFolder);
        if (SaysOutOfRoom(failure.Reason, free < 0))
            return Failure(StickFullReason(file.StickSize, free));
    }
    return Failure(failure.Reason.isEmpty() ? u"the conversion failed"_s : failure.Reason);
}

void TVideo2H264Thread::RunFile(qsizetype index, const QString &source)
{
    TResult<QString> outcome = Failure(u"the conversion failed"_s);
    try {
        outcome = ConvertFile(index, source);
    } catch (const std::exception &error) {
        outcome = Failure(u"the conversion failed: "_s + QString::fromLocal8Bit(error.what()));
    }
    {
        const std::lock_guard lock(FFilesMutex);
        TFileRun &file = FFiles[size_t(index)];
        // The encoder's last report can stop short of a length that it only guessed; a file
        // that converted is whole all the same. A failed one keeps the share it reached.
        if (outcome && file.Progress.DurationMs > 0)
            file.Progress.DoneMs = std::max(file.Progress.DoneMs, file.Progress.DurationMs);
        file.Progress.FileDone = true;
        file.Progress.RemainingMs = 0;
        file.Outcome = outcome;
        file.Running = false;
        file.StickNumber.reset();
        ReportProgressLocked();
    }
    FFileEnded.notify_all();
}

TResult<void> TVideo2H264Thread::PlaceOnStick(qsizetype index, const QString &problem)
{
    if (!problem.isEmpty())
        return Failure(problem);
    if (FInfo->OutputDir.isEmpty())
        return Failure(u"the output folder no longer exists"_s);
    const QString entry = FFiles[size_t(index)].Entry;
    const QString source = ShortPathName(entry);

    // The length the add learnt, or the encoder's answer now; a source it cannot describe goes
    // on without a check and fails in the conversion with the encoder's own reason.
    qint64 durationMs = -1;
    TSourceFacts asked;
    const TSourceFacts known = FSettings->SourceFacts.value(entry);
    if (known.Described && SourceFactsHold(known, source)) {
        durationMs = known.Info.DurationMs;
    } else if (CheckSourceFile(source)) {
        asked = StampSourceFacts(source);
        if (const TResult<TSourceInfo, TConversionFailure> probed = ProbeSource(source, &FStop)) {
            asked.Described = true;
            asked.Info = probed.Value();
            durationMs = probed.Value().DurationMs;
        }
    }
    const qint64 needed
        = StickSizeEstimate(durationMs, FSettings->VideoBitrate, FSettings->AudioBitrate);

    std::unique_lock lock(FFilesMutex);
    for (;;) {
        if (FStopping)
            return Failure(u"the conversion was stopped"_s);
        // The files under way will still take what they were thought to need; what they have
        // written so far is counted twice, so when that is what stands in the way, their end is
        // awaited and the stick asked again.
        qint64 promised = 0;
        int writing = 0;
        for (const TFileRun &file : FFiles) {
            if (file.Running && file.StickSize > 0) {
                promised += file.StickSize;
                ++writing;
            }
        }
        const qint64 free = StickFreeBytes(FStick->VideoFolder);
        const QString tooBig
            = StickRoomProblem(needed, free < 0 ? -1 : std::max<qint64>(free - promised, 0));
        if (tooBig.isEmpty())
            break;
        if (writing == 0 || !StickRoomProblem(needed, -1).isEmpty())
            return Failure(tooBig);
        FFileEnded.wait(lock);
    }
    const TResult<std::shared_ptr<TStickNumberHold>> number
        = TStickNumberHold::Take(FStick->VideoFolder);
    if (!number)
        return Failure(number.Error());
    TFileRun &file = FFiles[size_t(index)];
    file.StickNumber = number.Value();
    file.StickSize = needed;
    file.Asked = asked;
    file.Output = number.Value()->VideoPath();
    return {};
}

bool TVideo2H264Thread::WaitForSlot(qsizetype index, qint64 memory)
{
    std::unique_lock lock(FFilesMutex);
    FFileEnded.wait(lock, [&] {
        if (FStopping)
            return true;
        int running = 0;
        qint64 taken = 0;
        for (qsizetype i = 0; i < index; ++i) {
            const TFileRun &file = FFiles[size_t(i)];
            if (!file.Running)
                continue;
            if (file.Output == FFiles[size_t(index)].Output)
                return false;
            ++running;
            taken += file.Memory;
        }
        // One file always runs, however large.
        return running == 0
            || (running < FSlots && (FMemoryBudget < 0 || taken + memory <= FMemoryBudget));
    });
    return !FStopping;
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

    // The file threads read the job's values from a copy of their own, since the record's output
    // folder is renewed before each start.
    FSettings = std::make_unique<TWorkThreadInfo>();
    CopyJobValues(*FInfo, *FSettings);

    // A memory stick takes its videos where and as the PSP looks for them; why it cannot take
    // them is told for every file.
    FStick = RecogniseMemoryStick(FInfo->OutputDir);
    QString stickProblem;
    if (FStick) {
        if (const TResult<QString> folder = MakeStickVideoFolder(*FStick); folder) {
            FStick->VideoFolder = folder.Value();
            TSafeOutputFile::RemoveLeftovers(folder.Value());
            // A close halfway through the batch skips the flush at its end, and each video is
            // made durable only in its own folder as it takes its name: the folders above it,
            // perhaps made just now, must be on the stick before the first video is. Should the
            // stick refuse, the flush at the end says so.
            FlushMemoryStick(*FStick, {});
        } else {
            stickProblem = folder.Error();
        }
    }

    const qsizetype count = FInfo->FileList ? FInfo->FileList->size() : 0;
    FSlots = ConversionSlots();
    // A quarter of what is free is left to the rest of the system.
    if (const qint64 available = AvailableMemory(); available > 0)
        FMemoryBudget = available / 4 * 3;
    {
        const std::lock_guard lock(FFilesMutex);
        FFiles.assign(size_t(count), {});
        for (qsizetype i = 0; i < count; ++i) {
            TFileRun &file = FFiles[size_t(i)];
            file.Entry = FInfo->FileList->at(i);
            file.Progress.FileName = QFileInfo(file.Entry).fileName();
            file.Progress.FileNumber = int(i + 1);
            file.Progress.FileCount = int(count);
        }
    }

    // Threads of Qt's own, not plain ones: an encoder that a file's thread has to abandon moves
    // to the main thread from one that has an event dispatcher to hand over.
    std::vector<std::unique_ptr<QThread>> running;
    for (qsizetype i = 0; i < count && !FStopping; ++i) {
        // The folder can vanish while the job runs; an empty folder would put the output beside
        // the program instead.
        FInfo->OutputDir = ShortPathName(FInfo->OutputDir);
        // A stick's output has its name only once its number is taken, and is never another's.
        if (!FStick)
            FFiles[size_t(i)].Output = FInfo->OutputDir + OutputNameFor(FFiles[size_t(i)].Entry);
        const TSourceFacts known = FSettings->SourceFacts.value(FFiles[size_t(i)].Entry);
        const qint64 memory = EncoderMemoryEstimate(known.Described ? &known.Info : nullptr);
        if (!WaitForSlot(i, memory))
            break;
        // Asked again at the start itself: the folder may have gone while the file waited.
        FInfo->OutputDir = ShortPathName(FInfo->OutputDir);
        if (!FStick) {
            const std::lock_guard lock(FFilesMutex);
            FFiles[size_t(i)].Output = FInfo->OutputDir + OutputNameFor(FFiles[size_t(i)].Entry);
        }
        const TResult<void> placed = FStick ? PlaceOnStick(i, stickProblem) : TResult<void>();
        const TResult<QString> started
            = placed ? StartFile(i) : TResult<QString>(Failure(placed.Error()));
        if (started && FVideoEncoder.isEmpty())
            FVideoEncoder = TVideoEncoderChoice::ForProgram(&FStop);
        const std::lock_guard lock(FFilesMutex);
        TFileRun &file = FFiles[size_t(i)];
        if (!started) {
            file.Progress.FileDone = true;
            file.StickNumber.reset();
            file.Outcome = Failure(started.Error());
            ReportProgressLocked();
            continue;
        }
        file.Running = true;
        file.Memory = memory;
        ReportProgressLocked();
        running.emplace_back(std::make_unique<TFileThread>(
            [this, i, source = started.Value()] { RunFile(i, source); }));
        running.back()->start();
    }
    for (const std::unique_ptr<QThread> &thread : running)
        thread->wait();
    if (FStopping) {
        FInfo->FileList.reset();
        return;
    }

    // The report keeps the list's order, whichever file ended first.
    QStringList failures;
    TResult<void> flushed;
    // The user takes the stick out once told that all is done: it has to be all on it by then.
    if (FStick) {
        FStatusText = u"Writing everything onto the memory stick ..."_s;
        UpdateStatus();
        QStringList written;
        for (const TFileRun &file : FFiles) {
            if (file.Outcome && *file.Outcome)
                written << file.Outcome->Value() << ThmPathFor(file.Outcome->Value());
        }
        flushed = FlushMemoryStick(*FStick, written);
    }
    // Which source each output written so far came from: two sources of one name give one
    // output, and the later replaces the earlier, which is then no longer converted.
    QHash<QString, QString> writtenFrom;
    for (const TFileRun &file : FFiles) {
        const TResult<QString> &converted = *file.Outcome;
        if (!converted) {
            failures << FailureLine(file.Entry, converted.Error());
            continue;
        }
        const QString earlier = writtenFrom.value(converted.Value());
        if (!earlier.isEmpty())
            failures << FailureLine(earlier, ReplacedOutputReason(converted.Value(), file.Entry));
        writtenFrom.insert(converted.Value(), file.Entry);
    }
    if (!flushed)
        failures << FailureLine(FStick->Root, flushed.Error());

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
