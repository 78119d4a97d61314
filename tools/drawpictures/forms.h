// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include "formfile.h"

// Where the main window puts the controls that show the pictures, in window pixels. The
// background keeps these places plain, and the pictures that lie on it are cut from it there.
struct TWindowPlaces
{
    QRect Background; // mainImgBack: the whole window
    QRect TabAdd;
    QRect TabOutput;
    QRect BtnAdd;
    QRect BtnDelete;
    QRect BtnDelAll;
    QRect BtnGo;
    QRect Placeholder;
    QRect Minimise;
    QRect Close;
};

// The About dialog's picture and the controls that lie on it, in dialog pixels.
struct TAboutPlaces
{
    QRect Picture;
    QRect Mail;
    QRect Url;
    QRect Bevel;
};

// The two forms of the program, and the places read from them.
struct TForms
{
    TFormFile Main;
    TFormFile About;
    TWindowPlaces Window;
    TAboutPlaces Dialog;
};

// Reads mainunit.ui and about.ui from `uiFolder`; fails, saying why, when a form cannot be read
// or lacks a control the pictures are drawn for.
bool LoadForms(const QString &uiFolder, TForms *forms, QString *error);
