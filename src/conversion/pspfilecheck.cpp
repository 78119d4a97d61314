// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/pspfilecheck.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <jpeglib.h>
#include <numeric>

#include <QFile>
#include <QtEndian>

#include "conversion/encodercommand.h"
#include "conversion/pspprofile.h"
#include "conversion/thmpicture.h"
#include "conversion/tworkthreadinfo.h"
#include "conversion/videofilter.h"

using namespace Qt::StringLiterals;

namespace {

// The user type that follows "PROF" and "USMT" in the PSP's own uuid boxes.
const QByteArray PspUuidTail = QByteArray::fromHex("21d24fcebb88695cfac9c740");

// The movie box holds the sample tables: some bytes per frame, a few megabytes for hours. One
// that claims more is not one this program's encoder wrote.
constexpr qint64 MovieBoxLimit = 256LL * 1024 * 1024;
// ftyp and the profile box are a few dozen bytes.
constexpr qint64 HeadBoxLimit = 64 * 1024;

// Reads bytes big-endian; a field reaching outside data gives 0, which the callers' size and value
// checks then reject. Bytes 00 00 01 02 read as 4 give 258.
quint64 Big(const QByteArray &data, qsizetype at, int bytes)
{
    if (at < 0 || at + bytes > data.size())
        return 0;
    quint64 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | quint8(data[at + i]);
    return value;
}

quint32 Big32(const QByteArray &data, qsizetype at)
{
    return quint32(Big(data, at, 4));
}

quint16 Big16(const QByteArray &data, qsizetype at)
{
    return quint16(Big(data, at, 2));
}

// A box within one buffer, its offsets counted from that buffer's start: at 100 with size 24 and
// an 8-byte header, the body starts at 108 and the box ends at 124.
struct TBox
{
    QByteArray Type;
    qsizetype At = 0; // where its header starts
    qsizetype Size = 0; // header included
    qsizetype Header = 8; // 16 with a 64-bit size
    qsizetype Body() const { return At + Header; }
    qsizetype End() const { return At + Size; }
};

// The boxes between begin and end of data, in order; a size that does not fit is a problem and
// ends the walk.
QList<TBox> Boxes(const QByteArray &data, qsizetype begin, qsizetype end, const QString &where,
                  QStringList &problems)
{
    QList<TBox> boxes;
    for (qsizetype at = begin; at < end;) {
        TBox box;
        box.At = at;
        // Size 1 means a 64-bit size follows the type; size 0 means the box runs to end.
        quint64 size = Big32(data, at);
        if (size == 1) {
            size = Big(data, at + 8, 8);
            box.Header = 16;
        } else if (size == 0) {
            size = quint64(end - at);
        }
        // The size must be at least the header, so at always moves forward and a tiny size cannot
        // stall the walk; an unreadable 64-bit size reads as 0 and fails here too.
        if (at + 8 > end || size < quint64(box.Header) || size > quint64(end - at)) {
            problems << u"%1: a box at byte %2 has a size (%3) that does not fit"_s.arg(where)
                            .arg(at)
                            .arg(size);
            break;
        }
        box.Type = data.mid(at + 4, 4);
        box.Size = qsizetype(size);
        boxes << box;
        at += box.Size;
    }
    return boxes;
}

// The pointer points into boxes, so the list must outlive it.
const TBox *Find(const QList<TBox> &boxes, const char *type)
{
    for (const TBox &box : boxes) {
        if (box.Type == type)
            return &box;
    }
    return nullptr;
}

QList<TBox> Children(const QByteArray &data, const TBox *box, const QString &where,
                     QStringList &problems)
{
    // A null box gives no children and no problem, so Children(Find(...)) goes quiet where a level
    // is missing; callers report only the levels they need.
    return box ? Boxes(data, box->Body(), box->End(), where, problems) : QList<TBox>();
}

// Reads bits from the most significant on; past the end it gives zeros and remembers it.
class TBitReader
{
public:
    // Keeps a reference to data, which must outlive the reader.
    TBitReader(const QByteArray &data, qsizetype byte)
        : FData(data)
        , FBit(byte * 8)
    {
    }
    quint32 Read(int bits)
    {
        // Bits enter from the left: 4 bits from the start of 0xA5 give 0xA. A bit past the end
        // shifts in a zero and sets the overrun flag.
        quint32 value = 0;
        for (int i = 0; i < bits; ++i, ++FBit) {
            const qsizetype byte = FBit / 8;
            if (byte >= FData.size()) {
                FOverrun = true;
                value <<= 1;
                continue;
            }
            value = value << 1 | ((quint8(FData[byte]) >> (7 - FBit % 8)) & 1);
        }
        return value;
    }
    bool Overrun() const { return FOverrun; }

private:
    const QByteArray &FData;
    qsizetype FBit;
    bool FOverrun = false;
};

// An elementary stream descriptor's decoder configuration: the object type, the stream's own
// configuration bytes. Object type 0 when there is none.
struct TDecoderConfig
{
    int ObjectType = 0;
    QByteArray Specific;
};

// A descriptor's tag and the length that follows it (1 to 4 bytes, 7 bits each); at moves to its
// body.
bool ReadDescriptor(const QByteArray &data, qsizetype &at, qsizetype end, int &tag,
                    qsizetype &length)
{
    // The length takes up to four bytes of 7 bits each, a set top bit meaning another follows: 81
    // 05 gives 133. Fails when the bytes run out or the body would pass end.
    if (at >= end)
        return false;
    tag = quint8(data[at++]);
    length = 0;
    for (int i = 0; i < 4; ++i) {
        if (at >= end)
            return false;
        const quint8 byte = quint8(data[at++]);
        length = length << 7 | (byte & 0x7f);
        if (!(byte & 0x80))
            break;
    }
    return at + length <= end;
}

TDecoderConfig ReadEsds(const QByteArray &data, const TBox &esds)
{
    TDecoderConfig config;
    // Four bytes of version and flags precede the elementary stream descriptor, tag 3.
    qsizetype at = esds.Body() + 4; // version and flags
    const qsizetype end = esds.End();
    int tag = 0;
    qsizetype length = 0;
    if (!ReadDescriptor(data, at, end, tag, length) || tag != 3)
        return config;
    // Two bytes of stream id come before the flags byte at at + 2.
    const qsizetype esEnd = at + length;
    if (at + 3 > esEnd)
        return config;
    const quint8 flags = quint8(data[at + 2]);
    at += 3;
    if (flags & 0x80) // depends on another stream
        at += 2;
    if (flags & 0x40) // a URL
        at += 1 + (at < esEnd ? quint8(data[at]) : 0);
    if (flags & 0x20) // a clock reference stream
        at += 2;
    // next skips any descriptor kind not read here; the walk ends at the first descriptor that
    // does not fit.
    while (at < esEnd && ReadDescriptor(data, at, esEnd, tag, length)) {
        const qsizetype next = at + length;
        // The object type is the first of 13 fixed bytes; the descriptors after them hold the
        // stream's configuration bytes under tag 5. If several appear, the last one read wins.
        if (tag == 4 && length >= 13) {
            config.ObjectType = quint8(data[at]);
            qsizetype inner = at + 13;
            int innerTag = 0;
            qsizetype innerLength = 0;
            while (inner < next && ReadDescriptor(data, inner, next, innerTag, innerLength)) {
                if (innerTag == 5)
                    config.Specific = data.mid(inner, innerLength);
                inner += innerLength;
            }
        }
        at = next;
    }
    return config;
}

// The parts of an MPEG-4 Visual configuration a PSP depends on.
struct TVisualConfig
{
    int ProfileAndLevel = -1; // from the visual object sequence header; -1 without one
    bool HasLayer = false;
    int ObjectType = 0;
    int ParWidth = 1;
    int ParHeight = 1;
    bool LowDelayStated = false;
    bool LowDelay = false;
    bool Rectangular = false;
    int Width = 0;
    int Height = 0;
    bool Overrun = false;
};

TVisualConfig ReadVisualConfig(const QByteArray &specific)
{
    TVisualConfig config;
    for (qsizetype at = specific.indexOf(QByteArray::fromHex("000001")); at >= 0;
         at = specific.indexOf(QByteArray::fromHex("000001"), at + 3)) {
        const int code = at + 3 < specific.size() ? quint8(specific[at + 3]) : -1;
        // The profile and level byte follows code 0xb0 and is taken wherever it lies, even after
        // the layer.
        if (code == 0xb0 && at + 4 < specific.size())
            config.ProfileAndLevel = quint8(specific[at + 4]);
        // Only the first video object layer is read; later ones are passed over.
        if (code < 0x20 || code > 0x2f || config.HasLayer)
            continue;
        config.HasLayer = true;
        TBitReader bits(specific, at + 4);
        bits.Read(1); // random accessible
        config.ObjectType = int(bits.Read(8));
        int version = 1;
        // With the object layer identifier set, a 4-bit version and 3 more bits follow; otherwise
        // the version counts as 1.
        if (bits.Read(1)) {
            version = int(bits.Read(4));
            bits.Read(3);
        }
        static constexpr int ParTable[6][2]
            = {{1, 1}, {1, 1}, {12, 11}, {10, 11}, {16, 11}, {40, 33}};
        // Codes 1 to 5 take their ratio from ParTable (2 gives 12:11), 15 gives it as two 8-bit
        // numbers, and any other code gives 0:0, which then fails any aspect check.
        const int aspect = int(bits.Read(4));
        if (aspect == 15) {
            config.ParWidth = int(bits.Read(8));
            config.ParHeight = int(bits.Read(8));
        } else if (aspect >= 1 && aspect <= 5) {
            config.ParWidth = ParTable[aspect][0];
            config.ParHeight = ParTable[aspect][1];
        } else {
            config.ParWidth = config.ParHeight = 0;
        }
        if (bits.Read(1)) { // layer control parameters
            bits.Read(2); // chroma format
            config.LowDelayStated = true;
            config.LowDelay = bits.Read(1) != 0;
            if (bits.Read(1)) // buffer parameters
                bits.Read(15 + 1 + 15 + 1 + 15 + 1 + 3 + 11 + 1 + 15 + 1);
        }
        const int shape = int(bits.Read(2));
        if (shape == 3 && version != 1)
            bits.Read(4);
        bits.Read(1);
        const int resolution = int(bits.Read(16));
        bits.Read(1);
        if (bits.Read(1)) { // fixed rate: an increment as wide as the resolution needs
            int width = 1;
            // The smallest width whose power of two reaches the resolution, at most 16: 30000
            // needs 15 bits, as 2^15 is 32768.
            while (width < 16 && (1 << width) < resolution)
                ++width;
            bits.Read(width);
        }
        // Width and height exist only for shape 0; other shapes leave them 0, and CheckVideoTrack
        // counts the layer as incomplete.
        config.Rectangular = shape == 0;
        if (config.Rectangular) {
            bits.Read(1);
            config.Width = int(bits.Read(13));
            bits.Read(1);
            config.Height = int(bits.Read(13));
        }
        // Missing bits read as zeros, so this flag is what tells figures past the configuration's
        // end from real ones.
        config.Overrun = bits.Overrun();
    }
    return config;
}

// The parts of an AAC configuration a PSP depends on.
struct TAudioConfig
{
    int ObjectType = 0;
    int SampleRate = 0;
    int Channels = 0;
};

TAudioConfig ReadAudioConfig(const QByteArray &specific)
{
    static constexpr int Rates[]
        = {96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000, 7350};
    TAudioConfig config;
    TBitReader bits(specific, 0);
    // Bytes 0x12 0x10 give object type 2, index 4 (44100 Hz) and 2 channels. Type 31 escapes to 32
    // plus 6 more bits.
    config.ObjectType = int(bits.Read(5));
    if (config.ObjectType == 31)
        config.ObjectType = 32 + int(bits.Read(6));
    const int index = int(bits.Read(4));
    // Index 13 or 14 gives 0; 15 means a 24-bit rate follows.
    config.SampleRate = index == 15 ? int(bits.Read(24)) : index < 13 ? Rates[index] : 0;
    config.Channels = int(bits.Read(4));
    // Too short a configuration gets object type 0, so the AAC-LC check reports it instead of its
    // zero-filled figures.
    if (bits.Overrun())
        config.ObjectType = 0;
    return config;
}

// One track's sample tables and description.
struct TTrack
{
    QByteArray Handler;
    quint32 Timescale = 0;
    QByteArray EntryType;
    TBox Entry;
    QList<std::pair<quint32, quint32>> Durations; // count, duration
    bool HasSyncTable = false;
    QList<quint32> SyncSamples;
    QList<std::pair<quint32, qint32>> Offsets; // count, composition offset
    // First chunk numbers start at 1, as in the file; a run lasts until the next run's first
    // chunk.
    QList<std::array<quint32, 2>> ChunkRuns; // first chunk, samples per chunk
    // Nonzero when all samples share this size; Sizes then stays empty.
    quint32 UniformSize = 0;
    QList<quint32> Sizes;
    quint32 SampleCount = 0;
    QList<quint64> ChunkOffsets;
};

// A full box's table: its entry count and where its entries start, or -1 when the stated count
// of entries of entrySize bytes does not fit the box.
qsizetype Table(const QByteArray &data, const TBox &box, qsizetype before, qsizetype entrySize,
                quint32 &count)
{
    // Four bytes of version and flags open a full box; before skips the fields ahead of the count,
    // such as stsz's uniform size.
    const qsizetype countAt = box.Body() + 4 + before;
    count = Big32(data, countAt);
    const qsizetype first = countAt + 4;
    // The product is taken in 64 bits so a huge count cannot wrap, and entrySize 0 always fits. A
    // box at 0 of size 32 has entries from 16 with room for two of 8 bytes, so a count of 3 fails.
    if (first > box.End() || qint64(count) * entrySize > box.End() - first)
        return -1;
    return first;
}

TTrack ReadTrack(const QByteArray &data, const TBox &trak, const QString &where,
                 QStringList &problems)
{
    TTrack track;
    const QList<TBox> inTrak = Children(data, &trak, where, problems);
    // Missing mdia or minf levels give empty lists, so only a missing stbl is reported.
    const QList<TBox> inMdia = Children(data, Find(inTrak, "mdia"), where, problems);
    if (const TBox *mdhd = Find(inMdia, "mdhd"))
        track.Timescale = Big32(data, mdhd->Body() + (Big(data, mdhd->Body(), 1) == 1 ? 20 : 12));
    if (const TBox *hdlr = Find(inMdia, "hdlr"))
        track.Handler = data.mid(hdlr->Body() + 8, 4);
    const QList<TBox> inMinf = Children(data, Find(inMdia, "minf"), where, problems);
    const TBox *stblBox = Find(inMinf, "stbl");
    if (!stblBox) {
        problems << u"%1: no sample table"_s.arg(where);
        return track;
    }
    const QList<TBox> stbl = Children(data, stblBox, where, problems);
    const auto broken = [&](const char *type) {
        problems << u"%1: the %2 table does not fit its box"_s.arg(where, QLatin1StringView(type));
    };
    quint32 count = 0;
    if (const TBox *stsd = Find(stbl, "stsd")) {
        // Entries follow version, flags and the count; the stated count and the boxes found must
        // both be 1.
        const QList<TBox> entries = Boxes(data, stsd->Body() + 8, stsd->End(), where, problems);
        if (Big32(data, stsd->Body() + 4) != 1 || entries.size() != 1)
            problems << u"%1: %2 sample descriptions, 1 expected"_s.arg(where).arg(entries.size());
        if (!entries.isEmpty()) {
            track.Entry = entries.first();
            track.EntryType = track.Entry.Type;
        }
    }
    if (const TBox *stts = Find(stbl, "stts")) {
        qsizetype at = Table(data, *stts, 0, 8, count);
        if (at < 0)
            broken("stts");
        // Every table loop tests at >= 0, so a table that does not fit its box gives no entries,
        // only the problem.
        for (quint32 i = 0; at >= 0 && i < count; ++i, at += 8)
            track.Durations.append({Big32(data, at), Big32(data, at + 4)});
    }
    if (const TBox *stss = Find(stbl, "stss")) {
        track.HasSyncTable = true;
        qsizetype at = Table(data, *stss, 0, 4, count);
        if (at < 0)
            broken("stss");
        for (quint32 i = 0; at >= 0 && i < count; ++i, at += 4)
            track.SyncSamples << Big32(data, at);
    }
    if (const TBox *ctts = Find(stbl, "ctts")) {
        qsizetype at = Table(data, *ctts, 0, 8, count);
        if (at < 0)
            broken("ctts");
        for (quint32 i = 0; at >= 0 && i < count; ++i, at += 8)
            track.Offsets.append({Big32(data, at), qint32(Big32(data, at + 4))});
    }
    if (const TBox *stsc = Find(stbl, "stsc")) {
        qsizetype at = Table(data, *stsc, 0, 12, count);
        if (at < 0)
            broken("stsc");
        for (quint32 i = 0; at >= 0 && i < count; ++i, at += 12)
            track.ChunkRuns.append({Big32(data, at), Big32(data, at + 4)});
    }
    if (const TBox *stsz = Find(stbl, "stsz")) {
        track.UniformSize = Big32(data, stsz->Body() + 4);
        // A uniform size leaves no per-sample entries, so entry size 0 checks only the count's
        // place; count is the sample count either way.
        qsizetype at = Table(data, *stsz, 4, track.UniformSize == 0 ? 4 : 0, count);
        track.SampleCount = count;
        if (at < 0)
            broken("stsz");
        for (quint32 i = 0; at >= 0 && track.UniformSize == 0 && i < count; ++i, at += 4)
            track.Sizes << Big32(data, at);
    } else {
        problems << u"%1: no sample size table"_s.arg(where);
    }
    const TBox *stco = Find(stbl, "stco");
    const TBox *co64 = Find(stbl, "co64");
    if (stco || co64) {
        // With both present, stco is read; co64 offsets take 8 bytes.
        const qsizetype width = stco ? 4 : 8;
        qsizetype at = Table(data, stco ? *stco : *co64, 0, width, count);
        if (at < 0)
            broken(stco ? "stco" : "co64");
        for (quint32 i = 0; at >= 0 && i < count; ++i, at += width)
            track.ChunkOffsets << Big(data, at, int(width));
    } else {
        problems << u"%1: no chunk offset table"_s.arg(where);
    }
    return track;
}

// Every sample of the track within the media data [begin, end) of the file, and as many samples
// in the chunks as the size table holds.
void CheckChunks(const TTrack &track, qint64 begin, qint64 end, const QString &where,
                 QStringList &problems)
{
    quint32 sample = 0;
    quint32 perChunk = 0;
    qsizetype nextRun = 0;
    // Each chunk gets the samples its run states, and their summed sizes must keep it inside the
    // media data.
    for (qsizetype chunk = 0; chunk < track.ChunkOffsets.size(); ++chunk) {
        // The runs state their first chunks in rising order.
        while (nextRun < track.ChunkRuns.size()
               && track.ChunkRuns[nextRun][0] <= quint32(chunk + 1))
            perChunk = track.ChunkRuns[nextRun++][1];
        qint64 size = 0;
        for (quint32 i = 0; i < perChunk && sample < track.SampleCount; ++i, ++sample)
            size += track.UniformSize ? track.UniformSize : track.Sizes.value(sample);
        const qint64 offset = qint64(track.ChunkOffsets[chunk]);
        // The first chunk out of bounds ends the check with one problem; the sample count is then
        // not compared.
        if (offset < begin || offset + size > end) {
            problems << u"%1: chunk %2 lies outside the media data"_s.arg(where).arg(chunk + 1);
            return;
        }
    }
    // Chunks that hold fewer samples than the size table counts show here; spare room in the
    // chunks does not.
    if (sample != track.SampleCount)
        problems << u"%1: the chunks hold %2 of %3 samples"_s.arg(where).arg(sample).arg(
            track.SampleCount);
}

void CheckVideoTrack(const QByteArray &data, const TTrack &track, const TPspExpectation &expected,
                     QStringList &problems)
{
    const QString where = u"video"_s;
    const auto expect = [&problems](const QString &what, qint64 actual, qint64 wanted) {
        if (actual != wanted)
            problems << u"%1 is %2, expected %3"_s.arg(what).arg(actual).arg(wanted);
    };
    // A wrong description, a non-Visual stream or an incomplete layer ends the check early, since
    // the later fields would be read from the wrong places.
    if (track.EntryType != "mp4v") {
        problems << u"video: sample description %1, not mp4v"_s.arg(
            QString::fromLatin1(track.EntryType.toHex()));
        return;
    }
    // Width and height follow the entry's header and 24 bytes of fixed fields.
    expect(u"video: the sample description's width"_s, Big16(data, track.Entry.At + 32),
           expected.Width);
    expect(u"video: the sample description's height"_s, Big16(data, track.Entry.At + 34),
           expected.Height);
    QStringList ignored;
    // The entry's boxes follow its 86 bytes of header and fixed fields; problems in walking them
    // are dropped, as a missing esds shows below as object type 0.
    const QList<TBox> inEntry = Boxes(data, track.Entry.At + 86, track.Entry.End(), where, ignored);
    const TBox *esds = Find(inEntry, "esds");
    const TDecoderConfig decoder = esds ? ReadEsds(data, *esds) : TDecoderConfig();
    if (decoder.ObjectType != 0x20) {
        problems << u"video: not MPEG-4 Visual (object type %1)"_s.arg(decoder.ObjectType);
        return;
    }
    const TVisualConfig visual = ReadVisualConfig(decoder.Specific);
    // Simple Profile: levels 1 to 3 and 0 (0x08).
    const int level = visual.ProfileAndLevel;
    if (level != 0x01 && level != 0x02 && level != 0x03 && level != 0x08)
        problems << u"video: profile and level %1, not Simple Profile level 0 to 3"_s.arg(level);
    if (!visual.HasLayer || visual.Overrun || !visual.Rectangular) {
        problems << u"video: no complete rectangular video object layer"_s;
        return;
    }
    expect(u"video: object type"_s, visual.ObjectType, 1);
    expect(u"video: width"_s, visual.Width, expected.Width);
    expect(u"video: height"_s, visual.Height, expected.Height);
    if (qint64(visual.Width) * visual.Height > PspMaxPixels)
        problems << u"video: a frame of %1 pixels, more than %2"_s
                        .arg(qint64(visual.Width) * visual.Height)
                        .arg(PspMaxPixels);
    // Judged only when the layer states it; a layer without control parameters passes.
    if (visual.LowDelayStated && !visual.LowDelay)
        problems << u"video: the layer allows B-frames (low delay not set)"_s;
    if (const double wanted = DisplayAspectValue(expected.Aspect); wanted > 0) {
        // Width times par width over height times par height, allowed 1% off: 320x240 with 1:1
        // pixels gives 1.333, which passes against a wanted 1.333. A zero par height or height
        // gives 0, which fails.
        const double shown = visual.ParHeight > 0 && visual.Height > 0
            ? double(visual.Width) * visual.ParWidth / (double(visual.Height) * visual.ParHeight)
            : 0;
        if (std::abs(shown / wanted - 1) > 0.01)
            problems << u"video: shown at %1:1, expected %2"_s.arg(shown, 0, 'f', 3)
                            .arg(expected.Aspect);
    }

    // A constant composition offset delays every frame alike; any offset differing from the first
    // means reordered frames.
    for (const auto &[count, offset] : track.Offsets) {
        if (offset != track.Offsets.first().second) {
            problems << u"video: frames shown in another order than decoded (B-frames)"_s;
            break;
        }
    }

    // Every frame lasts one frame of the rate; the last one may be cut.
    quint32 frames = 0;
    // Durations of 299 × 1001 then 1 × 500 at step 1001 stay steady, the last frame cut, and count
    // 300 frames; a cut run of 2 frames would not.
    bool steady = !track.Durations.isEmpty();
    const quint32 step = steady ? track.Durations.first().second : 0;
    for (qsizetype i = 0; i < track.Durations.size(); ++i) {
        const auto &[count, duration] = track.Durations[i];
        frames += count;
        const bool last = i + 1 == track.Durations.size() && count == 1;
        if (duration != step && !(last && duration > 0 && duration < step))
            steady = false;
    }
    if (frames != track.SampleCount || track.SampleCount == 0)
        problems << u"video: %1 frame durations for %2 frames"_s.arg(frames).arg(track.SampleCount);
    // Cross-multiplied, so no rounding enters: timescale 30000 and step 1001 match 30000/1001;
    // 15360 and 1024 match 15/1.
    if (!steady
        || qint64(track.Timescale) * expected.FrameRateDen
            != qint64(step) * expected.FrameRateNum) {
        problems << u"video: frames of %1/%2 s, not exactly %3/%4 frames per second"_s.arg(step)
                        .arg(track.Timescale)
                        .arg(expected.FrameRateNum)
                        .arg(expected.FrameRateDen);
    }

    // A key frame first, then at most PspMaxKeyFrameDistance frames from one to the next, and
    // from the last to the end.
    if (track.HasSyncTable) {
        // Without an stss box every sample is a key frame by the MP4 rules, so this runs only when
        // there is one. previous 0 means no key seen yet, as sample numbers start at 1.
        quint32 previous = 0;
        for (const quint32 key : track.SyncSamples) {
            if (previous == 0 && key != 1)
                problems << u"video: the first frame is not a key frame"_s;
            if (previous != 0 && key > previous + PspMaxKeyFrameDistance) {
                problems << u"video: key frames %1 frames apart, at most %2 allowed"_s
                                .arg(key - previous)
                                .arg(PspMaxKeyFrameDistance);
                // Only the first gap that is too wide is reported.
                break;
            }
            previous = key;
        }
        // The tail counts from the last key to one past the end: a last key at 1 in 250 frames
        // gives 250.
        if (previous == 0)
            problems << u"video: no key frame"_s;
        else if (track.SampleCount + 1 > previous + PspMaxKeyFrameDistance)
            problems << u"video: %1 frames after the last key frame, at most %2 allowed"_s
                            .arg(track.SampleCount + 1 - previous)
                            .arg(PspMaxKeyFrameDistance);
    }
}

// audio stays as the caller made it when the description is not mp4a or not MPEG-4 audio, so the
// profile's comparisons with the stream fail too.
void CheckAudioTrack(const QByteArray &data, const TTrack &track, const TPspExpectation &expected,
                     TAudioConfig &audio, QStringList &problems)
{
    if (track.EntryType != "mp4a") {
        problems << u"audio: sample description %1, not mp4a"_s.arg(
            QString::fromLatin1(track.EntryType.toHex()));
        return;
    }
    QStringList ignored;
    // The audio entry's boxes follow its 36 bytes of header and fixed fields.
    const QList<TBox> inEntry
        = Boxes(data, track.Entry.At + 36, track.Entry.End(), u"audio"_s, ignored);
    const TBox *esds = Find(inEntry, "esds");
    const TDecoderConfig decoder = esds ? ReadEsds(data, *esds) : TDecoderConfig();
    if (decoder.ObjectType != 0x40) {
        problems << u"audio: not MPEG-4 audio (object type %1)"_s.arg(decoder.ObjectType);
        return;
    }
    audio = ReadAudioConfig(decoder.Specific);
    if (audio.ObjectType != 2)
        problems << u"audio: object type %1, not AAC-LC"_s.arg(audio.ObjectType);
    if (audio.SampleRate != expected.SampleRate)
        problems
            << u"audio: %1 Hz, expected %2 Hz"_s.arg(audio.SampleRate).arg(expected.SampleRate);
    if (audio.Channels != expected.Channels)
        problems << u"audio: %1 channels, expected %2"_s.arg(audio.Channels).arg(expected.Channels);
    if (track.SampleCount == 0)
        problems << u"audio: no sound frames"_s;
}

// data holds the profile box alone, so box.At is 0 and every offset counts from the box's start.
void CheckProfileBox(const QByteArray &data, const TBox &box, const TVisualConfig &visual,
                     qint64 videoRate16, const TAudioConfig &audio, const TPspExpectation &expected,
                     QStringList &problems)
{
    // The box must be a uuid whose 16-byte user type is "PROF" followed by PspUuidTail.
    if (box.Type != "uuid" || data.mid(box.Body(), 4) != "PROF"
        || data.mid(box.Body() + 4, 12) != PspUuidTail) {
        problems << u"the box after ftyp is not the PSP profile"_s;
        return;
    }
    // The part count comes 4 bytes after the user type and the parts follow the count; problems in
    // walking them are reported.
    if (Big32(data, box.Body() + 20) != 3)
        problems << u"profile: %1 parts stated, 3 expected"_s.arg(Big32(data, box.Body() + 20));
    const QList<TBox> parts = Boxes(data, box.Body() + 24, box.End(), u"profile"_s, problems);
    QList<QByteArray> types;
    for (const TBox &part : parts)
        types << part.Type;
    if (types != QList<QByteArray> {"FPRF", "APRF", "VPRF"}) {
        problems << u"profile: parts %1, not FPRF APRF VPRF"_s.arg(
            QString::fromLatin1(types.join(' ')));
    }
    const auto expect = [&problems](const QString &what, qint64 actual, qint64 wanted) {
        if (actual != wanted)
            problems << u"profile: %1 is %2, expected %3"_s.arg(what).arg(actual).arg(wanted);
    };
    if (const TBox *file = Find(parts, "FPRF"); file && file->Size != 20)
        problems << u"profile: FPRF is %1 bytes, not 20"_s.arg(file->Size);
    // Each part is read only at its expected size, so the fixed offsets below stay inside it; any
    // other size counts as missing.
    if (const TBox *a = Find(parts, "APRF"); a && a->Size == 44) {
        const qsizetype at = a->At;
        expect(u"APRF track"_s, Big32(data, at + 12), 2);
        if (data.mid(at + 16, 4) != "mp4a")
            problems << u"profile: APRF codec tag is not mp4a"_s;
        // When expected comes from PspExpectationFor, this is the capped audio rate, not the one
        // chosen.
        expect(u"APRF audio bit rate"_s, Big32(data, at + 28), expected.AudioBitrate);
        expect(u"APRF second audio bit rate"_s, Big32(data, at + 32), expected.AudioBitrate);
        expect(u"APRF sample rate"_s, Big32(data, at + 36), expected.SampleRate);
        // Checked against both the settings and the stream's configuration, so a profile that
        // agrees with the settings but not with the encoded stream still fails.
        expect(u"APRF sample rate against the stream"_s, Big32(data, at + 36), audio.SampleRate);
        expect(u"APRF channels"_s, Big32(data, at + 40), expected.Channels);
        expect(u"APRF channels against the stream"_s, Big32(data, at + 40), audio.Channels);
    } else {
        problems << u"profile: no audio part of 44 bytes"_s;
    }
    if (const TBox *v = Find(parts, "VPRF"); v && v->Size == 52) {
        const qsizetype at = v->At;
        expect(u"VPRF track"_s, Big32(data, at + 12), 1);
        if (data.mid(at + 16, 4) != "mp4v")
            problems << u"profile: VPRF codec tag is not mp4v"_s;
        // These must hold PspMuxVideoBitrate, not the chosen video bit rate.
        expect(u"VPRF video bit rate"_s, Big32(data, at + 28), PspMuxVideoBitrate);
        expect(u"VPRF second video bit rate"_s, Big32(data, at + 32), PspMuxVideoBitrate);
        // 16.16, rounded down as the muxer does.
        const qint64 rate = expected.FrameRateDen > 0
            ? expected.FrameRateNum * 0x10000 / expected.FrameRateDen
            : -1;
        // 30000/1001 gives 30000 × 65536 / 1001 = 1964115, and 15/1 gives 983040; a zero
        // denominator gives -1, which no 32-bit field read here can hold.
        expect(u"VPRF frame rate"_s, Big32(data, at + 36), rate);
        expect(u"VPRF second frame rate"_s, Big32(data, at + 40), rate);
        // videoRate16 comes from the track's timescale and first duration, -1 without one.
        expect(u"VPRF frame rate against the stream"_s, Big32(data, at + 36), videoRate16);
        expect(u"VPRF width"_s, Big16(data, at + 44), expected.Width);
        expect(u"VPRF height"_s, Big16(data, at + 46), expected.Height);
        expect(u"VPRF width against the stream"_s, Big16(data, at + 44), visual.Width);
        expect(u"VPRF height against the stream"_s, Big16(data, at + 46), visual.Height);
    } else {
        problems << u"profile: no video part of 52 bytes"_s;
    }
}

// One USMT title block: the user type, then exactly one MTDT that fills it, whose entry count
// equals the entries it holds, which fill it exactly. Gives the title entries' texts.
QStringList CheckTitleBlock(const QByteArray &data, const TBox &box, const QString &where,
                            QStringList &problems)
{
    QStringList titles;
    if (data.mid(box.Body() + 4, 12) != PspUuidTail)
        problems << u"%1 title block: a foreign user type"_s.arg(where);
    const qsizetype mtdt = box.Body() + 16;
    const qsizetype mtdtSize = Big32(data, mtdt);
    // The MTDT must end exactly where the block ends; an unreadable size reads as 0 and cannot
    // match.
    if (data.mid(mtdt + 4, 4) != "MTDT" || mtdt + mtdtSize != box.End()) {
        problems << u"%1 title block does not hold exactly one MTDT"_s.arg(where);
        return titles;
    }
    // A 16-bit entry count; the entries follow from mtdt + 10.
    const int stated = Big16(data, mtdt + 8);
    const qsizetype end = mtdt + mtdtSize;
    int held = 0;
    for (qsizetype entry = mtdt + 10; entry < end;) {
        const qsizetype size = Big16(data, entry);
        // Each size counts the entry's own 10-byte header, so any size under 10 is broken; a size
        // of 0 would also stall the walk.
        if (size < 10 || entry + size > end) {
            problems << u"%1 title block: entry %2 has a size (%3) that does not fit"_s.arg(where)
                            .arg(held)
                            .arg(size);
            return titles;
        }
        ++held;
        // A 32-bit type of 1 marks the title; other entries are only counted.
        if (Big32(data, entry + 2) == 1) {
            // The title: UTF-16, ended by a zero unit that is the entry's last.
            QString text;
            const qsizetype textEnd = entry + size;
            // Units run from entry + 10 to just before the last two bytes: "Hi" with its zero unit
            // takes an entry of 16.
            for (qsizetype c = entry + 10; c + 2 <= textEnd - 2; c += 2)
                text += QChar(Big16(data, c));
            // Under 12 bytes there is no room for the zero unit; the title is kept anyway, so the
            // comparison reports it too.
            if (size < 12 || Big16(data, textEnd - 2) != 0)
                problems << u"%1 title block: the title does not end with a zero unit"_s.arg(where);
            titles << text;
        }
        entry += size;
    }
    if (stated != held)
        problems
            << u"%1 title block: MTDT states %2 entries and holds %3"_s.arg(where).arg(stated).arg(
                   held);
    return titles;
}

// The top-level boxes of the file, read header by header to its end.
struct TTopBox
{
    QByteArray Type;
    qint64 At = 0;
    qint64 Size = 0;
    qint64 Header = 8;
};

// Only 16 header bytes per box are read, so the media data is stepped over, not loaded.
QList<TTopBox> TopBoxes(QFile &file, QStringList &problems)
{
    QList<TTopBox> boxes;
    const qint64 end = file.size();
    for (qint64 at = 0; at < end;) {
        if (!file.seek(at)) {
            problems << u"the file cannot be read at byte %1"_s.arg(at);
            break;
        }
        // Near the end fewer than 16 bytes come back, and Big gives 0 for any field reaching past
        // them.
        const QByteArray head = file.read(16);
        TTopBox box;
        box.At = at;
        quint64 size = Big32(head, 0);
        if (size == 1) {
            size = Big(head, 8, 8);
            box.Header = 16;
        } else if (size == 0) {
            size = quint64(end - at);
        }
        // The first box running past the file ends the walk and is reported as a cut-short file;
        // boxes before it stay in the list.
        if (head.size() < 8 || size < quint64(box.Header) || size > quint64(end - at)) {
            problems << u"the file ends inside a box at byte %1 (%2 bytes stated, %3 left): it is "
                        u"cut short"_s.arg(at)
                            .arg(size)
                            .arg(end - at);
            break;
        }
        box.Type = head.mid(4, 4);
        box.Size = qint64(size);
        boxes << box;
        at += box.Size;
    }
    return boxes;
}

QByteArray ReadBox(QFile &file, const TTopBox &box)
{
    // Header included; empty when the seek fails, and shorter when the read falls short.
    return file.seek(box.At) ? file.read(box.Size) : QByteArray();
}

// "15.00" or "30000/1001" as a fraction.
std::pair<qint64, qint64> RateFraction(const QString &rate)
{
    // A slash form is split as written; a decimal is taken in hundredths and reduced: "29.97"
    // gives 2997/100, "15.00" gives 15/1.
    if (rate.contains(u'/'))
        return {rate.section(u'/', 0, 0).toLongLong(), rate.section(u'/', 1, 1).toLongLong()};
    qint64 num = qRound64(rate.toDouble() * 100);
    qint64 den = 100;
    const qint64 divisor = std::gcd(num, den);
    return divisor > 0 ? std::pair {num / divisor, den / divisor} : std::pair {num, den};
}

// libjpeg ends a fatal error through error_exit, which must not return: it jumps back with the
// message. Only plain data lives between the jump and its target.
struct TJpegError
{
    // Base comes first, so the manager pointer libjpeg hands back can be cast to the whole struct
    // in JpegErrorExit.
    jpeg_error_mgr Base;
    std::jmp_buf Jump;
    char Message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info)
{
    auto *error = reinterpret_cast<TJpegError *>(info->err);
    (*info->err->format_message)(info, error->Message);
    std::longjmp(error->Jump, 1);
}

// Warnings are counted, not printed.
void JpegQuiet(j_common_ptr) { }

struct TJpegDecoded
{
    // Decoded stays false after a fatal error, and Message then holds libjpeg's text.
    bool Decoded = false;
    unsigned Width = 0;
    unsigned Height = 0;
    bool Progressive = false;
    long Warnings = 0;
    char Message[JMSG_LENGTH_MAX] = {};
};

// Decodes every line of the picture; plain data only, since a fatal error jumps out.
void DecodeJpeg(const unsigned char *bytes, unsigned long size, TJpegDecoded *decoded)
{
    jpeg_decompress_struct info;
    TJpegError error;
    info.err = jpeg_std_error(&error.Base);
    error.Base.error_exit = JpegErrorExit;
    error.Base.output_message = JpegQuiet;
    // Nonzero when JpegErrorExit jumps back: the message is copied out and the decoder's memory
    // released.
    if (setjmp(error.Jump)) {
        std::snprintf(decoded->Message, sizeof decoded->Message, "%s", error.Message);
        jpeg_destroy_decompress(&info);
        return;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, size);
    // TRUE makes a stream with no picture a fatal error instead of a quiet return.
    jpeg_read_header(&info, TRUE);
    decoded->Width = info.image_width;
    decoded->Height = info.image_height;
    decoded->Progressive = info.progressive_mode != 0;
    jpeg_start_decompress(&info);
    // One row from the picture's pool, freed with the decoder; every line is read, so damage
    // anywhere raises an error or a warning.
    JSAMPARRAY row = (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                               info.output_width * info.output_components, 1);
    while (info.output_scanline < info.output_height)
        jpeg_read_scanlines(&info, row, 1);
    jpeg_finish_decompress(&info);
    decoded->Warnings = error.Base.num_warnings;
    decoded->Decoded = true;
    jpeg_destroy_decompress(&info);
}

// The frame markers of a JPEG file before its first scan; an empty list when it has none.
QList<quint8> FrameMarkers(const QByteArray &data)
{
    QList<quint8> frames;
    // The walk starts past the 2-byte start-of-image marker; a byte that is not a marker stops it.
    for (qsizetype at = 2; at + 4 <= data.size();) {
        if (quint8(data[at]) != 0xff)
            break;
        const quint8 marker = quint8(data[at + 1]);
        if (marker == 0xff) { // fill byte
            ++at;
            continue;
        }
        // c4, c8 and cc lie in the frame marker range but are not frames.
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            frames << marker;
        if (marker == 0xda)
            break;
        // A length counts its own two bytes: an APP0 of length 16 at 2 puts the next marker at 20.
        at += 2 + Big16(data, at + 2);
    }
    return frames;
}

} // namespace

