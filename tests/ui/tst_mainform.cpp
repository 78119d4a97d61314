// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <memory>

#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QUrl>

#include "common/defaultsettings.h"
#include "common/dialogs.h"
#include "common/formdriver.h"
#include "common/testmain.h"
#include "common/testsupport.h"
#include "common/userdriver.h"
#include "controls/tflatprogressbar.h"
#include "controls/tlabel.h"
#include "controls/tmouseeffectimage.h"
#include "controls/tphotothumbpanel.h"
#include "controls/ttwostatespicbutton.h"
#include "conversion/conversionprogress.h"
#include "support/processvariables.h"
#include "tools/common/formfile.h"
#include "ui/taboutform.h"
#include "ui/tmainform.h"

using namespace Qt::StringLiterals;

namespace {

// The text a label shows, as a user who selects all of it would copy it: markup that the label
// rendered is gone from it, a plain text comes back character for character.
QString ShownText(QLabel *label)
{
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setSelection(0, int(label->text().size()));
    return label->selectedText().replace(QChar::ParagraphSeparator, u'\n');
}

QString ShownText(QMessageBox *box)
{
    return ShownText(box->findChild<QLabel *>(u"qt_msgbox_label"_s));
}

} // namespace

class TestMainForm : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startState();
    void settingsDefaults_data();
    void settingsDefaults();
    void viewSwitch_data();
    void viewSwitch();
    void listViewSelectsFirstVideo();
    void gridGrowthReachesScrollBar();
    void hintStaysAfterLeaving();
    void keysReachGridFromOutputFolderField_data();
    void keysReachGridFromOutputFolderField();
    void folderPicker();
    void openOutputFolder();
    void minimiseAndClose();
    void barShowsMeasuredShare_data();
    void barShowsMeasuredShare();
    void openToolTipFollowsProgress();
    void aboutLabel();
    void aboutDialog_data();
    void aboutDialog();
    void dataShownAsPlainText_data();
    void dataShownAsPlainText();
    void doubleClickIsOneClick_data();
    void doubleClickIsOneClick();

private:
    void AddItems(int count);

    std::unique_ptr<TUserSession> FUser;
};

void TestMainForm::init()
{
    FUser = std::make_unique<TUserSession>();
    QCOMPARE(FUser->Form()->StartupError(), QString());
    QVERIFY(FUser->Ready());
}

void TestMainForm::cleanup()
{
    FUser.reset();
    IsConverting = false;
}

void TestMainForm::AddItems(int count)
{
    auto *grid = FUser->Child<TPhotoThumbPanel>("PhotoThumbPanel1");
    for (int i = 0; i < count; ++i)
        grid->ThumbItems().Add()->setFileName(u"/videos/clip%1.avi"_s.arg(i));
}

