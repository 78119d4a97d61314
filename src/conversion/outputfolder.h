// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "support/tresult.h"

// Turns the output folder text into a folder that exists and may take the outputs, making it
// (and the folders above it) when missing: the one place that decides whether a conversion has
// somewhere to go. Gives the folder as an absolute native path with a trailing separator, or why
// there is none, said for the user:
// - the text is empty or not a full path (see OutputFolderFromText);
// - the folder is the program's own work folder or lies inside it, links resolved: everything
//   there is deleted when the program closes;
// - a part of the path is a file;
// - a part's name or the whole path is longer than the file system takes;
// - no permission, or another reason why no folder can be made.
TResult<QString> MakeOutputFolder(const QString &text);
