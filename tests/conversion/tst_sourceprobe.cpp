// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QTemporaryDir>
#include <QTest>

#include "common/clipcatalogue.h"
#include "common/mediatools.h"
#include "common/testsupport.h"
#include "conversion/sourceprobe.h"
#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/processvariables.h"

using namespace Qt::StringLiterals;

// What the encoder says about a source: its streams and its length.
class TestSourceProbe : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void parse_data();
    void parse();
    void frameShape_data();
    void frameShape();
    void taggedReport();
    void probe_data();
    void probe();
    void unreadableSource();

private:
    // One folder serves the whole test case: the work folder, the made clips and the garbage file
    // all live in it, and QTemporaryDir removes it when the test object is destroyed.
    QTemporaryDir FDir;
};

void TestSourceProbe::initTestCase()
{
    QVERIFY(FDir.isValid());
    QVERIFY(QDir().mkpath(FDir.filePath(u"work"_s)));
    // WorkDir is set once, with a trailing separator, to the folder made just above, before any
    // slot probes a source.
    WorkDir = WithTrailingSeparator(FDir.filePath(u"work"_s));
    const TResult<void> saved = SaveEncoder(EncoderPath());
    // The message reads Error() only when saving failed, so a successful save never touches it.
    QVERIFY2(saved, qPrintable(saved ? QString() : saved.Error()));
}

void TestSourceProbe::parse_data()
{
    QTest::addColumn<QString>("report");
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<bool>("video");
    QTest::addColumn<bool>("audio");

    // 00:01:02.51 is 62 s plus 510 ms, giving 62510; the closing line after the streams must not
    // disturb the parse.
    QTest::newRow("video and sound")
        << u"Input #0, avi, from 'file:/tmp/a.avi':\n  Metadata:\n    software : Lavf\n"
           "  Duration: 00:01:02.51, start: 0.000000, bitrate: 497 kb/s\n"
           "  Stream #0:0: Video: mpeg4 (Simple Profile), yuv420p, 64x48, 25 fps\n"
           "  Stream #0:1: Audio: mp2, 44100 Hz, mono, s16p, 384 kb/s\n"
           "At least one output file must be specified"_s
        << qint64(62510) << true << true;
    // One hour is 3600000 ms and the six-digit fraction adds 123 ms, giving 3600123; the (eng) tag
    // after the stream number must not hide the video.
    QTest::newRow("hours and a long fraction")
        << u"Input #0, matroska,webm, from 'x.mkv':\n  Duration: 01:00:00.123456, start: 0\n"
           "  Stream #0:0(eng): Video: h264, yuv420p\n"_s
        << qint64(3600123) << true << false;
    // A Video line marked (attached pic) is a cover image, so only the sound counts; 1.04 s gives
    // 1040.
    QTest::newRow("sound with a cover picture")
        << u"Input #0, mp3, from 'song.mp3':\n  Duration: 00:00:01.04, start: 0.025057\n"
           "  Stream #0:0: Audio: mp3, 44100 Hz, mono, fltp, 64 kb/s\n"
           "  Stream #0:1: Video: mjpeg (Baseline), yuvj420p, 300x300, 90k tbn (attached pic)\n"_s
        << qint64(1040) << false << true;
    // Duration N/A must give -1 rather than zero, and streams with [0x100] or (und) after their
    // number still count.
    QTest::newRow("unknown duration")
        << u"Input #0, mpegts, from 'live.ts':\n  Duration: N/A, start: 1.4\n"
           "  Stream #0:0[0x100]: Video: mpeg2video\n  Stream #0:1[0x101](und): Audio: mp2\n"_s
        << qint64(-1) << true << true;
    // Only Input #0 is the source: its 2000 ms wins over the 9 s of Input #1, whose video stream
    // is not counted either.
    QTest::newRow("a second input is not the source")
        << u"Input #0, wav, from 'a.wav':\n  Duration: 00:00:02.00, start: 0\n"
           "  Stream #0:0: Audio: pcm_s16le\nInput #1, lavfi, from 'color':\n"
           "  Duration: 00:00:09.00, start: 0\n  Stream #1:0: Video: rawvideo\n"_s
        << qint64(2000) << false << true;
    // A report with no Input block at all gives -1 and no streams.
    QTest::newRow("no description") << u"file:/x.avi: No such file or directory"_s << qint64(-1)
                                    << false << false;
    // The Stream text inside the quoted file name must not count as a video stream; only the real
    // audio line below does.
    QTest::newRow("a file name that looks like a stream line")
        << u"Input #0, avi, from 'Stream #0:0: Video: x.avi':\n  Duration: 00:00:01.00\n"
           "  Stream #0:0: Audio: pcm_s16le\n"_s
        << qint64(1000) << false << true;
}

// Guards against a silent video taken for one with sound (it would fail on the PSP format), a
// cover picture taken for a video, and a made-up duration.
void TestSourceProbe::parse()
{
    QFETCH(QString, report);
    QFETCH(qint64, durationMs);
    QFETCH(bool, video);
    QFETCH(bool, audio);
    const TSourceInfo info = ParseSourceInfo(report);
    QCOMPARE(info.DurationMs, durationMs);
    QCOMPARE(info.HasVideo, video);
    QCOMPARE(info.HasAudio, audio);
}

