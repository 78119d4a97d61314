// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QBuffer>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "conversion/outputname.h"
#include "conversion/pspfilecheck.h"
#include "conversion/thmpicture.h"
#include "conversion/videofilter.h"

using namespace Qt::StringLiterals;

class TestThmPicture : public QObject
{
    Q_OBJECT

private slots:
    void pathBesideTheVideo_data();
    void pathBesideTheVideo();
    void namesPair_data();
    void namesPair();
    void frameFitsThePicture_data();
    void frameFitsThePicture();
    void arguments();
    void pictureFromFrame_data();
    void pictureFromFrame();
    void frameThatDoesNotDecode();
};

void TestThmPicture::pathBesideTheVideo_data()
{
    QTest::addColumn<QString>("video");
    QTest::addColumn<QString>("picture");
    QTest::newRow("plain") << u"/out/clip.mp4"_s << u"/out/clip.THM"_s;
    QTest::newRow("dots in the name") << u"/out/a.b.mp4"_s << u"/out/a.b.THM"_s;
    QTest::newRow("dots in the folder only") << u"/o.ut/clip"_s << u"/o.ut/clip.THM"_s;
    QTest::newRow("hidden name") << u"/out/.mp4"_s << u"/out/.mp4.THM"_s;
    QTest::newRow("blanks, quotes and other scripts")
        << u"/My PSP/\"Летом\" 視頻.mp4"_s << u"/My PSP/\"Летом\" 視頻.THM"_s;
}

// Guards against a picture the PSP does not find: another folder, or the video's extension kept.
void TestThmPicture::pathBesideTheVideo()
{
    QFETCH(QString, video);
    QFETCH(QString, picture);
    QCOMPARE(ThmPathFor(video), picture);
}

void TestThmPicture::namesPair_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("picture");
    QTest::newRow("plain") << u"/in/clip.avi"_s << u"clip.mp4"_s << u"clip.THM"_s;
    QTest::newRow("dots in the name") << u"/in/a.b.avi"_s << u"a.b.mp4"_s << u"a.b.THM"_s;
    QTest::newRow("no extension") << u"/in/movie"_s << u"movie.mp4"_s << u"movie.THM"_s;
    QTest::newRow("dots in the folder only") << u"/i.n/movie"_s << u"movie.mp4"_s << u"movie.THM"_s;
    QTest::newRow("name that is only an extension")
        << u"/in/.avi"_s << u".avi.mp4"_s << u".avi.THM"_s;
    QTest::newRow("hidden name with an extension")
        << u"/in/.clip.mov"_s << u".clip.mp4"_s << u".clip.THM"_s;
    QTest::newRow("name ending in a dot") << u"/in/clip."_s << u"clip.mp4"_s << u"clip.THM"_s;
}

// Guards against a picture the PSP cannot pair with its video: the picture's name must be the
// output's with .THM in place of .mp4, whatever the source was called, and ".avi" and ".mov" must
// not share one output.
void TestThmPicture::namesPair()
{
    QFETCH(QString, source);
    QFETCH(QString, output);
    QFETCH(QString, picture);
    QCOMPARE(OutputNameFor(source), output);
    QCOMPARE(ThmPathFor(u"/out/"_s + OutputNameFor(source)), u"/out/"_s + picture);
}

void TestThmPicture::frameFitsThePicture_data()
{
    QTest::addColumn<QString>("aspect");
    QTest::addColumn<QRect>("frame");
    QTest::newRow("4:3 fills it") << u"4:3"_s << QRect(0, 0, 160, 120);
    QTest::newRow("16:9 between bars above and below") << u"16:9"_s << QRect(0, 15, 160, 90);
    QTest::newRow("16:9 as a ratio") << u"1.7777"_s << QRect(0, 15, 160, 90);
    QTest::newRow("very wide") << u"2.39:1"_s << QRect(0, 27, 160, 66);
    QTest::newRow("upright, bars beside") << u"9:16"_s << QRect(46, 0, 68, 120);
    QTest::newRow("unreadable counts as 4:3") << u"wide"_s << QRect(0, 0, 160, 120);
    QTest::newRow("zero counts as 4:3") << u"0:0"_s << QRect(0, 0, 160, 120);
    QTest::newRow("extreme stays a picture") << u"1000:1"_s << QRect(0, 59, 160, 2);
}

// Guards against a squeezed picture, bars on one side only, or a frame that spills out.
void TestThmPicture::frameFitsThePicture()
{
    QFETCH(QString, aspect);
    QFETCH(QRect, frame);
    QCOMPARE(ThmPictureRect(aspect), frame);
    QCOMPARE(ThmFitArgument(aspect), PictureFitFilter(frame, 160, 120));
}

