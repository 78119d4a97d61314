// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/memorystick.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include "support/filehelpers.h"
#include "support/filekind.h"
#include "support/tsafeoutputfile.h"

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// A stick's videos go in VideoFolderName inside VideoRootName inside its root; both names are
// compared without case.
constexpr QStringView VideoRootName = u"MP_ROOT";
constexpr QStringView VideoFolderName = u"100MNV01";

// The entry of folder called name, compared without case as FAT does, or empty text.
QString EntryNamed(const QString &folder, QStringView name)
{
    // Hidden and system entries are listed too, so a folder marked hidden still matches. When
    // several spellings exist, the first in listing order wins. A missing or unreadable folder
    // gives empty text, the same as no match.
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden
                                                       | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return {};
}

// A folder counts as a stick root when it holds a PSP folder, or a MEMSTICK.IND entry of any kind,
// in any spelling.
bool IsStickRoot(const QString &folder)
{
    const QString psp = EntryNamed(folder, u"PSP");
    return (!psp.isEmpty() && QFileInfo(folder + u'/' + psp).isDir())
        || !EntryNamed(folder, u"MEMSTICK.IND").isEmpty();
}

// The folder called name inside parent, made in upper case when no spelling of it is there.
TResult<QString> FolderInside(const QString &parent, QStringView name)
{
    const QString found = EntryNamed(parent, name);
    // parent is joined without a separator, so it must already end in one: "/media/stick/" and
    // "MP_ROOT" give "/media/stick/MP_ROOT".
    const QString path = parent + (found.isEmpty() ? name.toString() : found);
    const QString shown = QDir::toNativeSeparators(path);
    if (!found.isEmpty()) {
        if (QFileInfo(path).isDir())
            return WithTrailingSeparator(shown);
        return Failure(u"%1 on the memory stick is a file, not a folder"_s.arg(shown));
    }
#ifndef Q_OS_WIN
    // The later isDir check also accepts a folder that appeared between the look and mkdir, for
    // instance one made by another copy. The mode 0777 is still narrowed by the umask.
    if (::mkdir(NativePath(path).constData(), 0777) == 0 || QFileInfo(path).isDir())
        return WithTrailingSeparator(shown);
    return Failure(
        u"the folder %1 cannot be made on the memory stick: %2"_s.arg(shown, ErrnoText(errno)));
#else
    if (QDir().mkdir(path) || QFileInfo(path).isDir())
        return WithTrailingSeparator(shown);
    return Failure(u"the folder %1 cannot be made on the memory stick"_s.arg(shown));
#endif
}

#ifndef Q_OS_WIN
// Holds an exclusive lock on a folder for as long as it lives; without one (a file system that
// has no locks) it holds nothing, and the numbers are still kept apart within this copy.
class TFolderLock
{
public:
    // flock blocks until any other holder lets go, and is retried when a signal interrupts it. If
    // open fails, FHandle stays negative and nothing is locked or closed.
    explicit TFolderLock(const QString &folder)
        : FHandle(::open(NativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))
    {
        if (FHandle >= 0) {
            while (::flock(FHandle, LOCK_EX) != 0 && errno == EINTR) { }
        }
    }
    ~TFolderLock()
    {
        if (FHandle >= 0)
            ::close(FHandle); // lets the lock go
    }
    TFolderLock(const TFolderLock &) = delete;
    TFolderLock &operator=(const TFolderLock &) = delete;

private:
    int FHandle;
};

// fsync of path (a file or a folder). A file system that cannot sync a folder says so with one
// of the errors below, which are no loss of data.
int SyncPath(const QString &path, bool folder)
{
    // A path that no longer exists counts as synced (0): there is nothing left to write for it.
    const int handle
        = ::open(NativePath(path).constData(), O_RDONLY | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (handle < 0)
        return errno == ENOENT ? 0 : errno;
    int error = ::fsync(handle) == 0 ? 0 : errno;
    if (error == EINVAL || error == ENOTSUP || error == EROFS || error == EBADF)
        error = 0;
    ::close(handle);
    return error;
}
#endif

} // namespace

