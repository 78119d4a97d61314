// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/defaultsettings.h"
#include "common/testmain.h"
#include "common/userdriver.h"
#include "conversion/encoderjobs.h"
#include "support/tsafeoutputfile.h"

using namespace Qt::StringLiterals;

// A disk with room for the video but not for its whole picture, through the real window and the
// real encoder, which then reports the picture's write error and still ends with 0.
class TestPictureDiskFull : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void pictureCutShortFailsTheFile();

private:
    QTemporaryDir FClips;
};

void TestPictureDiskFull::initTestCase()
{
    QVERIFY(FClips.isValid());
    TClipSpec clip;
    clip.Seconds = 4;
    clip.Size = u"320x240"_s;
    const QString failure = MakeClips(u"ffmpeg"_s, FClips.path(), {{u"clip.avi"_s, clip}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Guards against a picture cut short by a full disk taking its final name, with its video,
// under a report of success.
void TestPictureDiskFull::pictureCutShortFailsTheFile()
{
    if (!IsRoot())
        QSKIP("a disk that fills up at the picture needs a small tmpfs, which only root can mount");
    const QMap<QString, QByteArray> before = FolderDigests(FClips.path());
    TUserSession user;
    QVERIFY(user.Ready());
    const QString source = FClips.filePath(u"clip.avi"_s);

    // The video the window will write, made once beside: the disk gets room for it and one page
    // more, which the picture (some kilobytes) overfills.
    const QString scratch = user.Temp(u"scratch/"_s);
    QVERIFY(QDir().mkpath(scratch));
    const TConversionResult made
        = RunConversion(DefaultSettingsInfo(), source, scratch + u"clip.mp4"_s);
    QVERIFY2(made, qPrintable(made ? QString() : made.Error().Reason));
    constexpr qint64 Page = 4096;
    const qint64 videoPages = (QFileInfo(scratch + u"clip.mp4"_s).size() + Page - 1) / Page;
    QVERIFY(QFileInfo(scratch + u"clip.THM"_s).size() > Page);

    const QString out = user.Temp(u"out/"_s);
    QVERIFY(QDir().mkpath(out));
    const TMount disk(out, u"size=%1"_s.arg((videoPages + 1) * Page));
    if (!disk.Mounted())
        QSKIP("the small tmpfs could not be mounted here");
    AddAll(user, {source});
    user.SetOutput(out);

    CheckReport(user.Go(), {{source, u"PSP picture"_s}});
    CheckGoesOn(user);
    // Neither the video nor its picture under a final name, and nothing of ours left behind.
    QCOMPARE(FolderEntries(out), QStringList());
    QCOMPARE(FolderDigests(FClips.path()), before);
}

QUENBRY_TEST_MAIN(TestPictureDiskFull)
#include "tst_picturediskfull.moc"
