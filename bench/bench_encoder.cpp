// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the program's way of running the encoder costs, against baselines measured in the same
// run, the two sides in turns and compared by their medians:
// - Go to done: everything the program does for a 10 s 640x480 file from Go to its final name (the
//   worker: checks, the conversion, the PSP picture, the output check, the renames), with what
//   adding the file learnt, against the bare conversion run directly;
// - the thumbnail: seeking on the input side (the program's command) against the old output-side
//   seek, at 3 s and deep into a 60 s 720p clip (47 s: 7 s past a key frame).
// The build question is asked once before: a program asks it once per run, at its first Go.

#include <benchmark/benchmark.h>
#include <cstdio>

#include <QCoreApplication>

#include "benchfolders.h"
#include "common/mediatools.h"
#include "conversion/encoderjobs.h"
#include "conversion/tencoderrunner.h"
#include "support/filehelpers.h"
#include "workerrun.h"

using namespace Qt::StringLiterals;

namespace {

QString LongClip;  // 60 s, 1280x720, a key frame every 10 s as common encoders set it
QString SmallClip; // 10 s, 640x480: a typical file to convert
QString OutputDir;
QHash<QString, TSourceFacts> Added; // what adding SmallClip learnt

// A clip with a key frame every 10 s, as common encoders set it.
bool MakeKeyFramedClip(const QString &path, const QString &size, int seconds)
{
    TClipSpec spec;
    spec.Size = size;
    spec.Seconds = seconds;
    spec.AudioChannels = 1;
    spec.Quality = 5;
    spec.KeyFrameInterval = 250;
    const QString failure = MakeClip(EncoderPath(), path, spec);
    if (!failure.isEmpty())
        std::fprintf(stderr, "%s\n", qPrintable(failure));
    return failure.isEmpty();
}

// The program's thumbnail command, with the seek moved to seconds.
QStringList InputSeek(int seconds)
{
    return TEncoderRunner::FullArguments(ThumbnailJob(LongClip, u"thumb%d.jpg"_s, seconds));
}

// The old command: decode from the start, drop everything before the time, keep one frame.
QStringList OutputSeek(int seconds)
{
    return {u"-nostdin"_s, u"-hide_banner"_s, u"-nostats"_s, u"-loglevel"_s, u"error"_s,
            u"-i"_s, EncoderPathArgument(LongClip), u"-ss"_s, QString::number(seconds),
            u"-t"_s, u"0.001"_s, u"-frames:v"_s, u"1"_s, u"-y"_s, u"thumb%d.jpg"_s};
}

double TimeThumbnail(const QStringList &arguments)
{
    QElapsedTimer clock;
    clock.start();
    const TEncoderResult run = TEncoderRunner::RunProgram(EncoderPath(), arguments, WorkDir);
    if (run.ExitCode != 0 || !QFileInfo::exists(WorkDir + u"thumb1.jpg"_s))
        return -1;
    return double(clock.elapsed());
}

void BM_GoToDone(benchmark::State &state)
{
    for (auto _ : state) {
        if (!CompareInTurns(
                "Go to done, 10 s 640x480: program / bare conversion", int(state.range(0)),
                [] { return TimeWorker({SmallClip}, Added, OutputDir); },
                [] { return TimeDirect({SmallClip}, OutputDir); }))
            state.SkipWithError("conversion failed");
    }
}

void BM_Thumbnail(benchmark::State &state)
{
    const int seconds = int(state.range(0));
    const std::string what
        = "thumbnail at " + std::to_string(seconds) + " s of 60 s 720p: input / output seek";
    for (auto _ : state) {
        if (!CompareInTurns(
                what.c_str(), 5, [&] { return TimeThumbnail(InputSeek(seconds)); },
                [&] { return TimeThumbnail(OutputSeek(seconds)); }))
            state.SkipWithError("no thumbnail");
    }
}

BENCHMARK(BM_GoToDone)->Arg(31)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Thumbnail)
    ->Arg(3)
    ->Arg(47)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const TBenchFolders folders;
    if (!folders.Ready())
        return 1;
    OutputDir = folders.OutputDir();
    LongClip = folders.FilePath(u"long720.avi"_s);
    SmallClip = folders.FilePath(u"small.avi"_s);
    std::printf("Making the clips (60 s at 1280x720, 10 s at 640x480)...\n");
    std::fflush(stdout);
    if (!MakeKeyFramedClip(LongClip, u"1280x720"_s, 60)
        || !MakeKeyFramedClip(SmallClip, u"640x480"_s, 10))
        return 1;
    Added = AddFiles({SmallClip});
    TVideoEncoderChoice::ForProgram();

    std::printf("Ratios of medians (below 1: the program's way is faster)\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
