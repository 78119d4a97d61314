// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/fatmount.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Where mkfs.fat and fsck.fat live; root's path has /sbin, another user's may not.
QString Tool(const QString &name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty()
        ? QStandardPaths::findExecutable(name, {u"/usr/sbin"_s, u"/sbin"_s, u"/usr/bin"_s})
        : found;
}

} // namespace

QString TFatMount::Unavailable()
{
#ifdef Q_OS_LINUX
    for (const QString &tool : {u"fusefat"_s, u"mkfs.fat"_s, u"fsck.fat"_s}) {
        if (Tool(tool).isEmpty())
            return u"%1 is missing (Debian packages fusefat and dosfstools)"_s.arg(tool);
    }
    return TFuseServer::FuseUnavailable();
#else
    return u"FAT images are mounted with fusefat, which runs on Linux only"_s;
#endif
}

TFatMount::TFatMount(const QString &image, const QString &mountPoint, int sizeKiB)
    : FImage(image)
    , FMountPoint(QDir::cleanPath(QDir(mountPoint).absolutePath()))
    , FError(Unavailable())
{
    if (!FError.isEmpty())
        return;
    if (!QDir().mkpath(FMountPoint)) {
        FError = u"cannot make the mount point "_s + FMountPoint;
        return;
    }
    QFile::remove(FImage);
    QProcess make;
    // mkfs.fat picks FAT16 up to 512 MiB; sticks of a few GB are FAT32.
    QStringList arguments {u"-C"_s, u"-n"_s, u"PSPSTICK"_s};
    if (sizeKiB >= 33 * 1024)
        arguments << u"-F"_s << u"32"_s;
    make.start(Tool(u"mkfs.fat"_s), arguments << FImage << QString::number(sizeKiB));
    if (!make.waitForFinished(60000) || make.exitStatus() != QProcess::NormalExit
        || make.exitCode() != 0) {
        FError = u"mkfs.fat failed: "_s + QString::fromLocal8Bit(make.readAllStandardError());
        return;
    }
    Mount(false);
}

bool TFatMount::Mount(bool readOnly)
{
    // In the foreground, so that the server is ours to end.
    FError = FServer.Start(Tool(u"fusefat"_s),
                           {u"-f"_s, u"-o"_s, readOnly ? u"ro"_s : u"rw+"_s, FImage, FMountPoint},
                           FMountPoint);
    FMounted = FError.isEmpty();
    return FMounted;
}

void TFatMount::Unplug()
{
    FServer.Kill();
    FMounted = false;
}

QString TFatMount::CheckImage() const
{
    QProcess check;
    check.start(Tool(u"fsck.fat"_s), {u"-n"_s, FImage});
    if (!check.waitForFinished(60000))
        return u"fsck.fat did not end"_s;
    if (check.exitStatus() == QProcess::NormalExit && check.exitCode() == 0)
        return {};
    // A stick pulled out while mounted keeps its dirty bit, which every system clears at the next
    // mount; any other finding is damage.
    const QString report
        = QString::fromLocal8Bit(check.readAllStandardOutput() + check.readAllStandardError());
    static const QRegularExpression harmless(
        uR"(^(fsck\.fat .*|Dirty bit is set\..*|\s*Automatically removing dirty bit\.|Leaving filesystem unchanged\.|.*: \d+ files, \d+/\d+ clusters|\s*)$)"_s);
    const QStringList lines = report.split(u'\n');
    for (const QString &line : lines) {
        if (!harmless.match(line).hasMatch())
            return report;
    }
    return check.exitStatus() == QProcess::NormalExit && check.exitCode() <= 1 ? QString() : report;
}

bool TFatMount::MountAgain()
{
    Unplug();
    return Mount(true);
}

TFatMount::~TFatMount()
{
    // A clean unmount first, so the server writes what it holds and ends by itself.
    if (FMounted) {
        QProcess unmount;
        unmount.start(u"fusermount"_s, {u"-u"_s, FMountPoint});
        if (!unmount.waitForStarted(5000) || !unmount.waitForFinished(10000)
            || unmount.exitCode() != 0) {
            unmount.start(u"umount"_s, {FMountPoint});
            unmount.waitForFinished(10000);
        }
        FServer.WaitForEnd(5000);
    }
    Unplug();
}
