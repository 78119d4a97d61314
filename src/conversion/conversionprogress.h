// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// Where a conversion job stands, as the worker tells the window: which file of how many, how
// long that file's source is and how much of it is converted. The window shows it beside the
// status line and on the task bar; the status texts themselves do not change.
struct TConversionProgress
{
    QString FileName; // the source's name, without its folder
    int FileNumber = 0; // the current file, counted from 1
    int FileCount = 0; // files in the job
    bool FileDone = false; // the encoder has ended for the current file, well or not
    qint64 DurationMs = -1; // the source's length; -1 when the encoder cannot tell it
    qint64 DoneMs = 0; // media time converted so far
    qint64 RemainingMs = -1; // estimated time until the current file is done; -1 while unknown
    // A batch converts several files at once; the fields above then tell of the first file of the
    // list still under way, and these of the whole batch. -1: not told (one file after another).
    double BatchFraction = -1; // every file: finished ones whole, running ones by their share
    int FilesEnded = -1; // files whose encoder has ended, well or not
};

// How far beyond its stated length an encode may run and still count as that length: the audio
// track ends on a whole frame of samples. Further than that, the stated length was wrong (a
// length the encoder guessed from the bit rate) and no share is shown rather than a false one.
inline constexpr qint64 DurationSlackMs = 1000;

// The share of the current file that is converted, 0 to 1; -1 when it cannot be told.
double FileFraction(const TConversionProgress &progress);

// The share of the whole job: finished files count whole, the current one by its share (nothing
// when that cannot be told); BatchFraction when the worker tells it.
double JobFraction(const TConversionProgress &progress);

// Files not yet converted, the current one included until it is done.
int FilesLeft(const TConversionProgress &progress);

// The time left from how long the file has taken so far and how much of it is done; -1 while too
// little is done for a fair guess (less than MinimumEstimateFraction of the file, or less than
// MinimumEstimateElapsedMs of encoding) or the share cannot be told.
inline constexpr double MinimumEstimateFraction = 0.01;
inline constexpr qint64 MinimumEstimateElapsedMs = 1000;
qint64 EstimateRemainingMs(const TConversionProgress &progress, qint64 elapsedMs);

// A span of time as a person reads it: "45 s", "1 min 10 s", "2 h 5 min"; seconds rounded up.
QString DurationText(qint64 ms);

// The progress bar's tooltip: "42 % of clip.avi (file 2 of 5), about 1 min 10 s left", without
// the share when it cannot be told and without the time left while there is no estimate.
QString ProgressToolTip(const TConversionProgress &progress);
