// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <clocale>

#include <QDir>
#include <QLocale>
#include <QTest>

#include "common/defaultsettings.h"
#include "conversion/encodercommand.h"

using namespace Qt::StringLiterals;

namespace {

// The argument that follows option in arguments.
QString ValueOf(const QStringList &arguments, const QString &option)
{
    const qsizetype at = arguments.indexOf(option);
    return at >= 0 && at + 1 < arguments.size() ? arguments.at(at + 1) : u"<missing>"_s;
}

const QString StereoMix = u",pan=stereo|FL<FL+0.7071*FC+0.7071*BL+0.7071*SL"
                          u"|FR<FR+0.7071*FC+0.7071*BR+0.7071*SR"_s;

} // namespace

class TestEncoderCommand : public QObject
{
    Q_OBJECT

private slots:
    void defaultSettings();
    void thumbnail();
    void valuesArriveAsOneArgument_data();
    void valuesArriveAsOneArgument();
    void frameRateUsesPoint_data();
    void frameRateUsesPoint();
    void titleFitsTheTitleBlock_data();
    void titleFitsTheTitleBlock();
    void silentTrack_data();
    void silentTrack();
    void fillReplacesWholeArgumentsOnce();
};

// Guards against a lost option, a changed unit (a bare bit rate means bit/s) or a wrong order
// (options before -i would apply to the input).
void TestEncoderCommand::defaultSettings()
{
    // clang-format off
    const QStringList expected = {
        u"-y"_s, u"-i"_s, u"file:/videos/clip.avi"_s,
        u"-map"_s, u"0:v:0"_s, u"-map"_s, u"0:a:0"_s, u"-map_metadata"_s, u"-1"_s, u"-sn"_s,
        u"-dn"_s, u"-flags:v"_s, u"+bitexact+mv4"_s,
        u"-flags:a"_s, u"+bitexact"_s, u"-c:v"_s, u"libxvid"_s, u"-g"_s, u"300"_s,
        u"-s"_s, u"320x240"_s, u"-r"_s, u"15.00"_s, u"-b:v"_s, u"576k"_s,
        u"-c:a"_s, u"aac"_s, u"-aspect"_s, u"4:3"_s, u"-ac"_s, u"2"_s, u"-b:a"_s, u"128k"_s,
        u"-ar"_s, u"44100"_s, u"-metadata"_s, u"title="_s,
        u"-af"_s, u"aformat=sample_fmts=s16,volume=1.00:precision=fixed"_s + StereoMix,
        u"-f"_s, u"psp"_s, u"-vstats"_s, u"file:/My_PSP/clip.mp4"_s};
    // clang-format on
    QCOMPARE(ConversionArguments(DefaultSettingsInfo(), u"/videos/clip.avi"_s, u"/My_PSP/clip.mp4"_s),
             expected);
    QCOMPARE(ValueOf(ConversionArguments(DefaultSettingsInfo(), u"/a.avi"_s, u"/a.mp4"_s, u"mpeg4"_s),
                     u"-c:v"_s),
             u"mpeg4"_s);
}

// Guards against the slow output-side seek and against a picture name the add command does not
// read back.
void TestEncoderCommand::thumbnail()
{
    const QStringList expected = {u"-ss"_s,       u"3"_s, u"-i"_s, u"file:/My Videos/clip:1.avi"_s,
                                  u"-frames:v"_s, u"1"_s, u"-y"_s, u"thumb%d.jpg"_s};
    QCOMPARE(ThumbnailArguments(u"/My Videos/clip:1.avi"_s, u"thumb%d.jpg"_s, 3), expected);
}

