// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/videofilter.h"

#include <cmath>

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The list shows the NTSC rate rounded to two decimals.
constexpr double NtscFrameRate = 30000.0 / 1001.0;

// The scale filter's size for a picture of the shape the encoder calls dar (width over height
// as shown) fitted into a box of boxWidth x boxHeight stored pixels that are pixelAspect times as
// wide as high: width, then height, each at least 2 and even when even is asked for. Quoted, so
// that the commas inside stay within the option.
std::pair<QString, QString> FitSize(int boxWidth, int boxHeight, double pixelAspect, bool even)
{
    const QString boxShape = QString::number(boxWidth * pixelAspect / boxHeight, 'g', 10);
    const QString sar = QString::number(pixelAspect, 'g', 10);
    const QString width
        = u"if(gte(dar,%1),%2,%3*dar/%4)"_s.arg(boxShape).arg(boxWidth).arg(boxHeight).arg(sar);
    const QString height
        = u"if(gte(dar,%1),%2*%3/dar,%4)"_s.arg(boxShape).arg(boxWidth).arg(sar).arg(boxHeight);
    const auto bounded = [even](const QString &size, int limit) {
        return even ? u"'min(%1,2*max(1,round((%2)/2)))'"_s.arg(limit).arg(size)
                    : u"'min(%1,max(2,round(%2)))'"_s.arg(limit).arg(size);
    };
    return {bounded(width, boxWidth), bounded(height, boxHeight)};
}

} // namespace

double DisplayAspectValue(const QString &aspect)
{
    const QStringList parts = aspect.split(u':');
    bool ok = false;
    if (parts.size() == 2) {
        bool ok2 = false;
        const double width = parts.at(0).trimmed().toDouble(&ok);
        const double height = parts.at(1).trimmed().toDouble(&ok2);
        return ok && ok2 && width > 0 && height > 0 && std::isfinite(width / height)
            ? width / height
            : 0;
    }
    const double ratio = aspect.trimmed().toDouble(&ok);
    return ok && ratio > 0 && std::isfinite(ratio) ? ratio : 0;
}

QString ConversionVideoFilter(const QString &resolution, const QString &aspect,
                              const QString &frameRate)
{
    const QStringList size = resolution.split(u'x');
    const int width = size.value(0).toInt();
    const int height = size.value(1).toInt();
    const QString rate = u"fps=%1"_s.arg(frameRate);
    if (width <= 0 || height <= 0)
        return rate;
    double shape = DisplayAspectValue(aspect);
    if (shape <= 0)
        shape = double(width) / height;
    // The output's pixels are as much wider than high as the chosen shape is wider than the frame.
    const double pixelAspect = shape * height / width;
    const auto [fitWidth, fitHeight] = FitSize(width, height, pixelAspect, true);
    return u"%1,scale=w=%2:h=%3,setsar=%4,pad=%5:%6:(ow-iw)/2:(oh-ih)/2:black"_s.arg(
        rate, fitWidth, fitHeight, QString::number(pixelAspect, 'g', 10), QString::number(width),
        QString::number(height));
}

QString PictureFitFilter(const QRect &rect, int width, int height)
{
    // The bars are added on RGB samples, so an odd offset stays exact; the JPEG encoder wants
    // full-range YUV. The picture is centred in rect, which is centred in the whole.
    const auto [fitWidth, fitHeight] = FitSize(rect.width(), rect.height(), 1.0, false);
    return u"scale=w=%1:h=%2:flags=bicubic,setsar=1,format=rgb24,"
           u"pad=%3:%4:(ow-iw)/2:(oh-ih)/2:black,format=yuvj420p"_s.arg(
               fitWidth, fitHeight, QString::number(width), QString::number(height));
}

qint64 ConvertedVideoMs(qint64 durationMs, double frameRate)
{
    if (durationMs < 0 || frameRate <= 0)
        return durationMs;
    const double rate = std::abs(frameRate - NtscFrameRate) < 0.005 ? NtscFrameRate : frameRate;
    const double frames = std::round(double(durationMs) * rate / 1000.0);
    return qint64(std::llround(frames * 1000.0 / rate));
}
