// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// What the user waits for, timed: the program's whole job from Go to the last final name, against
// the bare encoder runs, the two measured in turns and compared by their medians.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QStringList>

#include "common/defaultsettings.h"
#include "conversion/encodercommand.h"
#include "conversion/sourcefacts.h"
#include "conversion/taddqueue.h"
#include "conversion/tconversionhost.h"
#include "conversion/tvideo2h264thread.h"
#include "conversion/tvideoencoderchoice.h"
#include "conversion/tworkthreadinfo.h"
#include "support/encoderfile.h"
#include "support/processvariables.h"

// Stands in for the window: notes when the job says it is complete, answers No.
class TBenchHost : public QObject, public TConversionHost
{
public:
    QElapsedTimer *Clock = nullptr;
    qint64 CompletedMs = -1;
    bool Failed = false;
    bool Ended = false;

    void SetStatusText(const QString &text) override
    {
        if (text.startsWith(QStringLiteral("PSP video file generation completed")) && Clock)
            CompletedMs = Clock->elapsed();
        if (text == QStringLiteral("PSP video file generation completed with errors."))
            Failed = true;
    }
    void ShowInformation(const QString &) override { }
    void AskQuestion(const QString &, std::function<void(bool)> answered) override
    {
        answered(false);
    }
    void OpenOutputFolder() override { }
    void ConversionEnded() override { Ended = true; }
};

// What adding each file learnt, as the window keeps it (adding is not part of Go).
inline QHash<QString, TSourceFacts> AddFiles(const QStringList &files)
{
    QHash<QString, TSourceFacts> learnt;
    TAddQueue queue;
    QObject::connect(&queue, &TAddQueue::Added, &queue,
                     [&](quint64, const QString &file, const QString &, const TSourceFacts &facts) {
                         learnt.insert(file, facts);
                     });
    bool emptied = false;
    QObject::connect(&queue, &TAddQueue::Emptied, &queue, [&] { emptied = true; });
    for (const QString &file : files)
        queue.Enqueue(file);
    while (!emptied)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return learnt;
}

// The program's job over files from Go to the status line's "completed" (every output under its
// final name), in milliseconds; -1 when a file failed.
inline double TimeWorker(const QStringList &files, const QHash<QString, TSourceFacts> &facts,
                         const QString &outputDir)
{
    TWorkThreadInfo info = DefaultSettingsInfo();
    info.OutputDir = outputDir;
    info.FileList = std::make_unique<QStringList>(files);
    info.SourceFacts = facts;
    QElapsedTimer clock;
    TBenchHost host;
    host.Clock = &clock;
    clock.start();
    std::unique_ptr<TVideo2H264Thread> worker(TVideo2H264Thread::Start(&info, &host, &host));
    while (!host.Ended)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    worker->wait();
    return host.Failed || host.CompletedMs < 0 ? -1 : double(host.CompletedMs);
}

// The same conversions run directly by the encoder, one after another, in milliseconds; -1 when
// one failed.
inline double TimeDirect(const QStringList &files, const QString &outputDir)
{
    const QString videoEncoder = TVideoEncoderChoice::ForProgram();
    QElapsedTimer clock;
    clock.start();
    for (const QString &file : files) {
        const QString output
            = outputDir + QFileInfo(file).completeBaseName() + QStringLiteral("-direct.mp4");
        QProcess process;
        process.setWorkingDirectory(WorkDir);
        // As quiet as the program's own runs, so that neither side pays for a chatty console.
        process.start(EncoderPath(),
                      QStringList {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                                   QStringLiteral("-nostats"), QStringLiteral("-loglevel"),
                                   QStringLiteral("error"), QStringLiteral("-y")}
                          + ConversionArguments(DefaultSettingsInfo(), file, output, videoEncoder));
        if (!process.waitForFinished(-1) || process.exitCode() != 0)
            return -1;
    }
    return double(clock.elapsed());
}

inline double Median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Runs program and direct in turns, rounds times, the order swapped every round so that neither
// always finds the disk cache warmer; prints both medians and their ratio, the median of each
// round's own ratio, and the ratio of the fastest runs (a busy machine only ever adds time).
template<typename Program, typename Direct>
bool CompareInTurns(const char *what, int rounds, Program program, Direct direct)
{
    std::vector<double> programTimes;
    std::vector<double> directTimes;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const bool programTurn = (round + turn) % 2 == 0;
            const double ms = programTurn ? program() : direct();
            if (ms < 0) {
                std::fprintf(stderr, "%s: a conversion failed\n", what);
                return false;
            }
            (programTurn ? programTimes : directTimes).push_back(ms);
        }
    }
    const double programMedian = Median(programTimes);
    const double directMedian = Median(directTimes);
    const double programFastest = *std::min_element(programTimes.begin(), programTimes.end());
    const double directFastest = *std::min_element(directTimes.begin(), directTimes.end());
    // The two runs of a round meet the same mood of the machine; their ratio leaves that out.
    std::vector<double> roundRatios;
    for (size_t i = 0; i < programTimes.size(); ++i)
        roundRatios.push_back(programTimes[i] / directTimes[i]);
    std::printf("%-56s %6.3f  (median %.0f ms against %.0f ms, %d rounds; median of the rounds' "
                "ratios %.3f; fastest %.3f, %.0f ms against %.0f ms)\n",
                what, programMedian / directMedian, programMedian, directMedian, rounds,
                Median(roundRatios), programFastest / directFastest, programFastest, directFastest);
    std::fflush(stdout);
    return true;
}
