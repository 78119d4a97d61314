// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <vector>

#include <QCache>
#include <QImage>
#include <QSize>

#include "controls/tthumbitem.h"

// The video list in display order, which is also the order of conversion. Owns its items; an
// index outside 0..Count-1 is refused with std::out_of_range.
class TThumbItems
{
public:
    TThumbItems();
    TThumbItems(const TThumbItems &) = delete;
    TThumbItems &operator=(const TThumbItems &) = delete;

    // Appends a new item with an empty name and an empty picture.
    TThumbItem *Add();
    void Delete(int index);
    void Clear();
    int Count() const { return static_cast<int>(FItems.size()); }
    TThumbItem *Items(int index) const;

    // The cell the grid draws the pictures into, in device-independent pixels, and the device
    // pixel ratio it draws at. Items make their cell pictures for it as their pictures arrive; a
    // change makes every item forget its cell picture, to be made again when next drawn. Empty
    // (no cell pictures made in advance) until set.
    void setCellFormat(QSize cell, qreal ratio);
    QSize CellSize() const { return FCellSize; }
    qreal CellRatio() const { return FCellRatio; }

    // The cell pictures made last from pictures held as pixels, for the current cell format, by
    // the picture's QImage::cacheKey(): items given the same picture (one stand-in for many, say)
    // share one copy instead of keeping one each. A null image for a key not among them.
    QImage SharedCellPicture(qint64 pictureKey) const;
    void ShareCellPicture(qint64 pictureKey, const QImage &cellPicture);

private:
    void CheckIndex(int index) const;

    std::vector<std::unique_ptr<TThumbItem>> FItems;
    QSize FCellSize;
    qreal FCellRatio = 1;
    QCache<qint64, QImage> FSharedCellPictures;
};
