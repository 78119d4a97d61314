// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/stallmount.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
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

#ifdef QUENBRY_STALLFS

namespace {

const QString Server = QStringLiteral(QUENBRY_STALLFS);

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

QString TStallMount::Unavailable()
{
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return u"FUSE cannot be used here (/dev/fuse: %1)"_s.arg(
            QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return {};
}

TStallMount::TStallMount(const QString &folder, const QString &mountPoint, int answeredOpens)
    : FMountPoint(QDir::cleanPath(QDir(mountPoint).absolutePath()))
{
    if (!QDir().mkpath(FMountPoint)) {
        FError = u"cannot make the mount point "_s + FMountPoint;
        return;
    }
    const QByteArray program = QFile::encodeName(Server);
    const QByteArray source = QFile::encodeName(folder);
    const QByteArray target = QFile::encodeName(FMountPoint);
    const QByteArray answered = QByteArray::number(answeredOpens);
    char *const arguments[] = {
        const_cast<char *>(program.constData()), const_cast<char *>(source.constData()),
        const_cast<char *>(target.constData()), const_cast<char *>(answered.constData()), nullptr};
    FLog = FMountPoint + u".log"_s;
    const QByteArray log = QFile::encodeName(FLog);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, log.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int failed
        = ::posix_spawn(&pid, program.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        FError
            = u"cannot start %1: %2"_s.arg(Server, QString::fromLocal8Bit(std::strerror(failed)));
        return;
    }
    FServer = pid;
    // The server mounts before it serves; a server that gave up has ended.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (IsMountRoot(FMountPoint)) {
            FMounted = true;
            return;
        }
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            FServer = -1;
            FError = u"stallfs could not mount %1 (exit status %2)"_s.arg(FMountPoint).arg(status);
            return;
        }
        QThread::msleep(20);
    }
    FError = u"stallfs did not mount %1 within 10 seconds"_s.arg(FMountPoint);
}

TStallMount::~TStallMount()
{
    // Killing the server first aborts the connection: every held read ends with an error, and
    // the readers can die. The lazy unmount then takes the dead mount away even if something
    // still has it open.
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

void TStallMount::LetGo()
{
    if (FServer > 0)
        ::kill(pid_t(FServer), SIGUSR1);
}

int TStallMount::HeldReads() const
{
    QFile log(FLog);
    if (!log.open(QIODevice::ReadOnly))
        return 0;
    return int(log.readAll().count("held "));
}

#else

QString TStallMount::Unavailable()
{
    return u"the test kit was built without its FUSE server (libfuse3 was not found)"_s;
}

TStallMount::TStallMount(const QString &, const QString &mountPoint, int)
    : FMountPoint(mountPoint)
    , FError(Unavailable())
{
}

TStallMount::~TStallMount() = default;

void TStallMount::LetGo() { }

int TStallMount::HeldReads() const
{
    return 0;
}

#endif
