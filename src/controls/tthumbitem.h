// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

// One video of the list: its full path and its picture. Writing FileName loads the picture when
// the name ends in ".jpg" or ".bmp" (case kept) and shrinks it to at most 100 x 100; any other
// name leaves the picture empty. The add command later puts the grabbed frame into Bitmap.
//
// A grabbed frame is kept as the JPEG bytes the encoder wrote, not as pixels: a 1080p frame
// takes some 100 KB so instead of 6 MB, and a long list of HD videos stays small. Bitmap()
// decodes it again when asked; the grid keeps only cell-sized copies of the cells it shows.
class TThumbItem
{
public:
    TThumbItem();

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

    QSize BitmapSize() const;
    bool HasBitmap() const { return !BitmapSize().isEmpty(); }
    // Differs for every picture any item was ever given, so that a copy made from one picture is
    // never taken for another's.
    quint64 BitmapKey() const { return FBitmapKey; }

    // The extension that decides how a name is loaded: from the last '.' of the part after the
    // last '/', '\\' or ':', case kept; empty when that part has no '.'.
    static QString PictureExtension(const QString &fileName);

private:
    void NewBitmapKey();

    QString FFileName;
    // The picture is held one way or the other: as pixels (a small picture loaded from the name,
    // or pixels given to setBitmap), or as JPEG bytes with their picture's size.
    QImage FBitmap;
    QByteArray FJpeg;
    QString FJpegName;
    QSize FJpegSize;
    quint64 FBitmapKey = 0;
};
