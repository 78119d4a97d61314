// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <vector>

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

class TThumbItems;

// One video of the list: its full path and its picture. Writing FileName loads the picture when
// the name ends in ".jpg" or ".bmp" (case kept) and shrinks it to at most 100 x 100; any other
// name leaves the picture empty. The add command later puts the grabbed frame into Bitmap.
//
// A grabbed frame is kept as the JPEG bytes the encoder wrote, not as pixels: a 1080p frame
// takes some 100 KB so instead of 6 MB, and a long list of HD videos stays small. Bitmap()
// decodes it again when asked. What the grid draws is the item's cell picture, made once when
// the picture arrives, so that scrolling never decodes.
class TThumbItem
{
public:
    // The colour under a picture that does not cover its cell: the grid's background.
    static constexpr QRgb CellBackground = qRgb(216, 216, 216);

    // An item on its own makes its cell picture when first asked for it; one of a list makes it
    // as soon as its picture arrives, for the list's cell format.
    TThumbItem();
    explicit TThumbItem(TThumbItems *owner);

    QString FileName() const { return FFileName; }
    // The name is stored first; a picture that cannot be read throws std::runtime_error (text in
    // UTF-8, naming the file and the reason) and leaves Bitmap as it was.
    void setFileName(const QString &fileName);

    // The picture at its full size, in Format_RGB888 for a grabbed frame; an empty picture is a
    // null image. A picture held as JPEG bytes is decoded anew by every call.
    QImage Bitmap() const;
    void setBitmap(const QImage &bitmap);
    // Takes the JPEG file fileName as the picture, at its full size. The file is decoded once
    // here, so a file that cannot be read or decoded throws std::runtime_error (as LoadJpegFile)
    // and leaves Bitmap as it was; then only its bytes are kept.
    void setBitmapFromJpegFile(const QString &fileName);

    // The JPEG file's bytes of a picture taken by setBitmapFromJpegFile, as they were read;
    // empty for a picture held as pixels.
    QByteArray JpegBytes() const { return FJpeg; }

    QSize BitmapSize() const;
    bool HasBitmap() const { return !BitmapSize().isEmpty(); }
    // Differs for every picture any item was ever given, so that a copy made from one picture is
    // never taken for another's.
    quint64 BitmapKey() const { return FBitmapKey; }

    // The picture as the grid shows it in a cell of the given size (in device-independent
    // pixels) at the given device pixel ratio: stretched to fill the cell exactly, aspect not
    // kept, without smoothing, over CellBackground, in Format_RGB888 or Format_RGB32; a null
    // image without a picture. Made for a cell once and kept for the next call with the same
    // cell, unless the picture has no more pixels than the cell: then a copy would cost more
    // memory than it saves time, and the stretch is made anew.
    QImage CellPicture(QSize cell, qreal ratio);
    // Whether a cell picture for this cell is kept, so that drawing the cell only copies.
    bool CellPictureKept(QSize cell, qreal ratio) const
    {
        return !FCellPicture.isNull() && cell == FCellSize && ratio == FCellRatio;
    }
    // Forgets the kept cell picture; the list calls it when its cell format changes.
    void DropCellPicture();

    // The plain stretch of picture into a cell, as CellPicture makes it.
    static QImage StretchIntoCell(const QImage &picture, QSize cell, qreal ratio);
    // The rows of a picture of the given height that its plain stretch into a cell reads, one
    // for each row of the cell's pixels, top to bottom.
    static std::vector<int> SampledRows(int height, QSize cell, qreal ratio);

    // The extension that decides how a name is loaded: from the last '.' of the part after the
    // last '/', '\\' or ':', case kept; empty when that part has no '.'.
    static QString PictureExtension(const QString &fileName);

private:
    void NewBitmapKey();
    // Keeps the cell picture of the list's cell format for the picture that just arrived, or
    // forgets the old one where there is no list or no copy is worth keeping.
    void PictureArrived(const QImage &picture);
    bool KeepsCellPicture(QSize pictureSize, QSize cellPixels) const;
    // The plain stretch of picture into the cell, shared with the list's other items that hold
    // the same pixels.
    QImage MakeCellPicture(const QImage &picture, QSize cell, qreal ratio);

    QString FFileName;
    // The picture is held one way or the other: as pixels (a small picture loaded from the name,
    // or pixels given to setBitmap), or as JPEG bytes with their picture's size.
    QImage FBitmap;
    QByteArray FJpeg;
    QString FJpegName;
    QSize FJpegSize;
    quint64 FBitmapKey = 0;
    TThumbItems *FOwner = nullptr;
    // The cell picture and the cell and pixel ratio it was made for.
    QImage FCellPicture;
    QSize FCellSize;
    qreal FCellRatio = 0;
};
