// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/fuseserver.h"

#include <vector>

#include <QDeadlineTimer>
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

#ifdef Q_OS_LINUX

QString TFuseServer::FuseUnavailable()
{
    // Opening the device is the whole test: it fails, with the reason in errno, when the node is
    // missing or this user may not use it, and O_CLOEXEC keeps the descriptor out of any child
    // started meanwhile.
    const int fd = ::open("/dev/fuse", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return u"FUSE cannot be used here (/dev/fuse: %1)"_s.arg(
            QString::fromLocal8Bit(std::strerror(errno)));
    ::close(fd);
    return {};
}

bool TFuseServer::IsMountRoot(const QString &path)
{
    struct stat own
    {
    };
    struct stat parent
    {
    };
    // A path that cannot be stat'ed, or whose parent cannot, counts as no mount.
    return ::stat(QFile::encodeName(path).constData(), &own) == 0
        && ::stat(QFile::encodeName(path + u"/.."_s).constData(), &parent) == 0
        && own.st_dev != parent.st_dev;
}

QString TFuseServer::Start(const QString &program, const QStringList &arguments,
                           const QString &mountPoint, const QString &outputFile)
{
    // Ending an earlier server first means one object never runs two.
    Kill();
    FMountPoint = mountPoint;
    const QString name = QFileInfo(program).fileName();
    std::vector<QByteArray> words {QFile::encodeName(program)};
    for (const QString &argument : arguments)
        words.push_back(QFile::encodeName(argument));
    // argv points into the buffers of words, so words must stay alive until posix_spawn has
    // returned; the trailing nullptr ends the list as exec expects.
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // Its output is for the test to read or for nobody; its errors stay on the test's own.
    const QByteArray output = QFile::encodeName(outputFile.isEmpty() ? u"/dev/null"_s : outputFile);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.constData(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int failed
        = ::posix_spawn(&pid, words.front().constData(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawn returns the error number instead of setting errno, so failed is what strerror
    // gets.
    if (failed != 0)
        return u"cannot start %1: %2"_s.arg(program, QString::fromLocal8Bit(std::strerror(failed)));
    FPid = pid;
    // The server mounts before it serves; a server that gave up has ended.
    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        if (IsMountRoot(FMountPoint)) {
            FMounted = true;
            return {};
        }
        int status = 0;
        // WNOHANG reaps a server that has already ended without blocking; status is the raw wait
        // status, not the exit code.
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            FPid = -1;
            return u"%1 could not mount %2 (exit status %3)"_s.arg(name, FMountPoint).arg(status);
        }
        // Polling every 20 ms within the 10 s deadline makes about 500 checks at most.
        QThread::msleep(20);
    }
    // Killing on timeout keeps the promise that a failed Start leaves no server running.
    Kill();
    return u"%1 did not mount %2 within 10 seconds"_s.arg(name, FMountPoint);
}

void TFuseServer::Kill()
{
    // SIGKILL followed by a blocking waitpid reaps the child, so it stays no zombie and FPid can
    // be cleared.
    if (FPid > 0) {
        ::kill(pid_t(FPid), SIGKILL);
        ::waitpid(pid_t(FPid), nullptr, 0);
        FPid = -1;
    }
    // Once its server is dead, a FUSE mount's root may no longer stat as a device of its own, so
    // FMounted remembers it; the IsMountRoot check also catches a mount FMounted does not know of.
    const bool mounted = FMounted || (!FMountPoint.isEmpty() && IsMountRoot(FMountPoint));
    FMounted = false;
    if (!mounted)
        return;
    const QByteArray point = QFile::encodeName(FMountPoint);
    // MNT_DETACH unmounts lazily, which works even while the mount is busy, but needs privileges.
    if (::umount2(point.constData(), MNT_DETACH) == 0)
        return;
    // Not allowed to unmount it ourselves: the FUSE helper may.
    char *const arguments[]
        = {const_cast<char *>("fusermount3"), const_cast<char *>("-u"), const_cast<char *>("-z"),
           const_cast<char *>(point.constData()), nullptr};
    pid_t pid = -1;
    // A helper that cannot be started is ignored; nothing else is tried.
    if (::posix_spawnp(&pid, "fusermount3", nullptr, nullptr, arguments, environ) == 0)
        ::waitpid(pid, nullptr, 0);
}

bool TFuseServer::WaitForEnd(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (FPid > 0) {
        if (::waitpid(pid_t(FPid), nullptr, WNOHANG) == pid_t(FPid)) {
            FPid = -1;
            break;
        }
        // The deadline is checked only after a poll, so a server that already ended is seen even
        // with a timeout of 0.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
}

void TFuseServer::Signal(int signal) const
{
    // Only while FPid holds a child not yet reaped.
    if (FPid > 0)
        ::kill(pid_t(FPid), signal);
}

#else

QString TFuseServer::FuseUnavailable()
{
    return u"FUSE file systems are tested on Linux only"_s;
}

bool TFuseServer::IsMountRoot(const QString &)
{
    // Without FUSE nothing is ever a mount, so Kill and WaitForEnd have nothing to do.
    return false;
}

QString TFuseServer::Start(const QString &, const QStringList &, const QString &, const QString &)
{
    return FuseUnavailable();
}

void TFuseServer::Kill() { }

bool TFuseServer::WaitForEnd(int)
{
    return true;
}

void TFuseServer::Signal(int) const { }

#endif
