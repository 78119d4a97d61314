// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/videofiles.h"

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// Name order as file managers show it: without regard to case, and numbers by their value, so
// "clip 9" comes before "clip 10".
bool NameBefore(const QString &a, const QString &b)
{
    // Two indices walk a and b separately because a digit run can have a different length in each,
    // e.g. "clip 007" against "clip 10" after the shared "clip ".
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype startA = i;
            const qsizetype startB = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            // Compared as digit strings, so that no number is too long to compare.
            QStringView numberA = QStringView(a).sliced(startA, i - startA);
            QStringView numberB = QStringView(b).sliced(startB, j - startB);
            // Leading zeros go but one digit stays, so "007" becomes "7" and "000" becomes "0".
            while (numberA.size() > 1 && numberA.front() == u'0')
                numberA = numberA.sliced(1);
            while (numberB.size() > 1 && numberB.front() == u'0')
                numberB = numberB.sliced(1);
            // Without leading zeros a shorter run is a smaller number: "7" has one digit, "10"
            // two, so "clip 007" comes first; runs of equal length compare digit by digit.
            if (numberA.size() != numberB.size())
                return numberA.size() < numberB.size();
            if (const int order = numberA.compare(numberB); order != 0)
                return order < 0;
            // Both indices already stand past their runs, so the loop goes on with what follows
            // the numbers.
            continue;
        }
        const QChar ca = a[i].toCaseFolded();
        const QChar cb = b[j].toCaseFolded();
        if (ca != cb)
            return ca < cb;
        ++i;
        ++j;
    }
    // The loop ends when either name runs out, so the one with less left is the shorter and comes
    // first: "clip" before "clip 2".
    if ((a.size() - i) != (b.size() - j))
        return (a.size() - i) < (b.size() - j);
    return a < b; // equal but for case or leading zeros: any fixed order
}

void AddFolder(const QString &folder, QStringList &files)
{
    QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot);
    // Sorted before the walk, so that a subfolder's videos are added at the subfolder's place
    // among its siblings.
    std::sort(entries.begin(), entries.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return NameBefore(a.fileName(), b.fileName());
    });
    for (const QFileInfo &entry : std::as_const(entries)) {
        // isDir follows a link, so a link to a folder would be searched again; it is passed over.
        if (entry.isSymLink() && entry.isDir())
            continue;
        if (entry.isDir())
            AddFolder(entry.filePath(), files);
        else if (entry.isFile() && IsVideoFileName(entry.fileName()))
            files << entry.filePath();
    }
}

} // namespace

QStringList VideoFileFilters()
{
    return {u"AVI Files (*.avi)"_s, u"Mpeg Files (*.mpg)"_s,       u"Mp4 Files (*.mp4)"_s,
            u"3GP Files (*.3gp)"_s, u"Quick Time Files (*.mov)"_s, u"Mp3 Files (*.mp3)"_s,
            u"All Files (*)"_s};
}

QStringList VideoFileExtensions()
{
    // Captures the extension after "*.", so "All Files (*)" adds none.
    static const QRegularExpression pattern(u"\\*\\.(\\w+)"_s);
    QStringList extensions;
    for (const QString &filter : VideoFileFilters()) {
        for (const QRegularExpressionMatch &match : pattern.globalMatch(filter))
            extensions << match.captured(1).toLower();
    }
    // What cameras, phones, discs and downloads commonly come as, beyond the dialog's types.
    for (const QString &extension : {u"m4v"_s, u"mkv"_s, u"webm"_s, u"mpeg"_s, u"ts"_s, u"m2ts"_s,
                                     u"mts"_s, u"vob"_s, u"flv"_s, u"wmv"_s, u"ogv"_s, u"3g2"_s}) {
        // Keeps each extension once should an extra one already come from the dialog's filters.
        if (!extensions.contains(extension))
            extensions << extension;
    }
    return extensions;
}

bool IsVideoFileName(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    // A dot at position 0 only starts a hidden name such as ".mp4", which gives no extension.
    return dot > 0 && VideoFileExtensions().contains(fileName.mid(dot + 1).toLower());
}

QStringList ExpandDroppedPaths(const QStringList &paths, QStringList *emptyFolders)
{
    QStringList files;
    for (const QString &path : paths) {
        // isDir follows links, so a dropped link to a folder is searched like the folder.
        if (QFileInfo(path).isDir()) {
            const qsizetype before = files.size();
            AddFolder(path, files);
            // A folder that added no file counts as empty; emptyFolders may be null.
            if (files.size() == before && emptyFolders)
                *emptyFolders << path;
        } else {
            files << path;
        }
    }
    return files;
}
