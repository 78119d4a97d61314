// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QString>

// How a source's pictures become the output's: at the output's frame rate, and in the output's
// frame with their own shape kept. The PSP shows a frame at the display aspect its file states;
// the source's picture goes inside, as large as fits, with black bars (letterbox or pillarbox),
// so that what it shows keeps the source's shape as shown: its sample aspect and its turn (the
// encoder turns a picture whose file says so before any filter sees it) taken into account.

// Width over height of a display aspect ("4:3", "16:9", or a ratio such as "1.7777"); 0 when it
// cannot be read.
double DisplayAspectValue(const QString &aspect);

// The encoder's filter chain for a conversion into frames of resolution ("WxH") shown at aspect,
// at frameRate (as FrameRateArgument gives it). The rate is changed by the frame-rate filter,
// which takes for each output moment the source's picture of that moment: lowering it on the
// output alone lets the encoder add frames at the start, and the picture then lags the sound.
// An aspect that cannot be read counts as the frame's own shape (square pixels).
QString ConversionVideoFilter(const QString &resolution, const QString &aspect,
                              const QString &frameRate);

// The filter chain that puts a source's picture, with its shape kept, into rect of a picture of
// width x height with square pixels, black around it, and hands a JPEG encoder full-range
// samples.
QString PictureFitFilter(const QRect &rect, int width, int height);

// How long the converted video of a source of durationMs lasts at frameRate: the frame-rate
// filter gives one frame for each moment of the rate within the source, to the nearest. A silent
// track made for it must last as long.
qint64 ConvertedVideoMs(qint64 durationMs, double frameRate);
