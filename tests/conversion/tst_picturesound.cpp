// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <cmath>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "common/defaultsettings.h"
#include "common/mediatools.h"
#include "common/testsupport.h"
#include "conversion/encoderjobs.h"
#include "conversion/thmpicture.h"
#include "conversion/tworkthreadinfo.h"
#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/processvariables.h"

using namespace Qt::StringLiterals;

namespace {

// The marker clips: a white picture and a 1 kHz beep that start together every 10 s, from 5 s on,
// over black and silence.
constexpr double MarkerSeconds = 21;
constexpr double FirstMarker = 5;
constexpr double MarkerSpacing = 10;
constexpr double MarkerLength = 0.2;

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

double Rate(const QString &fraction)
{
    const QStringList parts = fraction.split(u'/');
    return parts.value(0).toDouble() / (parts.size() > 1 ? parts.value(1).toDouble() : 1.0);
}

// The moments of the markers in a source of the given rate: each on the frame nearest its
// second, so that picture and sound start at exactly the same time.
QList<double> MarkerTimes(double rate)
{
    QList<double> times;
    for (double t = FirstMarker; t + MarkerLength < MarkerSeconds; t += MarkerSpacing)
        times << std::round(t * rate) / rate;
    return times;
}

QString MakeMarkerClip(const QString &path, const QString &rate)
{
    QStringList on;
    for (const double t : MarkerTimes(Rate(rate)))
        on << u"between(t,%1,%2)"_s.arg(t - 0.0005, 0, 'f', 6).arg(t + MarkerLength, 0, 'f', 6);
    const QString when = on.join(u'+');
    return RunFfmpeg(
        {u"-nostdin"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-f"_s, u"lavfi"_s, u"-i"_s,
         u"color=c=black:size=176x120:rate=%1:duration=%2,"
         u"drawbox=x=0:y=0:w=iw:h=ih:color=white:t=fill:enable='%3'"_s.arg(rate)
             .arg(MarkerSeconds)
             .arg(when),
         u"-f"_s, u"lavfi"_s, u"-i"_s,
         u"aevalsrc='0.8*sin(2*PI*1000*t)*(%1)':s=44100:d=%2"_s.arg(when).arg(MarkerSeconds),
         u"-c:v"_s, u"mpeg4"_s, u"-q:v"_s, u"3"_s, u"-c:a"_s, u"pcm_s16le"_s, u"file:"_s + path},
        QFileInfo(path).absolutePath());
}

// What a decoder sees of an output, read by the encoder's own analysis filters: when each
// picture becomes bright and each beep starts (both on the decoder's common clock), and how many
// pictures there are.
struct TMarkers
{
    QList<double> Pictures;
    QList<double> Beeps;
    int Frames = 0;
};

TMarkers ReadMarkers(const QString &file)
{
    QProcess scan;
    scan.start(u"ffmpeg"_s,
               {u"-nostdin"_s, u"-hide_banner"_s, u"-nostats"_s, u"-i"_s, u"file:"_s + file,
                u"-filter_complex"_s,
                u"[0:v]signalstats,metadata=mode=print:key=lavfi.signalstats.YAVG[v];"
                u"[0:a]silencedetect=n=-26dB:d=0.05[a]"_s,
                u"-map"_s, u"[v]"_s, u"-map"_s, u"[a]"_s, u"-f"_s, u"null"_s, u"-"_s});
    scan.waitForFinished(-1);
    const QString log = QString::fromUtf8(scan.readAllStandardError());
    static const QRegularExpression frame(u"pts_time:([0-9.]+)"_s);
    static const QRegularExpression level(u"lavfi\\.signalstats\\.YAVG=([0-9.]+)"_s);
    static const QRegularExpression beep(u"silence_end: ([0-9.]+)"_s);
    TMarkers markers;
    double time = 0;
    bool bright = false;
    // Silence ends where a beep starts, and at the end of the file, where no silence follows.
    QList<double> silenceEnds;
    static const QRegularExpression quiet(u"silence_start: "_s);
    for (const QString &line : log.split(u'\n')) {
        const QRegularExpressionMatch atFrame = frame.match(line);
        const QRegularExpressionMatch atLevel = level.match(line);
        const QRegularExpressionMatch atBeep = beep.match(line);
        if (atFrame.hasMatch()) {
            time = atFrame.captured(1).toDouble();
            ++markers.Frames;
        } else if (atLevel.hasMatch()) {
            const bool now = atLevel.captured(1).toDouble() > 128;
            if (now && !bright)
                markers.Pictures << time;
            bright = now;
        } else if (atBeep.hasMatch()) {
            silenceEnds << atBeep.captured(1).toDouble();
        } else if (quiet.match(line).hasMatch()) {
            markers.Beeps << silenceEnds;
            silenceEnds.clear();
        }
    }
    return markers;
}

// The shape of a white disc on a grey picture among black bars in a picture of gray bytes,
// width by height: the disc's width over its height and the picture's, both in stored pixels
// (NaN when there is none). The disc's comes from its second moments, which stay exact to well
// under a pixel where its outline is blurred or stepped.
struct TShape
{
    double Disc = std::nan("");
    double Picture = std::nan("");
};

TShape MeasureShape(const QByteArray &gray, int width, int height)
{
    TShape shape;
    if (gray.size() != qsizetype(width) * height)
        return shape;
    double n = 0, sx = 0, sy = 0, sxx = 0, syy = 0;
    int left = width, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = quint8(gray[qsizetype(y) * width + x]);
            if (v > 40) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            if (v > 150) {
                n += 1;
                sx += x;
                sy += y;
                sxx += double(x) * x;
                syy += double(y) * y;
            }
        }
    }
    if (n > 10) {
        const double vx = sxx / n - (sx / n) * (sx / n);
        const double vy = syy / n - (sy / n) * (sy / n);
        shape.Disc = std::sqrt(vx / vy);
    }
    if (right >= left)
        shape.Picture = double(right - left + 1) / (bottom - top + 1);
    return shape;
}

