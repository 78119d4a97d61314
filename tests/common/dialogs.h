// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

#include <QAbstractButton>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>

// Answering the dialogs the program opens. A modal dialog runs its own event loop, so the test
// cannot act after the call that opens it: a timer polls that loop for the active modal window.

// Hands the active modal window, when there is one, to look every 10 ms until stopped.
class TModalPoller : public QObject
{
public:
    void Start(std::function<void(QWidget *)> look);
    void Stop() { FTimer.stop(); }

private:
    QTimer FTimer;
};

// Waits for an active modal window for which ready holds, then stops waiting and hands it to
// answer: one dialog answered, the ones after it left alone.
void AnswerNextModal(const std::function<bool(QWidget *)> &ready,
                     const std::function<void(QWidget *)> &answer);

// Answers the next modal dialog of type T with answer(dialog), once ready(dialog) holds (when
// given) for a dialog that needs a moment before it can be answered.
template<typename T>
void AnswerNextDialog(const std::function<void(T *)> &answer,
                      const std::function<bool(T *)> &ready = {})
{
    AnswerNextModal(
        [ready](QWidget *modal) {
            auto *dialog = qobject_cast<T *>(modal);
            return dialog && (!ready || ready(dialog));
        },
        [answer](QWidget *modal) { answer(static_cast<T *>(modal)); });
}

// Picks fileName in the next open dialog, as a user typing it would: into the focused name box
// of the active dialog.
void ChooseInNextOpenDialog(const QString &fileName);

// Shows the folder of fileName in the next open dialog and picks the file in its list with a
// click, as a user does who finds the file rather than typing its name. (Qt's own dialog reads a
// typed '"' as the border between several names, so a name with quotes can only be picked so.)
void ClickInNextOpenDialog(const QString &fileName);

// The conversion's closing question is not modal: it is found among the top-level windows.
QMessageBox *OpenQuestion();

// Answers every message box that opens while it lives: records its title and text, then presses
// the given button (or closes it).
class TModalWatcher : public QObject
{
public:
    explicit TModalWatcher(QMessageBox::StandardButton answer = QMessageBox::NoButton);

    int Count() const { return FTexts.size(); }
    QStringList Texts() const { return FTexts; }
    QStringList Titles() const { return FTitles; }
    QString LastText() const { return FTexts.isEmpty() ? QString() : FTexts.last(); }

private:
    void Answer(QWidget *modal);

    TModalPoller FPoller;
    QMessageBox::StandardButton FAnswer;
    QStringList FTexts;
    QStringList FTitles;
};
