// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// A file-system server that mounts in the foreground (the test kit's own FUSE servers, fusefat),
// run as the tests need it: started, awaited until its mount point is a mount, and at the end
// always killed and unmounted lazily, so that no test leaves a mount or a process behind, also
// when it fails half-way. Linux only; elsewhere Start() says why not.
class TFuseServer
{
public:
    // Why FUSE cannot be used here (no /dev/fuse, or not allowed), or nothing.
    static QString FuseUnavailable();
    // Whether path is the root of a mount: another device than its parent folder's.
    static bool IsMountRoot(const QString &path);

    TFuseServer() = default;
    ~TFuseServer() { Kill(); }
    TFuseServer(const TFuseServer &) = delete;
    TFuseServer &operator=(const TFuseServer &) = delete;

    // Starts program with arguments and waits up to 10 s until mountPoint is a mount. Its
    // standard output goes into outputFile (created anew) when one is given. Gives the reason
    // when the server could not be started or did not mount; it is then not running.
    QString Start(const QString &program, const QStringList &arguments, const QString &mountPoint,
                  const QString &outputFile = {});
    // Ends the server at once (which ends every call waiting on it with an error) and takes its
    // mount away lazily, even while something still has it open.
    void Kill();
    // Waits up to timeoutMs for a server that was asked to end (by an unmount) to do so; true
    // when it has.
    bool WaitForEnd(int timeoutMs);
    // Sends the signal to the running server.
    void Signal(int signal) const;

private:
    QString FMountPoint;
    long long FPid = -1; // the server, a child of this process, until it is reaped
    bool FMounted = false; // a dead server's mount no longer looks like one, but is still there
};