// One picture of file as gray bytes of its stored size, unturned.
QByteArray GrayFrame(const QString &file, double seconds)
{
    QProcess decode;
    decode.start(u"ffmpeg"_s,
                 {u"-nostdin"_s, u"-loglevel"_s, u"error"_s, u"-noautorotate"_s, u"-ss"_s,
                  QString::number(seconds), u"-i"_s, u"file:"_s + file, u"-frames:v"_s, u"1"_s,
                  u"-f"_s, u"rawvideo"_s, u"-pix_fmt"_s, u"gray"_s, u"pipe:1"_s});
    decode.waitForFinished(-1);
    return decode.readAllStandardOutput();
}

// Marks the video of the MP4 file at path as one to be shown turned by a quarter, as a phone
// that was held upright does: the display matrix of its track header. The encoder here cannot
// write one for an encoded stream.
bool TurnVideoQuarter(const QString &path, int height)
{
    QByteArray data = ReadFile(path);
    const qsizetype header = data.indexOf("tkhd") - 4;
    // Size, type, version and flags, times, track, reserved, duration, reserved, layer, group,
    // volume, reserved: then the matrix.
    const qsizetype matrix = header + 8 + 4 + 8 + 4 + 4 + 4 + 8 + 2 + 2 + 2 + 2;
    if (header < 0 || data.at(header + 8) != 0 || matrix + 36 > data.size())
        return false;
    const quint32 values[9]
        = {0, 0x10000, 0, 0xffff0000, 0, 0, quint32(height) << 16, 0, 0x40000000};
    for (int i = 0; i < 9; ++i)
        qToBigEndian(values[i], data.data() + matrix + 4 * i);
    return WriteFile(path, data);
}

double AspectValue(const QString &aspect)
{
    const QStringList parts = aspect.split(u':');
    return parts.value(0).toDouble() / parts.value(1).toDouble();
}

} // namespace

// Picture and sound of a conversion through the real encoder, as a PSP shows and plays them:
// together at every frame rate, and every source in its own shape.
class TestPictureSound : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void pictureAndSoundTogether_data();
    void pictureAndSoundTogether();
    void shapeKept_data();
    void shapeKept();

private:
    QString Clip(const QString &name) const { return FDir.filePath(u"clips/"_s + name); }
    QString Output(const QString &name) const { return FDir.filePath(u"out/"_s + name); }
    QTemporaryDir FDir;
};

void TestPictureSound::initTestCase()
{
    QVERIFY(FDir.isValid());
    for (const QString &folder : {u"work"_s, u"clips"_s, u"out"_s})
        QVERIFY(QDir().mkpath(FDir.filePath(folder)));
    WorkDir = WithTrailingSeparator(FDir.filePath(u"work"_s));
    const TResult<void> saved = SaveEncoder(EncoderPath());
    QVERIFY2(saved, qPrintable(saved ? QString() : saved.Error()));
}

void TestPictureSound::cleanupTestCase()
{
    WorkDir.clear();
}

