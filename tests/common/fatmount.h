// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "common/fuseserver.h"

// A FAT file system as a memory stick has it: an image file made with mkfs.fat and mounted with
// fusefat (which gives no free-space figure, as some stick readers do not). The destructor
// always ends the server and unmounts, lazily if need be, so no test leaves a mount behind, also
// when it fails half-way.
class TFatMount
{
public:
    // Why a FAT stick cannot be had here (no fusefat or mkfs.fat, no /dev/fuse), or nothing.
    static QString Unavailable();

    // Makes an image of sizeKiB kibibytes at image (FAT32 from 33 MiB up, FAT12 or FAT16
    // below) and mounts it writable at mountPoint (made when missing). Error() says what went
    // wrong when it could not.
    TFatMount(const QString &image, const QString &mountPoint, int sizeKiB);
    ~TFatMount();
    TFatMount(const TFatMount &) = delete;
    TFatMount &operator=(const TFatMount &) = delete;

    bool Mounted() const { return FMounted; }
    QString Error() const { return FError; }

    // Pulls the stick out: kills the server at once, without unmounting cleanly, and takes the
    // dead mount away. Whatever was not yet in the image is lost.
    void Unplug();
    // Whether fsck.fat finds the image sound (after an unplug or an unmount); the reason if not.
    QString CheckImage() const;
    // Mounts the image again, read only, at the same mount point.
    bool MountAgain();

private:
    bool Mount(bool readOnly);

    QString FImage;
    QString FMountPoint;
    QString FError;
    TFuseServer FServer;
    bool FMounted = false;
};
