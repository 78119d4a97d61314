// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include "common/fuseserver.h"

// A folder that tells what was made durable and when: the test kit's FUSE server (recordfs)
// serves another folder read-write at a mount point and keeps a log, one line per call that
// changes or syncs something, in the order the program made them: "write PATH", "create PATH",
// "mkdir PATH", "rename FROM<tab>TO", "unlink PATH", "fsync PATH", "fsyncdir PATH", with paths from
// the mount point ("/" is the mount point itself). A line is in the log before its call returns.
//
// The destructor always kills the server and unmounts lazily, so no test leaves a mount or a
// process behind, also when it fails half-way.
class TRecordMount
{
public:
    // Why such a folder cannot be had here (no /dev/fuse, no server built), or nothing.
    static QString Unavailable();

    // Serves folder at mountPoint (an empty folder, made when missing); the log is kept beside
    // the mount point. Error() says what went wrong when it could not.
    TRecordMount(const QString &folder, const QString &mountPoint);
    ~TRecordMount();
    TRecordMount(const TRecordMount &) = delete;
    TRecordMount &operator=(const TRecordMount &) = delete;

    bool Mounted() const { return FMounted; }
    QString Error() const { return FError; }
    QString MountPoint() const { return FMountPoint; }

    // The log's lines so far.
    QStringList Log() const;

private:
    QString FMountPoint;
    QString FLog;
    QString FError;
    TFuseServer FServer;
    bool FMounted = false;
};
