// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/conversionprogress.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

double FileFraction(const TConversionProgress &progress)
{
    // With DurationMs 60000, DoneMs 61000 still counts and clamps to 1, while DoneMs 61001 gives
    // -1.
    if (progress.DurationMs <= 0 || progress.DoneMs > progress.DurationMs + DurationSlackMs)
        return -1;
    return std::clamp(double(progress.DoneMs) / double(progress.DurationMs), 0.0, 1.0);
}

double JobFraction(const TConversionProgress &progress)
{
    if (progress.FileCount <= 0)
        return 0;
    // A batch's own share overrides the per-file arithmetic below.
    if (progress.BatchFraction >= 0)
        return std::clamp(progress.BatchFraction, 0.0, 1.0);
    // An unknown share counts as 0. For file 2 of 4 at half: (1 + 0.5) / 4 = 0.375.
    const double current = progress.FileDone ? 1.0 : std::max(FileFraction(progress), 0.0);
    return std::clamp((progress.FileNumber - 1 + current) / progress.FileCount, 0.0, 1.0);
}

int FilesLeft(const TConversionProgress &progress)
{
    if (progress.FileCount <= 0)
        return 0;
    if (progress.FilesEnded >= 0)
        return std::max(progress.FileCount - progress.FilesEnded, 0);
    // For file 2 of 5: 4 are left while it runs, 3 once it is done.
    return std::max(progress.FileCount - progress.FileNumber + (progress.FileDone ? 0 : 1), 0);
}

qint64 EstimateRemainingMs(const TConversionProgress &progress, qint64 elapsedMs)
{
    // The first moments of an encode (opening, the first frames) say little about the rest.
    const double fraction = FileFraction(progress);
    if (fraction < MinimumEstimateFraction || elapsedMs < MinimumEstimateElapsedMs)
        return -1;
    // After 30000 ms at a share of 0.25: 30000 × 0.75 / 0.25 = 90000 ms.
    return qint64(std::llround(double(elapsedMs) * (1.0 - fraction) / fraction));
}

QString DurationText(qint64 ms)
{
    // Whole seconds rounded up, so 1 ms gives 1 s and a negative span gives 0 s.
    const qint64 seconds = std::max<qint64>((ms + 999) / 1000, 0);
    if (seconds < 60)
        return u"%1 s"_s.arg(seconds);
    if (seconds < 3600) {
        const qint64 rest = seconds % 60;
        return rest == 0 ? u"%1 min"_s.arg(seconds / 60)
                         : u"%1 min %2 s"_s.arg(seconds / 60).arg(rest);
    }
    // An hour away, seconds are noise: whole minutes, rounded up.
    const qint64 minutes = (seconds + 59) / 60;
    const qint64 rest = minutes % 60;
    return rest == 0 ? u"%1 h"_s.arg(minutes / 60) : u"%1 h %2 min"_s.arg(minutes / 60).arg(rest);
}

QString ProgressToolTip(const TConversionProgress &progress)
{
    QString text = u"%1 (file %2 of %3)"_s.arg(progress.FileName)
                       .arg(progress.FileNumber)
                       .arg(progress.FileCount);
    const double fraction = FileFraction(progress);
    if (fraction < 0)
        return text;
    // Rounded down, in whole numbers: 100 % only once the whole source is converted.
    const qint64 percent
        = std::min<qint64>(std::max<qint64>(progress.DoneMs, 0) * 100 / progress.DurationMs, 100);
    text = u"%1 % of "_s.arg(percent) + text;
    // The estimate is added only while the file is still running and short of full.
    if (!progress.FileDone && fraction < 1 && progress.RemainingMs >= 0)
        text += u", about %1 left"_s.arg(DurationText(progress.RemainingMs));
    return text;
}
