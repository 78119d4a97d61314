// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/tthumbitem.h"

#include <algorithm>
#include <stdexcept>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include "controls/jpegloader.h"
#include "controls/scalebitmap.h"

using namespace Qt::StringLiterals;

namespace {

constexpr quint16 ThumbnailSize = 100;

[[noreturn]] void FailBmp(const QString &fileName, const QString &reason)
{
    throw std::runtime_error(
        u"Cannot read the bitmap picture \"%1\": %2"_s.arg(fileName, reason).toStdString());
}

QImage LoadBmpFile(const QString &fileName)
{
    // Opening a named pipe or a device waits for a writer that may never come.
    if (const QFileInfo info(fileName); info.exists() && !info.isFile())
        FailBmp(fileName, u"it is not a regular file"_s);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        FailBmp(fileName, file.errorString());
    QImageReader reader(&file, "bmp");
    // Only a real Windows bitmap is accepted, whatever the content of a misnamed file is.
    reader.setAutoDetectImageFormat(false);
    QImage image;
    if (!reader.read(&image))
        FailBmp(fileName, reader.errorString());
    return image;
}

quint64 LastBitmapKey = 0;

} // namespace

TThumbItem::TThumbItem()
{
    NewBitmapKey();
}

void TThumbItem::NewBitmapKey()
{
    // The grid reads the keys on the UI thread only, as it reads everything else of the items.
    FBitmapKey = ++LastBitmapKey;
}

QImage TThumbItem::Bitmap() const
{
    if (FJpeg.isEmpty())
        return FBitmap;
    try {
        return LoadJpegData(FJpeg, FJpegName);
    } catch (const std::exception &) {
        // The bytes were decoded once when they were taken; only a lack of memory fails now.
        return QImage();
    }
}

void TThumbItem::setBitmap(const QImage &bitmap)
{
    FBitmap = bitmap;
    FJpeg.clear();
    FJpegName.clear();
    FJpegSize = QSize();
    NewBitmapKey();
}

void TThumbItem::setBitmapFromJpegFile(const QString &fileName)
{
    QByteArray bytes = ReadJpegFile(fileName);
    const QSize size = LoadJpegData(bytes, fileName).size();
    FBitmap = QImage();
    FJpeg = std::move(bytes);
    FJpegName = fileName;
    FJpegSize = size;
    NewBitmapKey();
}

QSize TThumbItem::BitmapSize() const
{
    return FJpeg.isEmpty() ? FBitmap.size() : FJpegSize;
}

QString TThumbItem::PictureExtension(const QString &fileName)
{
    const qsizetype nameStart = 1
        + std::max({fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\'),
                    fileName.lastIndexOf(u':')});
    const qsizetype dot = fileName.lastIndexOf(u'.');
    return dot >= nameStart ? fileName.mid(dot) : QString();
}

void TThumbItem::setFileName(const QString &fileName)
{
    FFileName = fileName;
    const QString extension = PictureExtension(fileName);
    QImage picture;
    if (extension == u".jpg"_s)
        picture = LoadJpegFile(fileName);
    else if (extension == u".bmp"_s)
        picture = LoadBmpFile(fileName);
    QImage scaled;
    ScaleBitmap(picture, scaled, ThumbnailSize);
    setBitmap(scaled);
}
