// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What the PSP check of a finished output costs (its boxes walked to the end, its codec
// configurations read, its picture decoded whole), against the conversion of a 10 s clip with
// the default settings that made it, measured in the same run. Prints the ratio at the end; the
// goal is at most 2 %.

#include <benchmark/benchmark.h>
#include <cstdio>

#include <QCoreApplication>

#include "benchfolders.h"
#include "common/defaultsettings.h"
#include "common/mediatools.h"
#include "conversion/encoderjobs.h"
#include "conversion/pspfilecheck.h"
#include "conversion/thmpicture.h"
#include "conversion/tvideoencoderchoice.h"
#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/processvariables.h"
#include "tmedianreporter.h"

using namespace Qt::StringLiterals;

namespace {

QString Clip; // 10 s at 320x240 with sound: a typical file to convert
QString Output; // its conversion

void BM_Conversion(benchmark::State &state)
{
    const QString videoEncoder = TVideoEncoderChoice().For();
    for (auto _ : state) {
        if (!RunConversion(DefaultSettingsInfo(), Clip, Output, nullptr, videoEncoder))
            state.SkipWithError("conversion failed");
    }
}

void BM_OutputCheck(benchmark::State &state)
{
    const TWorkThreadInfo info = DefaultSettingsInfo();
    const QString picture = ThmPathFor(Output);
    for (auto _ : state) {
        if (!CheckFinishedOutput(info, Output, picture))
            state.SkipWithError("the output fails its check");
    }
}

BENCHMARK(BM_Conversion)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OutputCheck)
    ->Iterations(20)
    ->Repetitions(5)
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
    Clip = folders.FilePath(u"clip.avi"_s);
    Output = folders.FilePath(u"clip.mp4"_s);
    TClipSpec spec;
    spec.Seconds = 10;
    if (const QString failure = MakeClip(EncoderPath(), Clip, spec); !failure.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(failure));
        return 1;
    }

    TMedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const double check = reporter.Medians["BM_OutputCheck"];
    const double conversion = reporter.Medians["BM_Conversion"];
    if (check > 0 && conversion > 0)
        std::printf("\nPSP check / 10 s conversion: %.4f (%.2f %%; %.2f ms against %.0f ms; goal "
                    "at most 2 %%)\n",
                    check / conversion, 100 * check / conversion, check, conversion);
    return 0;
}
