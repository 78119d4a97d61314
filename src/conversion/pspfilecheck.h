// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include "conversion/tencoderresult.h"
#include "support/tresult.h"

class TWorkThreadInfo;

// What a PSP reads in a finished output and its picture, checked before either takes its name.
// The program ships only its encoder, so the file is read here: the MP4 boxes walked to the end
// of the file, the codec configurations decoded from their bits, the picture decoded whole.

// The values one output must carry.
struct TPspExpectation
{
    int Width = 0;
    int Height = 0;
    qint64 FrameRateNum = 0; // frames per FrameRateDen seconds: 15/1, 30000/1001
    qint64 FrameRateDen = 1;
    QString Aspect; // the display aspect the video states ("4:3"); empty: not checked
    int AudioBitrate = 0; // kbit/s, as the profile atom states it
    int SampleRate = 0; // Hz
    int Channels = 0;
    QString Title; // empty: the file carries no title
};

// The largest frame the PSP plays, in pixels, and the longest run from one key frame to the next.
inline constexpr int PspMaxPixels = 76800;
inline constexpr int PspMaxKeyFrameDistance = 300;

// What an output of the settings in info must carry. The AAC encoder holds a channel to 6144
// bits per frame of 1024 samples, so a higher audio bit rate is lowered to that, and the profile
// atom states the lowered one.
TPspExpectation PspExpectationFor(const TWorkThreadInfo &info);

// Every way in which the MP4 file at file differs from a PSP file with the expected values, one
// line each; empty when it is a well-formed one:
// - the boxes fill the file exactly, to its end; one movie box, one media data box;
// - "ftyp" first, major brand MSNV, MSNV among its compatible brands;
// - the profile box (uuid PROF) right after it, its file, audio and video parts well formed and
//   agreeing with the streams and the expectation: codec tags, the audio bit rate, sample rate
//   and channels, the frame size and frame rate (16.16), 768 kbit/s in both video bit rates;
// - every title block (uuid USMT) and its MTDT well formed (the entry count equal to the entries
//   held, which fill the block exactly), and the movie's title entry, in UTF-16, equal to the
//   title;
// - two tracks, video first: MPEG-4 Visual Simple Profile (level 0 to 3) of the expected size,
//   at most PspMaxPixels, at the expected display aspect, no B-frames (neither composition
//   offsets nor a layer that allows them), a key frame first and then at most
//   PspMaxKeyFrameDistance frames apart, every frame lasting exactly one frame of the expected
//   rate; then AAC-LC at the expected sample rate and channels;
// - every chunk of samples within the media data.
QStringList CheckPspFile(const QString &file, const TPspExpectation &expected);

// Every way in which the picture at file is not what the PSP shows beside a video: a baseline
// JPEG of 160x120 that decodes whole, without a warning, to its end marker.
QStringList CheckThmFile(const QString &file);

// A run that ended with exit code 0 may still have failed to write what it made: the encoder
// reports a write error (a full disk, a quota, an I/O error) and ends as if it had succeeded.
// Fails with the encoder's own words when its report holds one.
TResult<void> CheckEncoderWrote(const TEncoderResult &run);

// The last step before an output and its picture take their names: both checked as the PSP
// reads them. Fails with a reason that names the check and the file that failed it.
TResult<void> CheckFinishedOutput(const TWorkThreadInfo &info, const QString &video,
                                  const QString &picture);
