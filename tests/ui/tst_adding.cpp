// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <csignal>
#include <memory>

#include <QElapsedTimer>
#include <QScrollArea>
#include <QTemporaryDir>

#include "common/clipcatalogue.h"
#include "common/testmain.h"
#include "common/userdriver.h"
#include "conversion/taddqueue.h"
#include "support/encoderfile.h"

using namespace Qt::StringLiterals;

// Adding videos through the real window while their thumbnails are still being made: the window
// goes on, the list fills in the order of the adds, and a video without a frame stays visible.
class TestAdding : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void addDuringSlowThumbnail();
    void shortClip_data();
    void shortClip();
    void failedVideoIsVisible();
    void closeDuringQueue();

private:
    QString Clip(const QString &name) const { return FClips.filePath(name); }
    // Puts the fake encoder, with mode, in place of the window's encoder; it logs to the result.
    QString UseFakeEncoder(const QString &mode);

    QTemporaryDir FClips;
    std::unique_ptr<TUserSession> FUser;
    std::unique_ptr<TEnvGuard> FMode;
    std::unique_ptr<TEnvGuard> FLog;
};

void TestAdding::initTestCase()
{
    QVERIFY(FClips.isValid());
    const QString failure = MakeClips(u"ffmpeg"_s, FClips.path(),
                                      {{u"first clip.avi"_s, Clips::Small()},
                                       {u"second.mov"_s, Clips::Sized(Clips::Small(), u"128x96"_s)},
                                       {u"two seconds.avi"_s, Clips::Short()},
                                       {u"one second.mov"_s, Clips::Brief()}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(WriteFile(Clip(u"notes.avi"_s), "this is text, not a video\n"));
}

void TestAdding::init()
{
    FUser = std::make_unique<TUserSession>();
    QVERIFY(FUser->Ready());
}

void TestAdding::cleanup()
{
    FUser.reset();
    FMode.reset();
    FLog.reset();
}

QString TestAdding::UseFakeEncoder(const QString &mode)
{
    const QString encoder = FUser->WorkFolder() + EncoderFileName();
    const QString log = FUser->Temp(u"fake.log"_s);
    if (!QFile::remove(encoder) || !QFile::copy(QString::fromUtf8(FAKE_ENCODER), encoder))
        return {};
    FMode = std::make_unique<TEnvGuard>("FAKEENCODER_MODE", mode);
    FLog = std::make_unique<TEnvGuard>("FAKEENCODER_LOG", log);
    return log;
}

// Guards against an Add swallowed while a thumbnail is made, a list that changes under the
// queue, a Go that starts with the list half made, and a status line that does not say where
// the adds stand or does not give its text back.
void TestAdding::addDuringSlowThumbnail()
{
    const QString log = UseFakeEncoder(u"delay:3000"_s);
    QVERIFY(!log.isEmpty());
    FUser->Click("tabAddPhotos");
    const QString before = FUser->Status();
    TModalWatcher boxes(QMessageBox::Ok);
    FUser->StartAdd(Clip(u"first clip.avi"_s));
    // The video is in the list at once, its picture still to come.
    QCOMPARE(FUser->Grid()->ThumbItems().Count(), 1);
    QCOMPARE(FUser->Grid()->ThumbItems().Items(0)->Bitmap(), PendingPicture());
    QVERIFY(FUser->Child<QScrollArea>("pnl1_ScrollBox")->isVisible());
    QCOMPARE(FUser->Status(), u"Adding video 1 of 1: first clip.avi"_s);
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(log).contains("ready"), 20000);
    // Sooner, the second click on Add would be the second half of a double-click.
    QTest::qWait(QApplication::doubleClickInterval() + 100);

    FUser->StartAdd(Clip(u"second.mov"_s));
    QCOMPARE(FUser->Grid()->ThumbItems().Count(), 2);
    QCOMPARE(FUser->Grid()->ThumbItems().Items(1)->Bitmap(), PendingPicture());
    QCOMPARE(FUser->Status(), u"Adding video 1 of 2: first clip.avi"_s);
    // Removing and converting wait for the list; the rest of the window goes on.
    FUser->Grid()->setSelectedIndex(1);
    FUser->Click("pnl1_btnDelete");
    FUser->Click("pnl1_btnDelAll");
    QTest::keyClick(FUser->Grid(), Qt::Key_Delete);
    QCOMPARE(FUser->Grid()->ThumbItems().Count(), 2);
    FUser->Click("tabOutput");
    QCOMPARE(FUser->Status(), u"Output settings view. "_s);
    FUser->Child<QLineEdit>("edtOutputPath")->setText(FUser->Temp(u"out/"_s));
    FUser->Click("pnl3_btnGo");
    QVERIFY(!IsConverting);
    QVERIFY(!QFileInfo::exists(FUser->Temp(u"out"_s)));
    FUser->Click("tabAddPhotos");

    QVERIFY(FUser->WaitForAdds());
    QCOMPARE(boxes.Texts(), QStringList());
    QCOMPARE(FUser->Grid()->ThumbItems().Items(0)->Bitmap().size(), QSize(160, 120));
    QCOMPARE(FUser->Grid()->ThumbItems().Items(1)->Bitmap().size(), QSize(128, 96));
    QCOMPARE(FUser->Status(), before);
    // Delete works again once the list is complete.
    FUser->Click("pnl1_btnDelete");
    QCOMPARE(FUser->Grid()->ThumbItems().Count(), 1);
}

void TestAdding::shortClip_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("2 s") << u"two seconds.avi"_s;
    QTest::newRow("1 s") << u"one second.mov"_s;
}

