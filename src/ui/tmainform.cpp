// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/tmainform.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QGraphicsOpacityEffect>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWindow>

#include "controls/jpegloader.h"
#include "conversion/outputchoices.h"
#include "conversion/outputfolder.h"
#include "conversion/taddqueue.h"
#include "conversion/tvideo2h264thread.h"
#include "conversion/tworkthreadinfo.h"
#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/processvariables.h"
#include "support/videofiles.h"
#include "ui/browseforfolder.h"
#include "ui/plaintooltip.h"
#include "ui/sharppictures.h"
#include "ui/taboutform.h"
#include "ui/tfiledroptarget.h"
#include "ui/tinformationbox.h"
#include "ui/tlauncherentry.h"
#include "ui/userreport.h"
#include "ui_mainunit.h"

using namespace Qt::StringLiterals;

namespace {
const QColor AboutHoverColor(255, 0, 255);
const QColor AboutColor(255, 255, 255);
// How much of a command that cannot be used now still shows.
constexpr qreal UnavailableOpacity = 0.35;
} // namespace

TMainForm::TMainForm(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMinimizeButtonHint)
    , FUi(std::make_unique<Ui::MainForm>())
{
    FUi->setupUi(this);
    LoadSharpPictures(this);
    PlaceOnScreen();
    // The task bar names the program by its title. The form's own caption stays as the layout
    // gives it; this frameless window never draws it.
    winId();
    if (QWindow *window = windowHandle())
        window->setTitle(ProgramTitle());
    FUi->edtOutputPath->setText(QDir::toNativeSeparators(QDir::homePath() + u"/My_PSP/"_s));

    tmrProgress = new QTimer(this);
    tmrProgress->setObjectName(u"tmrProgress"_s);
    tmrProgress->setInterval(100);

    FLauncherEntry = std::make_unique<TLauncherEntry>(u"quenbry.desktop"_s);
    FAddQueue = new TAddQueue(this);
    ConnectHandlers();
    ConnectShortcuts();
    // Key preview: the window sees every key release first, whichever of its controls has the
    // focus.
    installEventFilter(this);
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls)
        control->installEventFilter(this);
    FormCreate();
}

TMainForm::~TMainForm()
{
    // Also when the session ends the program without a close: the worker must be gone before the
    // job record it borrows, and no thumbnail run may outlive the work folder.
    FAddQueue->Clear();
    StopConversion();
    delete FAddQueue;
    FAddQueue = nullptr;
    FormDestroy();
}

template<typename Sender, typename Signal>
void TMainForm::Handle(Sender *sender, Signal signal, void (TMainForm::*handler)())
{
    connect(sender, signal, this,
            [this, handler] { RunHandler([this, handler] { (this->*handler)(); }); });
}

