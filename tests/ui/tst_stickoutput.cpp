// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include "common/clipcatalogue.h"
#include "common/fatmount.h"
#include "common/testmain.h"
#include "common/userdriver.h"
#include "conversion/memorystick.h"
#include "support/tsafeoutputfile.h"

using namespace Qt::StringLiterals;

namespace {

const QString Host = QStringLiteral(SESSION_HOST);

// Makes each entry below root: a name ending in "/" is a folder, any other a file of its own
// bytes.
bool Lay(const QString &root, const QStringList &entries)
{
    for (const QString &entry : entries) {
        const QString path = root + entry;
        if (entry.endsWith(u'/')) {
            if (!QDir().mkpath(path))
                return false;
        } else if (!QDir().mkpath(QFileInfo(path).absolutePath())
                   || !WriteFile(path, "the user's " + entry.toUtf8())) {
            return false;
        }
    }
    return true;
}

// Fills the file system of path with a file of the user's at path until only about keep bytes
// are left; false when it cannot.
bool FillAllBut(const QString &path, qint64 keep)
{
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray chunk(1024 * 1024, 'f');
    while (filler.write(chunk) == chunk.size()) { }
    const qint64 written = filler.size();
    filler.close();
    return written > keep && filler.resize(written - keep);
}

// The title stored in a video's title block.
QString TitleOf(const QString &video)
{
    return ReadPspAtoms(video).Title;
}

// Checks that the stick below root holds what it held before and, in videoFolder, exactly the
// videos named (with a PSP picture beside each), titled as given, and nothing else: no hidden
// file of ours either.
void CheckStick(const QString &root, const QMap<QString, QByteArray> &before,
                const QString &videoFolder, const QMap<QString, QString> &titles)
{
    QMap<QString, QByteArray> now = FolderDigests(root);
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
        QVERIFY2(now.value(it.key()) == it.value(), qPrintable(it.key()));
        now.remove(it.key());
    }
    QStringList expected;
    for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
        expected << videoFolder + it.key() + u".MP4"_s << videoFolder + it.key() + u".THM"_s;
        const QString video = videoFolder + it.key() + u".MP4"_s;
        QCOMPARE(TitleOf(video), it.value());
        QCOMPARE(ReadPspAtoms(video).VideoRates[0], 768u);
        const QImage picture(videoFolder + it.key() + u".THM"_s, "JPEG");
        QCOMPARE(picture.size(), QSize(160, 120));
    }
    QStringList added = now.keys();
    // Folders the conversion made are fine; files are only the videos and their pictures.
    added.removeIf([&now](const QString &path) { return now.value(path) == "folder"; });
    expected.sort();
    QCOMPARE(added, expected);
}

// Fails when the test needs root for a mount and has none in CI; skips it elsewhere.
#define REQUIRE_ROOT_FOR(what)                                                                     \
    do {                                                                                           \
        if (!IsRoot()) {                                                                           \
            if (!qEnvironmentVariableIsEmpty("CI"))                                                \
                QFAIL(what " needs root, which CI has");                                           \
            QSKIP(what " needs root");                                                             \
        }                                                                                          \
    } while (false)

QProcessEnvironment HostEnvironment(const QString &tmpDir, const QString &barrier)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TMPDIR"_s, tmpDir);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    environment.insert(u"SESSIONHOST_BARRIER"_s, barrier);
    return environment;
}

} // namespace

// A PSP memory stick chosen as the output folder, through the real window and the real encoder:
// the videos go where and as the PSP reads them, titled, numbered after the stick's own, refused
// when they cannot fit, and on the stick when the report says done.
class TestStickOutput : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sticksAsFolders_data();
    void sticksAsFolders();
    void fatStickSurvivesUnplug();
    void stickTooSmall_data();
    void stickTooSmall();
    void stickFitsOneAfterAnother();
    void twoCopiesOneStick();
    void readOnlyStick();

private:
    QString Clip(const QString &name) const { return FClips.filePath(name); }

    QTemporaryDir FClips;
};