void TestSourceProbe::frameShape_data()
{
    QTest::addColumn<QString>("stream");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("pixelAspect");
    QTest::newRow("square pixels")
        << u"Video: h264 (High) (avc1 / 0x31637661), yuv420p(tv, bt709), 1280x720 [SAR 1:1 DAR "
           u"16:9], 25 fps"_s
        << QSize(1280, 720) << 1.0;
    // SAR 64:45 must come out as 64.0 / 45.0, about 1.422.
    QTest::newRow("anamorphic PAL") << u"Video: mpeg2video, yuv420p, 720x576 [SAR 64:45 DAR 16:9]"_s
                                    << QSize(720, 576) << 64.0 / 45.0;
    QTest::newRow("no pixel shape told")
        << u"Video: mpeg4, yuv420p, 64x48, 25 fps"_s << QSize(64, 48) << 1.0;
    // With no WxH the size stays 0x0, and a missing SAR gives 1.0, as in the row above.
    QTest::newRow("no size told") << u"Video: rawvideo"_s << QSize(0, 0) << 1.0;
}

// Guards against a PSP picture squeezed or stretched because the source's frame shape was misread.
void TestSourceProbe::frameShape()
{
    QFETCH(QString, stream);
    QFETCH(QSize, size);
    QFETCH(double, pixelAspect);
    // Each stream line is wrapped in a minimal Input #0 block with no Duration line, so only the
    // stream part is under test.
    const TSourceInfo info
        = ParseSourceInfo(u"Input #0, avi, from 'a.avi':\n  Stream #0:0: "_s + stream + u"\n"_s);
    QVERIFY(info.HasVideo);
    QCOMPARE(QSize(info.Width, info.Height), size);
    QCOMPARE(info.PixelAspect, pixelAspect);
}

// Guards against a thumbnail run that describes its source losing its error words among the
// description, or taking a warning for an error.
void TestSourceProbe::taggedReport()
{
    // Lines tagged [info] form the description, with the tag and one following blank removed; the
    // [warning] line is dropped; [error] and [fatal] lines lose their level tag but keep any
    // module prefix, and are joined without a final newline.
    const TTaggedReport parted = SplitTaggedReport(
        u"[info] Input #0, avi, from 'file:/a.avi':\n[info]   Duration: 00:00:04.00, start: 0\n"
        u"[swscaler @ 0x55d0a1] [warning] deprecated pixel format used\n"
        u"[mjpeg @ 0x55d0b2] [error] bad frame\n[fatal] Conversion failed!\n"_s);
    QCOMPARE(parted.Description,
             u"Input #0, avi, from 'file:/a.avi':\n  Duration: 00:00:04.00, start: 0\n"_s);
    QCOMPARE(parted.Errors, u"[mjpeg @ 0x55d0b2] bad frame\nConversion failed!"_s);
    // The stripped description must still parse: 00:00:04.00 gives 4000.
    QCOMPARE(ParseSourceInfo(parted.Description).DurationMs, 4000);
}

void TestSourceProbe::probe_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("video");
    QTest::addColumn<int>("channels");
    QTest::newRow("video and sound") << u"both.avi"_s << true << 2;
    // A name that starts with a dash and holds quotes must still be probed as a file name.
    QTest::newRow("silent video, name with quotes and a dash")
        << u"-it's \"silent\".avi"_s << true << 0;
    QTest::newRow("sound only") << u"sound.wav"_s << false << 1;
}

// Guards against the probe misreading what the real encoder says about real files.
void TestSourceProbe::probe()
{
    QFETCH(QString, name);
    QFETCH(bool, video);
    QFETCH(int, channels);
    // Only video presence and channel count change per row; the 64x48 size is shared by all rows.
    TClipSpec spec = Clips::Sized(Clips::Short(), u"64x48"_s);
    spec.Video = video;
    spec.AudioChannels = channels;
    const QString path = FDir.filePath(name);
    const QString made = MakeClip(EncoderPath(), path, spec);
    // MakeClip returns an empty string on success and the failure text otherwise.
    QVERIFY2(made.isEmpty(), qPrintable(made));

    const TResult<TSourceInfo, TConversionFailure> info = ProbeSource(path);
    QVERIFY2(info, qPrintable(info ? QString() : info.Error().Reason));
    QCOMPARE(info.Value().HasVideo, video);
    // Zero channels makes a silent clip, so HasAudio must then be false.
    QCOMPARE(info.Value().HasAudio, channels > 0);
    // The clip is expected to last about 2000 ms, with 100 ms tolerated either way.
    QVERIFY2(qAbs(info.Value().DurationMs - 2000) <= 100,
             qPrintable(QString::number(info.Value().DurationMs)));
}

// Guards against a source the encoder cannot open passing as one without streams.
void TestSourceProbe::unreadableSource()
{
    const QString garbage = FDir.filePath(u"garbage.avi"_s);
    QVERIFY(WriteFile(garbage, QByteArray(4096, 'x')));
    // A file of 4096 'x' bytes and a path that does not exist must both come back as errors, not
    // as a source with no streams.
    for (const QString &path : {garbage, FDir.filePath(u"missing.avi"_s)}) {
        const TResult<TSourceInfo, TConversionFailure> info = ProbeSource(path);
        QVERIFY2(!info, qPrintable(path));
        // Each failure must carry a reason that can be shown.
        QVERIFY(!info.Error().Reason.isEmpty());
    }
}

// Runs the slots under a QCoreApplication, as nothing here needs a GUI.
QTEST_GUILESS_MAIN(TestSourceProbe)
#include "tst_sourceprobe.moc"
