// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/filekind.h"

#include <cerrno>
#include <cstring>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

// Turns the path's separators into '/' with QDir::fromNativeSeparators, then encodes it with the
// file-name encoding that QFile uses. The result is the byte form that stat, lstat, mkdir and
// access take.
QByteArray NativePath(const QString &path)
{
    return QFile::encodeName(QDir::fromNativeSeparators(path));
}

// Takes the errno value as an argument, so the caller must save errno right after the failing
// call, before any other call can change it.
QString ErrnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString FileKindName(TFileKind kind)
{
    switch (kind) {
    case TFileKind::Regular:
        return u"a file"_s;
    case TFileKind::Folder:
        return u"a folder"_s;
    case TFileKind::SymbolicLink:
        return u"a symbolic link"_s;
    case TFileKind::NamedPipe:
        return u"a named pipe"_s;
    case TFileKind::Socket:
        return u"a socket"_s;
    case TFileKind::Device:
        return u"a device"_s;
    // Missing and Unknown fall through to the empty return below. Every enumerator is listed, so
    // the switch needs no default.
    case TFileKind::Missing:
    case TFileKind::Unknown:
        break;
    }
    return {};
}

TFileFacts FileFacts(const QString &path, TLinks links)
{
    TFileFacts facts;
    // An empty path counts as Missing without any system call, and Error stays 0.
    if (path.isEmpty()) {
        facts.Kind = TFileKind::Missing;
        return facts;
    }
#ifdef Q_OS_WIN
    // On Windows, Own keeps its default of true and Error stays 0. Anything that exists and is
    // neither a folder nor a file is reported as a Device.
    const QFileInfo info(path);
    if (links == TLinks::Keep && info.isSymLink())
        facts.Kind = TFileKind::SymbolicLink;
    else if (!info.exists())
        facts.Kind = TFileKind::Missing;
    else if (info.isDir())
        facts.Kind = TFileKind::Folder;
    else if (info.isFile())
        facts.Kind = TFileKind::Regular;
    else
        facts.Kind = TFileKind::Device;
#else
    struct stat st
    {
    };
    const QByteArray native = NativePath(path);
    // stat judges the link's target. Only lstat can report S_ISLNK, so SymbolicLink appears only
    // with TLinks::Keep.
    const int got = links == TLinks::Follow ? ::stat(native.constData(), &st)
                                            : ::lstat(native.constData(), &st);
    if (got != 0) {
        // errno is read at once, before any other call can overwrite it. ENOENT, and ENOTDIR (a
        // part of the path is a file, as in "/etc/passwd/x"), give Missing. Any other error,
        // EACCES say, gives Unknown with Error set.
        facts.Error = errno;
        facts.Kind = facts.Error == ENOENT || facts.Error == ENOTDIR ? TFileKind::Missing
                                                                     : TFileKind::Unknown;
        return facts;
    }
    // Compares the owner with the effective user id.
    facts.Own = st.st_uid == ::geteuid();
    if (S_ISREG(st.st_mode))
        facts.Kind = TFileKind::Regular;
    else if (S_ISDIR(st.st_mode))
        facts.Kind = TFileKind::Folder;
    else if (S_ISLNK(st.st_mode))
        facts.Kind = TFileKind::SymbolicLink;
    else if (S_ISFIFO(st.st_mode))
        facts.Kind = TFileKind::NamedPipe;
    else if (S_ISSOCK(st.st_mode))
        facts.Kind = TFileKind::Socket;
    else
        facts.Kind = TFileKind::Device;
#endif
    return facts;
}
