// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cmath>
#include <utility>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QtEndian>

#include "common/testsupport.h"
#include "conversion/tencoderrunner.h"

// Makes tiny clips with the encoder's own test sources and reads outputs back with ffprobe and
// by walking their atoms, independently of the code under test.

struct TClipSpec
{
    double Seconds = 4;
    QString Size = QStringLiteral("320x240");
    int Rate = 25;
    bool Video = true;
    int AudioChannels = 2;    // 0: no audio
    double Amplitude = 0.5;   // of a 100 Hz sine
    int Quality = 4;          // of the video, 1 (best) to 31
    int KeyFrameInterval = 0; // in frames; 0: the encoder's choice
    QString Format;           // the container, for a name without an extension that tells it
    QString AudioCodec = QStringLiteral("pcm_s16le");
};

// Writes the clip to path (format from its extension) with encoder; returns the encoder's tail
// on failure.
inline QString MakeClip(const QString &encoder, const QString &path, const TClipSpec &spec)
{
    QStringList arguments = {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                             QStringLiteral("error"), QStringLiteral("-y")};
    if (spec.Video)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("testsrc2=size=%1:rate=%2:duration=%3")
                         .arg(spec.Size)
                         .arg(spec.Rate)
                         .arg(spec.Seconds);
    if (spec.AudioChannels > 0)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("aevalsrc=%1*sin(2*PI*100*t):s=44100:c=%2:d=%3")
                         .arg(spec.Amplitude)
                         .arg(spec.AudioChannels == 1 ? QStringLiteral("mono")
                                                      : QStringLiteral("stereo"))
                         .arg(spec.Seconds);
    if (spec.Video)
        arguments << QStringLiteral("-c:v") << QStringLiteral("mpeg4") << QStringLiteral("-q:v")
                  << QString::number(spec.Quality);
    if (spec.Video && spec.KeyFrameInterval > 0)
        arguments << QStringLiteral("-g") << QString::number(spec.KeyFrameInterval);
    if (spec.AudioChannels > 0)
        arguments << QStringLiteral("-c:a") << spec.AudioCodec;
    if (!spec.Format.isEmpty())
        arguments << QStringLiteral("-f") << spec.Format;
    arguments << QStringLiteral("file:") + path;
    const TEncoderResult run
        = TEncoderRunner::RunProgram(encoder, arguments, QFileInfo(path).absolutePath());
    return run.Status == TEncoderStatus::Finished && run.ExitCode == 0
               ? QString()
               : QStringLiteral("clip %1 failed: %2").arg(path, run.ErrorTail);
}

// Writes each clip, named from folder, with encoder; returns the first failure's words, or
// nothing when every clip was made.
inline QString MakeClips(const QString &encoder, const QString &folder,
                         const QList<std::pair<QString, TClipSpec>> &clips)
{
    for (const auto &[name, spec] : clips) {
        const QString failure = MakeClip(encoder, QDir(folder).filePath(name), spec);
        if (!failure.isEmpty())
            return failure;
    }
    return {};
}

// ffprobe's view of the first stream of a kind ("v" or "a"), with the container's tags under
// "format".
inline QJsonObject ProbeStream(const QString &file, const QString &kind)
{
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
                 kind + QStringLiteral(":0"), QStringLiteral("-show_streams"),
                 QStringLiteral("-show_format"), QStringLiteral("-of"), QStringLiteral("json"),
                 QStringLiteral("file:") + file});
    probe.waitForFinished(-1);
    const QJsonObject all = QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
    QJsonObject stream = all.value(QStringLiteral("streams")).toArray().first().toObject();
    stream.insert(QStringLiteral("format"), all.value(QStringLiteral("format")));
    return stream;
}

