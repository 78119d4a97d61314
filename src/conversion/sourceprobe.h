// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "conversion/conversionjudge.h"
#include "support/tresult.h"

class TEncoderStop;

// What the encoder reports about a source before converting it: which streams it has and how long
// it lasts. The conversion needs it to give a video without sound a silent track, and the
// progress display to measure how far an encode has come.
struct TSourceInfo
{
    qint64 DurationMs = -1; // -1 when the encoder reports no duration ("N/A", a live stream)
    bool HasVideo = false;  // a real video stream; a cover picture of a sound file is none
    bool HasAudio = false;
    int Width = 0; // the video's stored frame size; 0 when not told
    int Height = 0;
    double PixelAspect = 1; // how much wider than high a stored pixel is shown (its SAR)
};

// The most of a description that is kept: a file with much metadata runs long; the stream lines
// come last, but the duration line sits above the streams' own metadata.
inline constexpr qsizetype SourceReportLimit = 256 * 1024;

// Reads the encoder's description of its first input (the "Input #0" block it writes to stderr).
// Text without such a block gives an empty TSourceInfo.
TSourceInfo ParseSourceInfo(const QString &report);

// The encoder's stderr at the log level "level+info", where every line carries its level, parted
// into the description (the info lines, untagged, for ParseSourceInfo) and the lines that the
// level "error" alone would have written, as it writes them: what a failed run is judged by.
inline constexpr QStringView TaggedInfoLogLevel = u"level+info";
struct TTaggedReport
{
    QString Description;
    QString Errors;
};
TTaggedReport SplitTaggedReport(const QString &report);

// Asks the encoder to describe source, within the probe's time limit (see EncoderLimits), and
// reads its answer. Fails with the encoder's reason and its run when it cannot open the source.
TResult<TSourceInfo, TConversionFailure> ProbeSource(const QString &source,
                                                     TEncoderStop *stop = nullptr);