void TestStickOutput::initTestCase()
{
    QVERIFY(FClips.isValid());
    TClipSpec minute = Clips::Minute();
    minute.Size = u"64x48"_s; // refused before it is converted: only its length counts
    const QString failure = MakeClips(u"ffmpeg"_s, FClips.path(),
                                      {{u"it's — ünï.avi"_s, Clips::Brief()},
                                       {u"-dash.v1.mov"_s, Clips::Short()},
                                       {u"minute.avi"_s, minute},
                                       {u"long.avi"_s, Clips::Long()},
                                       {u"red-1.avi"_s, Clips::Brief()},
                                       {u"red-2.avi"_s, Clips::Brief()},
                                       {u"blue-1.avi"_s, Clips::Brief()},
                                       {u"blue-2.avi"_s, Clips::Brief()}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void TestStickOutput::sticksAsFolders_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("chosen"); // below the stick's root
    QTest::addColumn<QString>("title"); // typed into the title box
    QTest::addColumn<QString>("videoFolder"); // below the stick's root
    QTest::addColumn<QStringList>("numbers"); // of the two outputs; empty: both fail
    QTest::addColumn<QString>("reason");

    QTest::newRow("root after 00007")
        << QStringList {u"PSP/GAME/"_s, u"MP_ROOT/100MNV01/M4V00007.MP4"_s,
                        u"MP_ROOT/100MNV01/M4V00007.THM"_s}
        << QString() << QString() << u"MP_ROOT/100MNV01/"_s
        << QStringList {u"M4V00008"_s, u"M4V00009"_s} << QString();
    QTest::newRow("video folder chosen, after gaps")
        << QStringList {u"PSP/"_s, u"MP_ROOT/100MNV01/M4V00002.MP4"_s,
                        u"MP_ROOT/100MNV01/M4V00005.MP4"_s, u"MP_ROOT/100MNV01/notes.txt"_s}
        << u"MP_ROOT/100MNV01/"_s << QString() << u"MP_ROOT/100MNV01/"_s
        << QStringList {u"M4V00006"_s, u"M4V00007"_s} << QString();
    QTest::newRow("lower-case names")
        << QStringList {u"memstick.ind"_s, u"mp_root/100mnv01/m4v00011.mp4"_s} << QString()
        << QString() << u"mp_root/100mnv01/"_s << QStringList {u"M4V00012"_s, u"M4V00013"_s}
        << QString();
    QTest::newRow("fresh stick, typed title")
        << QStringList {u"MEMSTICK.IND"_s, u"PSP/SAVEDATA/save.bin"_s} << QString()
        << u"Holiday \"best\" – 2026"_s << u"MP_ROOT/100MNV01/"_s
        << QStringList {u"M4V00001"_s, u"M4V00002"_s} << QString();
    QTest::newRow("99999 taken") << QStringList {u"PSP/"_s, u"MP_ROOT/100MNV01/M4V99999.MP4"_s}
                                 << QString() << QString() << u"MP_ROOT/100MNV01/"_s
                                 << QStringList() << u"has no number left: M4V99999.MP4 is taken"_s;
}

// Guards against videos the PSP cannot find (wrong folder or name), a number that replaces one
// of the user's videos, a second MP_ROOT beside a lower-case one, untitled videos in the PSP's
// list, and anything else on the stick being touched.
void TestStickOutput::sticksAsFolders()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, chosen);
    QFETCH(QString, title);
    QFETCH(QString, videoFolder);
    QFETCH(QStringList, numbers);
    QFETCH(QString, reason);
    TUserSession user;
    QVERIFY(user.Ready());
    const QString root = user.Temp(u"STICK/"_s);
    QVERIFY(Lay(root, layout));
    const QMap<QString, QByteArray> before = FolderDigests(root);
    const QStringList sources {Clip(u"it's — ünï.avi"_s), Clip(u"-dash.v1.mov"_s)};
    AddAll(user, sources);
    user.SetOutput(root + chosen, title);
    const QStringList boxes = user.Go();
    if (numbers.isEmpty()) {
        CheckReport(boxes, {{sources[0], reason}, {sources[1], reason}});
        QCOMPARE(FolderDigests(root), before);
        return;
    }
    CheckReport(boxes, {}, sources);
    CheckStick(root, before, root + videoFolder,
               {{numbers[0], title.isEmpty() ? u"it's — ünï"_s : title},
                {numbers[1], title.isEmpty() ? u"-dash.v1"_s : title}});
}

