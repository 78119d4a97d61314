// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/tmouseeffectimage.h"

#include <QMouseEvent>

TMouseEffectImage::TMouseEffectImage(QWidget *parent)
    : TImage(parent)
{
    setAutoSize(true);
    // Being a picture button makes TImageAccessible present it as a push button with a press
    // action.
    setPictureButton(true);
}

void TMouseEffectImage::setOriginPicture(const QPixmap &picture)
{
    FOriginPicture = picture;
    setPicture(FOriginPicture);
}

void TMouseEffectImage::MouseEnter()
{
    // The picture changes before the base class handles the event.
    setPicture(FOverPicture);
    TImage::MouseEnter();
}

void TMouseEffectImage::MouseLeave()
{
    setPicture(FOriginPicture);
    TImage::MouseLeave();
}

void TMouseEffectImage::mousePressEvent(QMouseEvent *event)
{
    // Only the left button shows the down picture; other buttons leave the look as it is.
    if (event->button() == Qt::LeftButton)
        setPicture(FDownPicture);
    TImage::mousePressEvent(event);
}

void TMouseEffectImage::mouseReleaseEvent(QMouseEvent *event)
{
    // With RevertOnLeave on, the down picture stays until MouseLeave restores the origin picture.
    if (event->button() == Qt::LeftButton && !FRevertOnLeave)
        setPicture(FOriginPicture);
    TImage::mouseReleaseEvent(event);
}
