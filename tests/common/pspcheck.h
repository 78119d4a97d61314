// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// What a PSP looks at in an MP4 file, read back independently of the code that wrote it: the
// atoms by walking them, the streams and packets with ffprobe.

// The values one output must carry.
struct TPspExpectation
{
    int Width = 0;
    int Height = 0;
    QString FrameRate;    // as ffprobe's r_frame_rate gives it: "15/1", "30000/1001"
    int AudioBitrate = 0; // kbit/s, as the profile atom states it
    int SampleRate = 0;   // Hz
    int Channels = 0;
    QString Title; // empty: the file carries no title
};

// The video bit rate every profile atom states, kbit/s.
inline constexpr int PspStatedVideoBitrate = 768;
// The largest frame the PSP plays, in pixels, and the longest run between key frames.
inline constexpr int PspMaxPixels = 76800;
inline constexpr int PspMaxKeyFrameDistance = 300;

// Every way in which file differs from a PSP file with the expected values, one line each; empty
// when it is a well-formed one:
// - "ftyp" first, major brand MSNV, MSNV among its compatible brands;
// - the profile atom (uuid PROF) right after it, its file, audio and video parts well formed and
//   agreeing with the streams and the expectation: codec tags mp4a and mp4v, the audio bit rate,
//   sample rate and channels, the frame size and frame rate (16.16), 768 in both video bit rates;
// - every uuid USMT block and its MTDT well formed (the entry count equal to the entries held,
//   which fill the block exactly), and the movie's title entry, in UTF-16, equal to the title;
// - exactly one video stream, first (MPEG-4 Part 2 Simple Profile, level 1 to 3, at most
//   PspMaxPixels, no B-frames, a key frame first and then at most PspMaxKeyFrameDistance frames
//   apart) and one audio stream (AAC-LC).
QStringList CheckPspFile(const QString &file, const TPspExpectation &expected);