// Guards against a stick that is pulled out when the report says done missing what was written
// (files, folders or its allocation table), and against a FAT file system's ways (names
// compared without case, no free-space figure) upsetting the numbering.
void TestStickOutput::fatStickSurvivesUnplug()
{
    QTemporaryDir tmp;
    TFatMount stick(tmp.filePath(u"stick.img"_s), tmp.filePath(u"mnt"_s), 40 * 1024);
    if (!stick.Mounted())
        QFAIL(qPrintable(u"no FAT stick: "_s + stick.Error()));
    const QString root = tmp.filePath(u"mnt/"_s);
    QVERIFY(Lay(root, {u"PSP/"_s, u"mp_root/100mnv01/m4v00007.mp4"_s, u"MUSIC/song.mp3"_s}));
    const QMap<QString, QByteArray> before = FolderDigests(root);
    TUserSession user;
    QVERIFY(user.Ready());
    const QStringList sources {Clip(u"it's — ünï.avi"_s), Clip(u"-dash.v1.mov"_s)};
    AddAll(user, sources);
    user.SetOutput(root);
    CheckReport(user.Go(), {}, sources);
    const QString videos = root + u"mp_root/100mnv01/"_s;
    CheckStick(root, before, videos,
               {{u"M4V00008"_s, u"it's — ünï"_s}, {u"M4V00009"_s, u"-dash.v1"_s}});
    const QMap<QString, QByteArray> written = FolderDigests(root);

    // Out it goes, the moment the user was told.
    stick.Unplug();
    const QString check = stick.CheckImage();
    QVERIFY2(check.isEmpty(), qPrintable(check));
    QVERIFY2(stick.MountAgain(), qPrintable(stick.Error()));
    QCOMPARE(FolderDigests(root), written);
}

void TestStickOutput::stickTooSmall_data()
{
    QTest::addColumn<bool>("fat"); // a FAT image that gives no free figure, else a tmpfs
    QTest::addColumn<QString>("big");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("next"); // a short clip after it, which must still convert

    QTest::newRow("refused before converting")
        << false << u"minute.avi"_s
        << u"not enough room on the memory stick: the video needs about 6.8 MB, and "_s << true;
    // Alone: a file converted beside it at the same moment could find the stick full as well.
    QTest::newRow("fills up while written")
        << true << u"long.avi"_s
        << u"not enough room on the memory stick: it filled up while the video was written"_s
        << false;
}

// Guards against a video that cannot fit being converted for nothing or left half-written on the
// stick, against the refusal lacking its figures, and against the rest of the batch stopping.
void TestStickOutput::stickTooSmall()
{
    QFETCH(bool, fat);
    QFETCH(QString, big);
    QFETCH(QString, reason);
    QFETCH(bool, next);
    QTemporaryDir tmp;
    const QString root = tmp.filePath(u"mnt/"_s);
    std::unique_ptr<TFatMount> fatStick;
    std::unique_ptr<TMount> tmpfsStick;
    if (fat) {
        // FAT32, which fusefat gives no free figure for: the room is found out only by writing.
        fatStick = std::make_unique<TFatMount>(tmp.filePath(u"stick.img"_s), root, 40 * 1024);
        if (!fatStick->Mounted())
            QFAIL(qPrintable(u"no FAT stick: "_s + fatStick->Error()));
        QCOMPARE(StickFreeBytes(root), qint64(-1));
        QVERIFY(FillAllBut(root + u"filler.bin"_s, 1024 * 1024));
    } else {
        REQUIRE_ROOT_FOR("a small tmpfs");
        QVERIFY(QDir().mkpath(root));
        tmpfsStick = std::make_unique<TMount>(root, u"size=1m"_s);
        QVERIFY2(tmpfsStick->Mounted(), "the tmpfs could not be mounted");
    }
    QVERIFY(Lay(root, {u"PSP/"_s}));
    TUserSession user;
    QVERIFY(user.Ready());
    const QString small = Clip(u"red-1.avi"_s);
    AddAll(user, next ? QStringList {Clip(big), small} : QStringList {Clip(big)});
    user.SetOutput(root);
    const QMap<QString, QByteArray> before = FolderDigests(root);
    CheckReport(user.Go(), {{Clip(big), reason}}, {small});
    CheckStick(root, before, root + u"MP_ROOT/100MNV01/"_s,
               next ? QMap<QString, QString> {{u"M4V00001"_s, u"red-1"_s}}
                    : QMap<QString, QString> {});
}

// Guards against a video refused for the room that a video being written beside it only seems to
// take: it waits for that one to end and is then judged by what is really left.
void TestStickOutput::stickFitsOneAfterAnother()
{
    REQUIRE_ROOT_FOR("a small tmpfs");
    QTemporaryDir tmp;
    const QString root = tmp.filePath(u"mnt/"_s);
    QVERIFY(QDir().mkpath(root));
    // Room for both videos, not for both estimates at once.
    const TMount stick(root, u"size=5m"_s);
    QVERIFY2(stick.Mounted(), "the tmpfs could not be mounted");
    QVERIFY(Lay(root, {u"PSP/"_s}));
    const QString copy = tmp.filePath(u"long-2.avi"_s);
    QVERIFY(QFile::copy(Clip(u"long.avi"_s), copy));
    const qint64 estimate = StickSizeEstimate(20000, 576, 128);
    QVERIFY(2 * estimate > StickFreeBytes(root) && estimate < StickFreeBytes(root));
    const QMap<QString, QByteArray> before = FolderDigests(root);
    TUserSession user;
    QVERIFY(user.Ready());
    AddAll(user, {Clip(u"long.avi"_s), copy});
    user.SetOutput(root);
    CheckReport(user.Go(), {}, {Clip(u"long.avi"_s), copy});
    CheckStick(root, before, root + u"MP_ROOT/100MNV01/"_s,
               {{u"M4V00001"_s, u"long"_s}, {u"M4V00002"_s, u"long-2"_s}});
}