void TestEncoderCommand::valuesArriveAsOneArgument_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("sourceArgument");
    QTest::addColumn<QString>("outputArgument");
    QTest::newRow("title with blanks and quotes")
        << u"My \"best\" holiday, part 1"_s << u"/v/a.avi"_s << u"/o/a.mp4"_s
        << u"file:/v/a.avi"_s << u"file:/o/a.mp4"_s;
    QTest::newRow("title that looks like a placeholder")
        << u"{output}"_s << u"/v/a.avi"_s << u"/o/a.mp4"_s << u"file:/v/a.avi"_s
        << u"file:/o/a.mp4"_s;
    QTest::newRow("title that looks like an option")
        << u"-y"_s << u"/v/a.avi"_s << u"/o/a.mp4"_s << u"file:/v/a.avi"_s << u"file:/o/a.mp4"_s;
    QTest::newRow("output name with blanks")
        << QString() << u"/v/my clip.avi"_s << u"/o/my clip.mp4"_s << u"file:/v/my clip.avi"_s
        << u"file:/o/my clip.mp4"_s;
    QTest::newRow("names beginning with a dash")
        << QString() << u"/v/-clip.avi"_s << u"/o/-clip.mp4"_s << u"file:/v/-clip.avi"_s
        << u"file:/o/-clip.mp4"_s;
    QTest::newRow("relative names beginning with a dash")
        << QString() << u"-clip.avi"_s << u"-clip.mp4"_s
        << u"file:"_s + QDir::currentPath() + u"/-clip.avi"_s
        << u"file:"_s + QDir::currentPath() + u"/-clip.mp4"_s;
    QTest::newRow("names with a colon") << QString() << u"/v/a:b.avi"_s << u"/o/a:b.mp4"_s
                                        << u"file:/v/a:b.avi"_s << u"file:/o/a:b.mp4"_s;
    QTest::newRow("names not in ASCII")
        << u"Grüße 視頻"_s << u"/v/Ünïcødé 視頻.avi"_s << u"/o/Ünïcødé 視頻.mp4"_s
        << u"file:/v/Ünïcødé 視頻.avi"_s << u"file:/o/Ünïcødé 視頻.mp4"_s;
}

// Guards against values split at blanks, cut at quotes, read as options or protocols.
void TestEncoderCommand::valuesArriveAsOneArgument()
{
    QFETCH(QString, title);
    QFETCH(QString, source);
    QFETCH(QString, output);
    QFETCH(QString, sourceArgument);
    QFETCH(QString, outputArgument);
    TWorkThreadInfo info = DefaultSettingsInfo();
    info.Title = title;
    const QStringList arguments = ConversionArguments(info, source, output);
    QCOMPARE(arguments.size(), ConversionCommandFormat.size() - 1); // no silent track
    QCOMPARE(ValueOf(arguments, u"-metadata"_s), u"title="_s + title);
    QCOMPARE(ValueOf(arguments, u"-i"_s), sourceArgument);
    QCOMPARE(arguments.last(), outputArgument);
}

void TestEncoderCommand::frameRateUsesPoint_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("expected");
    QTest::newRow("15 fps") << 15.0 << u"15.00"_s;
    QTest::newRow("24 fps") << 24.0 << u"24.00"_s;
    QTest::newRow("29.97 fps is the NTSC rate") << 29.97 << u"30000/1001"_s;
    QTest::newRow("the NTSC rate itself") << 30000.0 / 1001.0 << u"30000/1001"_s;
    QTest::newRow("30 fps is not NTSC") << 30.0 << u"30.00"_s;
}

// Guards against the user's locale turning 15 fps into "15,00", which the encoder refuses, and
// against 29.97 fps reaching the file as 2997/100 instead of the NTSC rate.
void TestEncoderCommand::frameRateUsesPoint()
{
    QFETCH(double, rate);
    QFETCH(QString, expected);
    const QLocale oldDefault;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const char *oldNumeric = std::setlocale(LC_NUMERIC, nullptr);
    const std::string keep = oldNumeric ? oldNumeric : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); // where installed; Qt's default covers the rest

    TWorkThreadInfo info = DefaultSettingsInfo();
    info.FrameRate = rate;
    const QString actual = ValueOf(ConversionArguments(info, u"/a.avi"_s, u"/a.mp4"_s), u"-r"_s);

    std::setlocale(LC_NUMERIC, keep.c_str());
    QLocale::setDefault(oldDefault);
    QCOMPARE(actual, expected);
}

void TestEncoderCommand::titleFitsTheTitleBlock_data()
{
    const QString smile = QString::fromUcs4(U"\U0001F600", 1);
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("Cyrillic and quotes") << u"Привет, \"мир\""_s << u"Привет, \"мир\""_s;
    QTest::newRow("longest that fits")
        << QString(PspTitleMaxLength, u'ж') << QString(PspTitleMaxLength, u'ж');
    QTest::newRow("40,000 characters cut where it fits")
        << QString(40000, u'a') << QString(PspTitleMaxLength, u'a');
    QTest::newRow("character beyond 16 bits") << u"a"_s + smile + u"b"_s << u"a\ufffdb"_s;
    QTest::newRow("lone surrogate") << u"a"_s + QChar(0xd800) + u"b"_s << u"a\ufffdb"_s;
    QTest::newRow("cut after a character beyond 16 bits")
        << QString(PspTitleMaxLength - 1, u'a') + smile + smile
        << QString(PspTitleMaxLength - 1, u'a') + u"\ufffd"_s;
}