// Guards against a window that starts in the wrong view, with the bar or timer running, or with a
// layout that drifted from the form's positions.
void TestMainForm::startState()
{
    QCOMPARE(FUser->Form()->size(), QSize(630, 530));
    // Centred on the screen, which is large enough for it.
    const QRect available = FUser->Form()->screen()->availableGeometry();
    QVERIFY(available.contains(FUser->Form()->frameGeometry()));
    QVERIFY((FUser->Form()->geometry().center() - available.center()).manhattanLength() <= 2);
    QVERIFY(FUser->Form()->windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(FUser->Child<TTwoStatesPicButton>("tabAddPhotos")->DownState(), true);
    QCOMPARE(FUser->Child<TTwoStatesPicButton>("tabOutput")->DownState(), false);
    QVERIFY(FUser->Child<QWidget>("pnl1_imgBack")->isVisible());
    QVERIFY(!FUser->Child<QWidget>("pnl1_ScrollBox")->isVisible());
    QVERIFY(!FUser->Child<QWidget>("pnl3_grpOutputOptions")->isVisible());
    QVERIFY(!FUser->Child<TFlatProgressBar>("FlatProgressBar1")->isVisible());
    QVERIFY(!FUser->Child<QTimer>("tmrProgress")->isActive());
    QCOMPARE(FUser->Status(), u"Add or delete video files. "_s);
    TFormFile form;
    QString error;
    QVERIFY2(form.Load(QFINDTESTDATA("../../src/ui/mainunit.ui"), &error), qPrintable(error));
    for (const char *name : {"pnl1_btnAdd", "pnl3_btnGo", "tabOutput", "pnl1_imgBack"})
        QCOMPARE(FUser->Child<QWidget>(name)->geometry(), form.Rect(QString::fromLatin1(name)));
    // The active tab takes the size of its down picture at the form's place.
    auto *activeTab = FUser->Child<TTwoStatesPicButton>("tabAddPhotos");
    QCOMPARE(activeTab->geometry(),
             QRect(form.Rect(u"tabAddPhotos"_s).topLeft(), activeTab->DownPicture().size()));
    QCOMPARE(FUser->Child<QLineEdit>("edtOutputPath")->text(), QDir::homePath() + u"/My_PSP/"_s);
}

void TestMainForm::settingsDefaults_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("position");
    const TOutputChoices defaults = UntouchedOutputChoices();
    QTest::newRow("resolution") << u"cmbOutputResolution"_s << defaults.Resolution;
    QTest::newRow("frame rate") << u"cmbFrameRate"_s << defaults.FrameRate;
    QTest::newRow("video quality") << u"cmbVideoQuality"_s << defaults.VideoQuality;
    QTest::newRow("audio quality") << u"cmbAudioQuality"_s << defaults.AudioQuality;
    QTest::newRow("sample rate") << u"cmbSampleRate"_s << defaults.SampleRate;
    QTest::newRow("channels") << u"cmbChannels"_s << defaults.Channels;
    QTest::newRow("volume") << u"cmbOutputVolume"_s << defaults.Volume;
}

// Guards against the defaults the tests and tools convert with being read from the form otherwise
// than the window shows them at start.
void TestMainForm::settingsDefaults()
{
    QFETCH(QString, list);
    QFETCH(int, position);
    QCOMPARE(FUser->Child<QComboBox>(qPrintable(list))->currentIndex(), position);
    QCOMPARE(FUser->Child<QComboBox>("cmbAspect")->currentText(), UntouchedOutputChoices().Aspect);
}

void TestMainForm::viewSwitch_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("listView");
    QTest::newRow("output tab") << QStringList{u"tabOutput"_s} << false;
    QTest::newRow("output tab twice") << QStringList{u"tabOutput"_s, u"tabOutput"_s} << false;
    QTest::newRow("back to the list")
        << QStringList{u"tabOutput"_s, u"tabAddPhotos"_s} << true;
    QTest::newRow("active list tab") << QStringList{u"tabAddPhotos"_s} << true;
}

// Guards against tabs left in the wrong state (a click on the active tab flips it first), stale
// controls of the other view, and a status line that is not reset.
void TestMainForm::viewSwitch()
{
    QFETCH(QStringList, clicks);
    QFETCH(bool, listView);
    auto *status = FUser->Child<TLabel>("sb_status");
    for (const QString &tab : clicks) {
        status->setCaption(u"something else"_s);
        auto *control = FUser->Form()->findChild<TTwoStatesPicButton *>(tab);
        QTest::mouseClick(control, Qt::LeftButton, {}, QPoint(20, 20));
    }
    QCOMPARE(FUser->Child<TTwoStatesPicButton>("tabAddPhotos")->DownState(), listView);
    QCOMPARE(FUser->Child<TTwoStatesPicButton>("tabOutput")->DownState(), !listView);
    for (const char *name : {"pnl1_btnAdd", "pnl1_btnDelete", "pnl1_btnDelAll", "pnl1_imgBack"})
        QCOMPARE(FUser->Child<QWidget>(name)->isVisible(), listView);
    for (const char *name : {"pnl3_grpOutputOptions", "pnl3_grpOutputPath", "pnl3_btnGo"})
        QCOMPARE(FUser->Child<QWidget>(name)->isVisible(), !listView);
    QVERIFY(!FUser->Child<QWidget>("pnl1_ScrollBox")->isVisible());
    QCOMPARE(FUser->Status(), listView ? u"Add or delete video files. "_s : u"Output settings view. "_s);
    // The settings and folder boxes lie above every picture, the placeholder above the buttons.
    const QObjectList stack = FUser->Form()->children();
    const auto level = [&](const char *name) { return stack.indexOf(FUser->Child<QWidget>(name)); };
    QVERIFY(level("pnl3_grpOutputOptions") > level("pnl1_imgBack"));
    QVERIFY(level("pnl1_ScrollBox") > level("pnl3_btnGo"));
    QVERIFY(level("pnl1_imgBack") > level("pnl1_btnDelAll"));
}

