// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/pspcheck.h"

#include <limits>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtEndian>

#include "common/testsupport.h"

using namespace Qt::StringLiterals;

namespace {

// The user type that follows "PROF" and "USMT" in the PSP's own uuid atoms.
const QByteArray PspUuidTail = QByteArray::fromHex("21d24fcebb88695cfac9c740");

// Reads a big-endian 32-bit value at the given offset. It gives 0 when the four bytes do not lie
// wholly inside data, including for a negative offset, so a size read past the end looks too small
// to callers instead of reading out of bounds.
quint32 Big32(const QByteArray &data, qsizetype at)
{
    return at >= 0 && at + 4 <= data.size() ? qFromBigEndian<quint32>(data.constData() + at) : 0;
}

// The 16-bit counterpart of Big32, with the same rule: 0 when the two bytes do not fit.
quint16 Big16(const QByteArray &data, qsizetype at)
{
    return at >= 0 && at + 2 <= data.size() ? qFromBigEndian<quint16>(data.constData() + at) : 0;
}

// An atom as the walk finds it: its four-byte type code (the bytes after the size), where its
// header starts, and its total size.
struct TAtom
{
    QByteArray Type;
    qsizetype At = 0;   // where its header starts
    qsizetype Size = 0; // header included
};

// The atoms between begin and end, in order; a size that does not fit is a problem and ends the
// walk.
QList<TAtom> Atoms(const QByteArray &data, qsizetype begin, qsizetype end, QStringList &problems)
{
    QList<TAtom> atoms;
    // Each atom starts where the previous one ended, since its size includes the 8-byte header.
    for (qsizetype at = begin; at < end;) {
        const qsizetype size = Big32(data, at);
        // The checks catch a header that would overrun end, a size under 8 (including 0 from Big32
        // past the data, and the 64-bit size marker 1), and a body that overruns end. For example,
        // with end 100 and at 96, the header alone needs bytes up to 104, so the walk stops there.
        if (at + 8 > end || size < 8 || at + size > end) {
            problems << u"atom at %1 has a size (%2) that does not fit"_s.arg(at).arg(size);
            break;
        }
        atoms.append({data.mid(at + 4, 4), at, size});
        at += size;
    }
    return atoms;
}

// ffprobe's view of the file: all its streams, and the packets of the first video stream in file
// order.
struct TStreams
{
    QJsonArray Streams;
    QJsonArray VideoPackets;
};

// Runs ffprobe with JSON output and only errors on stderr, and waits for it without a time limit.
// The "file:" prefix makes ffprobe take the name as a local path. If ffprobe cannot start or
// prints nothing usable, the result is an empty object, so later checks report missing values.
QJsonObject RunProbe(const QString &file, const QStringList &what)
{
    QProcess probe;
    probe.start(u"ffprobe"_s, QStringList{u"-v"_s, u"error"_s} + what
                                  + QStringList{u"-of"_s, u"json"_s, u"file:"_s + file});
    probe.waitForFinished(-1);
    return QJsonDocument::fromJson(probe.readAllStandardOutput()).object();
}

// Makes two separate ffprobe runs. The second lists only pts, dts and flags of the first video
// stream's packets.
TStreams ProbeStreams(const QString &file)
{
    TStreams streams;
    streams.Streams = RunProbe(file, {u"-show_streams"_s})[u"streams"_s].toArray();
    streams.VideoPackets = RunProbe(file, {u"-select_streams"_s, u"v:0"_s, u"-show_entries"_s,
                                           u"packet=pts,dts,flags"_s})[u"packets"_s]
                               .toArray();
    return streams;
}

// "30000/1001" as 16.16 fixed point, rounded down as the muxer does.
qint64 FixedFrameRate(const QString &rate)
{
    // Converts a rate to 16.16 fixed point. For "30000/1001": 30000 * 65536 / 1001 = 1964115 after
    // truncation; "15/1" gives 983040. A missing or zero denominator gives -1, which no unsigned
    // 32-bit field can equal, so a comparison against it is always reported.
    const QStringList parts = rate.split(u'/');
    const qint64 num = parts.value(0).toLongLong();
    const qint64 den = parts.value(1).toLongLong();
    return den > 0 ? num * 0x10000 / den : -1;
}

void CheckProfileAtom(const QByteArray &data, const TAtom &atom, const QJsonObject &video,
                      const QJsonObject &audio, const TPspExpectation &expected,
                      QStringList &problems)
{
    // The 16-byte user type after the 8-byte header must be "PROF" followed by the shared tail.
    if (atom.Type != "uuid" || data.mid(atom.At + 8, 4) != "PROF"
        || data.mid(atom.At + 12, 12) != PspUuidTail) {
        problems << u"the atom after ftyp is not the PSP profile atom"_s;
        return;
    }
    const qsizetype end = atom.At + atom.Size;
    // The parts begin after the header, the user type and two 32-bit words; the second of those
    // words is the stated part count.
    const qsizetype partsAt = atom.At + 32;
    if (Big32(data, atom.At + 28) != 3)
        problems << u"profile atom: %1 parts stated, 3 expected"_s.arg(Big32(data, atom.At + 28));
    // A part that overruns the profile atom is reported and ends the walk. The checks below see
    // only the parts found before it.
    const QList<TAtom> parts = Atoms(data, partsAt, end, problems);
    // Returns the first part of the given type, or null. The pointer stays valid because parts is
    // not changed afterwards.
    const auto part = [&parts](const QByteArray &type) -> const TAtom * {
        for (const TAtom &p : parts) {
            if (p.Type == type)
                return &p;
        }
        return nullptr;
    };
    QList<QByteArray> types;
    for (const TAtom &p : parts)
        types << p.Type;
    // The order must be exactly these three. An extra or repeated part is reported here, while the
    // checks below look only at the first part of each type.
    if (types != QList<QByteArray>{"FPRF", "APRF", "VPRF"}) {
        problems << u"profile atom parts are %1, not FPRF APRF VPRF"_s.arg(
            QString::fromLatin1(types.join(' ')));
    }

    // Only the size of the file part is checked.
    if (const TAtom *file = part("FPRF"); file && file->Size != 20)
        problems << u"FPRF is %1 bytes, not 20"_s.arg(file->Size);

    const auto expect = [&problems](const QString &what, qint64 actual, qint64 wanted) {
        if (actual != wanted)
            problems << u"%1 is %2, expected %3"_s.arg(what).arg(actual).arg(wanted);
    };

    if (const TAtom *a = part("APRF")) {
        expect(u"APRF size"_s, a->Size, 44);
        // The fields are read only when the part is large enough to hold them. A larger part has
        // its size reported but is still read.
        if (a->Size >= 44) {
            const qsizetype at = a->At;
            // Audio is expected as track 2 and video as track 1.
            expect(u"APRF track"_s, Big32(data, at + 12), 2);
            if (data.mid(at + 16, 4) != "mp4a")
                problems << u"APRF codec tag is not mp4a"_s;
            expect(u"APRF audio bit rate"_s, Big32(data, at + 28), expected.AudioBitrate);
            expect(u"APRF second audio bit rate"_s, Big32(data, at + 32), expected.AudioBitrate);
            expect(u"APRF sample rate"_s, Big32(data, at + 36), expected.SampleRate);
            // ffprobe gives the sample rate as a string; a missing one compares as 0.
            expect(u"APRF sample rate against the stream"_s, Big32(data, at + 36),
                   audio[u"sample_rate"_s].toString().toLongLong());
            expect(u"APRF channels"_s, Big32(data, at + 40), expected.Channels);
            expect(u"APRF channels against the stream"_s, Big32(data, at + 40),
                   audio[u"channels"_s].toInt());
        }
    } else {
        problems << u"profile atom has no audio part"_s;
    }

    if (const TAtom *v = part("VPRF")) {
        expect(u"VPRF size"_s, v->Size, 52);
        if (v->Size >= 52) {
            const qsizetype at = v->At;
            expect(u"VPRF track"_s, Big32(data, at + 12), 1);
            if (data.mid(at + 16, 4) != "mp4v")
                problems << u"VPRF codec tag is not mp4v"_s;
            // Both video bit rates must hold the fixed stated value, whatever the stream's real
            // rate is.
            expect(u"VPRF video bit rate"_s, Big32(data, at + 28), PspStatedVideoBitrate);
            expect(u"VPRF second video bit rate"_s, Big32(data, at + 32), PspStatedVideoBitrate);
            const qint64 rate = FixedFrameRate(expected.FrameRate);
            expect(u"VPRF frame rate"_s, Big32(data, at + 36), rate);
            expect(u"VPRF second frame rate"_s, Big32(data, at + 40), rate);
            // Both sides are converted with the same rounding, so "30000/1001" in the stream must
            // appear as 1964115.
            expect(u"VPRF frame rate against the stream"_s, Big32(data, at + 36),
                   FixedFrameRate(video[u"r_frame_rate"_s].toString()));
            // Width and height are 16-bit fields at offsets 44 and 46.
            expect(u"VPRF width"_s, Big16(data, at + 44), expected.Width);
            expect(u"VPRF height"_s, Big16(data, at + 46), expected.Height);
            expect(u"VPRF width against the stream"_s, Big16(data, at + 44),
                   video[u"width"_s].toInt());
            expect(u"VPRF height against the stream"_s, Big16(data, at + 46),
                   video[u"height"_s].toInt());
        }
    } else {
        problems << u"profile atom has no video part"_s;
    }
}

// One uuid USMT block: the user type, then exactly one MTDT that it fills, whose entry count
// equals the entries it holds, which fill it exactly. Gives the title entries' texts.
QStringList CheckMetadataBlock(const QByteArray &data, const TAtom &atom, const QString &where,
                               QStringList &problems)
{
    QStringList titles;
    if (data.mid(atom.At + 12, 12) != PspUuidTail)
        problems << u"%1: USMT block with a foreign user type"_s.arg(where);
    // MTDT starts right after the 8-byte header and the 16-byte user type. Its size must equal the
    // rest of the block; for example, a 60-byte block needs a 36-byte MTDT.
    const qsizetype mtdt = atom.At + 24;
    const qsizetype mtdtSize = Big32(data, mtdt);
    if (data.mid(mtdt + 4, 4) != "MTDT" || mtdtSize != atom.Size - 24) {
        problems << u"%1: USMT block does not hold exactly one MTDT"_s.arg(where);
        return titles;
    }
    // The 16-bit entry count sits after MTDT's header; the entries follow from offset 10.
    const int stated = Big16(data, mtdt + 8);
    const qsizetype end = mtdt + mtdtSize;
    int held = 0;
    qsizetype entry = mtdt + 10;
    while (entry < end) {
        // Each entry starts with a 16-bit size that includes itself, then a 32-bit type at offset
        // 2, with text from offset 10. Anything under 10 bytes, or running past MTDT, stops the
        // scan without the count check.
        const qsizetype size = Big16(data, entry);
        if (size < 10 || entry + size > end) {
            problems << u"%1: MTDT entry %2 has a size (%3) that does not fit"_s.arg(where)
                            .arg(held)
                            .arg(size);
            return titles;
        }
        ++held;
        // Type 1 marks the title entry.
        if (Big32(data, entry + 2) == 1) {
            // The title: UTF-16, ended by a zero unit that is the entry's last.
            QString text;
            const qsizetype textEnd = entry + size;
            // The loop stops before the last unit, so the terminator is not included. A 16-byte
            // entry yields the units at offsets 10 and 12, and the zero is at 14.
            for (qsizetype c = entry + 10; c + 2 <= textEnd - 2; c += 2)
                text += QChar(Big16(data, c));
            // Below 12 bytes there is no room for a terminator after the header, so the entry is
            // reported without reading one.
            if (size < 12 || Big16(data, textEnd - 2) != 0)
                problems << u"%1: the title entry does not end with a zero unit"_s.arg(where);
            titles << text;
        }
        entry += size;
    }
    if (stated != held)
        problems << u"%1: MTDT states %2 entries and holds %3"_s.arg(where).arg(stated).arg(held);
    return titles;
}

// Titles are gathered only from USMT blocks directly inside moov. Blocks inside a trak are checked
// for form, but their titles are dropped.
void CheckMetadata(const QByteArray &data, const QList<TAtom> &top, const QString &title,
                   QStringList &problems)
{
    QStringList titles;
    for (const TAtom &moov : top) {
        if (moov.Type != "moov")
            continue;
        for (const TAtom &child : Atoms(data, moov.At + 8, moov.At + moov.Size, problems)) {
            if (child.Type == "uuid" && data.mid(child.At + 8, 4) == "USMT")
                titles << CheckMetadataBlock(data, child, u"movie"_s, problems);
            if (child.Type != "trak")
                continue;
            for (const TAtom &inner : Atoms(data, child.At + 8, child.At + child.Size, problems)) {
                if (inner.Type == "uuid" && data.mid(inner.At + 8, 4) == "USMT")
                    CheckMetadataBlock(data, inner, u"track"_s, problems);
            }
        }
    }
    // A non-empty title must appear exactly once; an empty one means no title entry at all. Two
    // movie-level title entries therefore fail even when both match.
    const QStringList wanted = title.isEmpty() ? QStringList() : QStringList{title};
    if (titles != wanted) {
        QStringList shown;
        for (const QString &t : std::as_const(titles))
            shown << (t.size() > 80 ? t.left(80) + u"... (%1 units)"_s.arg(t.size()) : t);
        problems << u"titles are [%1], expected [%2]"_s.arg(
            shown.join(u", "_s), title.size() > 80 ? title.left(80) + u"..."_s : title);
    }
}

void CheckStreams(const TStreams &probed, const TPspExpectation &expected, QStringList &problems)
{
    const QJsonArray &streams = probed.Streams;
    // Without exactly one video stream followed by one audio stream, nothing else here is checked,
    // including the packets.
    if (streams.size() != 2 || streams[0][u"codec_type"_s] != u"video"_s
        || streams[1][u"codec_type"_s] != u"audio"_s) {
        problems << u"streams are not one video then one audio (%1 streams)"_s.arg(
            streams.size());
        return;
    }
    const QJsonObject video = streams[0].toObject();
    const QJsonObject audio = streams[1].toObject();
    const auto expect = [&problems](const QString &what, const QJsonValue &actual,
                                    const QJsonValue &wanted) {
        if (actual != wanted) {
            problems << u"%1 is %2, expected %3"_s.arg(
                what, actual.toVariant().toString(), wanted.toVariant().toString());
        }
    };
    expect(u"video codec"_s, video[u"codec_name"_s], u"mpeg4"_s);
    expect(u"video codec tag"_s, video[u"codec_tag_string"_s], u"mp4v"_s);
    expect(u"video profile"_s, video[u"profile"_s], u"Simple Profile"_s);
    // A missing level reads as -1 and is reported. Levels 0 to 3 pass.
    const int level = video[u"level"_s].toInt(-1);
    if (level < 0 || level > 3)
        problems << u"video level is %1, at most 3 expected"_s.arg(level);
    const int width = video[u"width"_s].toInt();
    const int height = video[u"height"_s].toInt();
    expect(u"video width"_s, width, expected.Width);
    expect(u"video height"_s, height, expected.Height);
    // With 76800 as the limit, 320x240 passes exactly, while 480x272 (130560 pixels) fails.
    if (width * height > PspMaxPixels)
        problems << u"video frame of %1 pixels"_s.arg(width * height);
    // The frame rate is compared as ffprobe's text, so "30/1" and "30000/1001" differ.
    expect(u"video frame rate"_s, video[u"r_frame_rate"_s], expected.FrameRate);
    expect(u"video B-frame delay"_s, video[u"has_b_frames"_s], 0);

    expect(u"audio codec"_s, audio[u"codec_name"_s], u"aac"_s);
    expect(u"audio codec tag"_s, audio[u"codec_tag_string"_s], u"mp4a"_s);
    expect(u"audio profile"_s, audio[u"profile"_s], u"LC"_s);
    // ffprobe gives the sample rate as a string, so the expected number is compared in that form.
    expect(u"audio sample rate"_s, audio[u"sample_rate"_s], QString::number(expected.SampleRate));
    expect(u"audio channels"_s, audio[u"channels"_s], expected.Channels);

    // In decode order: a key frame first, then at most 300 frames to the next one, and every
    // frame shown after the one before it (a B-frame is shown before a frame decoded earlier).
    const QJsonArray &packets = probed.VideoPackets;
    if (packets.isEmpty())
        problems << u"no video frames"_s;
    // -1 means no key frame has been seen yet. A key frame resets the counter to 0. With a limit
    // of 300, a key at packet 0 and the next at 300 passes, because packets 1 to 299 count up to
    // only 299.
    qsizetype sinceKey = -1;
    // Starting at the lowest value lets the first packet always pass the order check.
    qint64 lastPts = std::numeric_limits<qint64>::min();
    for (qsizetype i = 0; i < packets.size(); ++i) {
        const QJsonObject packet = packets[i].toObject();
        if (packet[u"flags"_s].toString().startsWith(u'K'))
            sinceKey = 0;
        else if (sinceKey < 0)
            problems << u"video frame %1 comes before the first key frame"_s.arg(i);
        else if (++sinceKey >= PspMaxKeyFrameDistance)
            problems << u"video frame %1 lies more than %2 frames after a key frame"_s.arg(i).arg(
                PspMaxKeyFrameDistance);
        // The pts must rise strictly in decode order. A packet without a pts reads as 0, so two of
        // them in a row are reported.
        const qint64 pts = packet[u"pts"_s].toInteger();
        if (pts <= lastPts)
            problems << u"video frame %1 is shown before a frame decoded earlier"_s.arg(i);
        lastPts = pts;
    }
}

} // namespace

