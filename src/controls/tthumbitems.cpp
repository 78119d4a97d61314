// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/tthumbitems.h"

#include <stdexcept>
#include <string>

namespace {

// A few pictures are given to many items (the stand-ins); more are remembered in vain.
constexpr qsizetype SharedCellPictureCount = 16;

} // namespace

// The cache's capacity is SharedCellPictureCount, and each insert below uses the default cost of
// 1. The seventeenth shared picture therefore pushes out an older one.
TThumbItems::TThumbItems()
    : FSharedCellPictures(SharedCellPictureCount)
{
}

TThumbItem *TThumbItems::Add()
{
    // The item gets this list as its owner, so it can read the cell format and the shared
    // pictures. The list owns it, so Delete and Clear destroy it, and any pointer from Add or
    // Items then dangles.
    FItems.push_back(std::make_unique<TThumbItem>(this));
    return FItems.back().get();
}

void TThumbItems::Delete(int index)
{
    CheckIndex(index);
    FItems.erase(FItems.begin() + index);
}

void TThumbItems::Clear()
{
    FItems.clear();
}

void TThumbItems::setCellFormat(QSize cell, qreal ratio)
{
    if (cell == FCellSize && ratio == FCellRatio)
        return;
    FCellSize = cell;
    FCellRatio = ratio;
    // Shared pictures were stretched for the old cell, so a lookup by picture key alone would
    // return one of the wrong size.
    FSharedCellPictures.clear();
    for (const std::unique_ptr<TThumbItem> &item : FItems)
        item->DropCellPicture();
}

QImage TThumbItems::SharedCellPicture(qint64 pictureKey) const
{
    // The pointer belongs to the cache, so the image is copied out at once.
    const QImage *shared = FSharedCellPictures.object(pictureKey);
    return shared ? *shared : QImage();
}

void TThumbItems::ShareCellPicture(qint64 pictureKey, const QImage &cellPicture)
{
    // The cache takes the new copy; a key already present has its old picture replaced.
    FSharedCellPictures.insert(pictureKey, new QImage(cellPicture));
}

TThumbItem *TThumbItems::Items(int index) const
{
    CheckIndex(index);
    return FItems[static_cast<size_t>(index)].get();
}

void TThumbItems::CheckIndex(int index) const
{
    // Count 3 and index 3 throw "List index out of bounds (3): the list holds 3 items".
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds (" + std::to_string(index)
                                + "): the list holds " + std::to_string(Count()) + " items");
}
