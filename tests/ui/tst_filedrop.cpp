// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <memory>

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QUrl>

#include "common/clipcatalogue.h"
#include "common/dialogs.h"
#include "common/mediatools.h"
#include "common/testmain.h"
#include "common/testsupport.h"
#include "common/userdriver.h"
#include "controls/tphotothumbpanel.h"
#include "support/tcommandline.h"

using namespace Qt::StringLiterals;

// Files and folders dropped on the window from a file manager, through the real window and the
// real encoder's thumbnails. Each clip has a frame size of its own, so a thumbnail shows which
// file it was grabbed from.
class TestFileDrop : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void dropThreeFiles();
    void dropFolderTree();
    void failureInTheMiddle();
    void dropInOutputView();
    void dropOnTextField();
    void refused_data();
    void refused();
    void mixedDrop();
    void namedOnCommandLine();

private:
    QString Clip(const QString &name) const { return FClips.filePath(name); }
    // The file names and thumbnail sizes of the list, first to last.
    QStringList Items() const;

    QTemporaryDir FClips;
    std::unique_ptr<TUserSession> FUser;
};

void TestFileDrop::initTestCase()
{
    QVERIFY(FClips.isValid());
    // Each of its own size, so that the list shows which picture is whose.
    const auto clip
        = [](const QString &size) { return Clips::Silent(Clips::Sized(Clips::Small(), size)); };
    QVERIFY(QDir().mkpath(Clip(u"tree/sub/.hidden"_s)));
    const QString failure = MakeClips(u"ffmpeg"_s, FClips.path(),
                                      {{u"b clip.avi"_s, clip(u"160x120"_s)},
                                       {u"a \"quoted\" -clip.mov"_s, clip(u"128x96"_s)},
                                       {u"c.mp4"_s, clip(u"176x144"_s)},
                                       {u"tree/Z.AVI"_s, clip(u"96x64"_s)},
                                       {u"tree/m.mov"_s, clip(u"112x80"_s)},
                                       {u"tree/sub/a.Mp4"_s, clip(u"144x96"_s)},
                                       {u"tree/sub/.hidden/h.avi"_s, clip(u"64x48"_s)}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(WriteFile(Clip(u"tree/notes.txt"_s), "not a video\n"));
    QVERIFY(WriteFile(Clip(u"tree/sub/cover.jpg"_s), "not a picture either\n"));
    QVERIFY(WriteFile(Clip(u"notes.avi"_s), "this is text, not a video\n"));
}

void TestFileDrop::init()
{
    FUser = std::make_unique<TUserSession>();
    QVERIFY(FUser->Ready());
}

void TestFileDrop::cleanup()
{
    FUser.reset();
}

QStringList TestFileDrop::Items() const
{
    QStringList items;
    const TThumbItems &list = FUser->Grid()->ThumbItems();
    for (int i = 0; i < list.Count(); ++i) {
        const QSize size = list.Items(i)->Bitmap().size();
        items << u"%1 %2x%3"_s.arg(QDir(FClips.path()).relativeFilePath(list.Items(i)->FileName()))
                     .arg(size.width())
                     .arg(size.height());
    }
    return items;
}

// Guards against dropped files added out of order, without their own thumbnails, or without the
// add's switch from the empty-list picture to the list.
void TestFileDrop::dropThreeFiles()
{
    const QString status = FUser->Status();
    QVERIFY(DropUrls(
        FUser->Form(),
        FileUrls({Clip(u"b clip.avi"_s), Clip(u"a \"quoted\" -clip.mov"_s), Clip(u"c.mp4"_s)})));
    QTRY_COMPARE_WITH_TIMEOUT(FUser->Grid()->ThumbItems().Count(), 3, 60000);
    QTRY_COMPARE(Items(),
                 (QStringList {u"b clip.avi 160x120"_s, u"a \"quoted\" -clip.mov 128x96"_s,
                               u"c.mp4 176x144"_s}));
    QCOMPARE(FUser->Grid()->SelectedIndex(), 0);
    QVERIFY(FUser->Child<QScrollArea>("pnl1_ScrollBox")->isVisible());
    QVERIFY(!FUser->Child<QWidget>("pnl1_imgBack")->isVisible());
    // The counting line gives way to what the status line showed before.
    QTRY_COMPARE(FUser->Status(), status);

    // A second drop appends, and the selection goes back to the first video as with the button.
    FUser->Grid()->setSelectedIndex(2);
    QVERIFY(DropUrls(FUser->Form(), FileUrls({Clip(u"c.mp4"_s)})));
    QTRY_COMPARE_WITH_TIMEOUT(FUser->Grid()->ThumbItems().Count(), 4, 60000);
    QTRY_COMPARE(Items().last(), u"c.mp4 176x144"_s);
    QCOMPARE(FUser->Grid()->SelectedIndex(), 0);
}

// Guards against a folder drop that adds non-videos, misses an upper-case extension or a
// subfolder, follows hidden folders, or adds in an order the user cannot predict.
void TestFileDrop::dropFolderTree()
{
    QVERIFY(DropUrls(FUser->Form(), FileUrls({Clip(u"tree"_s), Clip(u"c.mp4"_s)})));
    QTRY_COMPARE_WITH_TIMEOUT(FUser->Grid()->ThumbItems().Count(), 4, 60000);
    QTRY_COMPARE(Items(),
                 (QStringList {u"tree/m.mov 112x80"_s, u"tree/sub/a.Mp4 144x96"_s,
                               u"tree/Z.AVI 96x64"_s, u"c.mp4 176x144"_s}));
}

// Guards against a failed file that stops the rest of the drop, shows no message, or a status
// line that does not say where the drop stands.
void TestFileDrop::failureInTheMiddle()
{
    QStringList seen;
    AnswerNextDialog<QMessageBox>([&](QMessageBox *box) {
        seen << FUser->Status() << box->text();
        box->button(QMessageBox::Ok)->click();
    });
    QVERIFY(DropUrls(FUser->Form(),
                     FileUrls({Clip(u"b clip.avi"_s), Clip(u"notes.avi"_s), Clip(u"c.mp4"_s)})));
    QTRY_COMPARE_WITH_TIMEOUT(FUser->Grid()->ThumbItems().Count(), 3, 60000);
    QTRY_COMPARE(
        Items(),
        (QStringList {u"b clip.avi 160x120"_s, u"notes.avi 110x90"_s, u"c.mp4 176x144"_s}));
    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0], u"Adding video 2 of 3: notes.avi"_s);
    QVERIFY2(
        seen[1].startsWith(u"No thumbnail could be made for %1:\n"_s.arg(Clip(u"notes.avi"_s))),
        qPrintable(seen[1]));
}