QStringList CheckPspFile(const QString &file, const TPspExpectation &expected)
{
    QStringList problems;
    const QByteArray data = ReadFile(file);
    const QList<TAtom> top = Atoms(data, 0, data.size(), problems);
    // This message is put first so it leads any size problem from the walk. Without the first two
    // atoms, no other check can run.
    if (top.size() < 2 || top[0].Type != "ftyp") {
        problems.prepend(u"%1 does not start with ftyp and another atom"_s.arg(file));
        return problems;
    }

    const TAtom &ftyp = top[0];
    // In ftyp, the major brand is at offset 8 and the compatible brands start at 16, after a
    // 4-byte field that is not checked.
    if (data.mid(ftyp.At + 8, 4) != "MSNV")
        problems << u"major brand is %1, not MSNV"_s.arg(QString::fromLatin1(data.mid(8, 4)));
    QList<QByteArray> compatible;
    for (qsizetype at = ftyp.At + 16; at + 4 <= ftyp.At + ftyp.Size; at += 4)
        compatible << data.mid(at, 4);
    // A brand list whose length is not a multiple of 4 is reported even when MSNV is present.
    if ((ftyp.Size - 16) % 4 != 0 || !compatible.contains("MSNV"))
        problems << u"compatible brands (%1) do not include MSNV"_s.arg(
            QString::fromLatin1(compatible.join(' ')));

    const TStreams probed = ProbeStreams(file);
    CheckStreams(probed, expected, problems);
    // The streams are taken by position even when CheckStreams found them wrong. Missing ones
    // become empty objects, so the "against the stream" checks compare with 0.
    const QJsonObject video = probed.Streams.isEmpty() ? QJsonObject()
                                                       : probed.Streams.at(0).toObject();
    const QJsonObject audio = probed.Streams.size() > 1 ? probed.Streams.at(1).toObject()
                                                        : QJsonObject();
    // The atom right after ftyp is the one checked as the profile atom.
    CheckProfileAtom(data, top[1], video, audio, expected, problems);
    CheckMetadata(data, top, expected.Title, problems);
    return problems;
}
