// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/stallmount.h"

#include <csignal>

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

#ifdef QUENBRY_STALLFS

QString TStallMount::Unavailable()
{
    return TFuseServer::FuseUnavailable();
}

TStallMount::TStallMount(const QString &folder, const QString &mountPoint, int answeredOpens)
    : FMountPoint(QDir::cleanPath(QDir(mountPoint).absolutePath()))
    , FLog(FMountPoint + u".log"_s)
{
    if (!QDir().mkpath(FMountPoint)) {
        FError = u"cannot make the mount point "_s + FMountPoint;
        return;
    }
    FError
        = FServer.Start(QStringLiteral(QUENBRY_STALLFS),
                        {folder, FMountPoint, QString::number(answeredOpens)}, FMountPoint, FLog);
    FMounted = FError.isEmpty();
}

// Killing the server first aborts the connection: every held read ends with an error, and the
// readers can die; the lazy unmount then takes the dead mount away even if something still has
// it open.
TStallMount::~TStallMount() = default;

void TStallMount::LetGo()
{
    FServer.Signal(SIGUSR1);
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