void TMainForm::ConnectHandlers()
{
    Handle(FUi->tabAddPhotos, &TImage::Clicked, &TMainForm::tabAddPhotosClick);
    Handle(FUi->tabOutput, &TImage::Clicked, &TMainForm::tabOutputClick);
    Handle(FUi->pnl1_btnAdd, &TImage::MouseMoved, &TMainForm::pnl1_btnAddMouseMove);
    Handle(FUi->pnl1_btnDelete, &TImage::MouseMoved, &TMainForm::pnl1_btnDeleteMouseMove);
    Handle(FUi->pnl1_btnDelAll, &TImage::MouseMoved, &TMainForm::pnl1_btnDelAllMouseMove);
    Handle(FUi->pnl3_btnGo, &TImage::MouseMoved, &TMainForm::pnl3_btnGoMouseMove);
    Handle(FUi->pnl1_btnAdd, &TImage::Clicked, &TMainForm::pnl1_btnAddClick);
    Handle(FUi->pnl1_btnDelete, &TImage::Clicked, &TMainForm::pnl1_btnDeleteClick);
    Handle(FUi->pnl1_btnDelAll, &TImage::Clicked, &TMainForm::pnl1_btnDelAllClick);
    Handle(FUi->pnl3_btnGo, &TImage::Clicked, &TMainForm::pnl3_btnGoClick);
    connect(FUi->mainImgBack, &TImage::MousePressed, this, &TMainForm::mainImgBackMouseDown);
    Handle(FUi->Image1, &TImage::Clicked, &TMainForm::Image1Click);
    Handle(FUi->Image2, &TImage::Clicked, &TMainForm::Image2Click);
    Handle(FUi->SpeedButton3, &QToolButton::clicked, &TMainForm::SpeedButton3Click);
    Handle(FUi->butBrowse, &QPushButton::clicked, &TMainForm::butBrowseClick);
    Handle(FUi->lblAbout, &TLabel::Clicked, &TMainForm::lblAboutClick);
    Handle(FUi->lblAbout, &TLabel::MouseMoved, &TMainForm::lblAboutMouseMove);
    Handle(FUi->lblAbout, &TLabel::MouseLeft, &TMainForm::lblAboutMouseLeave);
    Handle(tmrProgress, &QTimer::timeout, &TMainForm::tmrProgressTimer);
    // Queued: the file manager waits for the drop to be taken, not for a folder to be searched.
    FDropTarget = new TFileDropTarget(this);
    connect(FDropTarget, &TFileDropTarget::FilesDropped, this, &TMainForm::FormFilesDropped,
            Qt::QueuedConnection);
    connect(FAddQueue, &TAddQueue::Progressed, this, &TMainForm::AddQueueProgressed);
    connect(FAddQueue, &TAddQueue::Added, this, &TMainForm::VideoAdded);
    connect(FAddQueue, &TAddQueue::Failed, this, &TMainForm::VideoFailed);
    connect(FAddQueue, &TAddQueue::Emptied, this, &TMainForm::AddQueueEmptied);
}

void TMainForm::ConnectShortcuts()
{
    // Each does what a click on its picture does, in whichever view is shown: the add shows the
    // list it adds to, as a click on its tab would.
    const auto shortcut = [this](const QKeySequence &keys, auto action) {
        auto *made = new QShortcut(keys, this);
        connect(made, &QShortcut::activated, this, action);
    };
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
        if (FViewIndex != 0)
            FUi->tabAddPhotos->Click();
        FUi->pnl1_btnAdd->Click();
    });
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter})
        shortcut(QKeySequence(Qt::CTRL | key), [this] { FUi->pnl3_btnGo->Click(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_1), [this] { FUi->tabAddPhotos->Click(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_2), [this] { FUi->tabOutput->Click(); });
    shortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] { FUi->Image2->Click(); });
}

void TMainForm::PlaceOnScreen()
{
    // The form's own place (316, 240) suits only a 96-dpi screen of about 1280 x 1024 and no
    // other: centred on the screen the user is looking at (where the pointer is) the window is
    // wholly seen on any screen large enough for it, whatever the scale. A smaller screen shows
    // its top-left part, where the tabs and the list are.
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize frame = size();
    const int left = frame.width() <= area.width()
        ? area.left() + (area.width() - frame.width()) / 2
        : area.left();
    const int top = frame.height() <= area.height()
        ? area.top() + (area.height() - frame.height()) / 2
        : area.top();
    move(left, top);
}

void TMainForm::FormCreate()
{
    IsConverting = false;

    // An unusable folder must stop the program here: every later step, the clean-up at close
    // above all, relies on WorkDir naming a private folder that exists.
    const QString folder = WorkFolderPath();
    const TResult<QString> workDir = PrepareWorkFolder(folder);
    if (!workDir) {
        FStartupError = u"The work folder %1 cannot be created: %2"_s.arg(folder, workDir.Error());
        return;
    }
    WorkDir = workDir.Value();

    FWorkInfo = std::make_unique<TWorkThreadInfo>();
    LoadApplicationInfo();
    UpdateView();
    ExtractEncoder();
}

void TMainForm::FormDestroy()
{
    ClearWorkFolder();
    FWorkInfo.reset();
}

void TMainForm::ExtractEncoder()
{
    const TResult<void, TEncoderFileFailure> written = WriteEncoder();
    if (written)
        return;
    const QString text = written.Error().Step == TEncoderFileStep::Write
                             ? u"The encoder %1 cannot be written: %2"_s
                             : u"The encoder %1 cannot be run: %2"_s;
    FStartupError = text.arg(EncoderPath(), written.Error().Reason);
}

