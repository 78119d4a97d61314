// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <set>
#include <thread>
#include <unistd.h>
#include <vector>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include "common/testsupport.h"
#include "conversion/memorystick.h"
#include "support/tsafeoutputfile.h"

using namespace Qt::StringLiterals;

namespace {

// Makes each entry below root: a name ending in "/" is a folder, any other an empty file.
bool Lay(const QString &root, const QStringList &entries)
{
    for (const QString &entry : entries) {
        const QString path = root + u'/' + entry;
        if (entry.endsWith(u'/')) {
            if (!QDir().mkpath(path))
                return false;
        } else if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !WriteFile(path, "")) {
            return false;
        }
    }
    return true;
}

} // namespace

// Where a memory stick is taken for one, the numbers its videos get, the room it has, and what
// the folder picker lists.
class TestMemoryStick : public QObject
{
    Q_OBJECT

private slots:
    void recognisesSticks_data();
    void recognisesSticks();
    void makesVideoFolder_data();
    void makesVideoFolder();
    void numbersFollowTheHighest_data();
    void numbersFollowTheHighest();
    void holdsNeverShareANumber();
    void roomProblems_data();
    void roomProblems();
    void listsMountedSticks();
};

void TestMemoryStick::recognisesSticks_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("root"); // empty: an ordinary folder
    QTest::addColumn<QString>("video"); // the video folder it would use

    QTest::newRow("root with PSP")
        << QStringList {u"s/PSP/"_s} << u"s"_s << u"s/"_s << u"s/MP_ROOT/100MNV01/"_s;
    QTest::newRow("root with lower-case psp")
        << QStringList {u"s/psp/"_s} << u"s/"_s << u"s/"_s << u"s/MP_ROOT/100MNV01/"_s;
    QTest::newRow("root with MEMSTICK.IND only")
        << QStringList {u"s/MEMSTICK.IND"_s} << u"s"_s << u"s/"_s << u"s/MP_ROOT/100MNV01/"_s;
    QTest::newRow("root with memstick.ind and lower-case video folders")
        << QStringList {u"s/memstick.ind"_s, u"s/mp_root/100mnv01/"_s} << u"s"_s << u"s/"_s
        << u"s/mp_root/100mnv01/"_s;
    QTest::newRow("video folder of a stick")
        << QStringList {u"s/PSP/"_s, u"s/MP_ROOT/100MNV01/"_s} << u"s/MP_ROOT/100MNV01"_s << u"s/"_s
        << u"s/MP_ROOT/100MNV01/"_s;
    QTest::newRow("lower-case video folder of a stick")
        << QStringList {u"s/MEMSTICK.IND"_s, u"s/Mp_Root/100mnv01/"_s} << u"s/Mp_Root/100mnv01/"_s
        << u"s/"_s << u"s/Mp_Root/100mnv01/"_s;
    QTest::newRow("MP_ROOT itself is ordinary")
        << QStringList {u"s/PSP/"_s, u"s/MP_ROOT/100MNV01/"_s} << u"s/MP_ROOT"_s << QString()
        << QString();
    QTest::newRow("another folder of a stick is ordinary")
        << QStringList {u"s/PSP/"_s, u"s/VIDEO/"_s} << u"s/VIDEO"_s << QString() << QString();
    QTest::newRow("100MNV01 outside a stick is ordinary")
        << QStringList {u"s/MP_ROOT/100MNV01/"_s} << u"s/MP_ROOT/100MNV01"_s << QString()
        << QString();
    QTest::newRow("a file called PSP is no stick")
        << QStringList {u"s/PSP"_s} << u"s"_s << QString() << QString();
    QTest::newRow("an ordinary folder")
        << QStringList {u"s/videos/"_s} << u"s"_s << QString() << QString();
}

// Guards against a stick going unnoticed (its videos then invisible to the PSP) and against an
// ordinary folder getting the stick's names.
void TestMemoryStick::recognisesSticks()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, chosen);
    QFETCH(QString, root);
    QFETCH(QString, video);
    QTemporaryDir tmp;
    QVERIFY(Lay(tmp.path(), layout));
    const std::optional<TMemoryStick> stick = RecogniseMemoryStick(tmp.filePath(chosen));
    QCOMPARE(stick.has_value(), !root.isEmpty());
    if (!stick)
        return;
    QCOMPARE(stick->Root, tmp.filePath(root));
    QCOMPARE(stick->VideoFolder, tmp.filePath(video));
}

