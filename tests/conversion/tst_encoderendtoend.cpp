// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <memory>

#include <QTemporaryDir>
#include <QTest>

#include "common/background.h"
#include "common/clipcatalogue.h"
#include "common/defaultsettings.h"
#include "common/mediatools.h"
#include "common/testsupport.h"
#include "conversion/encodercommand.h"
#include "conversion/encoderjobs.h"
#include "conversion/outputchoices.h"
#include "conversion/outputsettings.h"
#include "conversion/pspfilecheck.h"
#include "conversion/tencoderrunner.h"
#include "conversion/tencoderstop.h"
#include "conversion/thmpicture.h"
#include "conversion/tvideoencoderchoice.h"
#include "conversion/tworkthreadinfo.h"
#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/processvariables.h"
#include "support/tsafeoutputfile.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

Q_DECLARE_METATYPE(TOutputChoices)

namespace {

// Level of the clips' 100 Hz sine (amplitude 0.5) after each volume, as measured on the output,
// in dBFS RMS. The codec keeps a pure sine within a tenth of a dB.
constexpr double UnityLevel = -9.03;
constexpr double HalfLevel = -15.05;
// Three times 0.5, clipped at full scale: the flattened wave's fundamental is -1.6 dB, and the
// codec takes about half a dB more off a wave that fills the full scale. Wrapped around at the
// 16-bit limits it would be near -11; left unclipped in floating point, the codec turns it into
// about -3.5.
constexpr double ClippedTripleLevel = -2.1;
constexpr double LevelTolerance = 0.9;

// The longest title the PSP title block holds, in UTF-16 units: an entry states its size in 16
// bits and takes 10 bytes, the text and a terminating zero unit.
constexpr qsizetype LongestTitle = (65535 - 10) / 2 - 1;

// The AAC encoder holds a channel to 6144 bits per frame of 1024 samples; a higher rate is lowered
// to that, and the profile atom states the lowered one.
int EffectiveAudioBitrate(int kbps, int channels, int sampleRate)
{
    return std::min<qint64>(kbps, qint64(6144) * channels * sampleRate / 1024 / 1000);
}

// What an output of the settings in info must carry; rate as ffprobe gives it.
TPspExpectation ExpectationFor(const TWorkThreadInfo &info, const QString &rate)
{
    TPspExpectation expected;
    const QStringList size = info.Resolution.split(u'x');
    expected.Width = size.value(0).toInt();
    expected.Height = size.value(1).toInt();
    expected.FrameRateNum = rate.section(u'/', 0, 0).toLongLong();
    expected.FrameRateDen = rate.section(u'/', 1, 1).toLongLong();
    expected.Aspect = info.Aspect;
    expected.AudioBitrate = EffectiveAudioBitrate(info.AudioBitrate, info.Channels,
                                                  info.SampleRate);
    expected.SampleRate = info.SampleRate;
    expected.Channels = info.Channels;
    expected.Title = info.Title.left(LongestTitle);
    return expected;
}

// The frame rate each item of the frame rate list must give, as ffprobe reads it back: the NTSC
// rate for 29.97.
QString ExpectedFrameRate(const QString &item)
{
    static const QMap<QString, QString> rates = {
        {u"15 fps"_s, u"15/1"_s}, {u"24 fps"_s, u"24/1"_s}, {u"29.97 fps"_s, u"30000/1001"_s}};
    return rates.value(item, u"no rate known for the item \"%1\""_s.arg(item));
}

// The file passes the structure check; else every problem found is shown.
#define QVERIFY_PSP(file, expected)                                                               \
    do {                                                                                          \
        const QStringList problems_ = CheckPspFile(file, expected);                              \
        QVERIFY2(problems_.isEmpty(), qPrintable(problems_.join(u'\n')));                         \
    } while (false)

} // namespace

// The real encoder, written from the program's resource into a private work folder, converting
// clips made on the spot.
class TestEncoderEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void defaultSettings();
    void conversions_data();
    void conversions();
    void settingsSweep_data();
    void settingsSweep();
    void silentVideo_data();
    void silentVideo();
    void thmPicture_data();
    void thmPicture();
    void failures_data();
    void failures();
    void thumbnail_data();
    void thumbnail();
    void stopEndsTheEncoderCleanly();