// RMS level in dBFS of the 100 Hz fundamental of the file's audio, over all channels. Two band
// passes strip the harmonics that clipping adds, so a clipped sine and a wrapped one differ by
// far more than the codec's error.
inline double FundamentalLevel(const QString &encoder, const QString &file)
{
    QProcess measure;
    measure.start(encoder,
                  {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                   QStringLiteral("-nostats"), QStringLiteral("-i"), QStringLiteral("file:") + file,
                   QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-af"),
                   QStringLiteral("bandpass=f=100:width_type=q:width=2,"
                                  "bandpass=f=100:width_type=q:width=2,"
                                  "astats=measure_perchannel=none:measure_overall=RMS_level"),
                   QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    measure.waitForFinished(-1);
    const QString log = QString::fromUtf8(measure.readAllStandardError());
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("RMS level dB: (-?[0-9.]+)")).match(log);
    return match.hasMatch() ? match.captured(1).toDouble() : std::nan("");
}

// Peak level in dBFS of the file's audio over all channels; -inf for digital silence, NaN when it
// cannot be measured.
inline double PeakLevel(const QString &encoder, const QString &file)
{
    QProcess measure;
    measure.start(encoder,
                  {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"),
                   QStringLiteral("-nostats"), QStringLiteral("-i"), QStringLiteral("file:") + file,
                   QStringLiteral("-map"), QStringLiteral("0:a:0"), QStringLiteral("-af"),
                   QStringLiteral("astats=measure_perchannel=none:measure_overall=Peak_level"),
                   QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")});
    measure.waitForFinished(-1);
    const QString log = QString::fromUtf8(measure.readAllStandardError());
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("Peak level dB: (-inf|-?[0-9.]+)")).match(log);
    if (!match.hasMatch())
        return std::nan("");
    return match.captured(1) == QStringLiteral("-inf") ? -HUGE_VAL : match.captured(1).toDouble();
}

// One frame of file as RGB bytes, decoded by encoder: the one at seconds (seeking on the input
// side), passed through filter when one is given. Empty when there is none.
inline QByteArray RgbFrame(const QString &encoder, const QString &file, double seconds,
                           const QString &filter = {})
{
    QStringList arguments = {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"),
                             QStringLiteral("error"), QStringLiteral("-ss"),
                             QString::number(seconds), QStringLiteral("-i"),
                             QStringLiteral("file:") + file, QStringLiteral("-frames:v"),
                             QStringLiteral("1")};
    if (!filter.isEmpty())
        arguments << QStringLiteral("-vf") << filter;
    arguments << QStringLiteral("-f") << QStringLiteral("rawvideo") << QStringLiteral("-pix_fmt")
              << QStringLiteral("rgb24") << QStringLiteral("pipe:1");
    QProcess decode;
    decode.start(encoder, arguments);
    decode.waitForFinished(-1);
    return decode.readAllStandardOutput();
}

// The mean absolute difference per sample of two pictures of equal size; NaN when they differ in
// size or are empty.
inline double MeanDifference(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size() || a.isEmpty())
        return std::nan("");
    qint64 sum = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        sum += std::abs(int(quint8(a[i])) - int(quint8(b[i])));
    return double(sum) / double(a.size());
}

// What the markers of a JPEG file say: its frame size and whether it is baseline (SOF0, and no
// other frame type). Width 0 when it is no JPEG.
struct TJpegInfo
{
    int Width = 0;
    int Height = 0;
    bool Baseline = false;
};

inline TJpegInfo ReadJpegInfo(const QString &file)
{
    const QByteArray data = ReadFile(file);
    TJpegInfo info;
    if (!data.startsWith("\xff\xd8"))
        return info;
    int frames = 0;
    for (qsizetype at = 2; at + 4 <= data.size();) {
        if (quint8(data[at]) != 0xff)
            break;
        const quint8 marker = quint8(data[at + 1]);
        const qsizetype length = qFromBigEndian<quint16>(data.constData() + at + 2);
        // Start of frame: every type but the DHT, JPG and DAC markers among C0..CF.
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8
            && marker != 0xcc) {
            ++frames;
            info.Baseline = marker == 0xc0;
            info.Height = qFromBigEndian<quint16>(data.constData() + at + 5);
            info.Width = qFromBigEndian<quint16>(data.constData() + at + 7);
        }
        if (marker == 0xda) // start of scan: the markers before it said everything
            break;
        at += 2 + length;
    }
    info.Baseline = info.Baseline && frames == 1;
    return info;
}