void TestPictureSound::pictureAndSoundTogether_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("sourceRate");
    QTest::addColumn<double>("frameRate"); // the item's value
    QTest::addColumn<double>("outputRate");
    const QList<std::pair<QString, QString>> sources
        = {{u"29.97"_s, u"30000/1001"_s}, {u"25"_s, u"25"_s}, {u"23.976"_s, u"24000/1001"_s}};
    const QList<std::pair<double, double>> items = {{15, 15}, {24, 24}, {29.97, 30000.0 / 1001}};
    for (const auto &[sourceName, sourceRate] : sources) {
        const QString clip = Clip(u"markers %1.avi"_s.arg(sourceName));
        if (!QFileInfo::exists(clip)) {
            const QString made = MakeMarkerClip(clip, sourceRate);
            QVERIFY2(made.isEmpty(), qPrintable(made));
        }
        for (const auto &[item, outputRate] : items) {
            QTest::addRow("%s fps source at %s fps", qPrintable(sourceName),
                          qPrintable(QString::number(item)))
                << clip << sourceRate << item << outputRate;
        }
    }
}

// Guards against sound that runs ahead of the picture (or behind it) when the frame rate
// changes, and against frames added or lost on the way.
void TestPictureSound::pictureAndSoundTogether()
{
    QFETCH(QString, source);
    QFETCH(QString, sourceRate);
    QFETCH(double, frameRate);
    QFETCH(double, outputRate);
    TWorkThreadInfo info = DefaultSettingsInfo();
    info.Resolution = u"176x120"_s;
    info.FrameRate = frameRate;
    const QString output = Output(u"markers.mp4"_s);
    QFile::remove(output);
    const TConversionResult outcome = RunConversion(info, source, output);
    QVERIFY2(outcome, qPrintable(outcome ? QString() : outcome.Error().Reason));

    const TMarkers markers = ReadMarkers(output);
    const int expectedFrames = int(std::lround(MarkerSeconds * outputRate));
    qInfo("%s: %d frames (%d expected)", QTest::currentDataTag(), markers.Frames, expectedFrames);
    QCOMPARE(markers.Pictures.size(), MarkerTimes(Rate(sourceRate)).size());
    QCOMPARE(markers.Beeps.size(), markers.Pictures.size());
    for (qsizetype i = 0; i < markers.Pictures.size(); ++i) {
        const double offset = markers.Beeps[i] - markers.Pictures[i];
        qInfo("  marker %lld: picture %.3f s, sound %.3f s, sound %+.0f ms after the picture",
              qlonglong(i), markers.Pictures[i], markers.Beeps[i], offset * 1000);
        QVERIFY2(std::abs(offset) <= 1 / outputRate + 0.001,
                 qPrintable(u"marker %1: sound %2 ms after the picture"_s.arg(i).arg(offset * 1000,
                                                                                     0, 'f', 0)));
    }
    QVERIFY2(std::abs(markers.Frames - expectedFrames) <= 1,
             qPrintable(u"%1 frames, %2 expected"_s.arg(markers.Frames).arg(expectedFrames)));
}

void TestPictureSound::shapeKept_data()
{
    QTest::addColumn<QString>("size"); // stored
    QTest::addColumn<int>("sarNum"); // sample aspect
    QTest::addColumn<int>("sarDen");
    QTest::addColumn<int>("rotation"); // degrees, as the file's display matrix states it
    QTest::addColumn<double>("shown"); // the source's shape as shown: width over height
    QTest::addColumn<QString>("aspect"); // the output's item

    struct TSource
    {
        const char *Name;
        const char *Size;
        int SarNum;
        int SarDen;
        int Rotation;
        double Shown;
    };
    const TSource sources[] = {
        {"4:3", "320x240", 1, 1, 0, 4.0 / 3},
        {"16:9", "320x180", 1, 1, 0, 16.0 / 9},
        {"9:16 portrait", "180x320", 1, 1, 0, 9.0 / 16},
        {"2.35:1", "376x160", 1, 1, 0, 376.0 / 160},
        {"anamorphic 4:3 (720x480, 8:9)", "720x480", 8, 9, 0, 4.0 / 3},
        {"anamorphic 16:9 (720x480, 32:27)", "720x480", 32, 27, 0, 16.0 / 9},
        {"phone clip turned upright", "320x180", 1, 1, 90, 9.0 / 16},
    };
    for (const TSource &source : sources) {
        for (const QString &aspect : {u"4:3"_s, u"16:9"_s}) {
            QTest::addRow("%s at %s", source.Name, qPrintable(aspect))
                << QString::fromLatin1(source.Size) << source.SarNum << source.SarDen
                << source.Rotation << source.Shown << aspect;
        }
    }
}

