// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/privatefolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "support/filekind.h"

#ifndef Q_OS_WIN
#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

#ifdef Q_OS_WIN

QString CurrentUserName()
{
    // Comes from the environment, so it is whatever USERNAME holds.
    return qEnvironmentVariable("USERNAME");
}

QString CurrentUserNumber()
{
    return {};
}

TResult<void> PreparePrivateFolder(const QString &path)
{
    if (path.isEmpty())
        return Failure(u"the path is empty"_s);
    // mkpath also creates missing parents and succeeds when the folder already exists. No
    // ownership check is made here.
    if (!QDir().mkpath(path))
        return Failure(u"the folder cannot be created"_s);
    return {};
}

TResult<void> CanExecuteFile(const QString &path)
{
    // On this platform, only whether a regular file exists at path is checked.
    if (!QFileInfo(path).isFile())
        return Failure(u"the file does not exist"_s);
    return {};
}

#else

QString CurrentUserName()
{
    // From the user database, not from $USER, which anyone can set to anything.
    if (const passwd *entry = ::getpwuid(::geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    // getpwuid returns null when the effective user has no entry in the user database, and the
    // result is then empty text.
    return {};
}

QString CurrentUserNumber()
{
    // The effective user id in decimal, for example "1000".
    return QString::number(::geteuid());
}

TResult<void> PreparePrivateFolder(const QString &path)
{
    // cleanPath collapses repeated separators and "..", so "/tmp//Q/../Q/" becomes "/tmp/Q". Empty
    // text and "." are both refused.
    QString clean = QDir::cleanPath(QDir::fromNativeSeparators(path));
    if (clean.isEmpty() || clean == u".")
        return Failure(u"the path is empty"_s);
    if (!QDir::isAbsolutePath(clean))
        return Failure(u"the path is not absolute"_s);

    // Create every missing level ourselves, owner-only, rather than trusting the umask.
    const QStringList parts = clean.split(u'/', Qt::SkipEmptyParts);
    QString level;
    for (const QString &part : parts) {
        // For "/tmp/Q" this builds "/tmp", then "/tmp/Q".
        level += u'/' + part;
        const QByteArray native = NativePath(level);
        struct stat st {};
        // An existing level is left as it is. Only the final path's kind, owner and mode are
        // checked below.
        if (::lstat(native.constData(), &st) == 0)
            continue;
        if (errno != ENOENT)
            return Failure(ErrnoText(errno));
        // EEXIST is accepted because another process may create the level between lstat and mkdir.
        // The checks after the loop still decide.
        if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
            return Failure(ErrnoText(errno));
    }

    const QByteArray native = NativePath(clean);
    struct stat st {};
    // lstat, not stat, so a link at the final path is reported as a link rather than followed.
    if (::lstat(native.constData(), &st) != 0)
        return Failure(ErrnoText(errno));
    if (S_ISLNK(st.st_mode))
        return Failure(u"it is a symbolic link, not a folder of this user's"_s);
    if (!S_ISDIR(st.st_mode))
        return Failure(u"something that is not a folder is in the way"_s);
    if (st.st_uid != ::geteuid())
        return Failure(u"it belongs to another user"_s);
    // The 07777 mask takes in the setuid, setgid and sticky bits too, so 0755 or 02700 is changed
    // to 0700. chmod runs only when the mode differs.
    if ((st.st_mode & 07777) != 0700 && ::chmod(native.constData(), 0700) != 0)
        return Failure(ErrnoText(errno));
    return {};
}

TResult<void> CanExecuteFile(const QString &path)
{
    const QByteArray native = NativePath(path);
    const TFileFacts facts = FileFacts(path, TLinks::Follow);
    if (facts.Kind == TFileKind::Missing || facts.Kind == TFileKind::Unknown)
        return Failure(ErrnoText(facts.Error ? facts.Error : ENOENT));
    if (facts.Kind != TFileKind::Regular)
        return Failure(u"it is %1, not a regular file"_s.arg(FileKindName(facts.Kind)));
    struct statvfs vfs {};
    // If statvfs itself fails, the noexec test is skipped and access decides.
    if (::statvfs(native.constData(), &vfs) == 0 && (vfs.f_flag & ST_NOEXEC))
        return Failure(u"its file system is mounted without permission to run programs (noexec)"_s);
    if (::access(native.constData(), X_OK) != 0)
        return Failure(ErrnoText(errno));
    return {};
}

#endif