// Guards against two copies of the program writing to one stick at once taking one number, so
// that one's video replaces the other's.
void TestStickOutput::twoCopiesOneStick()
{
    QTemporaryDir tmp;
    const QString root = tmp.filePath(u"STICK/"_s);
    QVERIFY(Lay(root, {u"PSP/"_s, u"MP_ROOT/100MNV01/M4V00003.MP4"_s}));
    const QString barrier = tmp.filePath(u"go"_s);
    QProcess copies[2];
    const QStringList colours {u"red"_s, u"blue"_s};
    for (int i = 0; i < 2; ++i) {
        copies[i].setProcessEnvironment(HostEnvironment(tmp.filePath(colours[i]), barrier));
        QVERIFY(QDir().mkpath(tmp.filePath(colours[i])));
        copies[i].start(
            Host,
            {u"convert"_s, root, Clip(colours[i] + u"-1.avi"_s), Clip(colours[i] + u"-2.avi"_s)});
        QVERIFY(copies[i].waitForStarted());
    }
    const auto never = qScopeGuard([&copies] {
        for (QProcess &copy : copies) {
            copy.kill();
            copy.waitForFinished();
        }
    });
    QStringList lines[2];
    const auto read = [&] {
        for (int i = 0; i < 2; ++i)
            lines[i] << QString::fromUtf8(copies[i].readAllStandardOutput())
                            .split(u'\n', Qt::SkipEmptyParts);
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        (read(), lines[0].contains(u"ready"_s) && lines[1].contains(u"ready"_s)), 30000);
    QVERIFY(WriteFile(barrier, "go"));
    for (QProcess &copy : copies)
        QVERIFY(copy.waitForFinished(300000));
    read();
    for (int i = 0; i < 2; ++i)
        QVERIFY2(lines[i].contains(u"report "_s + Completed), qPrintable(lines[i].join(u'\n')));

    const QString videos = root + u"MP_ROOT/100MNV01/"_s;
    QStringList names = FolderEntries(videos);
    names.removeIf([](const QString &name) { return !name.endsWith(u".MP4"_s); });
    QCOMPARE(names,
             QStringList({u"M4V00003.MP4"_s, u"M4V00004.MP4"_s, u"M4V00005.MP4"_s,
                          u"M4V00006.MP4"_s, u"M4V00007.MP4"_s}));
    QStringList titles;
    for (const QString &name : names.mid(1))
        titles << TitleOf(videos + name);
    titles.sort();
    QCOMPARE(titles, QStringList({u"blue-1"_s, u"blue-2"_s, u"red-1"_s, u"red-2"_s}));
    QCOMPARE(FolderEntries(videos).size(), 9); // each new video with its picture
}

// Guards against a write-protected stick passing for success or failing without saying why.
void TestStickOutput::readOnlyStick()
{
    REQUIRE_ROOT_FOR("a read-only tmpfs");
    QTemporaryDir tmp;
    const QString root = tmp.filePath(u"mnt/"_s);
    QVERIFY(QDir().mkpath(root));
    const TMount stick(root, u"size=4m"_s);
    QVERIFY2(stick.Mounted(), "the tmpfs could not be mounted");
    QVERIFY(Lay(root, {u"PSP/"_s, u"MP_ROOT/100MNV01/M4V00001.MP4"_s}));
    QVERIFY(RunCommand(u"mount"_s, {u"-o"_s, u"remount,ro"_s, root}));
    const QMap<QString, QByteArray> before = FolderDigests(root);
    TUserSession user;
    QVERIFY(user.Ready());
    const QString source = Clip(u"red-1.avi"_s);
    AddAll(user, {source});
    user.SetOutput(root);
    CheckReport(user.Go(), {{source, u"Read-only file system"_s}});
    QCOMPARE(FolderDigests(root), before);
}

QUENBRY_TEST_MAIN(TestStickOutput)
#include "tst_stickoutput.moc"
