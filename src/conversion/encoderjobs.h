// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <functional>

#include <QString>

#include "conversion/conversionjudge.h"
#include "conversion/encodercommand.h"
#include "conversion/encoderprogress.h"
#include "support/tresult.h"

class TEncoderStop;
struct TSourceInfo;
class TWorkThreadInfo;

// The two jobs the program gives its encoder, each run from EncoderPath() with WorkDir as its
// working folder.

// How long one thumbnail run may take. Input seeking reads the container's header and index and
// decodes from the key frame before 3 s: a few megabytes at most, which even a disk that first
// has to spin up, an optical drive or a share at 1 MB/s delivers in well under half of it. A run
// that takes longer is waiting on something that does not answer.
inline constexpr std::chrono::seconds ThumbnailTimeLimit{60};

// Grabs the frame at 3 s of the video at source into a picture of its own in WorkDir and gives
// its path, or why no picture came; the caller removes the picture once it has read it. Its name
// holds this copy's process number and a random part, so neither an earlier run nor another copy
// of the program sharing the work folder can ever supply its picture. A source that is not a
// regular file is refused before the encoder starts. The run ends when stop is requested (or,
// without one, when the program is asked to quit, see QuitRequest) or when timeLimit has passed.
TResult<QString> RunThumbnail(const QString &source, TEncoderStop *stop = nullptr,
                              std::chrono::milliseconds timeLimit = ThumbnailTimeLimit);

// Converts source into the PSP MP4 file output with the values of info and the given video
// encoder (see TVideoEncoderChoice), then states 768 kbit/s in its profile atom, and judges the
// result (see JudgeConversion). An output that is the source itself, and a source that is not a
// regular file, are refused before the encoder starts. A video without sound is given a silent
// track as long as itself. The encoder writes into a temporary file beside output (see
// TSafeOutputFile), and a good output gets its PSP picture beside it (see ThmPathFor); both
// replace what carries their names only after the whole run succeeded, so a failed or stopped run
// leaves output and its picture as they were. progressed, when given, hears
// each of the encoder's progress reports as it comes, on the calling thread. described, when
// given, is what the encoder already said of source; otherwise it is asked.
TConversionResult RunConversion(const TWorkThreadInfo &info, const QString &source,
                                const QString &output, TEncoderStop *stop = nullptr,
                                const QString &videoEncoder = XvidVideoEncoder.toString(),
                                const std::function<void(const TEncoderProgress &)> &progressed
                                = {},
                                const TSourceInfo *described = nullptr);