void TMainForm::LoadApplicationInfo()
{
    const QString path = WithTrailingSeparator(QCoreApplication::applicationDirPath())
                         + u"config.ini"_s;
    AppInfo = ReadApplicationInfoWithin(path);
}

void TMainForm::UpdateView()
{
    const bool listView = FViewIndex == 0;
    FUi->tabAddPhotos->setDownState(listView);
    FUi->tabOutput->setDownState(FViewIndex == 1);
    const std::initializer_list<QWidget *> listControls{FUi->pnl1_btnDelete, FUi->pnl1_btnAdd,
                                                        FUi->pnl1_btnDelAll, FUi->pnl1_ScrollBox,
                                                        FUi->pnl1_imgBack};
    for (QWidget *control : listControls)
        control->setVisible(listView);
    const std::initializer_list<QWidget *> outputControls{
        FUi->pnl3_grpOutputOptions, FUi->pnl3_grpOutputPath, FUi->pnl3_btnGo};
    for (QWidget *control : outputControls)
        control->setVisible(FViewIndex == 1);

    if (listView) {
        if (FUi->PhotoThumbPanel1->ThumbItems().Count() >= 1) {
            FUi->PhotoThumbPanel1->setSelectedIndex(0);
            FUi->pnl1_imgBack->hide();
            FUi->pnl1_ScrollBox->show();
        } else {
            FUi->pnl1_imgBack->show();
            FUi->pnl1_ScrollBox->hide();
        }
        BringToFront(FUi->pnl1_btnAdd);
        BringToFront(FUi->pnl1_btnDelete);
        BringToFront(FUi->pnl1_btnDelAll);
        BringToFront(FUi->pnl1_ScrollBox);
        BringToFront(FUi->pnl1_imgBack);
        SetStatusText(u"Add or delete video files. "_s);
    } else if (FViewIndex == 1) {
        BringToFront(FUi->pnl3_grpOutputOptions);
        BringToFront(FUi->pnl3_grpOutputPath);
        BringToFront(FUi->pnl3_btnGo);
        SetStatusText(u"Output settings view. "_s);
    }
}

void TMainForm::BringToFront(QWidget *control)
{
    const QList<QWidget *> windowed{FUi->pnl1_ScrollBox, FUi->pnl3_grpOutputOptions,
                                    FUi->pnl3_grpOutputPath};
    control->raise();
    if (windowed.contains(control))
        return;
    // children() lists the stacking order, bottom first: re-raising in that order keeps the
    // windowed controls' own order.
    const QObjectList stack = children();
    for (QObject *child : stack) {
        if (auto *widget = qobject_cast<QWidget *>(child); widget && windowed.contains(widget))
            widget->raise();
    }
}

void TMainForm::tabAddPhotosClick()
{
    FViewIndex = 0;
    UpdateView();
}

void TMainForm::tabOutputClick()
{
    FViewIndex = 1;
    UpdateView();
}

void TMainForm::pnl1_btnAddMouseMove()
{
    SetStatusText(FUi->pnl1_btnAdd->toolTip());
}

void TMainForm::pnl1_btnDeleteMouseMove()
{
    SetStatusText(FUi->pnl1_btnDelete->toolTip());
}

void TMainForm::pnl1_btnDelAllMouseMove()
{
    SetStatusText(FUi->pnl1_btnDelAll->toolTip());
}

void TMainForm::pnl3_btnGoMouseMove()
{
    SetStatusText(FUi->pnl3_btnGo->toolTip());
}

void TMainForm::mainImgBackMouseDown(Qt::MouseButton button)
{
    // The window manager moves the window with the pointer until the button is released.
    if (button == Qt::LeftButton && windowHandle())
        windowHandle()->startSystemMove();
}

void TMainForm::Image1Click()
{
    showMinimized();
}

