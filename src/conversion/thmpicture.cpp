// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/thmpicture.h"

#include <algorithm>
#include <cmath>

#include <QFileInfo>

#include "conversion/conversionjudge.h"
#include "conversion/encodercommand.h"
#include "conversion/encoderjobs.h"
#include "conversion/tencoderrunner.h"
#include "support/tsafeoutputfile.h"

using namespace Qt::StringLiterals;

// Seeking on the input side, as the thumbnail command does, so the frame is the one the list
// shows. -f mjpeg writes the one frame as a plain JPEG file whatever the name ends in; the
// encoder's JPEG is baseline. Bit-exact leaves out its comment with the encoder's name.
// clang-format off
const QStringList ThmCommandFormat = {
    u"-ss"_s, u"{seconds}"_s, u"-i"_s, u"{video}"_s,
    u"-map"_s, u"0:v:0"_s, u"-frames:v"_s, u"1"_s, u"-vf"_s, u"{fit}"_s,
    u"-c:v"_s, u"mjpeg"_s, u"-q:v"_s, u"2"_s, u"-flags:v"_s, u"+bitexact"_s,
    u"-f"_s, u"mjpeg"_s, u"-y"_s, u"{picture}"_s,
};
// clang-format on

namespace {

// Width over height of a display aspect text; 0 when it cannot be read.
double AspectRatio(const QString &aspect)
{
    const QStringList parts = aspect.split(u':');
    bool ok = false;
    if (parts.size() == 2) {
        bool ok2 = false;
        const double width = parts.at(0).trimmed().toDouble(&ok);
        const double height = parts.at(1).trimmed().toDouble(&ok2);
        return ok && ok2 && width > 0 && height > 0 ? width / height : 0;
    }
    const double ratio = aspect.trimmed().toDouble(&ok);
    return ok && ratio > 0 && std::isfinite(ratio) ? ratio : 0;
}

// value rounded to the nearest even number, within [2, limit].
int EvenWithin(double value, int limit)
{
    const int even = int(std::lround(value / 2)) * 2;
    return std::clamp(even, 2, limit);
}

} // namespace

QString ThmPathFor(const QString &videoPath)
{
    const QFileInfo video(videoPath);
    const QString name = video.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString stem = dot > 0 ? name.left(dot) : name;
    const qsizetype folderLength = videoPath.size() - name.size();
    return videoPath.left(folderLength) + stem + u".THM"_s;
}

QRect ThmPictureRect(const QString &aspect)
{
    double ratio = AspectRatio(aspect);
    if (ratio <= 0)
        ratio = double(ThmWidth) / ThmHeight;
    int width = ThmWidth;
    int height = ThmHeight;
    if (ratio * ThmHeight >= ThmWidth)
        height = EvenWithin(ThmWidth / ratio, ThmHeight);
    else
        width = EvenWithin(ThmHeight * ratio, ThmWidth);
    return QRect((ThmWidth - width) / 2, (ThmHeight - height) / 2, width, height);
}

QString ThmFitArgument(const QString &aspect)
{
    // The bars are added on RGB samples, so an odd offset stays exact; the JPEG encoder wants
    // full-range YUV.
    const QRect rect = ThmPictureRect(aspect);
    return u"scale=%1:%2:flags=bicubic,setsar=1,format=rgb24,pad=%3:%4:%5:%6:color=black,"
           u"format=yuvj420p"_s.arg(rect.width())
        .arg(rect.height())
        .arg(ThmWidth)
        .arg(ThmHeight)
        .arg(rect.x())
        .arg(rect.y());
}

QStringList ThmArguments(const QString &video, const QString &aspect, const QString &picture,
                         int seconds)
{
    return FillCommandFormat(ThmCommandFormat, {{u"{seconds}"_s, QString::number(seconds)},
                                                {u"{video}"_s, EncoderPathArgument(video)},
                                                {u"{fit}"_s, ThmFitArgument(aspect)},
                                                {u"{picture}"_s, EncoderPathArgument(picture)}});
}

TResult<void> MakeThmPicture(const QString &video, const QString &aspect, const QString &picture,
                             TEncoderStop *stop)
{
    // A video shorter than the moment gives no frame there: the encoder ends with 0 and writes
    // nothing, and the next attempt's moment stands in.
    for (const int seconds : ThumbnailAttemptSeconds) {
        TEncoderJob job;
        job.Arguments = ThmArguments(video, aspect, picture, seconds);
        job.Sources = {video};
        job.TimeLimit = EncoderLimits().Picture;
        job.GracePeriod = EncoderLimits().GracePeriod;
        const TEncoderResult run = TEncoderRunner::Run(job, stop);
        if (const TResult<void> ran = JudgeRun(run); !ran)
            return ran;
        if (QFileInfo(picture).size() > 0)
            return {};
    }
    return Failure(u"The video has no frame for its PSP picture"_s);
}
