#pragma once

#include <functional>

#include <QString>

#include "conversion/conversionjudge.h"
#include "conversion/encodercommand.h"
#include "conversion/encoderprogress.h"
#include "support/tresult.h"

class TEncoderStop;
class TWorkThreadInfo;

// The two jobs the program gives its encoder, each run from EncoderPath() with WorkDir as its
// working folder.

// Where the thumbnail command leaves its picture: WorkDir + thumb1.jpg.
QString ThumbnailPath();

// Grabs the frame at 3 s of the video at source into ThumbnailPath() and gives that path, or why
// no picture came. An earlier thumb1.jpg is removed first, so a video without a frame at 3 s
// (shorter, unreadable) can never show the picture of the video added before it.
TResult<QString> RunThumbnail(const QString &source, TEncoderStop *stop = nullptr);

// Converts source into the PSP MP4 file output with the values of info and the given video
// encoder (see TVideoEncoderChoice), then states 768 kbit/s in its profile atom, and judges the
// result (see JudgeConversion). An output that is the source itself is refused before the encoder
// starts, since the encoder would empty its own input. progressed, when given, hears each of the
// encoder's progress reports as it comes, on the calling thread.
TConversionResult RunConversion(const TWorkThreadInfo &info, const QString &source,
                                const QString &output, TEncoderStop *stop = nullptr,
                                const QString &videoEncoder = XvidVideoEncoder.toString(),
                                const std::function<void(const TEncoderProgress &)> &progressed
                                = {});