// folder may be the stick root or its video folder. For a root, the video folder path keeps the
// spelling found on the stick, or the upper-case names when absent. Such a folder need not exist
// yet; MakeStickVideoFolder makes it.
std::optional<TMemoryStick> RecogniseMemoryStick(const QString &folder)
{
    const QString clean = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    if (clean.isEmpty() || !QFileInfo(clean).isDir())
        return std::nullopt;
    if (IsStickRoot(clean)) {
        const QString root = WithTrailingSeparator(QDir::toNativeSeparators(clean));
        const QString videoRoot = EntryNamed(clean, VideoRootName);
        const QString base
            = clean + u'/' + (videoRoot.isEmpty() ? VideoRootName.toString() : videoRoot);
        const QString video = EntryNamed(base, VideoFolderName);
        return TMemoryStick {
            root,
            WithTrailingSeparator(QDir::toNativeSeparators(
                base + u'/' + (video.isEmpty() ? VideoFolderName.toString() : video)))};
    }
    const QFileInfo videoFolder(clean);
    const QFileInfo videoRoot(videoFolder.absolutePath());
    // "/media/stick/MP_ROOT/100MNV01" passes when "/media/stick" is a stick root. The isRoot test
    // stops absolutePath from being asked for the parent of the file system root.
    if (videoFolder.fileName().compare(VideoFolderName, Qt::CaseInsensitive) != 0
        || videoRoot.fileName().compare(VideoRootName, Qt::CaseInsensitive) != 0
        || videoRoot.isRoot())
        return std::nullopt;
    const QString root = videoRoot.absolutePath();
    if (!IsStickRoot(root))
        return std::nullopt;
    return TMemoryStick {WithTrailingSeparator(QDir::toNativeSeparators(root)),
                         WithTrailingSeparator(QDir::toNativeSeparators(clean))};
}

// MP_ROOT is made or found first, then 100MNV01 inside it. Each returned path ends in a separator,
// which FolderInside's joining needs.
TResult<QString> MakeStickVideoFolder(const TMemoryStick &stick)
{
    const TResult<QString> videoRoot
        = FolderInside(QDir::fromNativeSeparators(stick.Root), VideoRootName);
    if (!videoRoot)
        return videoRoot;
    return FolderInside(QDir::fromNativeSeparators(videoRoot.Value()), VideoFolderName);
}

int StickNumberOf(const QString &name)
{
    // Both finished names (M4V00042.MP4 or .THM) and the dotted partial names count. A number held
    // by an unfinished write is therefore never handed out again.
    static const QRegularExpression pattern(
        uR"(^(?:M4V(\d{5})|\.M4V(\d{5})\.quenbry-partial-\d{1,10}-[a-z0-9]{8})\.(?:MP4|THM)$)"_s,
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return -1;
    // Exactly one group matched; "m4v00042.thm" gives 42, and any other name gives -1.
    return (match.capturedLength(1) > 0 ? match.captured(1) : match.captured(2)).toInt();
}

QString StickVideoName(int number)
{
    // 7 gives "M4V00007.MP4"; the five digits are zero-padded.
    return u"M4V%1.MP4"_s.arg(number, 5, 10, QChar(u'0'));
}

TResult<std::shared_ptr<TStickNumberHold>> TStickNumberHold::Take(const QString &videoFolder)
{
    const QString folder = QDir::fromNativeSeparators(videoFolder);
#ifndef Q_OS_WIN
    // Another copy must not find the same highest number between our look and our hold.
    const TFolderLock lock(folder);
#endif
    const QStringList entries = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden
                                                       | QDir::System | QDir::NoDotAndDotDot);
    int highest = 0;
    // An empty folder leaves highest at 0, so the first number taken is 1. The next number is one
    // past the highest, not the lowest gap.
    for (const QString &entry : entries)
        highest = std::max(highest, StickNumberOf(entry));
    // When the highest number is already taken, the folder is refused, even if lower numbers are
    // free.
    if (highest >= HighestStickNumber)
        return Failure(u"the memory stick's video folder %1 has no number left: %2 is taken"_s.arg(
            QDir::toNativeSeparators(folder), StickVideoName(HighestStickNumber)));

    std::shared_ptr<TStickNumberHold> hold(new TStickNumberHold);
    hold->FNumber = highest + 1;
    hold->FVideoPath = WithTrailingSeparator(videoFolder) + StickVideoName(hold->FNumber);
    hold->FHold = std::make_unique<TSafeOutputFile>(hold->FVideoPath);
    // A failed create returns only the error; the hold is destroyed with its TSafeOutputFile.
    if (const TResult<void> made = hold->FHold->Create(); !made)
        return Failure(made.Error());
    return hold;
}

TStickNumberHold::~TStickNumberHold() = default;

qint64 StickSizeEstimate(qint64 durationMs, int videoKbps, int audioKbps)
{
    // An unknown duration (-1) gives -1, which StickRoomProblem treats as nothing to check.
    if (durationMs < 0)
        return -1;
    // The streams at their rates, a quarter more for the encoder's rate control (a short clip or
    // a still scene runs over its target until the rate settles) and the index; then the fixed
    // part: the header and title block, the picture, and a cluster of slack for each file.
    const double streams = double(durationMs) / 1000.0 * double(videoKbps + audioKbps) * 125.0;
    // kbit/s times 125 gives bytes per second. 60000 ms at 768+128 kbit/s: 60 × 896 × 125 =
    // 6720000, × 1.25 = 8400000, + 524288 = 8924288 bytes.
    return qint64(std::ceil(streams * 1.25)) + 512 * 1024;
}