// Guards against a list view that keeps an old selection or the placeholder over a full list.
void TestMainForm::listViewSelectsFirstVideo()
{
    AddItems(3);
    auto *grid = FUser->Child<TPhotoThumbPanel>("PhotoThumbPanel1");
    grid->setSelectedIndex(2);
    QTest::mouseClick(FUser->Child<QWidget>("tabOutput"), Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseClick(FUser->Child<QWidget>("tabAddPhotos"), Qt::LeftButton, {}, QPoint(20, 20));
    QCOMPARE(grid->SelectedIndex(), 0);
    QVERIFY(FUser->Child<QWidget>("pnl1_ScrollBox")->isVisible());
    QVERIFY(!FUser->Child<QWidget>("pnl1_imgBack")->isVisible());
}

// Guards against rows that grow below the scroll box where no scroll bar can reach them.
void TestMainForm::gridGrowthReachesScrollBar()
{
    AddItems(13);
    auto *grid = FUser->Child<TPhotoThumbPanel>("PhotoThumbPanel1");
    QTest::mouseClick(FUser->Child<QWidget>("tabAddPhotos"), Qt::LeftButton, {}, QPoint(20, 20));
    grid->DrawThumbs();
    auto *box = FUser->Child<QScrollArea>("pnl1_ScrollBox");
    QTRY_COMPARE(grid->height(), 480);
    QCOMPARE(grid->pos(), QPoint(7, 8));
    QTRY_VERIFY(box->verticalScrollBar()->maximum() >= 480 + 8 - box->viewport()->height());
    box->verticalScrollBar()->setValue(box->verticalScrollBar()->maximum());
    QTRY_VERIFY(grid->visibleRegion().boundingRect().bottom() >= 479);
}

// Guards against a status line that forgets the hint when the pointer leaves the button.
void TestMainForm::hintStaysAfterLeaving()
{
    auto *add = FUser->Child<TMouseEffectImage>("pnl1_btnAdd");
    QTest::mouseMove(FUser->Form(), add->geometry().center());
    QTRY_COMPARE(FUser->Status(), u"Add video(s)"_s);
    QCOMPARE(add->toolTip(), u"Add video(s)"_s);
    QTest::mouseMove(FUser->Form(), QPoint(600, 500));
    QTest::mouseMove(FUser->Form(), QPoint(590, 510));
    QCOMPARE(FUser->Status(), u"Add video(s)"_s);
    QTest::mouseMove(FUser->Form(), FUser->Child<QWidget>("pnl1_btnDelAll")->geometry().center());
    QTRY_COMPARE(FUser->Status(), u"Remove all video(s)"_s);
}

void TestMainForm::keysReachGridFromOutputFolderField_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expectedCount");
    QTest::addColumn<int>("expectedSelection");
    QTest::newRow("Delete removes the selected video") << int(Qt::Key_Delete) << 2 << 1;
    QTest::newRow("Left moves back") << int(Qt::Key_Left) << 3 << 0;
    QTest::newRow("Right moves on") << int(Qt::Key_Right) << 3 << 2;
    QTest::newRow("Up does nothing") << int(Qt::Key_Up) << 3 << 1;
}

