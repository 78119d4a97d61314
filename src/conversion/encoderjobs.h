// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <array>
#include <chrono>
#include <functional>

#include <QString>

#include "conversion/conversionjudge.h"
#include "conversion/encodercommand.h"
#include "conversion/encoderprogress.h"
#include "conversion/tencoderrunner.h"
#include "support/tresult.h"

class TEncoderStop;
struct TSourceFacts;
class TWorkThreadInfo;

// The jobs the program gives its encoder, each run through TEncoderRunner.

// How long each kind of run may take. A run that takes longer is waiting on something that does
// not answer; it is stopped, and where even SIGKILL cannot end it, abandoned. Read when a job is
// built; set only before runs start (the tests shorten them).
struct TEncoderLimits
{
    // A thumbnail or a .THM picture: input seeking reads the container's header and index and
    // decodes from the key frame before the moment: a few megabytes at most, which even a disk
    // that first has to spin up, an optical drive or a share at 1 MB/s delivers in well under
    // half of it.
    std::chrono::milliseconds Picture = std::chrono::seconds(60);
    // The description of a source: the header and the first few megabytes the encoder probes
    // (its probe size), the same reading as a picture's.
    std::chrono::milliseconds Probe = std::chrono::seconds(60);
    // The question which video encoder the build has reads no file: one tiny frame of a test
    // source. It only waits for the encoder program to load, from a cold disk on a busy machine.
    std::chrono::milliseconds Capability = std::chrono::seconds(30);
    // A conversion has no time limit, since a long film takes long; but it reports its progress
    // every half second while it reads. Its quiet stretches are opening the source (the probe's
    // reading, see Probe) and writing the index at the end, which stays at the end of the file
    // and is small; two minutes of silence also let a share that reconnects come back.
    std::chrono::milliseconds ConversionStall = std::chrono::seconds(120);
    // Each step of stopping a run that passed its limit: SIGINT, SIGTERM, SIGKILL, then giving
    // up. ffmpeg answers SIGINT within a fraction of a second when it can answer at all.
    std::chrono::milliseconds GracePeriod = std::chrono::seconds(1);
};

TEncoderLimits &EncoderLimits();

// The moment of every picture of a source (the list's thumbnail and the PSP's .THM), and the
// rule for a source shorter than it: its first frame. Defined once; both pictures follow it.
inline constexpr int ThumbnailSeconds = 3;
inline constexpr std::array<int, 2> ThumbnailAttemptSeconds = {ThumbnailSeconds, 0};

// The run that grabs the frame at `seconds` of source into WorkDir + picturePattern ("%d" is
// numbered from 1 by the encoder), with the thumbnail's time limit. A run that writes no picture
// (the source is shorter than seconds) still ends with exit code 0.
TEncoderJob ThumbnailJob(const QString &source, const QString &picturePattern, int seconds);

// Grabs the picture of the video at source (see ThumbnailAttemptSeconds) into a picture of its
// own in WorkDir and gives its path, or why no picture came; the caller removes the picture once
// it has read it. Its name holds this copy's process number and a random part, so neither an
// earlier run nor another copy of the program sharing the work folder can ever supply its
// picture. A source that is not a regular file is refused before the encoder starts. The run ends
// when stop is requested (or, without one, when the program is asked to quit, see QuitRequest) or
// when its time limit has passed.
TResult<QString> RunThumbnail(const QString &source, TEncoderStop *stop = nullptr);

// Converts source into the PSP MP4 file output with the values of info and the given video
// encoder (see TVideoEncoderChoice), then states 768 kbit/s in its profile atom, and judges the
// result (see JudgeConversion). An output that is the source itself, and a source that is not a
// regular file, are refused before the encoder starts. A video without sound is given a silent
// track as long as itself. The encoder writes into a temporary file beside output (see
// TSafeOutputFile), and a good output gets its PSP picture beside it (see ThmPathFor); both
// replace what carries their names only after the whole run succeeded, so a failed or stopped run
// leaves output and its picture as they were. progressed, when given, hears
// each of the encoder's progress reports as it comes, on the calling thread. known, when given
// and still true of source (see SourceFactsHold), is what the encoder already said of it and its
// frame for the PSP picture; what it lacks, or all of it when the file changed, is asked.
TConversionResult RunConversion(const TWorkThreadInfo &info, const QString &source,
                                const QString &output, TEncoderStop *stop = nullptr,
                                const QString &videoEncoder = XvidVideoEncoder.toString(),
                                const std::function<void(const TEncoderProgress &)> &progressed
                                = {},
                                const TSourceFacts *known = nullptr);
