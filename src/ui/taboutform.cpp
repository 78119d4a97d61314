// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/taboutform.h"

#include <QDesktopServices>
#include <QPainter>
#include <QUrl>

#include "support/processvariables.h"
#include "ui/sharppictures.h"
#include "ui_about.h"

TAboutForm::TAboutForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
    , FUi(std::make_unique<Ui::AboutForm>())
{
    FUi->setupUi(this);
    LoadSharpPictures(this);
    connect(FUi->lblUrl, &TLabel::Clicked, this, &TAboutForm::lblUrlClick);
    connect(FUi->btnreg, &QToolButton::clicked, this, &TAboutForm::btnregClick);
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::setVisible(bool visible)
{
    // Before the base places the dialog over the main window, which needs the final size.
    if (visible && !isVisible()) {
        FormShow();
        AutoSize();
    }
    QDialog::setVisible(visible);
}

void TAboutForm::AutoSize()
{
    // The client area reaches to the right and bottom edges of the controls, never less than the
    // picture; a fixed size keeps the dialog frame fixed.
    const QList<TLabel *> labels = findChildren<TLabel *>();
    for (TLabel *label : labels) {
        if (label->AutoSize())
            label->adjustSize();
    }
    QRect extent(0, 0, 1, 1);
    const QList<QWidget *> controls = findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (const QWidget *control : controls) {
        if (!control->isHidden())
            extent |= control->geometry();
    }
    setFixedSize(extent.right() + 1, extent.bottom() + 1);
}

void TAboutForm::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    const QPixmap picture = FUi->Image1->Picture();
    const QRect pictureArea = FUi->Image1->geometry();
    if (picture.isNull() || width() <= pictureArea.right() + 1)
        return;
    // The picture's rightmost column, stretched over the rest of each row.
    const qreal ratio = picture.devicePixelRatio();
    const QRectF edge(picture.width() - 1, 0, 1, picture.height());
    QPainter painter(this);
    painter.drawPixmap(QRectF(pictureArea.right() + 1, pictureArea.top(),
                              width() - pictureArea.right() - 1,
                              picture.height() / ratio),
                       picture, edge);
}

void TAboutForm::FormShow()
{
    // An empty address keeps the caption the form was designed with.
    if (!AppInfo.Homepage.isEmpty())
        FUi->lblUrl->setCaption(AppInfo.Homepage);
}

void TAboutForm::lblUrlClick()
{
    // The address itself, not the caption, goes to the desktop; a failure shows nothing.
    if (!AppInfo.Homepage.isEmpty())
        QDesktopServices::openUrl(QUrl::fromUserInput(AppInfo.Homepage));
}

void TAboutForm::btnregClick()
{
    accept();
}
