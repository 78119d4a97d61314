// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>

// Decodes a JPEG file with libjpeg into a picture in Format_RGB888 (grey pictures come out as
// RGB too). Throws std::runtime_error whose what() (UTF-8) names the file and the reason given
// by the file system or by libjpeg. Pictures that would need more memory than Qt's image reader
// allows (QImageReader::allocationLimit()) are refused the same way.
QImage LoadJpegFile(const QString &fileName);

// The bytes of a JPEG file, unchecked. Throws like LoadJpegFile when the file cannot be read or
// is larger than the allocation limit.
QByteArray ReadJpegFile(const QString &fileName);

// Decodes a JPEG held in memory as LoadJpegFile decodes a file; name stands for the file in the
// error text.
QImage LoadJpegData(const QByteArray &bytes, const QString &name);

// Decodes like LoadJpegData, but keeps only some rows: once the picture's size is known (and
// stored in fullSize), rowsFor names the rows to keep, from the top, ascending, repeats allowed.
// The result is as wide as the picture and holds those rows in that order; the whole picture is
// decoded, and so checked, without ever being held at once.
QImage LoadJpegDataRows(const QByteArray &bytes, const QString &name,
                        const std::function<std::vector<int>(QSize)> &rowsFor, QSize &fullSize);
