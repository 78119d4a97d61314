// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/tthumbitem.h"

#include <algorithm>
#include <stdexcept>

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

#include "controls/jpegloader.h"
#include "controls/scalebitmap.h"
#include "controls/tthumbitems.h"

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

TThumbItem::TThumbItem(TThumbItems *owner)
    : FOwner(owner)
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
    PictureArrived(FBitmap);
}

void TThumbItem::setBitmapFromJpegFile(const QString &fileName)
{
    QByteArray bytes = ReadJpegFile(fileName);
    // The one decoding that checks the file also gives the cell picture. In a list it keeps only
    // the rows the stretch into the list's cell reads, so that a full-size frame is never held
    // at once: a long list is built with no more memory than its items keep.
    const QSize cell = FOwner ? FOwner->CellSize() : QSize();
    const qreal ratio = FOwner ? FOwner->CellRatio() : 1;
    const QSizeF cellPixels = QSizeF(cell) * ratio;
    if (!cell.isEmpty() && cellPixels == QSizeF(cellPixels.toSize())) {
        QSize size;
        const QImage rows = LoadJpegDataRows(
            bytes, fileName,
            [&](QSize picture) { return SampledRows(picture.height(), cell, ratio); }, size);
        FBitmap = QImage();
        FJpeg = std::move(bytes);
        FJpegName = fileName;
        FJpegSize = size;
        NewBitmapKey();
        DropCellPicture();
        FCellPicture = StretchIntoCell(rows, cell, ratio).convertToFormat(QImage::Format_RGB888);
        FCellSize = cell;
        FCellRatio = ratio;
        return;
    }
    const QImage picture = LoadJpegData(bytes, fileName);
    FBitmap = QImage();
    FJpeg = std::move(bytes);
    FJpegName = fileName;
    FJpegSize = picture.size();
    NewBitmapKey();
    PictureArrived(picture);
}

std::vector<int> TThumbItem::SampledRows(int height, QSize cell, qreal ratio)
{
    // The stretch samples one source row for each row of the cell, whatever the picture's
    // width; a picture as tall as the real one whose rows say their number shows which.
    QImage probe(2, height, QImage::Format_RGB888);
    for (int row = 0; row < height; ++row) {
        uchar *line = probe.scanLine(row);
        line[0] = line[3] = uchar(row >> 16);
        line[1] = line[4] = uchar(row >> 8);
        line[2] = line[5] = uchar(row);
    }
    const QImage drawn = StretchIntoCell(probe, cell, ratio);
    std::vector<int> rows;
    rows.reserve(size_t(drawn.height()));
    for (int y = 0; y < drawn.height(); ++y) {
        const QRgb number = drawn.pixel(0, y);
        rows.push_back(qRed(number) << 16 | qGreen(number) << 8 | qBlue(number));
    }
    return rows;
}

QImage TThumbItem::StretchIntoCell(const QImage &picture, QSize cell, qreal ratio)
{
    // Exactly what drawing the full picture into the cell of the grid's own buffer gives: a
    // plain pixel stretch (no smoothing hint), aspect not kept, over the background colour.
    QImage stretched((QSizeF(cell) * ratio).toSize(), QImage::Format_RGB32);
    if (picture.isNull() || stretched.isNull())
        return {};
    stretched.setDevicePixelRatio(ratio);
    stretched.fill(CellBackground);
    QPainter painter(&stretched);
    painter.drawImage(QRect(QPoint(0, 0), cell), picture);
    return stretched;
}

bool TThumbItem::KeepsCellPicture(QSize pictureSize, QSize cellPixels) const
{
    // Decoding is what costs; a small picture held as pixels stretches as fast as a copy.
    return !FJpeg.isEmpty()
        || qint64(pictureSize.width()) * pictureSize.height()
        > qint64(cellPixels.width()) * cellPixels.height();
}

void TThumbItem::PictureArrived(const QImage &picture)
{
    DropCellPicture();
    if (!FOwner || FOwner->CellSize().isEmpty() || picture.isNull())
        return;
    const QSize cell = FOwner->CellSize();
    const qreal ratio = FOwner->CellRatio();
    if (!KeepsCellPicture(picture.size(), (QSizeF(cell) * ratio).toSize()))
        return;
    FCellPicture = MakeCellPicture(picture, cell, ratio);
    FCellSize = cell;
    FCellRatio = ratio;
}

QImage TThumbItem::MakeCellPicture(const QImage &picture, QSize cell, qreal ratio)
{
    const bool shareable
        = FJpeg.isEmpty() && FOwner && FOwner->CellSize() == cell && FOwner->CellRatio() == ratio;
    if (shareable) {
        if (QImage shared = FOwner->SharedCellPicture(picture.cacheKey()); !shared.isNull())
            return shared;
    }
    // Kept at 3 bytes a pixel: a long list holds one per item, and drawing it onto the grid's
    // buffer widens it again exactly.
    QImage made = StretchIntoCell(picture, cell, ratio).convertToFormat(QImage::Format_RGB888);
    if (shareable && !made.isNull())
        FOwner->ShareCellPicture(picture.cacheKey(), made);
    return made;
}

void TThumbItem::DropCellPicture()
{
    FCellPicture = QImage();
    FCellSize = QSize();
    FCellRatio = 0;
}

QImage TThumbItem::CellPicture(QSize cell, qreal ratio)
{
    if (!HasBitmap() || cell.isEmpty())
        return {};
    if (CellPictureKept(cell, ratio))
        return FCellPicture;
    const QImage picture = Bitmap();
    if (!KeepsCellPicture(picture.size(), (QSizeF(cell) * ratio).toSize()))
        return StretchIntoCell(picture, cell, ratio);
    QImage stretched = MakeCellPicture(picture, cell, ratio);
    if (!stretched.isNull()) {
        FCellPicture = stretched;
        FCellSize = cell;
        FCellRatio = ratio;
    }
    return stretched;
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
