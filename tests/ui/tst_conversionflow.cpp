// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <csignal>
#include <memory>

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include "common/clipcatalogue.h"
#include "common/dialogs.h"
#include "common/formdriver.h"
#include "common/mediatools.h"
#include "common/testmain.h"
#include "common/testsupport.h"
#include "common/userdriver.h"
#include "controls/tflatprogressbar.h"
#include "controls/tphotothumbpanel.h"
#include "conversion/encoderjobs.h"
#include "conversion/tworkthreadinfo.h"
#include "support/processvariables.h"
#include "support/tsafeoutputfile.h"
#include "ui/tmainform.h"

using namespace Qt::StringLiterals;

// Each test gets its own main window through a fresh TUserSession, made in init and destroyed in
// cleanup, while the clips in FClips are made once for the whole case and shared by every test.
class TestConversionFlow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void userFlow();
    void goRefusesUnusableFolder_data();
    void goRefusesUnusableFolder();
    void emptyListCompletes();
    void addWithoutPicture_data();
    void addWithoutPicture();
    void closeWhileConverting();

private:
    // Only joins the name to the clip folder; the file need not exist, which addWithoutPicture
    // relies on for missing.avi.
    QString Clip(const QString &name) const { return FClips.filePath(name); }

    QTemporaryDir FClips;
    // Rebuilt before each test so the list, the settings and the selection of one test never reach
    // the next.
    std::unique_ptr<TUserSession> FUser;
};

