// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/outputfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "conversion/outputchoices.h"
#include "support/filehelpers.h"
#include "support/processvariables.h"

using namespace Qt::StringLiterals;

namespace {

// What the file systems the program meets take, in bytes of the encoded name: a name of 255
// (ext4, XFS, Btrfs, NTFS in characters) and a path of 4,096 with its terminating zero.
constexpr qsizetype NameLimit = 255;
constexpr qsizetype PathLimit = 4095;

// The real path of path: its longest existing start with links resolved, followed by the rest as
// written.
QString RealPath(const QString &path)
{
    QString existing = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString rest;
    while (!QFileInfo::exists(existing)) {
        const QFileInfo level(existing);
        if (level.isRoot() || existing.isEmpty())
            break;
        rest = rest.isEmpty() ? level.fileName() : level.fileName() + u'/' + rest;
        existing = level.absolutePath();
    }
    const QString canonical = QFileInfo(existing).canonicalFilePath();
    const QString start = canonical.isEmpty() ? existing : canonical;
    return rest.isEmpty() ? start : QDir::cleanPath(start + u'/' + rest);
}

// The nearest part of folder that exists.
QFileInfo NearestExisting(const QString &folder)
{
    QFileInfo level(folder);
    while (!level.exists() && !level.isRoot())
        level = QFileInfo(level.absolutePath());
    return level;
}

// Why folder (absolute, clean) cannot be made, or empty text when nothing speaks against it yet.
QString ObstacleTo(const QString &folder)
{
    const QFileInfo nearest = NearestExisting(folder);
    const QString nearestPath = QDir::toNativeSeparators(nearest.absoluteFilePath());
    if (!nearest.isDir())
        return u"%1 is a file, not a folder"_s.arg(nearestPath);
    const QStringList parts = folder.split(u'/', Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        const qsizetype length = QFile::encodeName(part).size();
        if (length > NameLimit)
            return u"the folder name \"%1…\" is too long: it takes %2 bytes, and a name may take "
                   u"at most %3"_s.arg(part.left(40))
                       .arg(length)
                       .arg(NameLimit);
    }
    const qsizetype length = QFile::encodeName(folder).size();
    if (length > PathLimit)
        return u"the path is too long: it takes %1 bytes, and a path may take at most %2"_s
            .arg(length)
            .arg(PathLimit);
    return {};
}

// Whether path, once its links are resolved, is the folder folder or lies inside it. Neither
// needs to exist: the part that does not is taken as written below the part that does.
bool LiesInside(const QString &path, const QString &folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString real = RealPath(path);
    const QString container = RealPath(folder);
    return real == container || real.startsWith(container + u'/');
}

} // namespace

TResult<QString> MakeOutputFolder(const QString &text)
{
    const TResult<QString> chosen = OutputFolderFromText(text);
    if (!chosen)
        return chosen;
    const QString folder = QDir::cleanPath(QDir::fromNativeSeparators(chosen.Value()));
    const QString shown = QDir::toNativeSeparators(folder);

    // The work folder is emptied at every close: outputs there would be reported as done and
    // then lost.
    if (!WorkDir.isEmpty() && LiesInside(folder, WorkDir)) {
        const QString work = QDir::toNativeSeparators(QDir::cleanPath(WorkDir));
        return Failure(
            RealPath(folder) == RealPath(WorkDir)
                ? u"%1 is the program's work folder, whose contents are deleted when "
                  u"the program closes; choose another folder"_s.arg(shown)
                : u"%1 lies inside the program's work folder %2, whose contents are "
                  u"deleted when the program closes; choose another folder"_s.arg(shown, work));
    }

    if (QFileInfo(folder).isDir())
        return WithTrailingSeparator(shown);
    if (const QString obstacle = ObstacleTo(folder); !obstacle.isEmpty())
        return Failure(obstacle);
    if (QDir().mkpath(folder) && QFileInfo(folder).isDir())
        return WithTrailingSeparator(shown);
    const QFileInfo nearest = NearestExisting(folder);
    const QString nearestPath = QDir::toNativeSeparators(nearest.absoluteFilePath());
    if (!nearest.isWritable())
        return Failure(
            u"no folder can be made in %1: no permission to write there"_s.arg(nearestPath));
    return Failure(u"no folder can be made in %1"_s.arg(nearestPath));
}
