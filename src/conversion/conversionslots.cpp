// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/conversionslots.h"

#include <algorithm>

#include <QFile>
#include <QThread>

#include "conversion/sourceprobe.h"

int ConversionSlots()
{
    bool ok = false;
    const int chosen = qEnvironmentVariableIntValue("QUENBRY_CONVERSIONS", &ok);
    if (ok && chosen >= 1)
        return std::min(chosen, 64);
    return std::max(QThread::idealThreadCount(), 1);
}

qint64 EncoderMemoryEstimate(const TSourceInfo *info)
{
    const qint64 width = info && info->Width > 0 ? info->Width : 1920;
    const qint64 height = info && info->Height > 0 ? info->Height : 1080;
    // Measured roughly: 60 MB for the program and its libraries, and some 40 frames of 4:2:0
    // samples in flight (a 4K source: about 560 MB in all).
    constexpr qint64 Program = 60LL << 20;
    constexpr qint64 FramesInFlight = 40;
    return Program + width * height * 3 / 2 * FramesInFlight;
}

qint64 AvailableMemory()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = meminfo.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("MemAvailable:"))
            continue;
        bool ok = false;
        const qint64 kib = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
        return ok ? kib * 1024 : -1;
    }
    return -1;
}