// Guards against a drop in the output settings view that lays the list over the settings.
void TestFileDrop::dropInOutputView()
{
    FUser->Click("tabOutput");
    QVERIFY(DropUrls(FUser->Form(), FileUrls({Clip(u"b clip.avi"_s)})));
    QTRY_COMPARE_WITH_TIMEOUT(FUser->Grid()->ThumbItems().Count(), 1, 60000);
    QVERIFY(FUser->WaitForAdds());
    QVERIFY(!FUser->Child<QScrollArea>("pnl1_ScrollBox")->isVisible());
    QVERIFY(FUser->Child<QWidget>("pnl3_grpOutputOptions")->isVisible());
    QCOMPARE(FUser->Status(), u"Output settings view. "_s);
    FUser->Click("tabAddPhotos");
    QVERIFY(FUser->Child<QScrollArea>("pnl1_ScrollBox")->isVisible());
    QCOMPARE(Items(), QStringList {u"b clip.avi 160x120"_s});
}

// Guards against files dropped on a text field turning into text in it instead of videos.
void TestFileDrop::dropOnTextField()
{
    FUser->Click("tabOutput");
    auto *field = FUser->Child<QLineEdit>("edtOutputPath");
    const QString folder = field->text();
    QVERIFY(DropUrls(field, FileUrls({Clip(u"c.mp4"_s)})));
    QTRY_COMPARE_WITH_TIMEOUT(FUser->Grid()->ThumbItems().Count(), 1, 60000);
    QCOMPARE(field->text(), folder);
}

void TestFileDrop::refused_data()
{
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::newRow("web address") << QList<QUrl> {QUrl(u"https://example.org/clip.avi"_s)};
    QTest::newRow("no files at all") << QList<QUrl> {};
}

// Guards against a pointer that promises a drop the program cannot take: only local files.
void TestFileDrop::refused()
{
    QFETCH(QList<QUrl>, urls);
    QVERIFY(!DropUrls(FUser->Form(), urls));
    QTest::qWait(50);
    QCOMPARE(FUser->Grid()->ThumbItems().Count(), 0);
}

// Guards against a mixed drop whose local files are refused with the rest, and against what was
// left out going unsaid or said once per item.
void TestFileDrop::mixedDrop()
{
    const QString empty = FUser->Temp(u"no videos"_s);
    QVERIFY(QDir().mkpath(empty));
    QVERIFY(WriteFile(empty + u"/notes.txt"_s, "not a video\n"));
    TModalWatcher boxes(QMessageBox::Ok);
    const QUrl web(u"https://example.org/clip.avi"_s);
    QVERIFY(DropUrls(FUser->Form(),
                     {QUrl::fromLocalFile(Clip(u"c.mp4"_s)), web, QUrl::fromLocalFile(empty),
                      QUrl(u"sftp://host/b.avi"_s)}));
    QTRY_COMPARE_WITH_TIMEOUT(Items(), QStringList {u"c.mp4 176x144"_s}, 60000);
    QTRY_COMPARE(boxes.Count(), 1);
    QCOMPARE(boxes.LastText(),
             u"Not added:\n%1: not a file on this computer\n"
             u"sftp://host/b.avi: not a file on this computer\n"
             u"%2: a folder without videos"_s.arg(web.toDisplayString(), empty));
}

// Guards against files named on the command line that never reach the list, arrive out of order
// or without their thumbnails, or are looked for beside the program instead of where the user is.
void TestFileDrop::namedOnCommandLine()
{
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(FClips.path()));
    const TCommandLine line = TCommandLine::Parse(
        {u"b clip.avi"_s, u"tree"_s, QUrl::fromLocalFile(Clip(u"c.mp4"_s)).toString()});
    QVERIFY(QDir::setCurrent(before));
    QCOMPARE(line.Action, TCommandLine::TAction::Run);
    FUser->Form()->AddFiles(line.Files);
    QTRY_COMPARE_WITH_TIMEOUT(FUser->Grid()->ThumbItems().Count(), 5, 60000);
    QTRY_COMPARE_WITH_TIMEOUT(
        Items(),
        (QStringList {u"b clip.avi 160x120"_s, u"tree/m.mov 112x80"_s, u"tree/sub/a.Mp4 144x96"_s,
                      u"tree/Z.AVI 96x64"_s, u"c.mp4 176x144"_s}),
        60000);
    QVERIFY(FUser->Child<QScrollArea>("pnl1_ScrollBox")->isVisible());
}

QUENBRY_TEST_MAIN(TestFileDrop)
#include "tst_filedrop.moc"