// Guards against key preview that only works while the grid itself has the focus.
void TestMainForm::keysReachGridFromOutputFolderField()
{
    QFETCH(int, key);
    QFETCH(int, expectedCount);
    QFETCH(int, expectedSelection);
    AddItems(3);
    auto *grid = FUser->Child<TPhotoThumbPanel>("PhotoThumbPanel1");
    QTest::mouseClick(FUser->Child<QWidget>("tabOutput"), Qt::LeftButton, {}, QPoint(20, 20));
    grid->setSelectedIndex(1);
    auto *field = FUser->Child<QLineEdit>("edtOutputPath");
    FUser->Form()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(FUser->Form()));
    field->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), field);
    const QString before = field->text();
    QTest::keyClick(field, Qt::Key(key));
    QCOMPARE(grid->ThumbItems().Count(), expectedCount);
    QCOMPARE(grid->SelectedIndex(), expectedSelection);
    if (key == Qt::Key_Delete)
        QCOMPARE(field->text(), before); // the caret sat at the end: nothing to delete there
}

// Guards against a cancelled picker that loses the earlier choice or writes into the field.
void TestMainForm::folderPicker()
{
    QTemporaryDir chosen;
    auto *field = FUser->Child<QLineEdit>("edtOutputPath");
    auto *picker = FUser->Child<QToolButton>("SpeedButton3");
    QTest::mouseClick(FUser->Child<QWidget>("tabOutput"), Qt::LeftButton, {}, QPoint(20, 20));

    field->setText(u"/typed/before"_s);
    AnswerNextDialog<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    picker->click();
    QCOMPARE(field->text(), u"/typed/before"_s);

    AnswerNextDialog<QFileDialog>([&](QFileDialog *dialog) {
        QCOMPARE(dialog->windowTitle(), u"Please specify a directory"_s);
        dialog->setDirectory(chosen.path());
        static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it
    });
    picker->click();
    QCOMPARE(field->text(), chosen.path() + u'/');

    field->setText(u"/typed/after"_s);
    AnswerNextDialog<QFileDialog>([](QFileDialog *dialog) { dialog->reject(); });
    picker->click();
    QCOMPARE(field->text(), chosen.path() + u'/');
}

// Guards against Open handing a folder that does not exist to the desktop.
void TestMainForm::openOutputFolder()
{
    TUrlRecorder recorder;
    QDesktopServices::setUrlHandler(u"file"_s, &recorder, "Open");
    QTemporaryDir existing;
    auto *field = FUser->Child<QLineEdit>("edtOutputPath");
    auto *open = FUser->Child<QPushButton>("butBrowse");
    field->setText(existing.filePath(u"missing"_s));
    open->click();
    field->setText(QString());
    open->click();
    QCOMPARE(recorder.Urls.size(), 0);
    field->setText(existing.path() + u'/');
    open->click();
    QDesktopServices::unsetUrlHandler(u"file"_s);
    QCOMPARE(recorder.Urls, QList<QUrl>{QUrl::fromLocalFile(existing.path() + u'/')});
}

// Guards against dead minimise and close pictures.
void TestMainForm::barShowsMeasuredShare_data()
{
    QTest::addColumn<int>("fileNumber");
    QTest::addColumn<int>("fileCount");
    QTest::addColumn<qint64>("durationMs");
    QTest::addColumn<qint64>("doneMs");
    QTest::addColumn<bool>("fileDone");
    QTest::addColumn<int>("position"); // -1: the animation runs instead
    QTest::newRow("length unknown: animation")
        << 1 << 2 << qint64(-1) << qint64(500) << false << -1;
    QTest::newRow("start of a known length") << 1 << 1 << qint64(8000) << qint64(0) << false << 0;
    QTest::newRow("half of the first of two")
        << 1 << 2 << qint64(8000) << qint64(4000) << false << 25;
    QTest::newRow("a quarter into the second of two")
        << 2 << 2 << qint64(8000) << qint64(2000) << false << 63;
    QTest::newRow("unknown length, but done") << 2 << 2 << qint64(-1) << qint64(0) << true << 100;
    QTest::newRow("past its stated length")
        << 1 << 1 << qint64(8000) << qint64(8600) << false << 100;
}