void TestConversionFlow::initTestCase()
{
    QVERIFY(FClips.isValid());
    // MakeClips returns an error text, empty when every clip was made, so the check below can
    // print what went wrong.
    const QString failure = MakeClips(u"ffmpeg"_s, FClips.path(),
                                      {{u"first clip.avi"_s, Clips::Small()},
                                       {u"second.mov"_s, Clips::Small()},
                                       {u"short.avi"_s, Clips::Short()},
                                       {u"brief.avi"_s, Clips::Brief()}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // A video extension over plain text, for the "not a video" row of addWithoutPicture.
    QVERIFY(WriteFile(Clip(u"notes.avi"_s), "this is text, not a video\n"));
}

void TestConversionFlow::init()
{
    FUser = std::make_unique<TUserSession>();
    // An empty startup error means the window found what it needs before any test drives it.
    QCOMPARE(FUser->Form()->StartupError(), QString());
    QVERIFY(FUser->Ready());
}

void TestConversionFlow::cleanup()
{
    // Closes this test's window before init makes the next one.
    FUser.reset();
}

// Guards against a break anywhere on the user's road: the open dialog, the thumbnail, the list
// commands, the settings, Go, the worker, its boxes and the files it writes.
void TestConversionFlow::userFlow()
{
    FUser->Add(Clip(u"first clip.avi"_s));
    QCOMPARE(FUser->Grid()->ThumbItems().Count(), 1);
    // The grabbed frame is kept at its full size; the grid stretches it.
    QCOMPARE(FUser->Grid()->ThumbItems().Items(0)->Bitmap().size(), QSize(160, 120));
    // After an add the list panel replaces the empty-list background picture.
    QVERIFY(FUser->Child<QScrollArea>("pnl1_ScrollBox")->isVisible());
    QVERIFY(!FUser->Child<QWidget>("pnl1_imgBack")->isVisible());

    // A second copy of the program that closed would have emptied the shared work folder.
    QVERIFY(QFile::remove(WorkDir + EncoderFileName()));
    // This add must still make its thumbnail with the encoder file gone from the work folder.
    FUser->Add(Clip(u"second.mov"_s));
    QCOMPARE(FUser->Grid()->ThumbItems().Count(), 2);
    // An add moves the selection back to the first video.
    QCOMPARE(FUser->Grid()->SelectedIndex(), 0);

    // Deleting the selected last video leaves one, and the selection falls back to index 0.
    FUser->Grid()->setSelectedIndex(1);
    FUser->Click("pnl1_btnDelete");
    QCOMPARE(FUser->Grid()->ThumbItems().Count(), 1);
    QCOMPARE(FUser->Grid()->SelectedIndex(), 0);
    // Restores the second clip so the conversion below has two videos.
    FUser->Add(Clip(u"second.mov"_s));
    QCOMPARE(FUser->Grid()->ThumbItems().Count(), 2);

    FUser->Click("tabOutput");
    // A space in the name and two folders that do not exist yet: Go must create them, since the
    // outputs are looked for there at the end.
    const QString out = FUser->Temp(u"My PSP/deeper/"_s);
    FUser->Child<QLineEdit>("edtOutputPath")->setText(out);
    // The quotes must reach each output's title unchanged, as read back from the PSP atoms below.
    FUser->Child<QLineEdit>("Edit1")->setText(u"A \"quoted\" title"_s);
    // The probes at the end expect 176x120 video and one audio channel from these first entries.
    FUser->Child<QComboBox>("cmbOutputResolution")->setCurrentIndex(0);
    FUser->Child<QComboBox>("cmbChannels")->setCurrentIndex(0);
    FUser->Child<QComboBox>("cmbOutputVolume")->setCurrentIndex(0);

    // File URLs go to the recorder's Open slot instead of a file manager, so the folder the
    // question opens can be checked.
    TUrlRecorder recorder;
    QDesktopServices::setUrlHandler(u"file"_s, &recorder, "Open");
    // Answers each message box with Ok and keeps its title and text for the checks below.
    TModalWatcher information(QMessageBox::Ok);
    FUser->Click("pnl3_btnGo");
    // Right after Go the conversion flag is set and the progress bar and its timer run.
    QVERIFY(IsConverting);
    QVERIFY(FUser->Child<TFlatProgressBar>("FlatProgressBar1")->isVisible());
    QVERIFY(FUser->Child<QTimer>("tmrProgress")->isActive());

    // Up to two minutes for both clips to convert; the completion box has been answered with Ok by
    // the time the open-folder question shows.
    QTRY_VERIFY_WITH_TIMEOUT(OpenQuestion(), 120000);
    QCOMPARE(information.Titles(), QStringList{u"Information"_s});
    QCOMPARE(information.LastText(), u"PSP video file generation completed."_s);
    QCOMPARE(FUser->Status(), u"PSP video file generation completed."_s);

    // Still converting while the question waits: a second Go only asks the user to wait.
    QVERIFY(IsConverting);
    // Pressed while the question is still open, so the conversion flag is still set.
    FUser->Click("pnl3_btnGo");
    QCOMPARE(information.Count(), 2);
    QCOMPARE(information.LastText(),
             u"The application is converting video to PSP format, just wait."_s);
    QCOMPARE(information.Titles().last(), u"Quenbry"_s);
    // The bar stays until the answer, showing the whole job done: both clips' lengths are known.
    QVERIFY(FUser->Child<TFlatProgressBar>("FlatProgressBar1")->isVisible());
    // Position 100 with the timer stopped means the last update counted the whole job.
    QCOMPARE(FUser->Child<TFlatProgressBar>("FlatProgressBar1")->Position(), 100);
    QVERIFY(!FUser->Child<QTimer>("tmrProgress")->isActive());

    // Yes opens the output folder through the URL handler installed above.
    OpenQuestion()->button(QMessageBox::Yes)->click();
    QTRY_VERIFY(!IsConverting);
    // Removed before the recorder goes out of scope at the end of this function.
    QDesktopServices::unsetUrlHandler(u"file"_s);
    QVERIFY(!FUser->Child<TFlatProgressBar>("FlatProgressBar1")->isVisible());
    QVERIFY(!FUser->Child<QTimer>("tmrProgress")->isActive());
    // Exactly one URL, the output folder itself.
    QCOMPARE(recorder.Urls, QList<QUrl>{QUrl::fromLocalFile(out)});

    // Each output with the PSP's picture beside it.
    QCOMPARE(FolderEntries(out), (QStringList{u"first clip.THM"_s, u"first clip.mp4"_s,
                                              u"second.THM"_s, u"second.mp4"_s}));
    // Both outputs must carry the chosen size, channel count, title and rate.
    for (const QString &name : {u"first clip.mp4"_s, u"second.mp4"_s}) {
        const QJsonObject video = ProbeStream(out + name, u"v"_s);
        QCOMPARE(video.value(u"width"_s).toInt(), 176);
        QCOMPARE(video.value(u"height"_s).toInt(), 120);
        QCOMPARE(ProbeStream(out + name, u"a"_s).value(u"channels"_s).toInt(), 1);
        QCOMPARE(ReadPspAtoms(out + name).Title, u"A \"quoted\" title"_s);
        // The first video rate recorded in the file's PSP atoms.
        QCOMPARE(ReadPspAtoms(out + name).VideoRates[0], 768u);
    }
    // The worker's file list is released once the conversion has ended.
    QVERIFY(!FUser->Form()->WorkInfo()->FileList);
}

void TestConversionFlow::goRefusesUnusableFolder_data()
{
    QTest::addColumn<QString>("kind");
    // Each row gives the reason text that follows the fixed "Unable to create directory." line.
    QTest::addColumn<QString>("reason"); // "%1" stands for the file in the way
    // Leaves the folder text empty, since no branch in the test sets it for "empty".
    QTest::newRow("empty folder text") << u"empty"_s << u"no folder is given"_s;
    QTest::newRow("a file in the way") << u"file"_s << u"%1 is a file, not a folder"_s;
    QTest::newRow("below a file") << u"below"_s << u"%1 is a file, not a folder"_s;
    QTest::newRow("relative text")
        << u"relative"_s
        << u"\"My PSP/\" is not a full path. A full path is needed: one that starts at the root (/) "
           u"or at ~, the home folder."_s;
    // Everything in the work folder is deleted when the program closes.
    QTest::newRow("the work folder")
        << u"work"_s
        << u"%1 is the program's work folder, whose contents are deleted when the program "
           u"closes; choose another folder"_s;
    // "%1" is the path as typed through the link and "%2" the real work folder it resolves to.
    QTest::newRow("inside the work folder, through a link")
        << u"work link"_s
        << u"%1 lies inside the program's work folder %2, whose contents are deleted when the "
           u"program closes; choose another folder"_s;
    // 4200 one-byte characters, well over the 255 bytes a name may take.
    QTest::newRow("a name longer than the file system takes")
        << u"long name"_s
        << u"the folder name \"%1…\" is too long: it takes 4200 bytes, and a name may take at "
           u"most 255"_s;
    // The byte count is filled in by the test from the cleaned path, so it never depends on the
    // temporary folder's length.
    QTest::newRow("a path longer than the file system takes")
        << u"long path"_s
        << u"the path is too long: it takes %1 bytes, and a path may take at "
           u"most 4095"_s;
}

// Guards against a worker started for a folder that cannot exist, which used to convert nothing
// and say nothing, and against a refusal that does not say what is in the way.
void TestConversionFlow::goRefusesUnusableFolder()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // A plain file for the "file" and "below" rows to run into.
    const QString file = FUser->Temp(u"a-file"_s);
    QVERIFY(WriteFile(file, "x"));
    // Cleaned so that "work" can append one slash and the expected message names the folder
    // without it.
    const QString work = QDir::cleanPath(FUser->WorkFolder());
    const QString link = FUser->Temp(u"to work"_s);
    // A link to the work folder, so that "work link" reaches it by another path.
    QVERIFY(QFile::link(work, link));
    // ASCII, so 4200 characters take 4200 bytes in UTF-8, as the message states.
    const QString longName = QString(4200, u'n');
    // Repeats a segment until the text reaches 4239 characters, then cuts it to exactly 4239, past
    // the 4095-byte limit whatever the temporary folder's length.
    QString longPath = FUser->Temp(QString());
    while (longPath.size() < 4239)
        longPath += u"/a fairly long folder name"_s;
    longPath = longPath.left(4239);
    // Stays empty for the "empty" row.
    QString folder;
    if (kind == u"file")
        folder = file;
    else if (kind == u"relative")
        folder = u"My PSP/"_s;
    else if (kind == u"below")
        folder = file + u"/sub/"_s;
    else if (kind == u"work")
        folder = work + u'/';
    else if (kind == u"work link")
        folder = link + u"/PSP/"_s;
    else if (kind == u"long name")
        folder = FUser->Temp(longName);
    else if (kind == u"long path")
        folder = longPath;
    // Fills in each row's placeholders; in the last branch "empty" has no "%1" and stays as it is,
    // while "file" and "below" both name the file itself, not file/sub/.
    if (kind == u"work")
        reason = reason.arg(work);
    else if (kind == u"work link")
        reason = reason.arg(link + u"/PSP"_s, work);
    else if (kind == u"long name")
        reason = reason.arg(longName.left(40));
    else if (kind == u"long path")
        reason = reason.arg(QDir::cleanPath(longPath).toUtf8().size());
    else
        reason.replace(u"%1"_s, file);
    FUser->Click("tabOutput");
    FUser->Child<QLineEdit>("edtOutputPath")->setText(folder);
    TModalWatcher watcher(QMessageBox::Ok);
    FUser->Click("pnl3_btnGo");
    // Exactly one box, so the refusal is said once and nothing else is shown.
    QCOMPARE(watcher.Texts(), QStringList {u"Unable to create directory.\n\n"_s + reason});
    // Nothing was made on the way to a refusal.
    QCOMPARE(FolderEntries(FUser->WorkFolder()).contains(u"PSP"_s), false);
    // A refusal starts no worker and shows no progress.
    QVERIFY(!IsConverting);
    QVERIFY(!FUser->Child<TFlatProgressBar>("FlatProgressBar1")->isVisible());
    QVERIFY(!FUser->Child<QTimer>("tmrProgress")->isActive());
}

// Guards against an empty list that hangs or reports nothing.
void TestConversionFlow::emptyListCompletes()
{
    FUser->Click("tabOutput");
    // No videos are added, so Go runs on an empty list.
    FUser->Child<QLineEdit>("edtOutputPath")->setText(FUser->Temp(u"out"_s));
    TModalWatcher information(QMessageBox::Ok);
    FUser->Click("pnl3_btnGo");
    QTRY_VERIFY_WITH_TIMEOUT(OpenQuestion(), 20000);
    // One completion box and nothing else before the question.
    QCOMPARE(information.Texts(), QStringList{u"PSP video file generation completed."_s});
    // No keeps the output folder from being opened.
    OpenQuestion()->button(QMessageBox::No)->click();
    QTRY_VERIFY(!IsConverting);
    // The output folder is made even though nothing was converted.
    QVERIFY(QFileInfo(FUser->Temp(u"out"_s)).isDir());
}

void TestConversionFlow::addWithoutPicture_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reasonPart");
    // The clip exists but is text; the message must mention a failure.
    QTest::newRow("not a video") << u"notes.avi"_s << u"failed"_s;
    // Never made in the clip folder.
    QTest::newRow("missing file") << u"missing.avi"_s << u"does not exist"_s;
}

