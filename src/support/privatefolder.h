// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "support/tresult.h"

// The work folder lives in the shared temporary folder, where any local user can create entries.
// These checks make sure that what the program runs from there is its own.

// Creates path (and any missing parent) readable and writable by the owner only, or accepts an
// existing folder at path once it is certain to be a real folder (not a link) owned by the
// current user; permissions wider than owner-only are tightened. Fails with a reason for the user
// when the folder cannot be made or is not ours.
TResult<void> PreparePrivateFolder(const QString &path);

// Whether the file at path can be run: it must be executable and must not lie on a file system
// mounted without execute permission. Fails with the reason otherwise.
TResult<void> CanExecuteFile(const QString &path);

// The name of the user the program runs as, and that user's number; empty where the system gives
// none.
QString CurrentUserName();
QString CurrentUserNumber();
