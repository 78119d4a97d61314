// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>
#include <optional>

#include <QString>
#include <QStringList>

#include "support/tresult.h"

class TSafeOutputFile;

// A PSP memory stick chosen as the output folder. The PSP lists only the videos in
// MP_ROOT/100MNV01 named M4V plus five digits plus .MP4, with the picture beside each as .THM;
// a file named after its source would simply not be there for the user.
struct TMemoryStick
{
    QString Root; // the stick's root, with a trailing separator
    QString VideoFolder; // its MP_ROOT/100MNV01 as found or to be made, with a trailing separator
};

// The largest file a FAT file system holds.
inline constexpr qint64 FatFileLimit = 4LL * 1024 * 1024 * 1024 - 1;
// The highest number the PSP's video names have room for.
inline constexpr int HighestStickNumber = 99999;

// Whether folder is the root of a memory stick (it holds a PSP folder or a MEMSTICK.IND, names
// compared without case, as FAT compares them) or that stick's MP_ROOT/100MNV01. Every other
// folder, MP_ROOT itself included, is an ordinary one.
std::optional<TMemoryStick> RecogniseMemoryStick(const QString &folder);

// Makes the stick's MP_ROOT/100MNV01 where missing, in upper case; folders already there under
// any spelling of those names are used as they are. Gives the video folder with a trailing
// separator, or why it cannot be had.
TResult<QString> MakeStickVideoFolder(const TMemoryStick &stick);

// The number a file name of the video folder carries ("M4V00012.MP4", "m4v00012.thm", and our
// hidden files on their way to such a name), or -1 for any other name.
int StickNumberOf(const QString &name);

// The final name of a number: "M4V00008.MP4".
QString StickVideoName(int number);

// Holds the next free number of the video folder for one output until the holder lets it go:
// a hidden, locked, empty file of ours carrying the number's name, made exclusively while the
// folder is locked against every other copy of the program, after the highest number in use by
// a video, a picture or another hold. So neither a second file of this batch nor another copy
// writing to the same stick takes the same number, and a copy that was killed leaves only a
// hidden file that the next writer removes (see TSafeOutputFile::RemoveLeftovers).
class TStickNumberHold
{
public:
    // Takes the next number in videoFolder; fails with the reason when 99999 is taken or no hold
    // can be made there.
    static TResult<std::shared_ptr<TStickNumberHold>> Take(const QString &videoFolder);
    ~TStickNumberHold();
    TStickNumberHold(const TStickNumberHold &) = delete;
    TStickNumberHold &operator=(const TStickNumberHold &) = delete;

    int Number() const { return FNumber; }
    // The video's final path: the video folder + StickVideoName(Number()).
    QString VideoPath() const { return FVideoPath; }

private:
    TStickNumberHold() = default;
    int FNumber = -1;
    QString FVideoPath;
    std::unique_ptr<TSafeOutputFile> FHold;
};

// The size an output of durationMs will take at worst, in bytes, from the chosen bit rates: the
// encoder's rate control keeps a whole file close to its target but lets a short one run over,
// the index grows with the length, and the picture is small. See the definition for the margin.
qint64 StickSizeEstimate(qint64 durationMs, int videoKbps, int audioKbps);

// The free bytes of the file system that holds folder, or -1 when it gives no figure (some FUSE
// file systems report none at all).
qint64 StickFreeBytes(const QString &folder);

// A size as the user reads it: "3.4 MB", "1.2 GB".
QString ReadableSize(qint64 bytes);

// Why an output cannot go onto the stick, with the figures, or nothing when it fits. free < 0
// means the file system gives no figure, and only the file size limit is checked.
QString StickRoomProblem(qint64 needed, qint64 free);

// The reason shown when the stick filled up during a write, with the figures as far as known.
QString StickFullReason(qint64 needed, qint64 free);

// Whether a failure reason says that the disk was full or the file grew past the file
// system's limit. Where the stick gives no free figure (freeUnknown), a refused write counts as
// well: the FUSE FAT driver answers a full stick with "Operation not permitted", and a stick that
// let us make the file does not refuse its writes for any other reason.
bool SaysOutOfRoom(const QString &reason, bool freeUnknown);

// Makes what was written to the stick durable before the user unplugs it: each file, the video
// folder, the folders above it, then the whole file system. Fails with the reason when the stick
// refuses.
TResult<void> FlushMemoryStick(const TMemoryStick &stick, const QStringList &files);

// The memory sticks mounted in the folders given (the desktop's mount folders, such as
// /media/<user>), each as its root folder, in the order of the folders and then by name.
QStringList MemoryStickPlaces(const QStringList &mountFolders);
