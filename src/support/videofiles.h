// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// Which files count as videos when the user adds them: the open dialog's filter, and the same
// types where a dropped folder is searched for videos.

// The open dialog's filter entries, "AVI Files (*.avi)" and so on, the last one "All Files (*)".
QStringList VideoFileFilters();

// The extensions that count as videos where a folder is searched, in lower case and without the
// dot: the open dialog's types first, then the other common video containers.
QStringList VideoFileExtensions();

// Whether the name ends in one of VideoFileExtensions(), in any case.
bool IsVideoFileName(const QString &fileName);

// The files that a drop of paths adds, in this order: a file as it is, whatever its name (as the
// open dialog's "All Files" takes it); a folder as the video files inside it and its subfolders,
// in name order, a subfolder's files at the subfolder's place. Hidden entries and entries that
// are not regular files are left out inside folders, and links to folders are not followed
// there, so a link back up cannot make the search endless. A path that names nothing is kept, so
// that its add says what is wrong with it. emptyFolders, when given, receives the dropped folders
// that hold no video, so that the user can be told.
QStringList ExpandDroppedPaths(const QStringList &paths, QStringList *emptyFolders = nullptr);
