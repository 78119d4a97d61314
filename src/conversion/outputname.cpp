// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/outputname.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

QString ReplaceExtension(const QString &path, const QString &extension)
{
    // nameStart is 0 when there is no separator; a dot before it lies in a folder name, so
    // "dir.v2/movie" gives "dir.v2/movie.mp4".
    const qsizetype nameStart = QDir::fromNativeSeparators(path).lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    const QString stem = dot > nameStart ? path.left(dot) : path;
    return stem + extension;
}

QString OutputNameFor(const QString &source)
{
    const QString normalized = QDir::fromNativeSeparators(source);
    // Only the file name is kept; the source's folder plays no part.
    return ReplaceExtension(normalized.mid(normalized.lastIndexOf(u'/') + 1), u".mp4"_s);
}

bool IsSameFile(const QString &a, const QString &b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // Without the empty check, two missing files, whose canonical paths are both empty, would
    // count as one.
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}
