// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

void TModalPoller::Start(std::function<void(QWidget *)> look)
{
    // Polls every 10 ms; the timeout fires inside whichever event loop is running, including a
    // modal dialog's own loop.
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, this, [look = std::move(look)] {
        // A tick with no modal window open does nothing, so polling may go on long before a dialog
        // appears.
        if (QWidget *modal = QApplication::activeModalWidget())
            look(modal);
    });
    FTimer.start();
}

void AnswerNextModal(const std::function<bool(QWidget *)> &ready,
                     const std::function<void(QWidget *)> &answer)
{
    // The poller owns itself and is freed with deleteLater once a matching dialog has been handed
    // to answer.
    auto *poller = new TModalPoller;
    poller->Start([poller, ready, answer](QWidget *modal) {
        if (!ready(modal))
            return;
        // Stopped before answering: the answer may spin an event loop of its own.
        poller->Stop();
        poller->deleteLater();
        answer(modal);
    });
}

void ChooseInNextOpenDialog(const QString &fileName)
{
    // Only answers once the dialog is the active window, so the typed name reaches the focused box
    // of this dialog.
    AnswerNextDialog<QFileDialog>(
        [fileName](QFileDialog *dialog) {
            // The name box is found by its object name; if it is missing, QVERIFY records a
            // failure and leaves this lambda without accepting.
            auto *typed = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
            QVERIFY(typed);
            typed->setFocus(Qt::OtherFocusReason);
            typed->setText(fileName);
            static_cast<QDialog *>(dialog)->accept(); // QFileDialog hides it
        },
        [](QFileDialog *dialog) { return QApplication::activeWindow() == dialog; });
}

void ClickInNextOpenDialog(const QString &fileName)
{
    AnswerNextDialog<QFileDialog>(
        [fileName](QFileDialog *dialog) {
            auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
            auto *model = dialog->findChild<QFileSystemModel *>();
            QVERIFY(list && model);
            // Clicks the centre of the file's row in the list, selecting it as a user would before
            // the dialog is accepted.
            const QRect shown = list->visualRect(model->index(fileName));
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, shown.center());
            static_cast<QDialog *>(dialog)->accept();
        },
        [fileName](QFileDialog *dialog) {
            const QString folder = QFileInfo(fileName).absolutePath();
            // ready runs on every tick, so the folder is set only while the dialog shows a
            // different one.
            if (dialog->directory().absolutePath() != folder)
                dialog->setDirectory(folder);
            auto *list = dialog->findChild<QListView *>(QStringLiteral("listView"));
            auto *model = dialog->findChild<QFileSystemModel *>();
            if (!list || !model)
                return true; // for the answer to fail on
            // The model fills the folder in the background; the name shows up when it has.
            const QModelIndex index = model->index(fileName);
            return index.isValid() && !list->visualRect(index).isEmpty();
        });
}

QMessageBox *OpenQuestion()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows) {
        // Only a visible window with this object name counts; qobject_cast gives null if that
        // window is not a QMessageBox.
        if (window->objectName() == QStringLiteral("ConversionQuestion") && window->isVisible())
            return qobject_cast<QMessageBox *>(window);
    }
    return nullptr;
}

TModalWatcher::TModalWatcher(QMessageBox::StandardButton answer)
    : FAnswer(answer)
{
    // The poller is never stopped while the watcher lives, so every modal window it finds reaches
    // Answer, one after another.
    FPoller.Start([this](QWidget *modal) { Answer(modal); });
}

void TModalWatcher::Answer(QWidget *modal)
{
    // Modal windows that are not message boxes, such as file dialogs, are left for other
    // answerers.
    auto *box = qobject_cast<QMessageBox *>(modal);
    if (!box)
        return;
    // The detail below a box's text reads as a paragraph of its own. A box too long for the
    // screen holds its whole text in its details.
    if (!box->detailedText().isEmpty())
        FTexts << box->detailedText();
    else
        FTexts << (box->informativeText().isEmpty()
                       ? box->text()
                       : box->text() + QStringLiteral("\n\n") + box->informativeText());
    FTitles << box->windowTitle();
    // With NoButton, or a button the box does not have, the box is rejected instead, which still
    // closes it.
    if (FAnswer != QMessageBox::NoButton && box->button(FAnswer))
        box->button(FAnswer)->click();
    else
        box->reject();
}
