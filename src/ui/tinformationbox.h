// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QMessageBox>

// The "Information" box that tells how a conversion ended. A report of many failed files would
// make it taller than the screen, its OK button out of reach: the box then shows the first lines
// and how many follow, and holds the whole report in its scrollable details.
class TInformationBox : public QMessageBox
{
    Q_OBJECT

public:
    TInformationBox(const QString &text, QWidget *parent);

    // What the box itself shows of text when it has room for maxLines lines: text as it is when it
    // fits, else its first lines and a last line that counts the others.
    static QString ShownText(const QString &text, int maxLines);

    // How many lines of the box's font fit on the screen parent is on, beside the box's title,
    // buttons and open details.
    static int LinesThatFit(const QWidget *parent);

protected:
    void showEvent(QShowEvent *event) override;
};
