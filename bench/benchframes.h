// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// Distinct 1080p frames as the add command keeps them (the encoder's JPEG files), made once by
// the encoder from a noisy test picture, at a quality that gives files of the size its
// thumbnail command writes for such a frame, and kept in the build folder for later runs.
#include <cstdio>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>

inline QString BenchFramePath(int index)
{
    return QDir(QStringLiteral(QUENBRY_BENCH_FRAME_FOLDER))
        .filePath(QStringLiteral("frame%1.jpg").arg(index + 1, 5, 10, QChar(u'0')));
}

// Makes the frames that are not there yet; false (with the reason on stderr) when it cannot.
inline bool MakeBenchFrames(int count)
{
    if (QFileInfo::exists(BenchFramePath(count - 1)))
        return true;
    const QString folder = QStringLiteral(QUENBRY_BENCH_FRAME_FOLDER);
    QDir().mkpath(folder);
    std::printf("Making %d distinct 1920x1080 frames with the encoder in %s ...\n", count,
                qPrintable(folder));
    std::fflush(stdout);
    QProcess encoder;
    encoder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    encoder.start(QStringLiteral(QUENBRY_ENCODER_FILE),
                  {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                   QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"),
                   QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("testsrc2=size=1920x1080:rate=25,noise=alls=12:allf=t"),
                   QStringLiteral("-frames:v"), QString::number(count), QStringLiteral("-q:v"),
                   QStringLiteral("6"), QDir(folder).filePath(QStringLiteral("frame%05d.jpg"))});
    if (!encoder.waitForFinished(-1) || encoder.exitCode() != 0) {
        std::fprintf(stderr, "the encoder could not make the frames\n");
        return false;
    }
    return QFileInfo::exists(BenchFramePath(count - 1));
}