private:
    QString Clip(const QString &name) const { return FDir.filePath(u"clips/"_s + name); }
    QString Output(const QString &name) const { return FDir.filePath(u"out/"_s + name); }
    QString Encoder() const { return EncoderPath(); }
    QTemporaryDir FDir;
};

void TestEncoderEndToEnd::initTestCase()
{
    QVERIFY(FDir.isValid());
    QVERIFY(QDir().mkpath(FDir.filePath(u"work"_s)));
    QVERIFY(QDir().mkpath(FDir.filePath(u"clips"_s)));
    QVERIFY(QDir().mkpath(FDir.filePath(u"out"_s)));
    WorkDir = WithTrailingSeparator(FDir.filePath(u"work"_s));
    const TResult<void> saved = SaveEncoder(Encoder());
    QVERIFY2(saved, qPrintable(saved ? QString() : saved.Error()));

    const TClipSpec base = Clips::Full();
    const TClipSpec mono = Clips::Mono(base);
    const TClipSpec shortClip = Clips::Lasting(base, 2);
    const TClipSpec silent = Clips::Silent(base);
    const TClipSpec audioOnly = Clips::SoundOnly(base);
    TClipSpec mp3 = audioOnly;
    mp3.AudioCodec = u"libmp3lame"_s;
    // The settings sweep converts many times: a short, small clip keeps it quick.
    const TClipSpec tiny = Clips::Lasting(Clips::Sized(base, u"240x176"_s), 1.5);
    TClipSpec tinySilent = Clips::Silent(tiny);
    tinySilent.Rate = 30;
    const QString failure = MakeClips(
        Encoder(), FDir.filePath(u"clips"_s),
        {{u"base.avi"_s, base}, {u"mono.avi"_s, mono}, {u"short.avi"_s, shortClip},
         {u"silent.avi"_s, silent}, {u"audio.wav"_s, audioOnly}, {u"audio.mp3"_s, mp3},
         {u"tiny.avi"_s, tiny}, {u"tiny silent.mov"_s, tinySilent}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(WriteFile(Clip(u"text.avi"_s), "This is not a video.\n"));
    for (const QString &name : {u"my clip.avi"_s, u"-clip.avi"_s, u"a:b.avi"_s,
                                u"Ünïcødé 視頻.avi"_s})
        QVERIFY(QFile::copy(Clip(u"base.avi"_s), Clip(name)));
}

void TestEncoderEndToEnd::cleanupTestCase()
{
    WorkDir.clear();
}

// Guards against an output the PSP refuses: wrong codec profile, size, rate, aspect, audio,
// brand, a lost title, or a header that does not state 768 kbit/s.
void TestEncoderEndToEnd::defaultSettings()
{
    TWorkThreadInfo info = DefaultSettingsInfo();
    info.Title = u"Default settings"_s;
    const QString output = Output(u"base.mp4"_s);
    const QString videoEncoder = TVideoEncoderChoice().For();
    QCOMPARE(videoEncoder, u"libxvid"_s);
    const TConversionResult outcome = RunConversion(info, Clip(u"base.avi"_s), output, nullptr,
                                                    videoEncoder);
    QVERIFY2(outcome, qPrintable(outcome ? QString() : outcome.Error().Reason));

    const QJsonObject video = ProbeStream(output, u"v"_s);
    QCOMPARE(video[u"codec_name"_s].toString(), u"mpeg4"_s);
    QCOMPARE(video[u"profile"_s].toString(), u"Simple Profile"_s);
    QCOMPARE(video[u"width"_s].toInt(), 320);
    QCOMPARE(video[u"height"_s].toInt(), 240);
    QCOMPARE(video[u"avg_frame_rate"_s].toString(), u"15/1"_s);
    QCOMPARE(video[u"display_aspect_ratio"_s].toString(), u"4:3"_s);
    const QJsonObject audio = ProbeStream(output, u"a"_s);
    QCOMPARE(audio[u"codec_name"_s].toString(), u"aac"_s);
    QCOMPARE(audio[u"profile"_s].toString(), u"LC"_s);
    QCOMPARE(audio[u"sample_rate"_s].toString(), u"44100"_s);
    QCOMPARE(audio[u"channels"_s].toInt(), 2);
    QCOMPARE(audio[u"format"_s][u"nb_streams"_s].toInt(), 2);

    const TPspAtoms atoms = ReadPspAtoms(output);
    QCOMPARE(atoms.MajorBrand, QByteArray("MSNV"));
    QVERIFY(atoms.ProfileAfterFileType);
    QCOMPARE(atoms.VideoRates[0], 768u);
    QCOMPARE(atoms.VideoRates[1], 768u);
    QVERIFY(atoms.HasTitle);
    QCOMPARE(atoms.Title, info.Title);
    QVERIFY_PSP(output, ExpectationFor(info, u"15/1"_s));
    QVERIFY(!FolderEntries(WorkDir).filter(QRegularExpression(u"^vstats_\\d{6}\\.log$"_s))
                 .isEmpty());
}

void TestEncoderEndToEnd::conversions_data()
{
    QTest::addColumn<QString>("resolution");
    QTest::addColumn<QString>("aspect");
    QTest::addColumn<double>("frameRate");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("volume");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expectedRate");
    QTest::addColumn<double>("expectedLevel"); // NaN: not measured

    const double unmeasured = std::nan("");
    for (const auto &[width, height] : ResolutionTable) {
        const QString size = u"%1x%2"_s.arg(width).arg(height);
        QTest::addRow("frame size %s", qPrintable(size))
            << size << u"4:3"_s << 15.0 << 2 << 100 << QString() << u"base.avi"_s << u"15/1"_s
            << unmeasured;
    }
    QTest::newRow("16:9 aspect") << u"320x240"_s << u"16:9"_s << 15.0 << 2 << 100 << QString()
                                 << u"base.avi"_s << u"15/1"_s << unmeasured;
    QTest::newRow("24 fps") << u"320x240"_s << u"4:3"_s << 24.0 << 2 << 100 << QString()
                            << u"base.avi"_s << u"24/1"_s << unmeasured;
    QTest::newRow("29.97 fps") << u"320x240"_s << u"4:3"_s << 29.97 << 2 << 100 << QString()
                               << u"base.avi"_s << u"30000/1001"_s << unmeasured;
    QTest::newRow("mono output") << u"320x240"_s << u"4:3"_s << 15.0 << 1 << 100 << QString()
                                 << u"base.avi"_s << u"15/1"_s << UnityLevel;
    QTest::newRow("mono source to stereo at unity gain")
        << u"320x240"_s << u"4:3"_s << 15.0 << 2 << 100 << QString() << u"mono.avi"_s
        << u"15/1"_s << UnityLevel;
    QTest::newRow("100% volume") << u"320x240"_s << u"4:3"_s << 15.0 << 2 << 100 << QString()
                                 << u"base.avi"_s << u"15/1"_s << UnityLevel;
    QTest::newRow("50% volume") << u"320x240"_s << u"4:3"_s << 15.0 << 2 << 50 << QString()
                                << u"base.avi"_s << u"15/1"_s << HalfLevel;
    QTest::newRow("300% volume clips at full scale")
        << u"320x240"_s << u"4:3"_s << 15.0 << 2 << 300 << QString() << u"base.avi"_s
        << u"15/1"_s << ClippedTripleLevel;
    QTest::newRow("title with blanks and quotes")
        << u"320x240"_s << u"4:3"_s << 15.0 << 2 << 100 << u"My \"best\" clip, part 1"_s
        << u"base.avi"_s << u"15/1"_s << unmeasured;
    QTest::newRow("title not in ASCII") << u"320x240"_s << u"4:3"_s << 15.0 << 2 << 100
                                        << u"Grüße aus 東京"_s << u"base.avi"_s << u"15/1"_s
                                        << unmeasured;
    QTest::newRow("name with blanks") << u"320x240"_s << u"4:3"_s << 15.0 << 2 << 100
                                      << QString() << u"my clip.avi"_s << u"15/1"_s << unmeasured;
    QTest::newRow("name beginning with a dash")
        << u"320x240"_s << u"4:3"_s << 15.0 << 2 << 100 << QString() << u"-clip.avi"_s
        << u"15/1"_s << unmeasured;
    QTest::newRow("name with a colon") << u"320x240"_s << u"4:3"_s << 15.0 << 2 << 100
                                       << QString() << u"a:b.avi"_s << u"15/1"_s << unmeasured;
    QTest::newRow("name not in ASCII")
        << u"320x240"_s << u"4:3"_s << 15.0 << 2 << 100 << QString() << u"Ünïcødé 視頻.avi"_s
        << u"15/1"_s << unmeasured;
}

// Guards against a setting that does not reach the file with its meaning and unit, and against
// names and titles that arrive split, cut or misread.
void TestEncoderEndToEnd::conversions()
{
    QFETCH(QString, resolution);
    QFETCH(QString, aspect);
    QFETCH(double, frameRate);
    QFETCH(int, channels);
    QFETCH(int, volume);
    QFETCH(QString, title);
    QFETCH(QString, source);
    QFETCH(QString, expectedRate);
    QFETCH(double, expectedLevel);

    TWorkThreadInfo info = DefaultSettingsInfo();
    info.Resolution = resolution;
    info.Aspect = aspect;
    info.FrameRate = frameRate;
    info.Channels = channels;
    info.Volume = volume;
    info.Title = title;
    const QString output = Output(QFileInfo(source).completeBaseName() + u".mp4"_s);
    QFile::remove(output);

    const TConversionResult outcome = RunConversion(info, Clip(source), output);
    QVERIFY2(outcome, qPrintable(outcome ? QString() : outcome.Error().Reason));

    const QJsonObject video = ProbeStream(output, u"v"_s);
    QCOMPARE(u"%1x%2"_s.arg(video[u"width"_s].toInt()).arg(video[u"height"_s].toInt()),
             resolution);
    QCOMPARE(video[u"display_aspect_ratio"_s].toString(), aspect);
    QCOMPARE(video[u"avg_frame_rate"_s].toString(), expectedRate);
    QCOMPARE(ProbeStream(output, u"a"_s)[u"channels"_s].toInt(), channels);
    const TPspAtoms atoms = ReadPspAtoms(output);
    QCOMPARE(atoms.VideoRates[0], 768u);
    QCOMPARE(atoms.HasTitle, !title.isEmpty());
    QCOMPARE(atoms.Title, title);
    QVERIFY_PSP(output, ExpectationFor(info, expectedRate));
    if (!std::isnan(expectedLevel)) {
        const double level = FundamentalLevel(Encoder(), output);
        QVERIFY2(std::abs(level - expectedLevel) <= LevelTolerance,
                 qPrintable(u"level %1 dB, expected %2 dB"_s.arg(level).arg(expectedLevel)));
    }
}

void TestEncoderEndToEnd::settingsSweep_data()
{
    QTest::addColumn<TOutputChoices>("choices");
    QTest::addColumn<QString>("rate");

    // Every item of every list at least once, not every combination: row i takes item i of each
    // list, from the start again where a list is shorter. Channels change every fourth row, so
    // both meet every sample rate.
    const QStringList aspects = OutputListItems(u"cmbAspect"_s);
    const QStringList rates = OutputListItems(u"cmbFrameRate"_s);
    const auto count = [](const char *list) {
        return int(OutputListItems(QString::fromLatin1(list)).size());
    };
    const int resolutions = count("cmbOutputResolution");
    const int videoQualities = count("cmbVideoQuality");
    const int audioQualities = count("cmbAudioQuality");
    const int sampleRates = count("cmbSampleRate");
    const int channels = count("cmbChannels");
    const int volumes = count("cmbOutputVolume");
    QString longTitle;
    while (longTitle.size() < 40000)
        longTitle += u"Очень длинное название %1 "_s.arg(longTitle.size());
    longTitle.truncate(40000);
    const QStringList titles = {QString(), u"Holiday 2024"_s,
                                u"\"Quoted\" and 'single' -dash"_s, u"Летний отпуск"_s,
                                longTitle};
    const int rows = std::max({resolutions, int(aspects.size()), int(rates.size()),
                               videoQualities, audioQualities, sampleRates, channels * 4, volumes,
                               int(titles.size())});
    for (int i = 0; i < rows; ++i) {
        TOutputChoices choices;
        choices.Resolution = i % resolutions;
        choices.Aspect = aspects.at(i % aspects.size());
        choices.FrameRate = i % rates.size();
        choices.VideoQuality = i % videoQualities;
        choices.AudioQuality = i % audioQualities;
        choices.SampleRate = i % sampleRates;
        choices.Channels = i / 4 % channels;
        choices.Volume = i % volumes;
        choices.Title = titles.at(i % titles.size());
        QTest::addRow("row %d", i) << choices << ExpectedFrameRate(rates.at(choices.FrameRate));
    }
}

// Guards against a setting that gives a file the PSP refuses or misreads: a malformed title
// block, a profile atom that disagrees with the streams, the wrong NTSC rate, a title cut
// elsewhere than where the block's entry size ends.
void TestEncoderEndToEnd::settingsSweep()
{
    QFETCH(TOutputChoices, choices);
    QFETCH(QString, rate);
    TWorkThreadInfo info;
    FillWorkThreadInfo(info, choices, Output(QString()), {});
    const QString output = Output(u"sweep.mp4"_s);
    QFile::remove(output);

    const TConversionResult outcome = RunConversion(info, Clip(u"tiny.avi"_s), output);
    QVERIFY2(outcome, qPrintable(outcome ? QString() : outcome.Error().Reason));
    QVERIFY_PSP(output, ExpectationFor(info, rate));
}

void TestEncoderEndToEnd::silentVideo_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<double>("frameRate");
    QTest::addColumn<QString>("rate");
    QTest::newRow("stereo, 44100 Hz") << u"silent.avi"_s << 2 << 44100 << 15.0 << u"15/1"_s;
    QTest::newRow("mono, 24000 Hz, NTSC, QuickTime")
        << u"tiny silent.mov"_s << 1 << 24000 << 29.97 << u"30000/1001"_s;
    QTest::newRow("stereo, 48000 Hz") << u"tiny silent.mov"_s << 2 << 48000 << 24.0 << u"24/1"_s;
}

// Guards against a video without sound failing for want of an audio track, or getting a track
// that is not silent, has other channels or sample rate than chosen, or another length than the
// converted video.
void TestEncoderEndToEnd::silentVideo()
{
    QFETCH(QString, source);
    QFETCH(int, channels);
    QFETCH(int, sampleRate);
    QFETCH(double, frameRate);
    QFETCH(QString, rate);
    TWorkThreadInfo info = DefaultSettingsInfo();
    info.Channels = channels;
    info.SampleRate = sampleRate;
    info.FrameRate = frameRate;
    info.Title = u"Silent"_s;
    const QString output = Output(u"silent.mp4"_s);
    QFile::remove(output);

    const TConversionResult outcome = RunConversion(info, Clip(source), output);
    QVERIFY2(outcome, qPrintable(outcome ? QString() : outcome.Error().Reason));
    QVERIFY_PSP(output, ExpectationFor(info, rate));
    QCOMPARE(PeakLevel(Encoder(), output), -HUGE_VAL);
    // As long as the converted video, to within the one frame of 1024 samples the codec rounds
    // up to.
    const double videoSeconds = ProbeStream(output, u"v"_s)[u"duration"_s].toString().toDouble();
    const double audioSeconds = ProbeStream(output, u"a"_s)[u"duration"_s].toString().toDouble();
    QVERIFY2(videoSeconds > 1 && std::abs(audioSeconds - videoSeconds) <= 1024.0 / sampleRate,
             qPrintable(u"audio %1 s, video %2 s"_s.arg(audioSeconds).arg(videoSeconds)));
}

void TestEncoderEndToEnd::thmPicture_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("aspect");
    QTest::addColumn<double>("moment"); // where in the source the picture's frame lies
    QTest::addColumn<QRect>("frame");   // where it lies in the picture; black around it
    QTest::newRow("4:3 at 3 s") << u"base.avi"_s << u"4:3"_s << 3.0 << QRect(0, 0, 160, 120);
    // The 16:9 frame lies between bars above and below, the 4:3 picture in it between bars
    // beside it.
    QTest::newRow("4:3 source at 16:9 between bars all round")
        << u"base.avi"_s << u"16:9"_s << 3.0 << QRect(20, 15, 120, 90);
    QTest::newRow("clip shorter than 3 s: its first frame")
        << u"short.avi"_s << u"4:3"_s << 0.0 << QRect(0, 0, 160, 120);
    QTest::newRow("name with blanks") << u"my clip.avi"_s << u"4:3"_s << 3.0
                                      << QRect(0, 0, 160, 120);
}

