// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include <QElapsedTimer>

#include "conversion/conversionprogress.h"
#include "conversion/encoderprogress.h"
#include "conversion/sourceprobe.h"
#include "conversion/tencoderstop.h"
#include "conversion/tvideoencoderchoice.h"
#include "conversion/tworkthread.h"
#include "support/tresult.h"

class TConversionHost;

// The conversion worker: converts every file of the job, one after another, into its PSP MP4
// file in the output folder, tells the window each step, reports what failed and why, and offers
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

    // Converts one entry of the list and gives the output path it wrote, or says why it could not.
    TResult<QString> ConvertFile(const QString &entry);
    bool AskOpenOutputFolder();
    void OpenOutputFolder();
    void CallUi(const std::function<void()> &call);

    // Progress of the job for the window, sent without waiting for it: the file that begins, the
    // source's length as the encoder reads it, each report of the encoder, the file's end.
    void BeginFileProgress(qsizetype index, qsizetype count, const QString &entry);
    // Fails when the source did not answer the question (see SourceDidNotAnswer).
    TResult<void> MeasureSource(const QString &source);
    void EncoderProgressed(const TEncoderProgress &progress);
    void EndFileProgress(bool converted);
    void ReportProgress();

    QObject *FUiContext;
    TConversionHost *FHost;
    TEncoderStop FStop;
    TVideoEncoderChoice FVideoEncoders; // asked on the worker thread only
    std::atomic<bool> FStopping = false;
    std::atomic<bool> FReporting = false;
    std::mutex FAnswerMutex;
    std::condition_variable FAnswerReady;
    std::optional<bool> FAnswer;
    bool FInformationClosed = false;
    TConversionProgress FProgress;
    std::optional<TSourceInfo> FSourceInfo; // what the encoder said of the current source
    QElapsedTimer FFileClock; // how long the current file's encode has taken
};
