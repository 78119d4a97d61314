// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "support/tresult.h"

// The work folder and the encoder in it: where they are, and how they are made and checked.

// Where start-up makes the work folder: the temporary folder + "Quenbry" + the separator.
QString WorkFolderPath();

// The user's own work folder beside folder, for when folder belongs to another user of a shared
// temporary folder: folder's name + "-" + the user name (the user number where the name holds
// anything but letters, digits, dots, dashes and underscores) + the separator.
QString UserWorkFolderPath(const QString &folder);

// Makes folder (see PreparePrivateFolder), or UserWorkFolderPath(folder) when another user holds
// folder's name; when another user holds that name as well, a new owner-only folder made for this
// run alone (see MakeFreshFolder). Gives the form WorkDir takes: its short form with a trailing
// separator. Nothing of another user's is ever written into or emptied. Fails with the reason
// when the folder cannot be made, is not ours, or its path cannot be resolved.
TResult<QString> PrepareWorkFolder(const QString &folder);

// Makes a new folder named pattern + "-" + six random letters or digits, owner-only, in one step
// that fails rather than take a name already there; gives its path with a trailing separator.
TResult<QString> MakeFreshFolder(const QString &pattern);

// Empties WorkDir at close; a folder made for this run alone goes as well. Does nothing while
// WorkDir is empty.
void ClearWorkFolder();

// Where the program's encoder lives while it runs: WorkDir + "av", or, in a build that runs the
// system's encoder (QUENBRY_ENCODER_SOURCE=system), that encoder's path fixed at build time.
QString EncoderPath();

// Writes the encoder embedded in the program to target, replacing any file there. A build that
// runs the system's encoder carries none and fails.
TResult<void> SaveEncoder(const QString &target);

// Which step of WriteEncoder failed.
enum class TEncoderFileStep {
    Write, // the file could not be written
    Run, // it is written, but cannot be run from there (not executable, a noexec mount)
};

struct TEncoderFileFailure
{
    TEncoderFileStep Step = TEncoderFileStep::Write;
    QString Reason;
};

// Writes the encoder to EncoderPath() at every start, even over an identical file, and checks
// that it can be run from there. The system's encoder is only checked.
TResult<void, TEncoderFileFailure> WriteEncoder();

// Writes the encoder to EncoderPath() when no file is there. A second copy of the program that
// closes empties the shared work folder and with it the encoder of this copy; writing it again
// before each run keeps both copies working. A work folder that is gone is made again,
// owner-only; one that is not the user's own is refused, with or without an encoder in it. The
// system's encoder is never written: it fails when it is missing.
TResult<void> EnsureEncoder();