// Guards against a picture stretched into the output's frame: a portrait, wide, anamorphic or
// turned source must keep its shape, in the video and in its PSP picture.
void TestPictureSound::shapeKept()
{
    QFETCH(QString, size);
    QFETCH(int, sarNum);
    QFETCH(int, sarDen);
    QFETCH(int, rotation);
    QFETCH(double, shown);
    QFETCH(QString, aspect);

    // A disc round as shown, on a grey picture, so that bars added around it show.
    const QString source
        = Clip(u"disc %1 %2-%3 %4.mp4"_s.arg(size).arg(sarNum).arg(sarDen).arg(rotation));
    if (!QFileInfo::exists(source)) {
        const QStringList wh = size.split(u'x');
        const double sar = double(sarNum) / sarDen;
        const double radius = 0.42 * std::min(wh[0].toDouble() * sar, wh[1].toDouble());
        QStringList arguments
            = {u"-nostdin"_s,
               u"-loglevel"_s,
               u"error"_s,
               u"-y"_s,
               u"-f"_s,
               u"lavfi"_s,
               u"-i"_s,
               u"color=c=black:size=%1:rate=25:duration=1,format=yuv420p,"
               u"geq=lum='if(lte(pow((X-W/2)*%2,2)+pow(Y-H/2,2),%3),235,80)':cb=128:cr=128,"
               u"setsar=%4/%5"_s.arg(size)
                   .arg(sar, 0, 'f', 6)
                   .arg(radius * radius, 0, 'f', 3)
                   .arg(sarNum)
                   .arg(sarDen),
               u"-f"_s,
               u"lavfi"_s,
               u"-i"_s,
               u"sine=f=440:d=1"_s,
               u"-c:v"_s,
               u"mpeg4"_s,
               u"-q:v"_s,
               u"2"_s,
               u"-c:a"_s,
               u"aac"_s};
        arguments << u"file:"_s + source;
        const QString made = RunFfmpeg(arguments, FDir.path());
        QVERIFY2(made.isEmpty(), qPrintable(made));
        if (rotation != 0)
            QVERIFY(TurnVideoQuarter(source, wh[1].toInt()));
    }

    TWorkThreadInfo info = DefaultSettingsInfo();
    info.Aspect = aspect;
    const QString output = Output(u"disc.mp4"_s);
    QFile::remove(output);
    const TConversionResult outcome = RunConversion(info, source, output);
    QVERIFY2(outcome, qPrintable(outcome ? QString() : outcome.Error().Reason));

    // The output's frame size and aspect tag are the chosen ones, whatever the source's.
    const QJsonObject video = ProbeStream(output, u"v"_s);
    const QStringList frame = info.Resolution.split(u'x');
    const int width = frame[0].toInt();
    const int height = frame[1].toInt();
    QCOMPARE(video[u"width"_s].toInt(), width);
    QCOMPARE(video[u"height"_s].toInt(), height);
    QCOMPARE(video[u"display_aspect_ratio"_s].toString(), aspect);

    // Stored pixels times the output's sample aspect give the shape as shown.
    const double outputSar = AspectValue(aspect) * height / width;
    const TShape inVideo = MeasureShape(GrayFrame(output, 0.5), width, height);
    const TShape inPicture = MeasureShape(GrayFrame(ThmPathFor(output), 0), ThmWidth, ThmHeight);
    const double videoDisc = inVideo.Disc * outputSar;
    const double pictureDisc = inPicture.Disc;
    qInfo("%s: disc %.3f in the video, %.3f in the picture; picture %.3f and %.3f (source %.3f)",
          QTest::currentDataTag(), videoDisc, pictureDisc, inVideo.Picture * outputSar,
          inPicture.Picture, shown);
    QVERIFY2(videoDisc >= 0.97 && videoDisc <= 1.03,
             qPrintable(u"the disc is %1 times as wide as high in the video"_s.arg(videoDisc)));
    QVERIFY2(pictureDisc >= 0.97 && pictureDisc <= 1.03,
             qPrintable(u"the disc is %1 times as wide as high in the .THM"_s.arg(pictureDisc)));
    // The picture's own outline shows a turn that was left out, which a round disc cannot.
    const double videoPicture = inVideo.Picture * outputSar / shown;
    const double thmPicture = inPicture.Picture / shown;
    QVERIFY2(videoPicture > 0.94 && videoPicture < 1.06,
             qPrintable(u"the picture is %1 times its shape in the video"_s.arg(videoPicture)));
    QVERIFY2(thmPicture > 0.94 && thmPicture < 1.06,
             qPrintable(u"the picture is %1 times its shape in the .THM"_s.arg(thmPicture)));
}

QTEST_GUILESS_MAIN(TestPictureSound)
#include "tst_picturesound.moc"