// Guards against an output without its PSP picture, a picture the PSP cannot read (size, not
// baseline), of another moment than the list's thumbnail, squeezed instead of fitted, an earlier
// picture kept, or a temporary file left behind.
void TestEncoderEndToEnd::thmPicture()
{
    QFETCH(QString, source);
    QFETCH(QString, aspect);
    QFETCH(double, moment);
    QFETCH(QRect, frame);
    TWorkThreadInfo info = DefaultSettingsInfo();
    info.Aspect = aspect;
    const QString output = Output(QFileInfo(source).completeBaseName() + u".mp4"_s);
    const QString picture = QFileInfo(output).path() + u"/"_s
                            + QFileInfo(source).completeBaseName() + u".THM"_s;
    QVERIFY(WriteFile(picture, "an earlier output's picture"));

    const TConversionResult outcome = RunConversion(info, Clip(source), output);
    QVERIFY2(outcome, qPrintable(outcome ? QString() : outcome.Error().Reason));
    const TJpegInfo jpeg = ReadJpegInfo(picture);
    QCOMPARE(jpeg.Width, 160);
    QCOMPARE(jpeg.Height, 120);
    QVERIFY(jpeg.Baseline);
    for (const QString &name : FolderEntries(Output(QString())))
        QVERIFY2(!TSafeOutputFile::IsTemporaryName(name), qPrintable(name));

    // The frame, cut out of the picture, against the source's frame at the moment scaled to the
    // same size (the list's thumbnail shows it too); and against a frame a second off, which must
    // differ far more.
    const QByteArray whole = RgbFrame(Encoder(), picture, 0);
    QCOMPARE(whole.size(), 160 * 120 * 3);
    QByteArray inside;
    double barSum = 0;
    qsizetype barSamples = 0;
    for (int y = 0; y < 120; ++y) {
        const QByteArray row = whole.mid(qsizetype(y) * 160 * 3, 160 * 3);
        if (y >= frame.top() && y <= frame.bottom()) {
            inside += row.mid(frame.left() * 3, frame.width() * 3);
            continue;
        }
        for (const char sample : row)
            barSum += quint8(sample);
        barSamples += row.size();
    }
    if (barSamples > 0)
        QVERIFY2(barSum / barSamples < 8, qPrintable(u"bars average %1"_s.arg(barSum / barSamples)));
    const QString scale = u"scale=%1:%2:flags=bicubic"_s.arg(frame.width()).arg(frame.height());
    const double right = MeanDifference(inside, RgbFrame(Encoder(), Clip(source), moment, scale));
    const double wrong
        = MeanDifference(inside, RgbFrame(Encoder(), Clip(source), moment >= 1 ? moment - 1 : moment + 1, scale));
    QVERIFY2(right < 8 && right * 2 < wrong,
             qPrintable(u"differs by %1 from the frame at %2 s, by %3 from one a second later"_s
                            .arg(right)
                            .arg(moment)
                            .arg(wrong)));
}

