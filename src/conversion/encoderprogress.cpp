// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/encoderprogress.h"

using namespace Qt::StringLiterals;

namespace {

// Real lines are a few dozen bytes; this only bounds what a broken encoder could make us keep.
constexpr qsizetype LongestProgressLine = 4096;

} // namespace

QStringList EncoderProgressArguments()
{
    return {u"-progress"_s, u"pipe:1"_s};
}

bool ReadEncoderProgress(QByteArray &pending, TEncoderProgress &progress)
{
    bool blockEnded = false;
    qsizetype start = 0;
    for (qsizetype end = pending.indexOf('\n'); end >= 0 && !blockEnded;
         start = end + 1, end = pending.indexOf('\n', start)) {
        const QByteArray line = pending.sliced(start, end - start);
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        // out_time_ms carries microseconds as well; older encoders write only that one.
        if (key == "out_time_us" || key == "out_time_ms") {
            bool isNumber = false;
            const qint64 us = value.toLongLong(&isNumber);
            // "N/A" before the first frame, and a negative time while a start offset is skipped.
            if (isNumber && us >= 0)
                progress.OutTimeMs = us / 1000;
        } else if (key == "progress") {
            progress.Ended = value == "end";
            blockEnded = true;
        }
    }
    pending.remove(0, start);
    if (!blockEnded && pending.size() > LongestProgressLine)
        pending.clear();
    return blockEnded;
}
