// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <QElapsedTimer>

#include "conversion/conversionprogress.h"
#include "conversion/memorystick.h"
#include "conversion/sourcefacts.h"
#include "conversion/tencoderstop.h"
#include "conversion/tworkthread.h"
#include "conversion/tworkthreadinfo.h"
#include "support/tresult.h"

class TConversionHost;

// The conversion worker: converts every file of the job into its PSP MP4 file in the output
// folder, as many at once as the machine has cores (see ConversionSlots), starting them in the
// list's order, tells the window each step, reports what failed and why, and offers
// to open the output folder. It runs its end step on the UI thread and then deletes itself.
class TVideo2H264Thread : public TWorkThread
{
    Q_OBJECT

public:
    // Constructs the worker on the UI thread and starts it. host is called on uiContext's thread.
    static TVideo2H264Thread *Start(TWorkThreadInfo *info, QObject *uiContext,
                                    TConversionHost *host);

    // UI thread: stops the running encoder at once (its partial output is removed), converts no
    // further file and shows no box and no question. The caller may wait for the thread to end
    // without taking events: the worker waits for no call into the UI thread.
    void Stop();
    bool Stopping() const { return FStopping; }
    // Every file is done: only the report and the closing question may still be open.
    bool Reporting() const { return FReporting; }

    // The text shown for a failed file: its path, ": ", then the reason.
    static QString FailureLine(const QString &source, const QString &reason);
    // The reason given for an earlier source whose output a later source of the same name
    // replaced.
    static QString ReplacedOutputReason(const QString &output, const QString &later);

protected:
    void ProcessJob() override;
    void ShowStatusMessage() override;
    void UpdateStatus() override;

private:
    TVideo2H264Thread(TWorkThreadInfo *info, QObject *uiContext, TConversionHost *host);

    // One file of the batch, from its start to its end. Guarded by FFilesMutex once its file's
    // thread runs.
    struct TFileRun
    {
        QString Entry;
        QString Output; // set before the file starts
        std::optional<TResult<QString>> Outcome; // the output written, or why not; set at its end
        bool Running = false;
        qint64 Memory = 0; // what its encoder is thought to take (see EncoderMemoryEstimate)
        TConversionProgress Progress;
        QElapsedTimer Clock; // how long its encode has taken
        std::shared_ptr<TStickNumberHold>
            StickNumber; // its number on a memory stick, held to its end
        qint64 StickSize = -1; // what it is thought to take on a memory stick
        // What the encoder said of a source that changed since it was added, when placing it on
        // a memory stick had to ask: the conversion does not ask again.
        TSourceFacts Asked;
    };

    // On a memory stick: checks that the file will fit beside the files under way and takes its
    // number, which gives its output path. problem is why the stick takes no file at all.
    TResult<void> PlaceOnStick(qsizetype index, const QString &problem);
    // Shows the file's status line and refuses what must not be converted; gives the output path.
    TResult<QString> StartFile(qsizetype index);
    // On a thread of the file's own: describes the source when adding did not, and converts it.
    TResult<QString> ConvertFile(qsizetype index, const QString &source);
    void RunFile(qsizetype index, const QString &source);
    // Waits until the file may start: a free slot, room in memory, and no file under way that
    // writes the same output (the later source's output must be the one that stays).
    bool WaitForSlot(qsizetype index, qint64 memory);
    bool AskOpenOutputFolder();
    void OpenOutputFolder();
    void CallUi(const std::function<void()> &call);

    // The batch's progress for the window, sent without waiting for it (FFilesMutex held).
    void ReportProgressLocked();

    QObject *FUiContext;
    TConversionHost *FHost;
    TEncoderStop FStop;
    std::atomic<bool> FStopping = false;
    std::atomic<bool> FReporting = false;
    std::mutex FAnswerMutex;
    std::condition_variable FAnswerReady;
    std::optional<bool> FAnswer;
    bool FInformationClosed = false;

    std::unique_ptr<TWorkThreadInfo> FSettings; // the job's values, read by every file's thread
    QString FVideoEncoder; // asked once, before the first file starts
    std::mutex FFilesMutex;
    std::condition_variable FFileEnded;
    std::vector<TFileRun> FFiles;
    int FSlots = 1;
    qint64 FMemoryBudget = -1; // -1: memory bounds nothing
    std::optional<TMemoryStick> FStick; // set when the output folder is a memory stick
};