void TestMemoryStick::makesVideoFolder_data()
{
    QTest::addColumn<QStringList>("layout");
    QTest::addColumn<QString>("video"); // empty: it fails
    QTest::addColumn<QString>("reason");

    QTest::newRow("made in upper case")
        << QStringList {u"s/PSP/"_s} << u"s/MP_ROOT/100MNV01/"_s << QString();
    QTest::newRow("lower-case folders used as they are")
        << QStringList {u"s/PSP/"_s, u"s/mp_root/100mnv01/"_s} << u"s/mp_root/100mnv01/"_s
        << QString();
    QTest::newRow("only the missing level made")
        << QStringList {u"s/PSP/"_s, u"s/mp_root/"_s} << u"s/mp_root/100MNV01/"_s << QString();
    QTest::newRow("a file in the way") << QStringList {u"s/PSP/"_s, u"s/MP_ROOT"_s} << QString()
                                       << u"MP_ROOT on the memory stick is a file, not a folder"_s;
}

// Guards against a second MP_ROOT beside the user's own (two folders on a stick that compares
// names without case) and against a file in the way passing unnoticed.
void TestMemoryStick::makesVideoFolder()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, video);
    QFETCH(QString, reason);
    QTemporaryDir tmp;
    QVERIFY(Lay(tmp.path(), layout));
    const std::optional<TMemoryStick> stick = RecogniseMemoryStick(tmp.filePath(u"s"_s));
    QVERIFY(stick);
    const TResult<QString> made = MakeStickVideoFolder(*stick);
    QCOMPARE(bool(made), !video.isEmpty());
    if (!made) {
        QVERIFY2(made.Error().contains(reason), qPrintable(made.Error()));
        return;
    }
    QCOMPARE(made.Value(), tmp.filePath(video));
    QVERIFY(QFileInfo(made.Value()).isDir());
    QCOMPARE(FolderEntries(tmp.filePath(u"s"_s)).size(), 2); // PSP and the one video root
}

void TestMemoryStick::numbersFollowTheHighest_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("next"); // 0: no number is left

    QTest::newRow("empty folder") << QStringList() << 1;
    QTest::newRow("after 00007") << QStringList {u"M4V00007.MP4"_s, u"M4V00007.THM"_s} << 8;
    QTest::newRow("after gaps") << QStringList {u"M4V00002.MP4"_s, u"M4V00009.MP4"_s} << 10;
    QTest::newRow("lower-case names") << QStringList {u"m4v00012.mp4"_s, u"M4V00003.MP4"_s} << 13;
    QTest::newRow("a picture alone keeps its number") << QStringList {u"M4V00020.THM"_s} << 21;
    QTest::newRow("names the PSP does not read")
        << QStringList {u"M4V0009.MP4"_s, u"M4V000099.MP4"_s, u"M4V00050.AVI"_s, u"clip.mp4"_s,
                        u"MAQ00070.MP4"_s}
        << 1;
    // The test's parent stands in for another copy that runs.
    QTest::newRow("another running copy's hidden file holds its number")
        << QStringList {u"M4V00004.MP4"_s,
                        u".M4V00005.quenbry-partial-%1-abcd1234.MP4"_s.arg(::getppid())}
        << 6;
    QTest::newRow("99999 taken") << QStringList {u"M4V00001.MP4"_s, u"M4V99999.MP4"_s} << 0;
}

// Guards against a new video taking the number of one already on the stick (replacing it) and
// against numbers that wrap into the user's old ones.
void TestMemoryStick::numbersFollowTheHighest()
{
    QFETCH(QStringList, entries);
    QFETCH(int, next);
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(u"MP_ROOT/100MNV01/"_s);
    QVERIFY(QDir().mkpath(folder));
    for (const QString &entry : std::as_const(entries))
        QVERIFY(WriteFile(folder + entry, "theirs"));
    const QStringList before = FolderEntries(folder);

    const TResult<std::shared_ptr<TStickNumberHold>> hold = TStickNumberHold::Take(folder);
    QCOMPARE(bool(hold), next > 0);
    if (!hold) {
        QVERIFY2(hold.Error().contains(u"has no number left: M4V99999.MP4 is taken"_s),
                 qPrintable(hold.Error()));
        QCOMPARE(FolderEntries(folder), before);
        return;
    }
    QCOMPARE(hold.Value()->Number(), next);
    QCOMPARE(hold.Value()->VideoPath(), folder + StickVideoName(next));
    // While held, the number is taken by a hidden file of ours that a sweep leaves alone.
    const QStringList held = FolderEntries(folder);
    QCOMPARE(held.size(), before.size() + 1);
    TSafeOutputFile::RemoveLeftovers(folder);
    QCOMPARE(FolderEntries(folder), held);
    const TResult<std::shared_ptr<TStickNumberHold>> second = TStickNumberHold::Take(folder);
    QVERIFY(second);
    QCOMPARE(second.Value()->Number(), next + 1);
}

