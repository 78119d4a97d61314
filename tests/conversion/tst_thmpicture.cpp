// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QTest>

#include "conversion/thmpicture.h"

using namespace Qt::StringLiterals;

class TestThmPicture : public QObject
{
    Q_OBJECT

private slots:
    void pathBesideTheVideo_data();
    void pathBesideTheVideo();
    void frameFitsThePicture_data();
    void frameFitsThePicture();
    void arguments();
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
    QCOMPARE(ThmFitArgument(aspect),
             u"scale=%1:%2:flags=bicubic,setsar=1,format=rgb24,pad=160:120:%3:%4:color=black,"
             u"format=yuvj420p"_s.arg(frame.width())
                 .arg(frame.height())
                 .arg(frame.x())
                 .arg(frame.y()));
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

QTEST_GUILESS_MAIN(TestThmPicture)
#include "tst_thmpicture.moc"