TPspExpectation PspExpectationFor(const TWorkThreadInfo &info)
{
    TPspExpectation expected;
    // "320x240" gives 320 and 240; a missing or non-numeric part gives 0.
    const QStringList size = info.Resolution.split(u'x');
    expected.Width = size.value(0).toInt();
    expected.Height = size.value(1).toInt();
    const auto [num, den] = RateFraction(FrameRateArgument(info.FrameRate));
    expected.FrameRateNum = num;
    expected.FrameRateDen = den;
    expected.Aspect = info.Aspect;
    // Capped at 6144 × channels × sample rate / 1024 / 1000 in integer steps: 2 channels at 44100
    // Hz give 529, so a chosen 576 is expected as 529.
    expected.AudioBitrate = int(std::min<qint64>(
        info.AudioBitrate, qint64(6144) * info.Channels * info.SampleRate / 1024 / 1000));
    expected.SampleRate = info.SampleRate;
    expected.Channels = info.Channels;
    expected.Title = PspTitle(info.Title);
    return expected;
}

QStringList CheckPspFile(const QString &fileName, const TPspExpectation &expected)
{
    QStringList problems;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        problems << u"cannot be read: %1"_s.arg(file.errorString());
        return problems;
    }
    const QList<TTopBox> top = TopBoxes(file, problems);
    // Both head boxes are limited in size before being read whole; the second is checked as the
    // profile at the end.
    if (top.size() < 2 || top[0].Type != "ftyp" || top[0].Size > HeadBoxLimit
        || top[1].Size > HeadBoxLimit) {
        // Put first so it leads the reason CheckFinishedOutput shows, ahead of any problem
        // TopBoxes added.
        problems.prepend(u"it does not start with ftyp and the PSP profile"_s);
        return problems;
    }

    const QByteArray ftyp = ReadBox(file, top[0]);
    // The major brand follows the 8-byte header; compatible brands start at 16, after the minor
    // version.
    if (ftyp.mid(8, 4) != "MSNV")
        problems << u"major brand %1, not MSNV"_s.arg(QString::fromLatin1(ftyp.mid(8, 4)));
    QList<QByteArray> compatible;
    for (qsizetype at = 16; at + 4 <= ftyp.size(); at += 4)
        compatible << ftyp.mid(at, 4);
    // A brand list that is not a multiple of 4 bytes fails even with MSNV in it.
    if ((ftyp.size() - 16) % 4 != 0 || !compatible.contains("MSNV"))
        problems << u"compatible brands (%1) do not include MSNV"_s.arg(
            QString::fromLatin1(compatible.join(' ')));

    const TTopBox *movie = nullptr;
    const TTopBox *media = nullptr;
    int movies = 0;
    int medias = 0;
    // top is not changed from here on, so the pointers stay valid; with counts of exactly 1, each
    // names the only box of its type.
    for (const TTopBox &box : top) {
        if (box.Type == "moov") {
            movie = &box;
            ++movies;
        } else if (box.Type == "mdat") {
            media = &box;
            ++medias;
        }
    }
    if (movies != 1 || medias != 1) {
        problems << u"%1 movie boxes and %2 media data boxes, 1 of each expected"_s.arg(movies).arg(
            medias);
        return problems;
    }
    // Checked before the movie box is read whole into memory.
    if (movie->Size > MovieBoxLimit) {
        problems << u"a movie box of %1 bytes"_s.arg(movie->Size);
        return problems;
    }
    const QByteArray moov = ReadBox(file, *movie);
    if (moov.size() != movie->Size) {
        problems << u"the movie box cannot be read whole"_s;
        return problems;
    }
    // The buffer starts at the box itself, so its children start at its header size and every
    // offset below counts from the movie box.
    const QList<TBox> inMoov = Boxes(moov, movie->Header, moov.size(), u"movie"_s, problems);

    QList<TTrack> tracks;
    QStringList titles;
    for (const TBox &box : inMoov) {
        // Title blocks directly under the movie box go to the title comparison; those inside a
        // track are only checked for form.
        if (box.Type == "uuid" && moov.mid(box.Body(), 4) == "USMT")
            titles << CheckTitleBlock(moov, box, u"movie"_s, problems);
        if (box.Type != "trak")
            continue;
        const QString where = u"track %1"_s.arg(tracks.size() + 1);
        tracks << ReadTrack(moov, box, where, problems);
        for (const TBox &inner : Children(moov, &box, where, problems)) {
            if (inner.Type == "uuid" && moov.mid(inner.Body(), 4) == "USMT")
                CheckTitleBlock(moov, inner, where, problems);
        }
    }
    // An empty expected title means no title block may be there at all.
    const QStringList wanted
        = expected.Title.isEmpty() ? QStringList() : QStringList {expected.Title};
    if (titles != wanted) {
        QStringList shown;
        for (const QString &t : std::as_const(titles))
            shown << (t.size() > 80 ? t.left(80) + u"... (%1 units)"_s.arg(t.size()) : t);
        problems << u"titles are [%1], expected [%2]"_s.arg(
            shown.join(u", "_s),
            expected.Title.size() > 80 ? expected.Title.left(80) + u"..."_s : expected.Title);
    }

    // Video first and audio second; any other layout stops the check before the per-track checks.
    if (tracks.size() != 2 || tracks[0].Handler != "vide" || tracks[1].Handler != "soun") {
        problems << u"the tracks are not one video then one audio (%1 tracks)"_s.arg(tracks.size());
        return problems;
    }
    // Chunk offsets count from the file's start, so these bounds are file offsets too, past the
    // mdat header.
    const qint64 mediaBegin = media->At + media->Header;
    const qint64 mediaEnd = media->At + media->Size;
    CheckChunks(tracks[0], mediaBegin, mediaEnd, u"video"_s, problems);
    CheckChunks(tracks[1], mediaBegin, mediaEnd, u"audio"_s, problems);
    CheckVideoTrack(moov, tracks[0], expected, problems);
    TAudioConfig audio;
    CheckAudioTrack(moov, tracks[1], expected, audio, problems);

    TVisualConfig visual;
    QStringList ignored;
    // The layer is read again for the profile check, its problems dropped since CheckVideoTrack
    // reported them; without mp4v, visual keeps its defaults and the stream comparisons fail.
    if (tracks[0].EntryType == "mp4v") {
        const QList<TBox> inEntry
            = Boxes(moov, tracks[0].Entry.At + 86, tracks[0].Entry.End(), u"video"_s, ignored);
        if (const TBox *esds = Find(inEntry, "esds"))
            visual = ReadVisualConfig(ReadEsds(moov, *esds).Specific);
    }
    const quint32 step = tracks[0].Durations.isEmpty() ? 0 : tracks[0].Durations.first().second;
    // In 16.16: timescale 30000 and duration 1001 give 1964115, the figure the profile should hold
    // for 30000/1001.
    const qint64 rate16 = step > 0 ? qint64(tracks[0].Timescale) * 0x10000 / step : -1;
    const QByteArray profile = ReadBox(file, top[1]);
    TBox profileBox;
    profileBox.Type = top[1].Type;
    // The buffer holds only this box, so At stays 0 and Size is what was actually read.
    profileBox.Size = profile.size();
    profileBox.Header = top[1].Header;
    CheckProfileBox(profile, profileBox, visual, rate16, audio, expected, problems);
    return problems;
}

