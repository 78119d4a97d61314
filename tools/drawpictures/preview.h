// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

struct TForms;
struct TPictureSet;

// Composes rough mock-ups of the two views and the About dialog, with every picture at its
// place in the forms and grey stand-ins for the widgets, plus an enlarged sheet of the small
// pictures, as PNGs in `folder`. For looking at the pictures in their setting; nothing here is
// shipped.
bool WritePreviews(const TPictureSet &set, const TForms &forms, const QString &folder,
                   QString *error);
