// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstdio>
#include <jpeglib.h>

#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include "common/mediatools.h"
#include "common/testsupport.h"
#include "conversion/pspfilecheck.h"
#include "conversion/pspprofile.h"
#include "support/encoderfile.h"

using namespace Qt::StringLiterals;

namespace {

// Runs the system's encoder with arguments in folder; what it said when it failed, else nothing.
QString RunFfmpeg(const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(u"ffmpeg"_s, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return u"ffmpeg failed: "_s + QString::fromUtf8(process.readAllStandardError());
    return {};
}

// A JPEG of noise (so that it is large enough to be cut) written by libjpeg itself, baseline or
// progressive.
QByteArray NoiseJpeg(int width, int height, bool progressive)
{
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    QByteArray row(width * 3, '\0');
    QRandomGenerator random(7);
    while (info.next_scanline < info.image_height) {
        for (char &sample : row)
            sample = char(random.bounded(256));
        auto *line = reinterpret_cast<JSAMPLE *>(row.data());
        jpeg_write_scanlines(&info, &line, 1);
    }
    jpeg_finish_compress(&info);
    const QByteArray bytes(reinterpret_cast<const char *>(buffer), qsizetype(size));
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

} // namespace

// The check every output and its picture pass before they take their names, fed with files that
// carry each fault a PSP refuses.
class TestPspFileCheck : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void videoFaults_data();
    void videoFaults();
    void pictureFaults_data();
    void pictureFaults();
    void cutAnywhereFails_data();
    void cutAnywhereFails();
    void writeErrorsReported_data();
    void writeErrorsReported();

private:
    QTemporaryDir FDir;
    QString FClip;
};

void TestPspFileCheck::initTestCase()
{
    QVERIFY(FDir.isValid());
    TClipSpec tiny;
    tiny.Seconds = 1.5;
    tiny.Size = u"240x176"_s;
    FClip = FDir.filePath(u"tiny.avi"_s);
    const QString made = MakeClip(u"ffmpeg"_s, FClip, tiny);
    QVERIFY2(made.isEmpty(), qPrintable(made));
}

void TestPspFileCheck::videoFaults_data()
{
    QTest::addColumn<QStringList>("extra"); // options after the muxer's, which they override
    QTest::addColumn<bool>("patch"); // whether 768 kbit/s is stated afterwards
    QTest::addColumn<QString>("rate"); // of the file
    QTest::addColumn<qint64>("rateNum"); // expected
    QTest::addColumn<qint64>("rateDen");
    QTest::addColumn<QString>("aspect"); // expected; empty: not checked
    QTest::addColumn<qint64>("keep"); // bytes kept of the file; -1: all
    QTest::addColumn<QString>("problem"); // part of the problem found; empty: none

    const QStringList none;
    // Scaled from 240x176, the frame keeps the source's shape through its sample aspect.
    QTest::newRow("well formed") << none << true << u"15"_s << 15LL << 1LL << u"15:11"_s << -1LL
                                 << QString();
    QTest::newRow("NTSC rate well formed")
        << none << true << u"30000/1001"_s << 30000LL << 1001LL << QString() << -1LL << QString();
    QTest::newRow("title block count without the encoder's entry")
        << QStringList {u"-fflags"_s, u"+bitexact"_s} << true << u"15"_s << 15LL << 1LL << QString()
        << -1LL << u"MTDT states 4 entries and holds 3"_s;
    QTest::newRow("muxer's own video bit rate") << none << false << u"15"_s << 15LL << 1LL
                                                << QString() << -1LL << u"VPRF video bit rate is"_s;
    QTest::newRow("B-frames") << QStringList {u"-c:v"_s, u"mpeg4"_s, u"-bf"_s, u"2"_s} << true
                              << u"15"_s << 15LL << 1LL << QString() << -1LL << u"B-frames"_s;
    QTest::newRow("key frames 400 apart")
        << QStringList {u"-g"_s, u"400"_s} << true << u"300"_s << 300LL << 1LL << QString() << -1LL
        << u"key frames 400 frames apart"_s;
    QTest::newRow("29.97 stored as 2997/100")
        << none << true << u"29.97"_s << 30000LL << 1001LL << QString() << -1LL
        << u"not exactly 30000/1001 frames per second"_s;
    QTest::newRow("another display aspect")
        << none << true << u"15"_s << 15LL << 1LL << u"16:9"_s << -1LL << u"expected 16:9"_s;
    QTest::newRow("plain MP4") << QStringList {u"-f"_s, u"mp4"_s} << false << u"15"_s << 15LL << 1LL
                               << QString() << -1LL << u"major brand"_s;
    QTest::newRow("cut short by a full disk")
        << none << true << u"15"_s << 15LL << 1LL << QString() << 20000LL << u"cut short"_s;
    QTest::newRow("nothing written") << none << true << u"15"_s << 15LL << 1LL << QString() << 0LL
                                     << u"does not start with ftyp"_s;
}

// Guards against a check that passes what a PSP refuses, or refuses a good file.
void TestPspFileCheck::videoFaults()
{
    QFETCH(QStringList, extra);
    QFETCH(bool, patch);
    QFETCH(QString, rate);
    QFETCH(qint64, rateNum);
    QFETCH(qint64, rateDen);
    QFETCH(QString, aspect);
    QFETCH(qint64, keep);
    QFETCH(QString, problem);
    const QString output = FDir.filePath(u"made.mp4"_s);
    QFile::remove(output);
    // clang-format off
    const QStringList arguments = QStringList{
        u"-nostdin"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-i"_s, FClip,
        u"-map"_s, u"0:v:0"_s, u"-map"_s, u"0:a:0"_s, u"-map_metadata"_s, u"-1"_s,
        u"-c:v"_s, u"libxvid"_s, u"-s"_s, u"176x120"_s, u"-r"_s, rate,
        u"-c:a"_s, u"aac"_s, u"-b:a"_s, u"128k"_s, u"-ac"_s, u"2"_s, u"-ar"_s, u"44100"_s,
        u"-metadata"_s, u"title=Made"_s, u"-f"_s, u"psp"_s}
        + extra + QStringList{u"file:"_s + output};
    // clang-format on
    const QString made = RunFfmpeg(arguments, FDir.path());
    QVERIFY2(made.isEmpty(), qPrintable(made));
    if (patch)
        QVERIFY(PatchPspVideoBitrate(output, 768));
    if (keep >= 0)
        QVERIFY(QFile::resize(output, keep));

    TPspExpectation expected;
    expected.Width = 176;
    expected.Height = 120;
    expected.FrameRateNum = rateNum;
    expected.FrameRateDen = rateDen;
    expected.Aspect = aspect;
    expected.AudioBitrate = 128;
    expected.SampleRate = 44100;
    expected.Channels = 2;
    expected.Title = u"Made"_s;
    const QStringList problems = CheckPspFile(output, expected);
    if (problem.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        return;
    }
    QVERIFY2(!problems.filter(problem).isEmpty(), qPrintable(problems.join(u'\n')));
}

void TestPspFileCheck::pictureFaults_data()
{
    QTest::addColumn<QByteArray>("picture");
    QTest::addColumn<QString>("problem"); // part of the problem found; empty: none
    const QByteArray good = NoiseJpeg(160, 120, false);
    QTest::newRow("baseline 160x120") << good << QString();
    QTest::newRow("progressive") << NoiseJpeg(160, 120, true) << u"progressive"_s;
    QTest::newRow("another size") << NoiseJpeg(320, 240, false) << u"320x240, not 160x120"_s;
    QTest::newRow("cut at 4096 bytes by a full disk") << good.left(4096) << u"cut short"_s;
    QTest::newRow("cut in its header") << good.left(300) << u"does not decode"_s;
    QTest::newRow("empty") << QByteArray() << u"not a JPEG"_s;
    QTest::newRow("text") << QByteArray("This is no picture.\n") << u"not a JPEG"_s;
}

// Guards against a PSP picture passed that the PSP cannot show, or shows cut off in grey.
void TestPspFileCheck::pictureFaults()
{
    QFETCH(QByteArray, picture);
    QFETCH(QString, problem);
    const QString file = FDir.filePath(u"picture.THM"_s);
    QVERIFY(WriteFile(file, picture));
    const QStringList problems = CheckThmFile(file);
    if (problem.isEmpty()) {
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        return;
    }
    QVERIFY2(!problems.filter(problem).isEmpty(), qPrintable(problems.join(u'\n')));
}

void TestPspFileCheck::cutAnywhereFails_data()
{
    QTest::addColumn<bool>("picture");
    QTest::newRow("video") << false;
    QTest::newRow("picture") << true;
}

// Guards against a file that a full disk or a killed writer cut short passing the check, and
// against the reader stepping outside what it read, wherever the cut falls.
void TestPspFileCheck::cutAnywhereFails()
{
    QFETCH(bool, picture);
    QByteArray whole;
    if (picture) {
        whole = NoiseJpeg(160, 120, false);
    } else {
        const QString wholeFile = FDir.filePath(u"whole.mp4"_s);
        // clang-format off
        const QString made = RunFfmpeg(
            {u"-nostdin"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-i"_s, FClip,
             u"-c:v"_s, u"libxvid"_s, u"-s"_s, u"176x120"_s, u"-r"_s, u"15"_s,
             u"-c:a"_s, u"aac"_s, u"-b:a"_s, u"128k"_s, u"-ac"_s, u"2"_s, u"-ar"_s, u"44100"_s,
             u"-f"_s, u"psp"_s, u"file:"_s + wholeFile},
            FDir.path());
        // clang-format on
        QVERIFY2(made.isEmpty(), qPrintable(made));
        QVERIFY(PatchPspVideoBitrate(wholeFile, 768));
        whole = ReadFile(wholeFile);
    }
    TPspExpectation expected;
    expected.Width = 176;
    expected.Height = 120;
    expected.FrameRateNum = 15;
    expected.AudioBitrate = 128;
    expected.SampleRate = 44100;
    expected.Channels = 2;
    const auto check = [&](const QString &file) {
        return picture ? CheckThmFile(file) : CheckPspFile(file, expected);
    };
    QVERIFY(whole.size() > 1000);
    const QString file = FDir.filePath(picture ? u"cut.THM"_s : u"cut.mp4"_s);
    QVERIFY(WriteFile(file, whole));
    QCOMPARE(check(file), QStringList());
    // A spread over the whole file, closer over its last kilobyte, where the movie box and the
    // end marker lie, and every one of its last 16 bytes.
    QList<qsizetype> cuts;
    for (qsizetype cut = 1; cut < whole.size() - 1024; cut += whole.size() / 97)
        cuts << cut;
    for (qsizetype cut = whole.size() - 1024; cut < whole.size() - 16; cut += 13)
        cuts << cut;
    for (qsizetype cut = whole.size() - 16; cut < whole.size(); ++cut)
        cuts << cut;
    for (const qsizetype cut : std::as_const(cuts)) {
        QVERIFY(WriteFile(file, whole.left(cut)));
        const QStringList problems = check(file);
        QVERIFY2(!problems.isEmpty(),
                 qPrintable(u"cut at %1 of %2 passes"_s.arg(cut).arg(whole.size())));
    }
}

void TestPspFileCheck::writeErrorsReported_data()
{
    QTest::addColumn<QString>("said");
    QTest::addColumn<bool>("wrote");
    QTest::newRow("nothing said") << QString() << true;
    QTest::newRow("full disk at the trailer")
        << u"[image2 @ 0x5581] Error writing trailer of file:/out/.clip.THM: No space left on "
           u"device"_s
        << false;
    QTest::newRow("quota") << u"av_interleaved_write_frame(): Disk quota exceeded"_s << false;
    QTest::newRow("a warning about the source")
        << u"[mpeg4 @ 0x55] ac-tex damaged at 3 7"_s << true;
}

// Guards against a run that ended with 0 although the encoder said it could not write its file.
void TestPspFileCheck::writeErrorsReported()
{
    QFETCH(QString, said);
    QFETCH(bool, wrote);
    TEncoderResult run;
    run.Status = TEncoderStatus::Finished;
    run.ExitCode = 0;
    run.ErrorTail = said;
    const TResult<void> checked = CheckEncoderWrote(run);
    QCOMPARE(bool(checked), wrote);
    if (!wrote)
        QVERIFY2(checked.Error().contains(said), qPrintable(checked.Error()));
}

QTEST_GUILESS_MAIN(TestPspFileCheck)
#include "tst_pspfilecheck.moc"