// Guards against a bar that animates whatever the real progress is, or that shows a share it
// cannot know.
void TestMainForm::barShowsMeasuredShare()
{
    QFETCH(int, fileNumber);
    QFETCH(int, fileCount);
    QFETCH(qint64, durationMs);
    QFETCH(qint64, doneMs);
    QFETCH(bool, fileDone);
    QFETCH(int, position);
    auto *bar = FUser->Child<TFlatProgressBar>("FlatProgressBar1");
    auto *timer = FUser->Child<QTimer>("tmrProgress");
    IsConverting = true;
    bar->setPosition(40);
    timer->start();
    TConversionProgress progress;
    progress.FileName = u"clip.avi"_s;
    progress.FileNumber = fileNumber;
    progress.FileCount = fileCount;
    progress.DurationMs = durationMs;
    progress.DoneMs = doneMs;
    progress.FileDone = fileDone;
    FUser->Form()->ConversionProgressed(progress);
    if (position < 0) {
        QVERIFY(timer->isActive());
        QTRY_VERIFY(bar->Position() != 40); // it still moves
    } else {
        QVERIFY(!timer->isActive());
        QCOMPARE(bar->Position(), position);
    }
}

// Guards against a tooltip left open on the bar that keeps the figures of the moment it opened.
void TestMainForm::openToolTipFollowsProgress()
{
    auto *bar = FUser->Child<TFlatProgressBar>("FlatProgressBar1");
    IsConverting = true;
    bar->show();
    TConversionProgress progress;
    progress.FileName = u"clip.avi"_s;
    progress.FileNumber = 1;
    progress.FileCount = 1;
    progress.DurationMs = 10000;
    progress.DoneMs = 1000;
    FUser->Form()->ConversionProgressed(progress);
    QToolTip::showText(bar->mapToGlobal(QPoint(4, 4)), bar->toolTip(), bar);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), u"10 % of clip.avi (file 1 of 1)"_s);
    progress.DoneMs = 6000;
    FUser->Form()->ConversionProgressed(progress);
    QCOMPARE(QToolTip::text(), u"60 % of clip.avi (file 1 of 1)"_s);
    QToolTip::hideText();
}

void TestMainForm::minimiseAndClose()
{
    QTest::mouseClick(FUser->Child<QWidget>("Image1"), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(FUser->Form()->isMinimized());
    FUser->Form()->showNormal();
    QTest::mouseClick(FUser->Child<QWidget>("Image2"), Qt::LeftButton, {}, QPoint(5, 5));
    QTRY_VERIFY(!FUser->Form()->isVisible());
}

// Guards against a link label that does not react to the pointer or opens no dialog.
void TestMainForm::aboutLabel()
{
    auto *about = FUser->Child<TLabel>("lblAbout");
    QCOMPARE(about->text(), u"About "_s);
    QCOMPARE(about->FontColor(), QColor(255, 255, 255));
    QTest::mouseMove(FUser->Form(), about->geometry().center());
    QTRY_COMPARE(about->FontColor(), QColor(255, 0, 255));
    QTest::mouseMove(FUser->Form(), QPoint(600, 500));
    QTRY_COMPARE(about->FontColor(), QColor(255, 255, 255));

    int shown = 0;
    for (int i = 0; i < 2; ++i) {
        AnswerNextDialog<TAboutForm>([&](TAboutForm *dialog) {
            ++shown;
            QCOMPARE(dialog->windowTitle(), u"About"_s);
            dialog->reject();
        });
        QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(5, 5));
    }
    QCOMPARE(shown, 2);
    QCOMPARE(FUser->Form()->findChildren<TAboutForm *>().size(), 0); // each showing is destroyed
}