QStringList CheckThmFile(const QString &fileName)
{
    QStringList problems;
    QFile file(fileName);
    // A picture of 160x120 takes a few kilobytes; one a thousand times that is none of ours.
    constexpr qint64 PictureLimit = 4 * 1024 * 1024;
    if (!file.open(QIODevice::ReadOnly)) {
        problems << u"cannot be read: %1"_s.arg(file.errorString());
        return problems;
    }
    // Checked before readAll, so a huge file is not loaded.
    if (file.size() > PictureLimit) {
        problems << u"a picture of %1 bytes"_s.arg(file.size());
        return problems;
    }
    const QByteArray data = file.readAll();
    if (!data.startsWith("\xff\xd8")) {
        problems << u"not a JPEG picture"_s;
        return problems;
    }
    const QList<quint8> frames = FrameMarkers(data);
    // Only a single baseline frame marker, c0, is allowed before the first scan.
    if (frames != QList<quint8> {0xc0})
        problems << (frames.contains(0xc2) ? u"a progressive JPEG, not baseline"_s
                                           : u"not a baseline JPEG"_s);
    TJpegDecoded decoded;
    DecodeJpeg(reinterpret_cast<const unsigned char *>(data.constData()),
               static_cast<unsigned long>(data.size()), &decoded);
    if (!decoded.Decoded) {
        problems << u"it does not decode: %1"_s.arg(QString::fromLocal8Bit(decoded.Message));
        return problems;
    }
    if (decoded.Width != unsigned(ThmWidth) || decoded.Height != unsigned(ThmHeight))
        problems << u"%1x%2, not %3x%4"_s.arg(decoded.Width)
                        .arg(decoded.Height)
                        .arg(ThmWidth)
                        .arg(ThmHeight);
    // Added only when the marker scan has not already given this problem.
    if (decoded.Progressive && !problems.contains(u"a progressive JPEG, not baseline"_s))
        problems << u"a progressive JPEG, not baseline"_s;
    // libjpeg fills a picture cut short with grey and only warns.
    if (decoded.Warnings > 0 || !data.endsWith("\xff\xd9"))
        problems << u"it is cut short or damaged"_s;
    return problems;
}