void TMainForm::Image2Click()
{
    close();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
    // The scroll box's range follows the grid, which grows its own height as rows are added.
    if (event->type() == QEvent::Resize && watched == FUi->PhotoThumbPanel1) {
        const QRect grid = FUi->PhotoThumbPanel1->geometry();
        FUi->pnl1_ScrollContents->resize(grid.right() + 1, grid.bottom() + 1);
    }
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        auto *key = static_cast<QKeyEvent *>(event);
        // A release travels from the focus widget up to its parents; preview it once, at the
        // start. Auto-repeat releases are not real releases.
        const QWidget *focus = QApplication::focusWidget();
        const bool first = focus ? watched == focus : watched == this;
        if (first && widget->window() == this && !key->isAutoRepeat()) {
            FormKeyUp(key->key(), key->modifiers());
            // The list has had this key through the window already; its own handling would
            // act on it a second time.
            if (watched == FUi->PhotoThumbPanel1)
                return true;
        }
        // Nor may the list's own key handling remove a video while adds fill it.
        if (watched == FUi->PhotoThumbPanel1 && key->key() == Qt::Key_Delete && Adding())
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TMainForm::FormKeyUp(int key, Qt::KeyboardModifiers modifiers)
{
    // The add queue fills the list's positions it has handed out: nothing may be removed until
    // it is done.
    if (key == Qt::Key_Delete && Adding())
        return;
    FUi->PhotoThumbPanel1->KeyUp(key, modifiers);
    ShowSelectedCell();
}

void TMainForm::ShowSelectedCell()
{
    const TPhotoThumbPanel *grid = FUi->PhotoThumbPanel1;
    if (!grid->hasFocus())
        return;
    const QRect cell = grid->CellRect(grid->SelectedIndex());
    if (cell.isEmpty() || grid->SelectedIndex() >= grid->ThumbItems().Count())
        return;
    // The focus mark lies a few pixels outside the cell; keep it in view with the cell.
    const QPoint centre = grid->mapTo(FUi->pnl1_ScrollContents, cell.center());
    FUi->pnl1_ScrollBox->ensureVisible(centre.x(), centre.y(),
                                       cell.width() / 2 + TPhotoThumbPanel::Gap,
                                       cell.height() / 2 + TPhotoThumbPanel::Gap);
}

void TMainForm::SpeedButton3Click()
{
    BrowseForFolder(this, FBrowsedFolder);
    if (!FBrowsedFolder.isEmpty())
        FUi->edtOutputPath->setText(FBrowsedFolder);
}

void TMainForm::butBrowseClick()
{
    const TResult<QString> chosen = OutputFolderFromText(FUi->edtOutputPath->text());
    const QString folder = chosen ? chosen.Value() : QString();
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath()));
}

void TMainForm::lblAboutClick()
{
    TAboutForm about(this);
    about.exec();
}

void TMainForm::lblAboutMouseMove()
{
    FUi->lblAbout->setFontColor(AboutHoverColor);
}

void TMainForm::lblAboutMouseLeave()
{
    FUi->lblAbout->setFontColor(AboutColor);
}

void TMainForm::tmrProgressTimer()
{
    // An animation that shows activity, not a measured share: it climbs to 95 and starts again
    // from 20, and is never reset, so the next conversion goes on from where this one stopped.
    TFlatProgressBar *bar = FUi->FlatProgressBar1;
    bar->setPosition(bar->Position() < 95 ? bar->Position() + 5 : 20);
}

void TMainForm::pnl1_btnAddClick()
{
    // A fresh dialog for each use, opened in the folder of the last one: a reused dialog can
    // hand back its previous choice next to the new one.
    QFileDialog dlgOpenPic(this);
    dlgOpenPic.setObjectName(u"dlgOpenPic"_s);
    dlgOpenPic.setNameFilters(VideoFileFilters());
    // One file per use, and a typed name need not exist yet: the add reports what happens.
    dlgOpenPic.setFileMode(QFileDialog::AnyFile);
    dlgOpenPic.setAcceptMode(QFileDialog::AcceptOpen);
    if (!FOpenFolder.isEmpty())
        dlgOpenPic.setDirectory(FOpenFolder);
    if (dlgOpenPic.exec() != QDialog::Accepted)
        return;
    FOpenFolder = dlgOpenPic.directory().absolutePath();
    const QStringList chosen = dlgOpenPic.selectedFiles();
    for (const QString &fileName : chosen)
        AddVideo(fileName);
    ShowVideoList();
}