void TestMainForm::aboutDialog_data()
{
    QTest::addColumn<QString>("homepage");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<bool>("viaContinue");
    QTest::newRow("address, Continue")
        << u"http://example.org/quenbry"_s << u"http://example.org/quenbry"_s << true;
    QTest::newRow("empty keeps design caption, close box")
        << QString() << u"https://www.quenbry.org/"_s << false;
    const QString longAddress = u"https://www.example.org/"_s + QString(96, u'w');
    QTest::newRow("120-character address widens the dialog")
        << longAddress << longAddress << true;
    QTest::newRow("markup in the address")
        << u"http://e.org/<b>x</b>&amp;"_s << u"http://e.org/<b>x</b>&amp;"_s << true;
}

// Guards against an About dialog that shows the wrong address, opens the caption instead of the
// configured address, or cannot be closed both ways.
void TestMainForm::aboutDialog()
{
    QFETCH(QString, homepage);
    QFETCH(QString, caption);
    QFETCH(bool, viaContinue);
    AppInfo.Homepage = homepage;
    TUrlRecorder recorder;
    QDesktopServices::setUrlHandler(u"http"_s, &recorder, "Open");
    QDesktopServices::setUrlHandler(u"https"_s, &recorder, "Open");

    TAboutForm dialog(FUser->Form());
    QString shownCaption;
    bool stillOpenAfterLink = false;
    QRect urlArea;
    QImage shown;
    QTimer::singleShot(0, &dialog, [&] {
        auto *url = dialog.findChild<TLabel *>(u"lblUrl"_s);
        urlArea = url->geometry();
        shown = dialog.grab().toImage();
        shownCaption = ShownText(url);
        QCOMPARE(dialog.findChild<TLabel *>(u"lbl1"_s)->text(), u"Version 2.00"_s);
        QTest::mouseClick(url, Qt::LeftButton, {}, QPoint(3, 3));
        stillOpenAfterLink = dialog.isVisible();
        if (viaContinue)
            dialog.findChild<QToolButton *>(u"btnreg"_s)->click();
        else
            dialog.close();
    });
    const int result = dialog.exec();
    QDesktopServices::unsetUrlHandler(u"http"_s);
    QDesktopServices::unsetUrlHandler(u"https"_s);

    QCOMPARE(shownCaption, caption);
    QVERIFY(stillOpenAfterLink);
    QCOMPARE(result, viaContinue ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(recorder.Urls, homepage.isEmpty() ? QList<QUrl>()
                                               : QList<QUrl>{QUrl::fromUserInput(homepage)});

    // Sized to its controls: the picture, or the whole address where it reaches further.
    const int addressWidth = QFontMetrics(dialog.findChild<TLabel *>(u"lblUrl"_s)->font())
                                 .horizontalAdvance(caption);
    QVERIFY2(urlArea.width() >= addressWidth,
             qPrintable(u"%1 < %2"_s.arg(urlArea.width()).arg(addressWidth)));
    QCOMPARE(dialog.size(), QSize(std::max(300, urlArea.right() + 1), 266));
    QCOMPARE(shown.size(), dialog.size() * shown.devicePixelRatio());
    if (dialog.width() > 300) {
        // Beyond the picture the rows go on dark where the white address lies.
        const QColor behind = shown.pixelColor(dialog.width() - 3, urlArea.top() - 1);
        QVERIFY2(behind.lightness() < 100, qPrintable(behind.name()));
    }
}

void TestMainForm::dataShownAsPlainText_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("bold tag") << u"<b>bold.avi"_s;
    QTest::newRow("entity") << u"a&amp;b.avi"_s;
    QTest::newRow("image tag") << u"<img src=x>.avi"_s;
    QTest::newRow("table and line break") << u"<table><tr><td>x</td></tr></table><br>.avi"_s;
}

