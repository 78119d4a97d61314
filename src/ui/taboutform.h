// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <memory>

#include <QDialog>

namespace Ui {
class AboutForm;
}

// The About dialog: the program's picture, its version, the support address and the home-page
// link from config.ini. Created for each showing and shown modally over the main window. It sizes
// itself to its controls, so a long address makes it wider; where it is wider than its picture,
// each row continues in the colour of the picture's right edge, so the white text stays legible.
class TAboutForm : public QDialog
{
    Q_OBJECT

public:
    explicit TAboutForm(QWidget *parent = nullptr);
    ~TAboutForm() override;

    // Runs FormShow and takes the size of the controls before the dialog is placed and shown.
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void FormShow();
    void AutoSize();
    void lblUrlClick();
    void btnregClick();

    std::unique_ptr<Ui::AboutForm> FUi;
};