void TMainForm::AddVideo(const QString &fileName)
{
    if (FClosed)
        return;
    TPhotoThumbPanel *grid = FUi->PhotoThumbPanel1;
    TThumbItem *item = grid->ThumbItems().Add();
    try {
        item->setFileName(fileName);
    } catch (const std::exception &) {
        // A picture file that cannot be read: its thumbnail run says why, in the queue's order.
    }
    // Seen and selectable at once, with a picture that says its frame is still to come.
    if (!item->HasBitmap())
        item->setBitmap(SharpPicture(u":/images/pending.png"_s, grid->devicePixelRatioF()));
    FQueuedItems.insert(FAddQueue->Enqueue(fileName), grid->ThumbItems().Count() - 1);
    UpdateAddingLook();
}

bool TMainForm::Adding() const
{
    return FAddQueue && FAddQueue->Busy();
}

void TMainForm::UpdateAddingLook()
{
    const bool adding = Adding();
    for (QWidget *command :
         {static_cast<QWidget *>(FUi->pnl1_btnDelete), static_cast<QWidget *>(FUi->pnl1_btnDelAll),
          static_cast<QWidget *>(FUi->pnl3_btnGo)}) {
        if (!adding) {
            command->setGraphicsEffect(nullptr);
        } else if (!command->graphicsEffect()) {
            auto *faded = new QGraphicsOpacityEffect(command);
            faded->setOpacity(UnavailableOpacity);
            command->setGraphicsEffect(faded);
        }
    }
}

void TMainForm::AddQueueProgressed(qsizetype number, qsizetype count, const QString &file)
{
    // The line goes back to what it showed once the queue is done, unless something else writes
    // it meanwhile; then that is what it goes back to.
    if (FAddingText.isEmpty() || FUi->sb_status->text() != FAddingText)
        FTextBeforeAdding = FUi->sb_status->text();
    FAddingText
        = u"Adding video %1 of %2: %3"_s.arg(number).arg(count).arg(QFileInfo(file).fileName());
    SetStatusText(FAddingText);
}

void TMainForm::AddQueueEmptied()
{
    if (!FAddingText.isEmpty() && FUi->sb_status->text() == FAddingText)
        SetStatusText(FTextBeforeAdding);
    FAddingText.clear();
    FTextBeforeAdding.clear();
    UpdateAddingLook();
}

void TMainForm::VideoAdded(quint64 id, const QString &file, const QString &picture,
                           const TSourceFacts &facts)
{
    FSourceFacts.insert(file, facts);
    const int index = FQueuedItems.value(id, -1);
    FQueuedItems.remove(id);
    TPhotoThumbPanel *grid = FUi->PhotoThumbPanel1;
    if (index < 0 || index >= grid->ThumbItems().Count())
        return;
    try {
        grid->ThumbItems().Items(index)->setBitmapFromJpegFile(picture);
    } catch (const std::exception &error) {
        FQueuedItems.insert(id, index);
        VideoFailed(id, file, QString::fromUtf8(error.what()));
        return;
    }
    grid->DrawThumbs();
}