// Guards against file names and reasons that Qt renders as markup in the status line and the
// boxes, swallowing tags and entities.
void TestMainForm::dataShownAsPlainText()
{
    QFETCH(QString, name);
    TMainForm *form = FUser->Form();

    // The status line, as the worker writes it.
    const QString status = u"Generating "_s + name + u" ..."_s;
    form->SetStatusText(status);
    auto *line = FUser->Child<TLabel>("sb_status");
    QCOMPARE(ShownText(line), status);
    QVERIFY(line->width() >= line->fontMetrics().horizontalAdvance(status));

    // The "Information" box, the conversion's question, and the error report of a failed add.
    const QString report = u"PSP video file generation completed with errors.\n\n"_s + name
                           + u": the encoder said <i>no</i> & stopped"_s;
    QString shownReport;
    AnswerNextDialog<QMessageBox>([&](QMessageBox *box) {
        shownReport = ShownText(box);
        box->accept();
    });
    form->ShowInformation(report);
    QCOMPARE(shownReport, report);

    bool answered = false;
    form->AskQuestion(name, [&](bool) { answered = true; });
    QMessageBox *question = OpenQuestion();
    QVERIFY(question);
    QCOMPARE(ShownText(question), name);
    question->button(QMessageBox::No)->click();
    QTRY_VERIFY(answered);

    const QString missing = FUser->Temp(name);
    QString shownError;
    AnswerNextDialog<QMessageBox>([&](QMessageBox *box) {
        shownError = ShownText(box);
        box->accept();
    });
    FUser->Add(missing);
    QVERIFY2(shownError.startsWith(u"No thumbnail could be made for "_s + missing + u":\n"_s),
             qPrintable(shownError));
}

void TestMainForm::doubleClickIsOneClick_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("dialogs");
    QTest::addColumn<int>("itemsLeft");
    QTest::newRow("Add") << u"pnl1_btnAdd"_s << 0 << 1 << 3;
    QTest::newRow("Delete") << u"pnl1_btnDelete"_s << 0 << 0 << 2;
    QTest::newRow("Delete all") << u"pnl1_btnDelAll"_s << 0 << 0 << 0;
    QTest::newRow("Go while converting") << u"pnl3_btnGo"_s << 1 << 1 << 3;
    QTest::newRow("video list tab") << u"tabAddPhotos"_s << 1 << 0 << 3;
    QTest::newRow("output tab") << u"tabOutput"_s << 0 << 0 << 3;
}

// Guards against the second press of a double-click raising a second click: a quick double-click
// on Delete removed two videos.
void TestMainForm::doubleClickIsOneClick()
{
    QFETCH(QString, control);
    QFETCH(int, view);
    QFETCH(int, dialogs);
    QFETCH(int, itemsLeft);
    AddItems(3);
    FUser->Click(view == 0 ? "tabAddPhotos" : "tabOutput");
    TPhotoThumbPanel *grid = FUser->Grid();
    grid->setSelectedIndex(2);
    auto *target = FUser->Child<TImage>(control.toLatin1().constData());
    QVERIFY(target->isVisible());

    // Every dialog a click opens is closed again; the one for Go refuses a second conversion.
    IsConverting = control == u"pnl3_btnGo";
    int opened = 0;
    TModalPoller closer;
    closer.Start([&](QWidget *modal) {
        ++opened;
        static_cast<QDialog *>(modal)->reject();
    });
    QSignalSpy clicks(target, &TImage::Clicked);
    const QPoint inside(10, 10);
    QTest::mouseClick(target, Qt::LeftButton, {}, inside);
    QTest::mouseDClick(target, Qt::LeftButton, {}, inside);
    QTest::mouseRelease(target, Qt::LeftButton, {}, inside);
    closer.Stop();
    IsConverting = false;

    QCOMPARE(clicks.count(), 1);
    QCOMPARE(opened, dialogs);
    QCOMPARE(grid->ThumbItems().Count(), itemsLeft);
    if (control.startsWith(u"tab"))
        QCOMPARE(static_cast<TTwoStatesPicButton *>(target)->DownState(), true);
}

QUENBRY_TEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