// What the PSP reads from the atoms of an output file.
struct TPspAtoms
{
    QByteArray MajorBrand;
    bool ProfileAfterFileType = false;
    quint32 VideoRates[2] = {0, 0}; // the two video bit rates of VPRF, kbit/s
    bool HasTitle = false;
    QString Title;
};

namespace MediaToolsDetail {

inline quint32 Big32(const QByteArray &data, qsizetype at)
{
    return at + 4 <= data.size() ? qFromBigEndian<quint32>(data.constData() + at) : 0;
}

inline quint16 Big16(const QByteArray &data, qsizetype at)
{
    return at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}

// Visits the atoms between begin and end, descending into the containers that can hold the
// title's atom.
template<typename Visit>
void WalkAtoms(const QByteArray &data, qsizetype begin, qsizetype end, Visit visit)
{
    static const QList<QByteArray> containers = {"moov", "udta", "trak", "mdia", "minf"};
    for (qsizetype at = begin; at + 8 <= end;) {
        const qsizetype size = Big32(data, at);
        if (size < 8 || at + size > end)
            return;
        const QByteArray type = data.mid(at + 4, 4);
        visit(type, at, size);
        if (containers.contains(type))
            WalkAtoms(data, at + 8, at + size, visit);
        at += size;
    }
}

} // namespace MediaToolsDetail

inline TPspAtoms ReadPspAtoms(const QString &file)
{
    using namespace MediaToolsDetail;
    TPspAtoms atoms;
    const QByteArray data = ReadFile(file);
    if (data.mid(4, 4) != "ftyp")
        return atoms;
    atoms.MajorBrand = data.mid(8, 4);

    // The profile atom: uuid, user type PROF + 12 bytes, two words, then FPRF, APRF and VPRF.
    const qsizetype profile = Big32(data, 0);
    const qsizetype profileEnd = profile + Big32(data, profile);
    atoms.ProfileAfterFileType = data.mid(profile + 4, 8) == "uuidPROF";
    if (atoms.ProfileAfterFileType) {
        for (qsizetype part = profile + 32; part + 8 <= profileEnd; part += Big32(data, part)) {
            if (Big32(data, part) < 8)
                break;
            if (data.mid(part + 4, 4) == "VPRF") {
                atoms.VideoRates[0] = Big32(data, part + 28);
                atoms.VideoRates[1] = Big32(data, part + 32);
            }
        }
    }

    // The title: a uuid USMT atom whose MTDT holds an entry of type 1 in UTF-16.
    WalkAtoms(data, 0, data.size(), [&](const QByteArray &type, qsizetype at, qsizetype size) {
        if (type != "uuid" || data.mid(at + 8, 4) != "USMT" || data.mid(at + 28, 4) != "MTDT")
            return;
        const quint16 count = Big16(data, at + 32);
        qsizetype entry = at + 34;
        for (int i = 0; i < count && entry + 10 <= at + size; ++i) {
            const quint16 entrySize = Big16(data, entry);
            if (entrySize < 10)
                break;
            if (Big32(data, entry + 2) == 1) {
                QString text;
                for (qsizetype c = entry + 10; c + 2 <= entry + entrySize; c += 2) {
                    const quint16 unit = Big16(data, c);
                    if (unit == 0)
                        break;
                    text += QChar(unit);
                }
                atoms.HasTitle = true;
                atoms.Title = text;
            }
            entry += entrySize;
        }
    });
    return atoms;
}
