// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QString>

// What the file system says about one path, said once for the whole program: which kind of entry
// is there, whose it is, and, when it cannot be told, the system's reason.

enum class TFileKind {
    Missing, // nothing carries the name (or a folder on the way is missing)
    Regular,
    Folder,
    SymbolicLink, // only when links are not followed
    NamedPipe,
    Socket,
    Device,
    Unknown, // the system could not say; TFileFacts::Error tells why
};

struct TFileFacts
{
    TFileKind Kind = TFileKind::Unknown;
    int Error = 0; // the errno value when Kind is Unknown
    bool Own = true; // owned by the user the program runs as
};

enum class TLinks { Follow, Keep };

// The facts of the entry at path; with TLinks::Keep a symbolic link is judged by itself.
TFileFacts FileFacts(const QString &path, TLinks links);

// The kind in the words of a sentence: "a folder", "a named pipe", "a socket", "a device",
// "a symbolic link", "a file"; empty text for Missing and Unknown.
QString FileKindName(TFileKind kind);

// The system's text for an errno value, in the user's language.
QString ErrnoText(int error);

// The bytes the system's calls take for path, whichever separators it is written with.
QByteArray NativePath(const QString &path);