// Guards against a picture that is read from another moment than the list's thumbnail, written
// in a format chosen by the temporary name's extension, or a path read as an option.
void TestThmPicture::arguments()
{
    const QStringList expected = {u"-ss"_s,       u"3"_s,
                                  u"-i"_s,        u"file:/out/-clip.mp4"_s,
                                  u"-map"_s,      u"0:v:0"_s,
                                  u"-frames:v"_s, u"1"_s,
                                  u"-vf"_s,       ThmFitArgument(u"16:9"_s),
                                  u"-c:v"_s,      u"mjpeg"_s,
                                  u"-q:v"_s,      u"2"_s,
                                  u"-flags:v"_s,  u"+bitexact"_s,
                                  u"-f"_s,        u"mjpeg"_s,
                                  u"-y"_s,        u"file:/out/.-clip.partial.THM"_s};
    QCOMPARE(ThmArguments(u"/out/-clip.mp4"_s, u"16:9"_s, u"/out/.-clip.partial.THM"_s, 3),
             expected);
}

void TestThmPicture::pictureFromFrame_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<double>("pixelAspect");
    QTest::addColumn<QString>("aspect");
    QTest::addColumn<QRect>("shown"); // where the frame lies in the picture; black around
    QTest::newRow("4:3 frame, 4:3 output")
        << QSize(640, 480) << 1.0 << u"4:3"_s << QRect(0, 0, 160, 120);
    QTest::newRow("16:9 frame, 4:3 output")
        << QSize(1280, 720) << 1.0 << u"4:3"_s << QRect(0, 15, 160, 90);
    QTest::newRow("4:3 frame, 16:9 output")
        << QSize(320, 240) << 1.0 << u"16:9"_s << QRect(20, 15, 120, 90);
    QTest::newRow("anamorphic 16:9 frame, 16:9 output")
        << QSize(720, 576) << 64.0 / 45.0 << u"16:9"_s << QRect(0, 15, 160, 90);
    QTest::newRow("frame smaller than the picture")
        << QSize(64, 48) << 1.0 << u"16:9"_s << QRect(20, 15, 120, 90);
}

// Guards against a PSP picture made from the list's frame that is squeezed, has bars on one side
// or none, or is not the baseline 160x120 JPEG the PSP reads.
void TestThmPicture::pictureFromFrame()
{
    QFETCH(QSize, frame);
    QFETCH(double, pixelAspect);
    QFETCH(QString, aspect);
    QFETCH(QRect, shown);
    QImage white(frame, QImage::Format_RGB32);
    white.fill(Qt::white);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    QVERIFY(white.save(&buffer, "JPEG", 95));

    // The list keeps a shrunk copy of the frame; it must give the same picture.
    const QByteArray shrunk = ShrinkFrameForThm(jpeg);
    QVERIFY(shrunk.size() <= jpeg.size());
    for (const QByteArray &kept : {jpeg, shrunk}) {
        QTemporaryDir dir;
        const QString picture = dir.filePath(u"clip.THM"_s);
        const TResult<void> written = WriteThmFromFrame(kept, pixelAspect, aspect, picture);
        QVERIFY2(written, qPrintable(written ? QString() : written.Error()));
        QCOMPARE(CheckThmFile(picture), QStringList());
        const QImage made(picture);
        QCOMPARE(made.size(), QSize(160, 120));
        const auto bright = [&](int x, int y) { return qGray(made.pixel(x, y)) > 200; };
        // Two pixels inside each edge of the frame, two outside where a bar lies.
        QVERIFY(bright(shown.center().x(), shown.top() + 2));
        QVERIFY(bright(shown.center().x(), shown.bottom() - 2));
        QVERIFY(bright(shown.left() + 2, shown.center().y()));
        QVERIFY(bright(shown.right() - 2, shown.center().y()));
        if (shown.top() > 0)
            QVERIFY(!bright(shown.center().x(), shown.top() - 3));
        if (shown.bottom() < 119)
            QVERIFY(!bright(shown.center().x(), shown.bottom() + 3));
        if (shown.left() > 0)
            QVERIFY(!bright(shown.left() - 3, shown.center().y()));
        if (shown.right() < 159)
            QVERIFY(!bright(shown.right() + 3, shown.center().y()));
    }
}

// Guards against a broken frame taken for a picture, or a crash in the JPEG library.
void TestThmPicture::frameThatDoesNotDecode()
{
    QTemporaryDir dir;
    const QString picture = dir.filePath(u"clip.THM"_s);
    QVERIFY(!WriteThmFromFrame(QByteArray(), 1, u"4:3"_s, picture));
    QVERIFY(
        !WriteThmFromFrame(QByteArray("\xff\xd8\xff\xe0 not the rest", 20), 1, u"4:3"_s, picture));
}

QTEST_GUILESS_MAIN(TestThmPicture)
#include "tst_thmpicture.moc"
