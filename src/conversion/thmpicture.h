// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QRect>
#include <QString>
#include <QStringList>

#include "support/tresult.h"

class TEncoderStop;

// The PSP's video list shows, for clip.mp4, the picture clip.THM beside it: a baseline JPEG of
// 160x120. It shows the source's frame at the moment the program's own thumbnail shows (see
// ThumbnailAttemptSeconds), with the display aspect of the converted video and black
// bars around.

inline constexpr int ThmWidth = 160;
inline constexpr int ThmHeight = 120;

// Grabs one frame of a video, fits it into the picture and writes it as a JPEG.
// Placeholders: {seconds} (where to seek in the input), {video}, {fit}, {picture}.
extern const QStringList ThmCommandFormat;

// Where the picture of the video at videoPath belongs: the same name with ".THM" in place of its
// extension (see ReplaceExtension), so the PSP pairs them.
QString ThmPathFor(const QString &videoPath);

// Where a frame of the display aspect aspect ("4:3", "16:9", or a ratio such as "1.7777") lies in
// the 160x120 picture: as large as fits, centred, in even sizes; the rest is black. An aspect that
// cannot be read counts as 4:3, the picture's own.
QRect ThmPictureRect(const QString &aspect);

// The encoder's filter chain that fits a frame, with its own shape kept, into
// ThmPictureRect(aspect) on black, as the converted video shows it, and hands the JPEG encoder
// full-range samples.
QString ThmFitArgument(const QString &aspect);

// The arguments that grab the frame at seconds (0: the first) of video into picture.
QStringList ThmArguments(const QString &video, const QString &aspect, const QString &picture,
                         int seconds);

// Writes the picture from frame, the JPEG of the source's frame at the thumbnail's moment as the
// list's thumbnail run grabbed it, whose stored pixels are shown pixelAspect times as wide as
// high, into the existing file picture: fitted and barred as ThmFitArgument says, as a baseline
// JPEG. Runs no encoder. Fails with the reason when frame does not decode.
TResult<void> WriteThmFromFrame(const QByteArray &frame, double pixelAspect, const QString &aspect,
                                const QString &picture);

// frame (a JPEG) made only as large as WriteThmFromFrame needs, with its shape kept: what the
// list keeps of each video for its PSP picture, rather than a whole 1080p or 4K frame. A frame
// that does not decode, or does not get smaller, comes back as it was.
QByteArray ShrinkFrameForThm(const QByteArray &frame);

// Writes the picture of video, shown at the display aspect aspect, into the existing file
// picture: the frame at the thumbnail's moment, or the first frame when the video is shorter (see
// ThumbnailAttemptSeconds), within the picture's time limit. Fails with the reason, also when
// stopped.
TResult<void> MakeThmPicture(const QString &video, const QString &aspect, const QString &picture,
                             TEncoderStop *stop = nullptr);
