// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "conversion/outputchoices.h"
#include "conversion/tworkthreadinfo.h"

// The choices of an output settings view in which the user changed nothing: the item each list of
// the main window's form selects at start, read from the form itself, and an empty title. A form
// that cannot be read ends the program, since every later step would only fail less clearly.
TOutputChoices UntouchedOutputChoices();

// The texts of the items of the output settings list name ("cmbFrameRate") in the main window's
// form, in order.
QStringList OutputListItems(const QString &name);

// The encoder values that the output settings give when the user changes nothing.
TWorkThreadInfo DefaultSettingsInfo();