void TestEncoderEndToEnd::failures_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("ran"); // whether the encoder got to judge the source
    QTest::newRow("missing source") << u"missing.avi"_s << u"The file does not exist"_s << false;
    QTest::newRow("text file named .avi") << u"text.avi"_s << u"Invalid data found"_s << true;
    QTest::newRow("audio-only file") << u"audio.wav"_s << u"The file has no video track"_s << true;
    QTest::newRow("MP3 file") << u"audio.mp3"_s << u"The file has no video track"_s << true;
}

// Guards against a failed conversion that passes for success or that waits without end.
void TestEncoderEndToEnd::failures()
{
    QFETCH(QString, source);
    QFETCH(QString, reason);
    QFETCH(bool, ran);
    const QString output = Output(u"failed.mp4"_s);
    const TConversionResult outcome = RunConversion(DefaultSettingsInfo(), Clip(source), output);
    QVERIFY(!outcome);
    QVERIFY(!QFileInfo::exists(ThmPathFor(output)));
    QCOMPARE(outcome.Error().Run.Status,
             ran ? TEncoderStatus::Finished : TEncoderStatus::FailedToStart);
    QVERIFY(outcome.Error().Run.ExitCode != 0);
    QVERIFY(!QFileInfo::exists(Output(u"failed.mp4"_s)));
    QVERIFY2(outcome.Error().Reason.contains(reason), qPrintable(outcome.Error().Reason));
}