// Guards against a title whose entry size overflows the 16 bits of the title block, and against
// a character the block stores as another one.
void TestEncoderCommand::titleFitsTheTitleBlock()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    // The muxer's entry: 10 bytes, the text and its terminating zero, in UTF-16.
    QCOMPARE_LE(10 + (PspTitleMaxLength + 1) * 2, 0xffff);
    QCOMPARE_GT(10 + (PspTitleMaxLength + 2) * 2, 0xffff);
    const QString fitted = PspTitle(title);
    QCOMPARE(fitted, expected);
    TWorkThreadInfo info = DefaultSettingsInfo();
    info.Title = title;
    QCOMPARE(ValueOf(ConversionArguments(info, u"/a.avi"_s, u"/a.mp4"_s), u"-metadata"_s),
             u"title="_s + expected);
}

void TestEncoderCommand::silentTrack_data()
{
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("sampleRate");
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<QStringList>("input");
    QTest::newRow("stereo, 44100 Hz, 4 s")
        << 2 << 44100 << qint64(4000)
        << QStringList{u"-f"_s, u"lavfi"_s, u"-t"_s, u"4.000"_s, u"-i"_s,
                       u"anullsrc=channel_layout=stereo:sample_rate=44100"_s};
    QTest::newRow("mono, 24000 Hz, 1 h 2.05 s")
        << 1 << 24000 << qint64(3602050)
        << QStringList{u"-f"_s, u"lavfi"_s, u"-t"_s, u"3602.050"_s, u"-i"_s,
                       u"anullsrc=channel_layout=mono:sample_rate=24000"_s};
    QTest::newRow("unknown length ends with the video")
        << 2 << 48000 << qint64(-1)
        << QStringList{u"-f"_s, u"lavfi"_s, u"-i"_s,
                       u"anullsrc=channel_layout=stereo:sample_rate=48000"_s, u"-shortest"_s};
}

// Guards against a silent video failing for want of an audio stream, a silent track of another
// length or format than the output's, and options of the second input landing on the source.
void TestEncoderCommand::silentTrack()
{
    QFETCH(int, channels);
    QFETCH(int, sampleRate);
    QFETCH(qint64, durationMs);
    QFETCH(QStringList, input);
    TWorkThreadInfo info = DefaultSettingsInfo();
    info.Channels = channels;
    info.SampleRate = sampleRate;
    const QStringList plain = ConversionArguments(info, u"/a.avi"_s, u"/a.mp4"_s);
    const QStringList silent
        = ConversionArguments(info, u"/a.avi"_s, u"/a.mp4"_s, u"libxvid"_s, {true, durationMs});

    // The second input follows the source's, and only the audio map changes.
    const qsizetype source = plain.indexOf(u"file:/a.avi"_s);
    QCOMPARE(silent.mid(0, source + 1), plain.mid(0, source + 1));
    QCOMPARE(silent.mid(source + 1, input.size()), input);
    QStringList rest = silent.mid(source + 1 + input.size());
    QCOMPARE(rest.indexOf(u"1:a:0"_s), rest.indexOf(u"-map"_s, rest.indexOf(u"-map"_s) + 1) + 1);
    rest.replace(rest.indexOf(u"1:a:0"_s), u"0:a:0"_s);
    QCOMPARE(rest, plain.mid(source + 1));
}

// Guards against a value being searched again for placeholders, or a placeholder inside a
// longer argument being replaced.
void TestEncoderCommand::fillReplacesWholeArgumentsOnce()
{
    const QStringList format = {u"{a}"_s, u"x{a}"_s, u"{b}"_s};
    QCOMPARE(FillCommandFormat(format, {{u"{a}"_s, u"{b}"_s}, {u"{b}"_s, u"two words"_s}}),
             (QStringList{u"{b}"_s, u"x{a}"_s, u"two words"_s}));
}

QTEST_GUILESS_MAIN(TestEncoderCommand)
#include "tst_encodercommand.moc"