// Guards against a video without a picture silently getting the previous video's picture.
void TestConversionFlow::addWithoutPicture()
{
    QFETCH(QString, name);
    QFETCH(QString, reasonPart);
    FUser->Add(Clip(u"first clip.avi"_s));
    QCOMPARE(FUser->Grid()->ThumbItems().Count(), 1);

    TModalWatcher error(QMessageBox::Ok);
    FUser->Add(Clip(name));
    // Waits, since the box may come after the add has returned.
    QTRY_COMPARE(error.Count(), 1);
    // The message starts with the full path of the file that has no picture.
    QVERIFY2(error.LastText().startsWith(u"No thumbnail could be made for "_s + Clip(name)),
             qPrintable(error.LastText()));
    QVERIFY2(error.LastText().contains(reasonPart, Qt::CaseInsensitive),
             qPrintable(error.LastText()));
    // The failed file is still added, after the first clip and in that order.
    QStringList names;
    for (int i = 0; i < FUser->Grid()->ThumbItems().Count(); ++i)
        names << FUser->Grid()->ThumbItems().Items(i)->FileName();
    QCOMPARE(names, (QStringList{Clip(u"first clip.avi"_s), Clip(name)}));
    QCOMPARE(FUser->Grid()->ThumbItems().Items(1)->Bitmap(), NoPicture());
    QCOMPARE(FUser->Grid()->ThumbItems().Items(1)->FileName(), Clip(name));
}

