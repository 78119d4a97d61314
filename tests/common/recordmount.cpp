// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/recordmount.h"

#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

QStringList TRecordMount::Log() const
{
    QFile log(FLog);
    if (FLog.isEmpty() || !log.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

#ifdef QUENBRY_RECORDFS

QString TRecordMount::Unavailable()
{
    return TFuseServer::FuseUnavailable();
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
    // A server that gave up says why on the test's own error output.
    FError
        = FServer.Start(QStringLiteral(QUENBRY_RECORDFS), {folder, FMountPoint, FLog}, FMountPoint);
    FMounted = FError.isEmpty();
}

// Killing the server first aborts the connection, so nothing can hang on it; the lazy unmount
// then takes the dead mount away even if something still has it open.
TRecordMount::~TRecordMount() = default;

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
