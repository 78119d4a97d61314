// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/tsafeoutputfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "support/filekind.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr QStringView TemporaryMark = u".quenbry-partial-";

// Room for the mark, pid, random part and extension within the 255 bytes a name may have.
constexpr qsizetype StemLimit = 80;
constexpr qsizetype ExtensionLimit = 16;

// Exactly what TemporaryNameFor makes of a video's or a picture's name, and nothing else: a file
// of the user's that only looks like ours is never taken for a leftover.
const QRegularExpression &TemporaryNamePattern()
{
    static const QRegularExpression pattern(
        uR"(^\.[^/]{1,80}\.quenbry-partial-(\d{1,10})-[a-z0-9]{8}\.(?:mp4|MP4|THM)$)"_s);
    return pattern;
}

QString RandomPart()
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    QString text;
    for (int i = 0; i < 8; ++i)
        text += QLatin1Char(Letters[QRandomGenerator::system()->bounded(36)]);
    return text;
}

QString TemporaryNameFor(const QString &finalName)
{
    const qsizetype dot = finalName.lastIndexOf(u'.');
    QString stem = dot > 0 ? finalName.left(dot) : finalName;
    QString extension = dot > 0 ? finalName.mid(dot) : QString();
    if (stem.size() > StemLimit)
        stem.truncate(StemLimit);
    if (extension.size() > ExtensionLimit)
        extension.clear();
    return u"."_s + stem + TemporaryMark + QString::number(QCoreApplication::applicationPid())
        + u'-' + RandomPart() + extension;
}

#ifndef Q_OS_WIN
// Whether the entry at path is another user's in a folder with the sticky bit (a shared
// temporary or drop folder), where only its owner may replace or remove it.
bool GuardedByItsOwner(const QString &path)
{
    if (::geteuid() == 0)
        return false;
    struct stat entry
    {
    };
    struct stat folder
    {
    };
    return ::lstat(NativePath(path).constData(), &entry) == 0 && entry.st_uid != ::geteuid()
        && ::stat(NativePath(QFileInfo(path).absolutePath()).constData(), &folder) == 0
        && (folder.st_mode & S_ISVTX) && folder.st_uid != ::geteuid();
}

QString BelongsToAnotherUser(const QString &path)
{
    return u"%1 cannot be replaced: it belongs to another user"_s.arg(
        QDir::toNativeSeparators(path));
}

// Whether a process of that number runs on this machine (one we may not signal runs too).
bool ProcessRuns(qint64 pid)
{
    if (pid <= 0 || pid != static_cast<pid_t>(pid))
        return false;
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}
#endif

} // namespace

TSafeOutputFile::TSafeOutputFile(const QString &finalPath)
    : FFinalPath(finalPath)
{
}

TSafeOutputFile::~TSafeOutputFile()
{
    if (!FCommitted)
        Discard();
}

bool TSafeOutputFile::IsTemporaryName(const QString &name)
{
    return TemporaryNamePattern().match(name).hasMatch();
}

#ifndef Q_OS_WIN

QString TSafeOutputFile::FinalNameProblem(const QString &path)
{
    const TFileFacts facts = FileFacts(path, TLinks::Keep);
    const QString shown = QDir::toNativeSeparators(path);
    switch (facts.Kind) {
    case TFileKind::Missing:
        return {};
    case TFileKind::Regular:
    case TFileKind::SymbolicLink:
        return GuardedByItsOwner(path) ? BelongsToAnotherUser(path) : QString();
    case TFileKind::Unknown:
        if (facts.Error == ENAMETOOLONG) {
            // The source's name may fit where the output's, with its new extension, does not.
            const long limit
                = ::pathconf(NativePath(QFileInfo(path).absolutePath()).constData(), _PC_NAME_MAX);
            return u"the output's name %1 is too long: a file name may have at most %2 bytes"_s
                .arg(QFileInfo(path).fileName())
                .arg(limit > 0 ? limit : 255);
        }
        return ErrnoText(facts.Error);
    case TFileKind::Folder:
    case TFileKind::NamedPipe:
    case TFileKind::Socket:
    case TFileKind::Device:
        break;
    }
    return u"%1 is %2, not a file"_s.arg(shown, FileKindName(facts.Kind));
}