// Guards against two files (of one batch or of two copies of the program) that start at one
// moment taking one number: the later would replace the earlier's video.
void TestMemoryStick::holdsNeverShareANumber()
{
    QTemporaryDir tmp;
    const QString folder = tmp.filePath(u"100MNV01/"_s);
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(WriteFile(folder + u"M4V00007.MP4"_s, "theirs"));
    constexpr int Takers = 6;
    constexpr int Each = 8;
    std::vector<std::vector<std::shared_ptr<TStickNumberHold>>> holds(Takers);
    std::vector<QString> errors(Takers);
    std::vector<std::thread> takers;
    for (int t = 0; t < Takers; ++t) {
        takers.emplace_back([&, t] {
            for (int i = 0; i < Each; ++i) {
                const TResult<std::shared_ptr<TStickNumberHold>> hold
                    = TStickNumberHold::Take(folder);
                if (!hold) {
                    errors[size_t(t)] = hold.Error();
                    return;
                }
                holds[size_t(t)].push_back(hold.Value());
            }
        });
    }
    for (std::thread &taker : takers)
        taker.join();
    std::set<int> numbers;
    for (int t = 0; t < Takers; ++t) {
        QVERIFY2(errors[size_t(t)].isEmpty(), qPrintable(errors[size_t(t)]));
        for (const std::shared_ptr<TStickNumberHold> &hold : holds[size_t(t)])
            numbers.insert(hold->Number());
    }
    QCOMPARE(int(numbers.size()), Takers * Each);
    QCOMPARE(*numbers.begin(), 8);
    QCOMPARE(*numbers.rbegin(), 7 + Takers * Each);

    // Let go, a hold leaves nothing behind.
    holds.clear();
    QCOMPARE(FolderEntries(folder), QStringList {u"M4V00007.MP4"_s});
}

void TestMemoryStick::roomProblems_data()
{
    QTest::addColumn<qint64>("needed");
    QTest::addColumn<qint64>("free");
    QTest::addColumn<QString>("problem");

    constexpr qint64 MiB = 1024 * 1024;
    QTest::newRow("fits") << 5 * MiB << 6 * MiB << QString();
    QTest::newRow("too big for what is free")
        << 7 * MiB + MiB / 2 << 2 * MiB
        << u"not enough room on the memory stick: the video needs about 7.5 MB, and 2.0 MB is "
           u"free"_s;
    QTest::newRow("no free figure") << 700 * MiB << qint64(-1) << QString();
    QTest::newRow("unknown length") << qint64(-1) << qint64(0) << QString();
    QTest::newRow("past the FAT file limit, room or not")
        << FatFileLimit + 1 << qint64(-1)
        << u"not enough room on the memory stick: the video needs about 4.0 GB, and a file on "
           u"it can hold at most 4.0 GB"_s;
    QTest::newRow("exactly the FAT file limit") << FatFileLimit << 8 * 1024 * MiB << QString();
}

// Guards against a video that cannot fit being started anyway (and failing only at the end of
// a long conversion), and against a refusal without the figures that tell the user what to free.
void TestMemoryStick::roomProblems()
{
    QFETCH(qint64, needed);
    QFETCH(qint64, free);
    QFETCH(QString, problem);
    QCOMPARE(StickRoomProblem(needed, free), problem);
}

// Guards against the picker offering folders that are no stick, or missing a stick plugged in.
void TestMemoryStick::listsMountedSticks()
{
    QTemporaryDir tmp;
    QVERIFY(Lay(tmp.path(),
                {u"media/user/PSPSTICK/PSP/"_s, u"media/user/USB/photos/"_s,
                 u"media/user/OLD/MEMSTICK.IND"_s, u"run/user/ZZZ/psp/"_s}));
    const QStringList places
        = MemoryStickPlaces({tmp.filePath(u"media/user"_s), tmp.filePath(u"missing/user"_s),
                             tmp.filePath(u"run/user"_s)});
    QCOMPARE(places,
             QStringList({tmp.filePath(u"media/user/OLD"_s), tmp.filePath(u"media/user/PSPSTICK"_s),
                          tmp.filePath(u"run/user/ZZZ"_s)}));
}

QTEST_GUILESS_MAIN(TestMemoryStick)
#include "tst_memorystick.moc"