// Guards against a close that leaves an encoder running, a half-written output behind, or frees
// the job record under the worker.
void TestConversionFlow::closeWhileConverting()
{
    // Puts a name in the list directly, so no thumbnail is grabbed before the encoder is replaced.
    FUser->Grid()->ThumbItems().Add()->setFileName(Clip(u"first clip.avi"_s));
    const QString log = FUser->Temp(u"fake.log"_s);
    // The encoder in the work folder is swapped for the fake one built into the tests.
    const QString encoder = WorkDir + EncoderFileName();
    QVERIFY(QFile::remove(encoder));
    QVERIFY(QFile::copy(QString::fromUtf8(FAKE_ENCODER), encoder));
    // Each guard keeps its variable set until the end of this test, so the fake encoder started by
    // Go sees them.
    TEnvGuard mode("FAKEENCODER_MODE", u"hang:ignoreint"_s);
    TEnvGuard partial("FAKEENCODER_PARTIAL", u"1"_s);
    TEnvGuard logFile("FAKEENCODER_LOG", log);

    FUser->Click("tabOutput");
    const QString out = FUser->Temp(u"out/"_s);
    FUser->Child<QLineEdit>("edtOutputPath")->setText(out);
    FUser->Click("pnl3_btnGo");
    // The fake encoder writes "ready" to its log once it is running.
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(log).contains("ready"), 20000);
    QCOMPARE(FolderEntries(out).size(), 1);
    // The only entry is a temporary name, so the output is not yet in place.
    QVERIFY(TSafeOutputFile::IsTemporaryName(FolderEntries(out).first()));

    {
        // Scoped so this watcher stops answering before the next close.
        TModalWatcher no(QMessageBox::No);
        FUser->Form()->close();
        QCOMPARE(no.Texts(), QStringList{u"A conversion is running. Stop it and quit?"_s});
    }
    // No keeps the window open and the conversion running.
    QVERIFY(FUser->Form()->isVisible());
    QVERIFY(IsConverting);

    // Ctrl+Q asks the same question as the close picture.
    FUser->Form()->activateWindow();
    // The shortcut only reaches an active window.
    QVERIFY(QTest::qWaitForWindowActive(FUser->Form()));
    {
        TModalWatcher no(QMessageBox::No);
        QTest::keyClick(FUser->Form(), Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(no.Texts(), QStringList{u"A conversion is running. Stop it and quit?"_s});
    }
    QVERIFY(FUser->Form()->isVisible());
    QVERIFY(IsConverting);

    {
        TModalWatcher yes(QMessageBox::Yes);
        FUser->Form()->close();
        // Yes is asked once and closes the window.
        QCOMPARE(yes.Count(), 1);
    }
    QVERIFY(!FUser->Form()->isVisible());
    QVERIFY(!IsConverting);
    // The half-written temporary output is gone.
    QCOMPARE(FolderEntries(out), QStringList());
    const QByteArray seen = ReadFile(log);
    // Takes the number after "pid=" up to the line end: "pid=4321\n" gives 4321.
    const pid_t pid = seen.mid(seen.indexOf("pid=") + 4).split('\n').first().toInt();
    QVERIFY(pid > 0);
    // Signal 0 sends nothing and fails once the process no longer exists.
    QVERIFY(::kill(pid, 0) != 0);
    QVERIFY(seen.contains("SIGTERM")); // it ignored the polite request and was ended
}

// Runs the slots above in their declared order.
QUENBRY_TEST_MAIN(TestConversionFlow)
#include "tst_conversionflow.moc"
