// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

#include <QApplication>

class QSocketNotifier;

// The application object. It carries the title "Quenbry", turns an exception that leaves an event
// handler into a message box (the program goes on), and ends the program in order, work folder
// emptied, when the session asks it to stop (SIGTERM, SIGINT, SIGHUP).
//
// Captions: no application display name is set, because Qt appends it to every window title.
// Each box is captioned explicitly: "Information", or Title() for a plain box. Every message box
// shows its texts as plain text, character for character: they carry file names, titles and the
// encoder's reasons, which Qt would otherwise read as markup when they look like it.
class TApplication : public QApplication
{
    Q_OBJECT

public:
    TApplication(int &argc, char **argv);
    ~TApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;

    // The program's title: the caption of plain message boxes and of the task-bar entry.
    static QString Title();

    // Creates the main window, runs the program until it closes and destroys it again. Returns the
    // process's exit code: 0 after an orderly run, 1 when start-up could not prepare the work
    // folder or the encoder (the user has then been told why). The files, named on the command
    // line, are added once the window shows.
    static int RunMainForm(const QStringList &files = {});

    // Shows text as the report of an error that ended an event handler.
    static void ShowError(const QString &text);

    // Runs handler and reports an exception that leaves it, so that none crosses Qt's own code.
    static void RunHandler(const std::function<void()> &handler);

private:
    void StopRequested();

    QSocketNotifier *FSignalNotifier = nullptr;
};
