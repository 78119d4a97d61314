// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <sys/stat.h>

#include <QTemporaryDir>
#include <QTest>

#include "common/testsupport.h"
#include "support/videofiles.h"

using namespace Qt::StringLiterals;

// Tests for the video name helpers and for expanding dropped paths, all run against one temporary
// folder that initTestCase fills and every later test reads.
class TestVideoFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void extensions();
    void expand_data();
    void expand();

private:
    // Turns a name relative to the temporary root into an absolute path; expand later strips the
    // same root again, so expected lists stay relative.
    QString Path(const QString &name) const { return FRoot.filePath(name); }

    // Lives as long as the test object, so the files made in initTestCase stay for every test and
    // are removed with the folder when the object is destroyed.
    QTemporaryDir FRoot;
};

void TestVideoFiles::initTestCase()
{
    QVERIFY(FRoot.isValid());
    // The tree mixes videos in mixed case with text, images, an audio name, hidden files, a dot
    // folder and a name ending in ".avi.txt", so that filtering, case and ordering are each
    // tested; "clip 9" and "clip 10" tell a numeric order from a plain character order.
    const QStringList files
        = {u"tree/b clip.AVI"_s,          u"tree/a.mov"_s,        u"tree/notes.txt"_s,
           u"tree/cover.jpg"_s,           u"tree/clip 10.mp4"_s,  u"tree/clip 9.mp4"_s,
           u"tree/.hidden.avi"_s,         u"tree/sub/c.3GP"_s,    u"tree/sub/readme.avi.txt"_s,
           u"tree/sub/deeper/d.Mpg"_s,    u"tree/.cache/e.avi"_s, u"tree/z.mp3"_s,
           u"plain/readme.md"_s,          u"containers/a.MKV"_s,  u"containers/b.webm"_s,
           u"containers/c.M2TS"_s,        u"containers/d.vob"_s,  u"containers/e.srt"_s,
           u"-dash \"quoted\" <b>.avi"_s, u"notes.txt"_s};
    for (const QString &file : files) {
        // mkpath also makes nested parents such as tree/sub/deeper; for a top-level name the
        // parent is the root itself, which already exists, and mkpath still succeeds.
        QVERIFY(QDir().mkpath(QFileInfo(Path(file)).path()));
        QVERIFY(WriteFile(Path(file), "x"));
    }
    // A link back up would make the search endless; a pipe named like a video would block the
    // thumbnail encoder forever.
    QVERIFY(QFile::link(Path(u"tree"_s), Path(u"tree/sub/loop"_s)));
    // A named pipe from sys/stat.h, readable and writable by the owner only; its name ends in
    // ".avi", so only its file type can keep it out of the results.
    QVERIFY(::mkfifo(QFile::encodeName(Path(u"tree/pipe.avi"_s)).constData(), 0600) == 0);
    // A link to a file, unlike the loop link to a folder, is expected in the results.
    QVERIFY(QFile::link(Path(u"tree/a.mov"_s), Path(u"tree/sub/link to a.mov"_s)));
}

// Guards against the drop and the open dialog disagreeing about what a video is.
void TestVideoFiles::extensions()
{
    // The whole list is compared in order, so adding, dropping or reordering an extension fails
    // here.
    QCOMPARE(VideoFileExtensions(),
             (QStringList {u"avi"_s, u"mpg"_s, u"mp4"_s, u"3gp"_s, u"mov"_s, u"mp3"_s, u"m4v"_s,
                           u"mkv"_s, u"webm"_s, u"mpeg"_s, u"ts"_s, u"m2ts"_s, u"mts"_s, u"vob"_s,
                           u"flv"_s, u"wmv"_s, u"ogv"_s, u"3g2"_s}));
    // The filters must end with a catch-all entry.
    QCOMPARE(VideoFileFilters().last(), u"All Files (*)"_s);
    QVERIFY(IsVideoFileName(u"CLIP.AvI"_s));
    // Only the last suffix counts: ".avi" followed by ".txt" is text.
    QVERIFY(!IsVideoFileName(u"clip.avi.txt"_s));
    // A bare extension with no dot and no base name is not a video name.
    QVERIFY(!IsVideoFileName(u"avi"_s));
    QVERIFY(IsVideoFileName(u"holiday.MKV"_s));
    QVERIFY(IsVideoFileName(u"00001.m2ts"_s));
}

void TestVideoFiles::expand_data()
{
    QTest::addColumn<QStringList>("dropped");
    QTest::addColumn<QStringList>("expected");
    // Dropped files are kept whatever their names: a text file, a leading dash, quotes and angle
    // brackets.
    QTest::newRow("files as they are, in the drop's order, whatever their names")
        << QStringList {u"notes.txt"_s, u"-dash \"quoted\" <b>.avi"_s}
        << QStringList {u"notes.txt"_s, u"-dash \"quoted\" <b>.avi"_s};
    // In this order "clip 9" precedes "clip 10", and the sub folder's videos sit between "clip"
    // and "z" by name. Hidden files, the dot folder, the pipe, the loop link and the non-video
    // names are all absent.
    QTest::newRow("folder tree: videos only, any case, name order, subfolders in place")
        << QStringList {u"tree"_s} << QStringList {u"tree/a.mov"_s,
                                                   u"tree/b clip.AVI"_s,
                                                   u"tree/clip 9.mp4"_s,
                                                   u"tree/clip 10.mp4"_s,
                                                   u"tree/sub/c.3GP"_s,
                                                   u"tree/sub/deeper/d.Mpg"_s,
                                                   u"tree/sub/link to a.mov"_s,
                                                   u"tree/z.mp3"_s};
    QTest::newRow("folder of other common containers")
        << QStringList {u"containers"_s}
        << QStringList {u"containers/a.MKV"_s, u"containers/b.webm"_s, u"containers/c.M2TS"_s,
                        u"containers/d.vob"_s};
    // An empty expected list: a folder holding no video contributes nothing, rather than itself.
    QTest::newRow("folder without videos adds nothing")
        << QStringList {u"plain"_s} << QStringList {};
    QTest::newRow("folder and file mixed")
        << QStringList {u"tree/sub/deeper"_s, u"notes.txt"_s}
        << QStringList {u"tree/sub/deeper/d.Mpg"_s, u"notes.txt"_s};
    // The path does not exist on disk, yet it is expected back unchanged.
    QTest::newRow("a name that is gone is kept, so its add can say so")
        << QStringList {u"gone.avi"_s} << QStringList {u"gone.avi"_s};
}

// Guards against a drop that adds the wrong files, in an unexpected order, loops through a link,
// or offers a pipe to the encoder.
void TestVideoFiles::expand()
{
    QFETCH(QStringList, dropped);
    QFETCH(QStringList, expected);
    QStringList paths;
    // Expansion is given absolute paths, as a real drop would give.
    for (const QString &name : std::as_const(dropped))
        paths << Path(name);
    QStringList found = ExpandDroppedPaths(paths);
    // Each result is made relative to the root again, so it can be compared with the table's
    // relative names.
    for (QString &path : found)
        path = QDir(FRoot.path()).relativeFilePath(path);
    // QCOMPARE on lists checks the count, the contents and the order.
    QCOMPARE(found, expected);
}

// QTEST_GUILESS_MAIN builds main around a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(TestVideoFiles)
#include "tst_videofiles.moc"
