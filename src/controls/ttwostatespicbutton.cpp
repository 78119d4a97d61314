// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/ttwostatespicbutton.h"

TTwoStatesPicButton::TTwoStatesPicButton(QWidget *parent)
    : TImage(parent)
{
    setAutoSize(true);
    setPictureButton(true);
}

void TTwoStatesPicButton::setUpPicture(const QPixmap &picture)
{
    FUpPicture = picture;
    setPicture(FUpPicture);
}

void TTwoStatesPicButton::setDownState(bool down)
{
    FDownState = down;
    // The picture is taken from the state even when the state does not change, so a down picture
    // set earlier shows on a repeated call.
    setPicture(FDownState ? FDownPicture : FUpPicture);
}

void TTwoStatesPicButton::Click()
{
    // The state flips before the base's click handling, which then sees the new DownState.
    setDownState(!FDownState);
    TImage::Click();
}