qint64 StickFreeBytes(const QString &folder)
{
#ifndef Q_OS_WIN
    struct statvfs facts
    {
    };
    // A file system reporting zero blocks tells nothing about room, so it gives -1 (unknown), as a
    // failed call does.
    if (::statvfs(NativePath(QDir::fromNativeSeparators(folder)).constData(), &facts) != 0
        || facts.f_blocks == 0)
        return -1;
    // f_bavail counts the blocks open to an unprivileged user. The fragment size is the unit, with
    // f_bsize used when it is 0.
    return qint64(facts.f_bavail) * qint64(facts.f_frsize ? facts.f_frsize : facts.f_bsize);
#else
    Q_UNUSED(folder);
    return -1;
#endif
}

QString ReadableSize(qint64 bytes)
{
    // The C locale keeps the text the same whatever the user's locale; the traditional format
    // counts in powers of 1024.
    return QLocale::c().formattedDataSize(bytes, 1, QLocale::DataSizeTraditionalFormat);
}

// Empty text means no known problem. The per-file limit is checked before free space, so an
// oversized video is reported by the limit even on an empty stick. Unknown room (-1) skips the
// free-space check.
QString StickRoomProblem(qint64 needed, qint64 free)
{
    if (needed < 0)
        return {};
    if (needed > FatFileLimit)
        return u"not enough room on the memory stick: the video needs about %1, and a file on it "
               u"can hold at most %2"_s.arg(ReadableSize(needed), ReadableSize(FatFileLimit));
    if (free >= 0 && needed > free)
        return u"not enough room on the memory stick: the video needs about %1, and %2 is free"_s
            .arg(ReadableSize(needed), ReadableSize(free));
    return {};
}

QString StickFullReason(qint64 needed, qint64 free)
{
    QString reason = u"not enough room on the memory stick: it filled up while the video was "
                     u"written"_s;
    // Only the figures that are known are added; with neither, the reason ends after "written".
    if (needed >= 0)
        reason += u" (the video needs about %1"_s.arg(ReadableSize(needed))
            + (free >= 0 ? u", and %1 is free)"_s.arg(ReadableSize(free)) : u")"_s);
    else if (free >= 0)
        reason += u" (%1 is free)"_s.arg(ReadableSize(free));
    return reason;
}

bool SaysOutOfRoom(const QString &reason, bool freeUnknown)
{
    // strerror gives the C library's text in the current locale, which may not be English. The
    // English list catches the encoder's own words.
    QList<int> errors {ENOSPC, EFBIG};
    // The encoder speaks English whatever the locale.
    QStringList english {u"No space left on device"_s, u"File too large"_s};
    // "Operation not permitted" is read as a full stick only when the free room could not be read.
    if (freeUnknown) {
        errors << EPERM;
        english << u"Operation not permitted"_s;
    }
    for (const int error : std::as_const(errors)) {
        if (reason.contains(QString::fromLocal8Bit(std::strerror(error)), Qt::CaseInsensitive))
            return true;
    }
    for (const QString &text : std::as_const(english)) {
        if (reason.contains(text, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

TResult<void> FlushMemoryStick(const TMemoryStick &stick, const QStringList &files)
{
#ifndef Q_OS_WIN
    // Every step runs even after one fails. Only the first error is kept and reported.
    int error = 0;
    const auto keep = [&error](int result) {
        if (!error)
            error = result;
    };
    // The files come first, then the video folder, MP_ROOT, and the root, so each new directory
    // entry is written after the data it names.
    for (const QString &file : files)
        keep(SyncPath(QDir::fromNativeSeparators(file), false));
    const QString video = QDir::cleanPath(QDir::fromNativeSeparators(stick.VideoFolder));
    keep(SyncPath(video, true));
    keep(SyncPath(QFileInfo(video).absolutePath(), true));
    const QString root = QDir::cleanPath(QDir::fromNativeSeparators(stick.Root));
    keep(SyncPath(root, true));
    // Everything else the file system still holds for the stick: its allocation tables above all.
    if (const int handle = ::open(NativePath(root).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        handle >= 0) {
        if (::syncfs(handle) != 0)
            keep(errno);
        ::close(handle);
    } else {
        keep(errno);
    }
    if (error)
        return Failure(u"what was written to the memory stick %1 may not all be on it: %2"_s.arg(
            QDir::toNativeSeparators(root), ErrnoText(error)));
#else
    // On Windows nothing is synced, and the call always succeeds.
    Q_UNUSED(stick);
    Q_UNUSED(files);
#endif
    return {};
}

// Only direct subfolders of each mount folder are looked at, in name order. A subfolder that is a
// stick root or a video folder is listed as it was given.
QStringList MemoryStickPlaces(const QStringList &mountFolders)
{
    QStringList places;
    for (const QString &base : mountFolders) {
        const QDir dir(base);
        const QStringList entries = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &entry : entries) {
            if (RecogniseMemoryStick(dir.filePath(entry)))
                places << dir.filePath(entry);
        }
    }
    return places;
}
