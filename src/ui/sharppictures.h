// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QtGlobal>

class QImage;
class QString;
class QWidget;

// Where a screen is denser than 96 dpi, gives every picture that form's controls took from
// their layout its twice-as-dense drawing (the resource "name@2x.ext" beside "name.ext"), with a
// device pixel ratio of 2, so it stays sharp at 150 % and 200 % and keeps its size in the layout.
// On 96-dpi screens the pictures stay as the layout gives them, pixel for pixel.
void LoadSharpPictures(QWidget *form);

// The picture of a resource for a screen of that pixel ratio: above 1, its drawing at twice the
// density where there is one, so that a picture stretched to fill a cell's pixels is not a
// blown-up plain one.
QImage SharpPicture(const QString &resource, qreal ratio);