TResult<void> CheckEncoderWrote(const TEncoderResult &run)
{
    // The encoder's words for a file it could not write whole, at its "error" level.
    static constexpr QStringView WriteErrors[]
        = {u"Error writing trailer",       u"No space left on device", u"Disk quota exceeded",
           u"Input/output error",          u"File too large",          u"Error writing output",
           u"av_interleaved_write_frame()"};
    for (const QStringView words : WriteErrors) {
        // A plain substring search of the encoder's error tail; the first match fails with the
        // whole tail as the reason.
        if (run.ErrorTail.contains(words))
            return Failure(u"The encoder could not write its file whole:\n"_s + run.ErrorTail);
    }
    return {};
}

TResult<void> CheckFinishedOutput(const TWorkThreadInfo &info, const QString &video,
                                  const QString &picture)
{
    // Only the first problem is shown, with a count of the rest: three problems give "...: first
    // (and 2 more)".
    const auto failed = [](const QString &what, const QStringList &problems) {
        QString reason = u"The %1 fails the PSP check: %2"_s.arg(what, problems.first());
        if (problems.size() > 1)
            reason += u" (and %1 more)"_s.arg(problems.size() - 1);
        return Failure(reason);
    };
    if (const QStringList problems = CheckPspFile(video, PspExpectationFor(info));
        !problems.isEmpty())
        return failed(u"video"_s, problems);
    // The picture is checked only once the video has passed.
    if (const QStringList problems = CheckThmFile(picture); !problems.isEmpty())
        return failed(u"PSP picture"_s, problems);
    return {};
}
