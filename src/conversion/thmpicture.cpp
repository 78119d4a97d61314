// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/thmpicture.h"

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <vector>

#include <QFile>
#include <QFileInfo>

#include "conversion/conversionjudge.h"
#include "conversion/encodercommand.h"
#include "conversion/encoderjobs.h"
#include "conversion/outputname.h"
#include "conversion/pspfilecheck.h"
#include "conversion/tencoderrunner.h"
#include "conversion/videofilter.h"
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

// libjpeg ends a fatal error through error_exit, which must not return: it jumps back to the
// caller's setjmp with the message kept.
struct TJpegError
{
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX] = {};
};

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    auto *error = reinterpret_cast<TJpegError *>(info->err);
    error->Base.format_message(info, error->Message);
    std::longjmp(error->Jump, 1);
}

struct TRgbPicture
{
    int Width = 0;
    int Height = 0;
    std::vector<unsigned char> Samples; // RGB, row after row
};

// Kept apart from the caller so that nothing with a destructor lives across the setjmp.
bool DecodeJpeg(const QByteArray &bytes, TRgbPicture &picture, TJpegError &error,
                int atLeastWidth = 0, int atLeastHeight = 0)
{
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error.Base);
    error.Base.error_exit = JpegErrorExit;
    if (setjmp(error.Jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(bytes.constData()),
                 static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_RGB;
    // The library shrinks by 1/2, 1/4 or 1/8 as it decodes, almost for free: as far as the least
    // size asked for allows.
    if (atLeastWidth > 0 && atLeastHeight > 0) {
        for (unsigned denom = 8; denom > 1; denom /= 2) {
            if (info.image_width / denom >= JDIMENSION(atLeastWidth)
                && info.image_height / denom >= JDIMENSION(atLeastHeight)) {
                info.scale_num = 1;
                info.scale_denom = denom;
                break;
            }
        }
    }
    jpeg_start_decompress(&info);
    picture.Width = int(info.output_width);
    picture.Height = int(info.output_height);
    picture.Samples.resize(size_t(picture.Width) * size_t(picture.Height) * 3);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = picture.Samples.data() + size_t(info.output_scanline) * picture.Width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool EncodeJpeg(const TRgbPicture &picture, std::vector<unsigned char> &bytes, TJpegError &error,
                int quality = 90)
{
    jpeg_compress_struct info;
    info.err = jpeg_std_error(&error.Base);
    error.Base.error_exit = JpegErrorExit;
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    if (setjmp(error.Jump)) {
        jpeg_destroy_compress(&info);
        std::free(buffer);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(picture.Width);
    info.image_height = JDIMENSION(picture.Height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults are a baseline JPEG with 4:2:0 sampling, which is what the PSP reads.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<unsigned char *>(picture.Samples.data())
            + size_t(info.next_scanline) * picture.Width * 3;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    bytes.assign(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return true;
}

// One row or column of an area-weighted resize: for each target sample, the source samples it
// covers and how much of each.
struct TSpan
{
    int First = 0;
    std::vector<double> Weights;
};

std::vector<TSpan> AreaSpans(int from, int to)
{
    std::vector<TSpan> spans(static_cast<size_t>(to));
    const double step = double(from) / to;
    for (int i = 0; i < to; ++i) {
        const double begin = i * step;
        const double end = std::min(double(from), (i + 1) * step);
        TSpan &span = spans[size_t(i)];
        span.First = std::min(int(begin), from - 1);
        for (int s = span.First; s < from && s < end; ++s) {
            const double covered = std::min(end, s + 1.0) - std::max(begin, double(s));
            span.Weights.push_back(std::max(covered, 0.0) / (end - begin));
        }
        if (span.Weights.empty())
            span.Weights.push_back(1.0);
    }
    return spans;
}

// source resized to width x height, each target pixel the mean of the source area it covers.
TRgbPicture ResizeByArea(const TRgbPicture &source, int width, int height)
{
    const std::vector<TSpan> columns = AreaSpans(source.Width, width);
    const std::vector<TSpan> rows = AreaSpans(source.Height, height);
    std::vector<double> across(size_t(source.Height) * width * 3);
    for (int y = 0; y < source.Height; ++y) {
        const unsigned char *in = source.Samples.data() + size_t(y) * source.Width * 3;
        double *out = across.data() + size_t(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            const TSpan &span = columns[size_t(x)];
            for (size_t k = 0; k < span.Weights.size(); ++k) {
                for (int c = 0; c < 3; ++c)
                    out[x * 3 + c] += span.Weights[k] * in[(span.First + int(k)) * 3 + c];
            }
        }
    }
    TRgbPicture resized;
    resized.Width = width;
    resized.Height = height;
    resized.Samples.resize(size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        const TSpan &span = rows[size_t(y)];
        for (int x = 0; x < width * 3; ++x) {
            double sum = 0;
            for (size_t k = 0; k < span.Weights.size(); ++k)
                sum += span.Weights[k] * across[size_t(span.First + int(k)) * width * 3 + x];
            resized.Samples[size_t(y) * width * 3 + x]
                = static_cast<unsigned char>(std::clamp(std::lround(sum), 0L, 255L));
        }
    }
    return resized;
}

} // namespace

QString ThmPathFor(const QString &videoPath)
{
    return ReplaceExtension(videoPath, u".THM"_s);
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
    // The source keeps its shape inside the output's frame, as in the video.
    return PictureFitFilter(ThmPictureRect(aspect), ThmWidth, ThmHeight);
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
        if (const TResult<void> wrote = CheckEncoderWrote(run); !wrote)
            return wrote;
        if (QFileInfo(picture).size() > 0)
            return {};
    }
    return Failure(u"The video has no frame for its PSP picture"_s);
}

TResult<void> WriteThmFromFrame(const QByteArray &frame, double pixelAspect, const QString &aspect,
                                const QString &picture)
{
    TJpegError error;
    TRgbPicture source;
    if (frame.isEmpty() || !DecodeJpeg(frame, source, error) || source.Width <= 0
        || source.Height <= 0)
        return Failure(
            u"The video's frame does not decode: %1"_s.arg(QString::fromLocal8Bit(error.Message)));

    // As the encoder's fit does it: the frame's shown shape, as large as fits the picture's
    // place, each side at least 2 pixels and rounded to the nearest.
    const QRect place = ThmPictureRect(aspect);
    const double shown = source.Width * (pixelAspect > 0 ? pixelAspect : 1.0) / source.Height;
    const double placeShape = double(place.width()) / place.height();
    const double width = shown >= placeShape ? place.width() : place.height() * shown;
    const double height = shown >= placeShape ? place.width() / shown : place.height();
    const int fitWidth = std::min(place.width(), std::max(2, int(std::lround(width))));
    const int fitHeight = std::min(place.height(), std::max(2, int(std::lround(height))));
    const TRgbPicture fitted = ResizeByArea(source, fitWidth, fitHeight);

    TRgbPicture whole;
    whole.Width = ThmWidth;
    whole.Height = ThmHeight;
    whole.Samples.assign(size_t(ThmWidth) * ThmHeight * 3, 0);
    const int left = place.x() + (place.width() - fitWidth) / 2;
    const int top = place.y() + (place.height() - fitHeight) / 2;
    for (int y = 0; y < fitHeight; ++y) {
        std::copy_n(fitted.Samples.data() + size_t(y) * fitWidth * 3, size_t(fitWidth) * 3,
                    whole.Samples.data() + (size_t(top + y) * ThmWidth + left) * 3);
    }

    std::vector<unsigned char> bytes;
    if (!EncodeJpeg(whole, bytes, error))
        return Failure(
            u"The PSP picture could not be made: %1"_s.arg(QString::fromLocal8Bit(error.Message)));
    QFile file(picture);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(bytes.data()), qint64(bytes.size()))
            != qint64(bytes.size())
        || !file.flush())
        return Failure(file.errorString());
    return {};
}

QByteArray ShrinkFrameForThm(const QByteArray &frame)
{
    // Twice the picture's size each way leaves the fit below room to average.
    TJpegError error;
    TRgbPicture shrunk;
    if (!DecodeJpeg(frame, shrunk, error, 2 * ThmWidth, 2 * ThmHeight) || shrunk.Width <= 0
        || shrunk.Height <= 0)
        return frame;
    std::vector<unsigned char> bytes;
    if (!EncodeJpeg(shrunk, bytes, error, 95))
        return frame;
    if (qsizetype(bytes.size()) >= frame.size())
        return frame;
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}
