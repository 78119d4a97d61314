// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "common/fuseserver.h"

// A folder whose files stop answering: the test kit's FUSE server (stallfs) serves the files of
// another folder at a mount point, and holds every read of them without an answer until LetGo()
// or the end. A program that reads such a file sleeps in the kernel and outlives even SIGKILL,
// as on a network share that stopped answering.
//
// The destructor always kills the server (which ends every held read with an error) and unmounts
// lazily, so no test leaves a mount or a stuck process behind, also when it fails half-way.
class TStallMount
{
public:
    // Why a stalled folder cannot be had here (no /dev/fuse, no server built), or nothing.
    static QString Unavailable();

    // Serves the files of folder at mountPoint (an empty folder, made when missing). The first
    // answeredOpens opens of each file are still answered in full, the later ones are held: the
    // share goes away between two readers. Error() says what went wrong when it could not.
    TStallMount(const QString &folder, const QString &mountPoint, int answeredOpens = 0);
    ~TStallMount();
    TStallMount(const TStallMount &) = delete;
    TStallMount &operator=(const TStallMount &) = delete;

    bool Mounted() const { return FMounted; }
    QString Error() const { return FError; }
    QString MountPoint() const { return FMountPoint; }

    // Answers every held read and every later one.
    void LetGo();
    // How many reads the server has held so far.
    int HeldReads() const;

private:
    QString FMountPoint;
    QString FLog; // the server's account: a line "held PATH" for each read it holds
    QString FError;
    TFuseServer FServer;
    bool FMounted = false;
};