// Guards against a clip shorter than the thumbnail's moment refused a picture.
void TestAdding::shortClip()
{
    QFETCH(QString, name);
    TModalWatcher boxes(QMessageBox::Ok);
    FUser->Add(Clip(name));
    QCOMPARE(boxes.Texts(), QStringList());
    QCOMPARE(FUser->Grid()->ThumbItems().Items(0)->Bitmap().size(), QSize(160, 120));
}

// Guards against a video without a frame that stays in the list (and is converted) as an
// invisible cell.
void TestAdding::failedVideoIsVisible()
{
    TModalWatcher boxes(QMessageBox::Ok);
    FUser->Add(Clip(u"notes.avi"_s));
    FUser->Add(Clip(u"first clip.avi"_s));
    QCOMPARE(boxes.Count(), 1);
    TPhotoThumbPanel *grid = FUser->Grid();
    QCOMPARE(grid->ThumbItems().Items(0)->Bitmap(), NoPicture());
    // The first cell (5, 5, 110 x 90) shows the stand-in as it is, not the list's background.
    const QImage shown = grid->grab().toImage();
    const QImage cell = shown.copy(5, 5, 110, 90).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(cell, NoPicture().convertToFormat(QImage::Format_RGB32));
}

// Guards against a close that waits for the thumbnail under way, leaves its encoder running, or
// lets the videos still waiting start their own.
void TestAdding::closeDuringQueue()
{
    const QString log = UseFakeEncoder(u"hang:stubborn"_s);
    QVERIFY(!log.isEmpty());
    FUser->StartAdd(Clip(u"first clip.avi"_s));
    FUser->StartAdd(Clip(u"second.mov"_s));
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(log).contains("ready"), 20000);
    QElapsedTimer clock;
    clock.start();
    QWidget *closePicture = FUser->Child<QWidget>("Image2");
    QTest::mouseClick(closePicture, Qt::LeftButton, {}, closePicture->rect().center());
    QVERIFY(!FUser->Form()->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(EncoderProcesses(FUser->WorkFolder()), QList<pid_t>(), 10000);
    QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(ReadFile(log).count("ready"), 1);
}

QUENBRY_TEST_MAIN(TestAdding)
#include "tst_adding.moc"
