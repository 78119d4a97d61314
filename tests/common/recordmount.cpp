// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordmount.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

QStringList TRecordMount::Log() const
{
    QFile log(FLog);
    if (FLog.isEmpty() || !log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

#ifdef QUENBRY_RECORDFS

namespace {

const QString Server = QStringLiteral(QUENBRY_RECORDFS);

// Whether path is the root of a mount: another device than its parent folder's.
bool IsMountRoot(const QString &path)
{
    struct stat own
    {
    };
    struct stat parent
    {
    };
    return ::stat(QFile::encodeName(path).constData(), &own) == 0
        && ::stat(QFile::encodeName(path + u"/.."_s).constData(), &parent) == 0
        && own.st_dev != parent.st_dev;
}

} // namespace

QString TRecordMount::Unavailable()
{
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return u"FUSE cannot be used here (/dev/fuse: %1)"_s.arg(
            QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return {};
}

TRecordMount::TRecordMount(const QString &folder, const QString &mountPoint)
    : FMountPoint(QDir::cleanPath(QDir(mountPoint).absolutePath()))
    , FLog(FMountPoint + u".log"_s)
{
    if (!QDir().mkpath(FMountPoint)) {
        FError = u"cannot make the mount point "_s + FMountPoint;
        return;
    }
    // A log left by an earlier mount at the same place would tell of calls this one never saw.
    QFile::remove(FLog);
    const QByteArray program = QFile::encodeName(Server);
    const QByteArray source = QFile::encodeName(folder);
    const QByteArray target = QFile::encodeName(FMountPoint);
    const QByteArray log = QFile::encodeName(FLog);
    char *const arguments[]
        = {const_cast<char *>(program.constData()), const_cast<char *>(source.constData()),
           const_cast<char *>(target.constData()), const_cast<char *>(log.constData()), nullptr};
    pid_t pid = -1;
    const int failed
        = ::posix_spawn(&pid, program.constData(), nullptr, nullptr, arguments, environ);
    if (failed != 0) {
        FError
            = u"cannot start %1: %2"_s.arg(Server, QString::fromLocal8Bit(std::strerror(failed)));
        return;
    }
    FServer = pid;
    // The server mounts before it serves; a server that gave up has ended (its reason is on the
    // test's own error output).
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (IsMountRoot(FMountPoint)) {
            FMounted = true;
            return;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            FServer = -1;
            FError = u"recordfs could not mount %1 (exit status %2)"_s.arg(FMountPoint).arg(status);
            return;
        }
        QThread::msleep(20);
    }
    FError = u"recordfs did not mount %1 within 10 seconds"_s.arg(FMountPoint);
}

TRecordMount::~TRecordMount()
{
    // Killing the server first aborts the connection, so nothing can hang on it; the lazy
    // unmount then takes the dead mount away even if something still has it open.
    if (FServer > 0) {
        ::kill(pid_t(FServer), SIGKILL);
        ::waitpid(pid_t(FServer), nullptr, 0);
    }
    if (FMounted || IsMountRoot(FMountPoint)) {
        if (::umount2(QFile::encodeName(FMountPoint).constData(), MNT_DETACH) != 0) {
            const QByteArray point = QFile::encodeName(FMountPoint);
            char *const arguments[]
                = {const_cast<char *>("fusermount3"), const_cast<char *>("-u"),
                   const_cast<char *>("-z"), const_cast<char *>(point.constData()), nullptr};
            pid_t pid = -1;
            if (::posix_spawnp(&pid, "fusermount3", nullptr, nullptr, arguments, environ) == 0)
                ::waitpid(pid, nullptr, 0);
        }
    }
}

#else

QString TRecordMount::Unavailable()
{
    return u"the test kit was built without its FUSE server (libfuse3 was not found)"_s;
}

TRecordMount::TRecordMount(const QString &, const QString &mountPoint)
    : FMountPoint(mountPoint)
    , FError(Unavailable())
{
}

TRecordMount::~TRecordMount() = default;

#endif
