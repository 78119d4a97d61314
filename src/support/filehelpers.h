// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "support/tresult.h"

// Small helpers over the file system and the program's own resources. No state between calls.

// The system's folder for temporary files as an absolute path, always ending in the native
// separator. Honours TMPDIR.
void GetTempDirectory(QString &dir);

// Writes the resource of the given type and name to fileName, creating or replacing it, and makes
// it executable by its owner. Type and name are matched without regard to letter case, so
// ("exefile", "av") finds :/EXEFILE/AV. The file is written beside its final place and renamed
// over it, so an encoder still running from the old file keeps running, and a symbolic link at
// fileName is replaced rather than followed. Fails (and creates no file) when there is no such
// resource, and on any write failure.
TResult<void> SaveResourceToFile(const QString &resType, const QString &resName,
                                 const QString &fileName);

// Resource path (":/TYPE/NAME") of a resource matched without regard to letter case, or empty text.
QString FindResourcePath(const QString &resType, const QString &resName);

// Deletes, silently and permanently, every entry that pattern matches inside one folder: pattern
// is a folder path followed by a wildcard ("/tmp/Quenbry/*" or ".../*.*", both meaning every
// entry). Real sub-folders are emptied and removed; symbolic links are removed, never followed, so
// nothing outside the folder is touched. The folder itself stays. A pattern without an absolute
// folder part does nothing: it must never fall back on the process's current folder.
void DeleteFolderContents(const QString &pattern);

// The short form of an existing path. Linux volumes keep no short names, so it is the path itself;
// a missing path gives empty text.
QString ShortPathName(const QString &path);

// path with exactly one trailing native separator appended when it has none.
QString WithTrailingSeparator(const QString &path);

// Whether the file at path can be read as a source without the reading waiting for ever: it must
// exist and be a regular file (a link to one is fine). A named pipe, a socket, a device or a folder
// fails with the reason, said for the user.
TResult<void> CheckSourceFile(const QString &path);