TResult<void> TSafeOutputFile::Create()
{
    Discard();
    FCommitted = false;
    if (const QString problem = FinalNameProblem(FFinalPath); !problem.isEmpty())
        return Failure(problem);
    const QFileInfo final(FFinalPath);
    const QString folder = final.absolutePath();
    if (!QFileInfo(folder).isDir())
        return Failure(u"the folder %1 does not exist"_s.arg(QDir::toNativeSeparators(folder)));

    // The random part makes the name unguessable in advance; O_EXCL and O_NOFOLLOW refuse
    // anything already there under it, a link above all.
    int error = EEXIST;
    for (int attempt = 0; attempt < 16 && error == EEXIST; ++attempt) {
        const QString candidate = folder + u'/' + TemporaryNameFor(final.fileName());
        const int handle = ::open(NativePath(candidate).constData(),
                                  O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (handle < 0) {
            error = errno;
            continue;
        }
        // Taken before anything is written: a sweeper that meets the file earlier sees our pid
        // running and leaves it alone.
        if (::flock(handle, LOCK_EX) != 0) {
            error = errno;
            ::close(handle);
            ::unlink(NativePath(candidate).constData());
            return Failure(ErrnoText(error));
        }
        FHandle = handle;
        FTemporaryPath = QDir::toNativeSeparators(candidate);
        return {};
    }
    return Failure(u"no temporary file can be made in %1: %2"_s.arg(
        QDir::toNativeSeparators(folder), ErrnoText(error)));
}

TResult<void> TSafeOutputFile::Commit()
{
    if (FHandle < 0)
        return Failure(u"there is nothing to put in place"_s);
    const auto failed = [this](const QString &reason) -> TResult<void> {
        Discard();
        return Failure(reason);
    };
    // The file the encoder wrote must still be the one we made, not something put in its place.
    struct stat made
    {
    };
    struct stat now
    {
    };
    const QByteArray temporary = NativePath(FTemporaryPath);
    if (::fstat(FHandle, &made) != 0 || ::lstat(temporary.constData(), &now) != 0
        || !S_ISREG(now.st_mode) || made.st_dev != now.st_dev || made.st_ino != now.st_ino)
        return failed(
            u"the temporary file %1 was replaced while it was written"_s.arg(FTemporaryPath));
    if (const QString problem = FinalNameProblem(FFinalPath); !problem.isEmpty())
        return failed(problem);
    // The content must be on the disk before the name is: after a power loss the final name
    // holds the old file or the complete new one.
    if (::fsync(FHandle) != 0)
        return failed(ErrnoText(errno));
    if (::rename(temporary.constData(), NativePath(FFinalPath).constData()) != 0) {
        const int error = errno;
        if ((error == EPERM || error == EACCES) && GuardedByItsOwner(FFinalPath))
            return failed(BelongsToAnotherUser(FFinalPath));
        return failed(ErrnoText(error));
    }
    FCommitted = true;
    const QByteArray folder = NativePath(QFileInfo(FFinalPath).absolutePath());
    if (const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    ::close(FHandle);
    FHandle = -1;
    FTemporaryPath.clear();
    return {};
}

void TSafeOutputFile::Discard()
{
    if (FHandle < 0)
        return;
    // Removed while still locked, so no sweeper can take it for a leftover meanwhile.
    const QByteArray temporary = NativePath(FTemporaryPath);
    struct stat made
    {
    };
    struct stat now
    {
    };
    if (::fstat(FHandle, &made) == 0 && ::lstat(temporary.constData(), &now) == 0
        && made.st_dev == now.st_dev && made.st_ino == now.st_ino)
        ::unlink(temporary.constData());
    ::close(FHandle);
    FHandle = -1;
    FTemporaryPath.clear();
}

void TSafeOutputFile::RemoveLeftovers(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names
        = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString &name : names) {
        const QRegularExpressionMatch match = TemporaryNamePattern().match(name);
        if (!match.hasMatch())
            continue;
        const qint64 pid = match.captured(1).toLongLong();
        if (pid == self || ProcessRuns(pid))
            continue;
        const QByteArray path = NativePath(dir.filePath(name));
        const int handle = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (handle < 0)
            continue;
        struct stat opened
        {
        };
        struct stat named
        {
        };
        // A copy on another machine sharing the folder holds its lock; only a free one is ours to
        // take.
        if (::fstat(handle, &opened) == 0 && S_ISREG(opened.st_mode)
            && ::flock(handle, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.constData(), &named) == 0
            && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlink(path.constData());
        ::close(handle);
    }
}

#else

QString TSafeOutputFile::FinalNameProblem(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return {};
    if (info.isSymLink() || info.isFile())
        return {};
    if (info.isDir())
        return u"%1 is a folder, not a file"_s.arg(QDir::toNativeSeparators(path));
    return u"%1 is not a regular file"_s.arg(QDir::toNativeSeparators(path));
}

TResult<void> TSafeOutputFile::Create()
{
    Discard();
    FCommitted = false;
    if (const QString problem = FinalNameProblem(FFinalPath); !problem.isEmpty())
        return Failure(problem);
    const QFileInfo final(FFinalPath);
    const QString folder = final.absolutePath();
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString candidate = folder + u'/' + TemporaryNameFor(final.fileName());
        const std::wstring native = QDir::toNativeSeparators(candidate).toStdWString();
        // Shared for reading and writing so the encoder can open it, never for deleting: an open
        // file cannot be removed, which keeps a sweeper away from it.
        HANDLE handle = CreateFileW(native.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            if (GetLastError() == ERROR_FILE_EXISTS)
                continue;
            return Failure(
                u"no temporary file can be made in %1"_s.arg(QDir::toNativeSeparators(folder)));
        }
        FHandle = static_cast<int>(reinterpret_cast<qintptr>(handle));
        FTemporaryPath = QDir::toNativeSeparators(candidate);
        return {};
    }
    return Failure(u"no temporary file can be made in %1"_s.arg(QDir::toNativeSeparators(folder)));
}

TResult<void> TSafeOutputFile::Commit()
{
    if (FHandle < 0)
        return Failure(u"there is nothing to put in place"_s);
    if (const QString problem = FinalNameProblem(FFinalPath); !problem.isEmpty()) {
        Discard();
        return Failure(problem);
    }
    HANDLE handle = reinterpret_cast<HANDLE>(static_cast<qintptr>(FHandle));
    FlushFileBuffers(handle);
    CloseHandle(handle);
    FHandle = -1;
    const std::wstring from = FTemporaryPath.toStdWString();
    const std::wstring to = QDir::toNativeSeparators(FFinalPath).toStdWString();
    if (!MoveFileExW(from.c_str(), to.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        QFile::remove(FTemporaryPath);
        FTemporaryPath.clear();
        return Failure(u"the file cannot be put in place"_s);
    }
    FCommitted = true;
    FTemporaryPath.clear();
    return {};
}

void TSafeOutputFile::Discard()
{
    if (FHandle < 0)
        return;
    CloseHandle(reinterpret_cast<HANDLE>(static_cast<qintptr>(FHandle)));
    FHandle = -1;
    QFile::remove(FTemporaryPath);
    FTemporaryPath.clear();
}

void TSafeOutputFile::RemoveLeftovers(const QString &folder)
{
    // A file that a running copy holds open cannot be removed, so trying is safe.
    const QDir dir(folder);
    const QStringList names
        = dir.entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (IsTemporaryName(name) && !QFileInfo(dir.filePath(name)).isSymLink())
            QFile::remove(dir.filePath(name));
    }
}

#endif
