// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A batch of 6 clips of 30 s 720p from Go to done, as the program converts them (as many at once
// as the machine has cores), against converting them one after another directly with the bare
// encoder; the two in turns, compared by their medians. QUENBRY_BENCH_BATCH_ROUNDS sets the
// rounds (3).

#include <benchmark/benchmark.h>
#include <cstdio>

#include <QCoreApplication>

#include "benchfolders.h"
#include "common/mediatools.h"
#include "conversion/conversionslots.h"
#include "support/filehelpers.h"
#include "workerrun.h"

using namespace Qt::StringLiterals;

namespace {

QStringList Clips;
QString OutputDir;
QHash<QString, TSourceFacts> Added;

void BM_Batch(benchmark::State &state)
{
    bool ok = false;
    int rounds = qEnvironmentVariableIntValue("QUENBRY_BENCH_BATCH_ROUNDS", &ok);
    if (!ok || rounds < 1)
        rounds = 3;
    const std::string what = "6 x 30 s 720p, " + std::to_string(ConversionSlots())
        + " at once: program / one after another";
    for (auto _ : state) {
        if (!CompareInTurns(
                what.c_str(), rounds, [] { return TimeWorker(Clips, Added, OutputDir); },
                [] { return TimeDirect(Clips, OutputDir); }))
            state.SkipWithError("conversion failed");
    }
}

BENCHMARK(BM_Batch)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    const TBenchFolders folders;
    if (!folders.Ready())
        return 1;
    OutputDir = folders.OutputDir();
    std::printf("Making 6 clips of 30 s at 1280x720...\n");
    std::fflush(stdout);
    for (int i = 1; i <= 6; ++i) {
        TClipSpec spec;
        spec.Size = u"1280x720"_s;
        spec.Seconds = 30;
        spec.Quality = 5;
        const QString clip = folders.FilePath(u"clip%1.avi"_s.arg(i));
        if (const QString failure = MakeClip(EncoderPath(), clip, spec); !failure.isEmpty()) {
            std::fprintf(stderr, "%s\n", qPrintable(failure));
            return 1;
        }
        Clips << clip;
    }
    Added = AddFiles(Clips);
    TVideoEncoderChoice::ForProgram();

    std::printf("Ratio of medians (below 1: the program's way is faster)\n");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