void TMainForm::VideoFailed(quint64 id, const QString &file, const QString &reason)
{
    const int index = FQueuedItems.value(id, -1);
    FQueuedItems.remove(id);
    TPhotoThumbPanel *grid = FUi->PhotoThumbPanel1;
    // The video stays in the list, as it will still be converted, so it must be seen and
    // selectable: a plain picture stands in for its frame.
    if (index >= 0 && index < grid->ThumbItems().Count()) {
        grid->ThumbItems().Items(index)->setBitmap(
            SharpPicture(u":/images/nopicture.png"_s, grid->devicePixelRatioF()));
        grid->DrawThumbs();
    }
    // The next video waits until this one's box is answered, so that boxes keep the list's
    // order; no loop of its own holds the window meanwhile.
    FAddQueue->Hold();
    auto *box = new QMessageBox(
        QMessageBox::Critical, ProgramTitle(),
        u"No thumbnail could be made for %1:\n%2"_s.arg(QDir::toNativeSeparators(file), reason),
        QMessageBox::Ok, this);
    box->setObjectName(u"AddFailure"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    connect(box, &QMessageBox::finished, FAddQueue, &TAddQueue::Resume);
    box->show();
}

void TMainForm::ShowVideoList()
{
    TPhotoThumbPanel *grid = FUi->PhotoThumbPanel1;
    if (grid->ThumbItems().Count() >= 1) {
        grid->setSelectedIndex(0);
        FUi->pnl1_imgBack->hide();
        FUi->pnl1_ScrollBox->show();
    }
}

void TMainForm::FormFilesDropped(const QStringList &paths, const QStringList &leftOut)
{
    QStringList emptyFolders;
    const QStringList files = ExpandDroppedPaths(paths, &emptyFolders);
    for (const QString &file : files)
        AddVideo(file);
    if (!files.isEmpty()) {
        if (FViewIndex == 0)
            ShowVideoList();
        else
            FUi->PhotoThumbPanel1->setSelectedIndex(0); // the list shows when its view does
    }
    if (leftOut.isEmpty() && emptyFolders.isEmpty())
        return;
    QStringList lines;
    for (const QString &address : leftOut)
        lines << u"%1: not a file on this computer"_s.arg(address);
    for (const QString &folder : std::as_const(emptyFolders))
        lines << u"%1: a folder without videos"_s.arg(QDir::toNativeSeparators(folder));
    auto *box = new QMessageBox(QMessageBox::Information, ProgramTitle(),
                                u"Not added:\n"_s + lines.join(u'\n'), QMessageBox::Ok, this);
    box->setObjectName(u"DropLeftOut"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
}

void TMainForm::AddFiles(const QStringList &paths)
{
    RunHandler([this, &paths] { FormFilesDropped(paths, {}); });
}

void TMainForm::pnl1_btnDeleteClick()
{
    if (Adding())
        return;
    TPhotoThumbPanel *grid = FUi->PhotoThumbPanel1;
    const int index = grid->SelectedIndex();
    if (index < 0 || index >= grid->ThumbItems().Count())
        return;
    grid->ThumbItems().Delete(index);
    grid->setSelectedIndex(index > 0 ? index - 1 : 0);
}

void TMainForm::pnl1_btnDelAllClick()
{
    if (Adding())
        return;
    FUi->PhotoThumbPanel1->ThumbItems().Clear();
    FUi->PhotoThumbPanel1->DrawThumbs();
    FSourceFacts.clear();
}

void TMainForm::pnl3_btnGoClick()
{
    if (Adding())
        return; // the list is not complete yet
    if (IsConverting) {
        QMessageBox box(QMessageBox::NoIcon, ProgramTitle(),
                        u"The application is converting video to PSP format, just wait."_s,
                        QMessageBox::Ok, this);
        box.exec();
        return;
    }

    // A folder that cannot be made (no text, no permission, a file in the way) would start a
    // worker that converts nothing and says nothing: refuse it here instead.
    const TResult<QString> folder = MakeOutputFolder(FUi->edtOutputPath->text());
    if (!folder) {
        QMessageBox box(QMessageBox::Critical, ProgramTitle(), u"Unable to create directory."_s,
                        QMessageBox::Ok, this);
        box.setInformativeText(folder.Error());
        box.exec();
        return;
    }

    QStringList files;
    const TThumbItems &items = FUi->PhotoThumbPanel1->ThumbItems();
    for (int i = 0; i < items.Count(); ++i)
        files.append(items.Items(i)->FileName());
    TOutputChoices choices;
    choices.Resolution = FUi->cmbOutputResolution->currentIndex();
    choices.Aspect = FUi->cmbAspect->currentText();
    choices.FrameRate = FUi->cmbFrameRate->currentIndex();
    choices.VideoQuality = FUi->cmbVideoQuality->currentIndex();
    choices.AudioQuality = FUi->cmbAudioQuality->currentIndex();
    choices.SampleRate = FUi->cmbSampleRate->currentIndex();
    choices.Channels = FUi->cmbChannels->currentIndex();
    choices.Volume = FUi->cmbOutputVolume->currentIndex();
    choices.Title = FUi->Edit1->text();
    FillWorkThreadInfo(*FWorkInfo, choices, folder.Value(), files);
    // What adding learnt of each source travels with the job; files no longer listed are let go.
    QHash<QString, TSourceFacts> listed;
    for (const QString &file : std::as_const(files)) {
        if (const auto known = FSourceFacts.constFind(file); known != FSourceFacts.cend())
            listed.insert(file, *known);
    }
    FSourceFacts = listed;
    FWorkInfo->SourceFacts = listed;

    FWorker = TVideo2H264Thread::Start(FWorkInfo.get(), this, this);
    IsConverting = true;
    FUi->FlatProgressBar1->setVisible(true);
    tmrProgress->start();
}

void TMainForm::SetStatusText(const QString &text)
{
    FUi->sb_status->setCaption(text);
}

void TMainForm::ShowInformation(const QString &text)
{
    TInformationBox box(text, this);
    FInformationBox = &box;
    box.exec();
    FInformationBox = nullptr;
}

void TMainForm::AskQuestion(const QString &text, std::function<void(bool)> answered)
{
    auto *box = new QMessageBox(QMessageBox::Question, ProgramTitle(), text,
                                QMessageBox::Yes | QMessageBox::No, this);
    box->setObjectName(u"ConversionQuestion"_s);
    // The window stays usable while the question waits for an answer.
    box->setWindowModality(Qt::NonModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    connect(box, &QMessageBox::finished, this, [box, answered] {
        answered(box->clickedButton() == box->button(QMessageBox::Yes));
    });
    FQuestionBox = box;
    box->show();
}

void TMainForm::OpenOutputFolder()
{
    butBrowseClick();
}

void TMainForm::ConversionEnded()
{
    IsConverting = false;
    tmrProgress->stop();
    FUi->FlatProgressBar1->setVisible(false);
    FUi->FlatProgressBar1->setToolTip(QString());
    FLauncherEntry->Clear();
    if (FWorker) {
        FWorker->wait();
        FWorker->deleteLater();
        FWorker = nullptr;
    }
}

void TMainForm::ConversionProgressed(const TConversionProgress &progress)
{
    // A report still queued when a stop ended the conversion early must not show it again.
    if (!IsConverting)
        return;
    TFlatProgressBar *bar = FUi->FlatProgressBar1;
    const QString tip = PlainToolTip(ProgressToolTip(progress));
    // A tooltip that is open shows the figures of the moment it opened unless it is told anew.
    if (tip != bar->toolTip() && QToolTip::isVisible() && QToolTip::text() == bar->toolTip())
        QToolTip::showText(QCursor::pos(), tip, bar);
    bar->setToolTip(tip);
    FLauncherEntry->Update(JobFraction(progress), FilesLeft(progress));
    // Once the current file's length is known, the bar shows the measured share of the whole
    // job; while it is not, the animation says only that the work goes on.
    if (FileFraction(progress) >= 0 || progress.FileDone) {
        tmrProgress->stop();
        const double share = std::clamp(JobFraction(progress), 0.0, 1.0);
        bar->setPosition(bar->Min() + int(std::lround(share * (bar->Max() - bar->Min()))));
    } else if (!tmrProgress->isActive()) {
        tmrProgress->start();
    }
}

void TMainForm::closeEvent(QCloseEvent *event)
{
    if (FWorker && !FWorker->Reporting()) {
        QMessageBox box(QMessageBox::Question, ProgramTitle(),
                        u"A conversion is running. Stop it and quit?"_s,
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setObjectName(u"StopQuestion"_s);
        if (box.exec() != QMessageBox::Yes) {
            event->ignore();
            return;
        }
    }
    StopConversion();
    // The thumbnail under way is stopped, politely and then firmly, and the rest forgotten.
    FClosed = true;
    FAddQueue->Clear();
    // The add's own boxes go with the window they belong to.
    const QList<QMessageBox *> boxes = findChildren<QMessageBox *>();
    for (QMessageBox *box : boxes) {
        if (box->objectName() == u"AddFailure" || box->objectName() == u"DropLeftOut")
            box->reject();
    }
    event->accept();
}

void TMainForm::StopConversion()
{
    if (!FWorker)
        return;
    FWorker->Stop();
    if (FInformationBox)
        FInformationBox->reject();
    if (FQuestionBox)
        FQuestionBox->reject();
    // The worker waits for no call into this thread (it only posts them, and what it waits for
    // a stop also ends), so this thread can wait for it without taking events; the calls it
    // posted meanwhile find it stopping and do nothing.
    FWorker->wait();
    if (FWorker)
        ConversionEnded();
}