void TestEncoderEndToEnd::thumbnail_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<int>("seconds"); // the moment of the frame it shows
    QTest::newRow("frame at 3 s") << u"base.avi"_s << true << QString() << 3;
    QTest::newRow("name with blanks") << u"my clip.avi"_s << true << QString() << 3;
    QTest::newRow("name with a colon") << u"a:b.avi"_s << true << QString() << 3;
    QTest::newRow("clip shorter than 3 s: its first frame")
        << u"short.avi"_s << true << QString() << 0;
    QTest::newRow("text file named .avi") << u"text.avi"_s << false << u"Invalid data found"_s << 0;
}

// Guards against a thumbnail of another frame than the one at 3 s (the first of a shorter clip),
// and against a video without a frame keeping the previous video's picture.
void TestEncoderEndToEnd::thumbnail()
{
    QFETCH(QString, source);
    QFETCH(bool, written);
    QFETCH(QString, reason);
    QFETCH(int, seconds);
    const QString previous = WorkDir + u"thumb1.jpg"_s;
    QVERIFY(WriteFile(previous, "the previous video's picture"));
    const QStringList before = FolderEntries(WorkDir);

    const TResult<QString> outcome = RunThumbnail(Clip(source));
    QCOMPARE(outcome.HasValue(), written);
    QCOMPARE(ReadFile(previous), QByteArray("the previous video's picture"));
    if (!written) {
        QVERIFY2(outcome.Error().contains(reason), qPrintable(outcome.Error()));
        QCOMPARE(FolderEntries(WorkDir), before); // no picture of its own left behind
        return;
    }
    const QString picture = outcome.Value();
    QCOMPARE(QFileInfo(picture).absolutePath() + u'/', WorkDir);
    // The old command decoded from the start and dropped everything before the moment; its
    // picture is the reference.
    const QString referenceFolder = FDir.filePath(u"reference"_s);
    QVERIFY(QDir().mkpath(referenceFolder));
    const TEncoderResult reference = TEncoderRunner::RunProgram(
        Encoder(),
        {u"-nostdin"_s, u"-loglevel"_s, u"error"_s, u"-i"_s, u"file:"_s + Clip(source), u"-ss"_s,
         QString::number(seconds), u"-frames:v"_s, u"1"_s, u"-y"_s, u"ref%d.jpg"_s},
        referenceFolder);
    QCOMPARE(reference.ExitCode, 0);
    QCOMPARE(ReadFile(picture), ReadFile(referenceFolder + u"/ref1.jpg"_s));
}

