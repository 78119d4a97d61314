// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/userreport.h"

#include <exception>

#include <QApplication>
#include <QMessageBox>

using namespace Qt::StringLiterals;

QString ProgramTitle()
{
    return u"Quenbry"_s;
}

void ShowError(const QString &text)
{
    // The box is parented to whichever window is active at the moment; with none active it gets no
    // parent.
    QMessageBox::critical(QApplication::activeWindow(), ProgramTitle(), text);
}

void RunHandler(const std::function<void()> &handler)
{
    try {
        handler();
    } catch (const std::exception &error) {
        // what() is taken as UTF-8 text.
        ShowError(QString::fromUtf8(error.what()));
    } catch (...) {
        // A thrown value not derived from std::exception has no message to read, so a fixed one is
        // shown.
        ShowError(u"An unknown error occurred."_s);
    }
}