// Guards against a stop that leaves a broken file, or a stopped run reported as finished.
void TestEncoderEndToEnd::stopEndsTheEncoderCleanly()
{
    const QString output = Output(u"endless.mp4"_s);
    TEncoderStop stop(2s);
    TEncoderResult result;
    // -re keeps an endless source at real time, so the encoder is surely busy when asked.
    TBackgroundRun run([&] {
        result = TEncoderRunner::RunProgram(Encoder(),
                                            {u"-nostdin"_s, u"-loglevel"_s, u"error"_s, u"-re"_s,
                                             u"-f"_s, u"lavfi"_s, u"-i"_s,
                                             u"testsrc2=size=160x120:rate=15"_s, u"-c:v"_s,
                                             u"mpeg4"_s, u"-y"_s, u"file:"_s + output},
                                            WorkDir, &stop);
    });
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(output).size() > 0, 10000);
    stop.RequestStop();
    QTRY_VERIFY_WITH_TIMEOUT(run.Finished(), 15000);

    QCOMPARE(result.Status, TEncoderStatus::Stopped);
    QCOMPARE(result.ExitCode, 255); // ended on the interrupt, before any firmer step
    const QJsonObject video = ProbeStream(output, u"v"_s);
    QCOMPARE(video[u"codec_name"_s].toString(), u"mpeg4"_s); // closed cleanly, readable
}

QTEST_GUILESS_MAIN(TestEncoderEndToEnd)
#include "tst_encoderendtoend.moc"
