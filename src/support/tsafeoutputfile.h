// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

#include "support/tresult.h"

// Writes a file of the user's without ever writing through what already carries its name. The
// content goes into a temporary file of ours beside the final name, made by us exclusively and
// without following links; only a finished result is renamed onto the final name. So a link at
// that name is replaced as a link (its target is never opened), an earlier file of that name
// stays untouched until the new one is complete, and a run killed half-way leaves no unplayable
// file under the final name, only a hidden temporary file that the next writer into that folder
// removes.
//
// The temporary name is "." + the final name's stem + ".quenbry-partial-" + pid + "-" + eight
// random letters or digits + the final name's extension: hidden, ours, unfinished, and still
// ending in the extension that tells an encoder the format. While a copy of the program writes
// one, it holds a lock on it, and a leftover is only removed when that lock is free and its copy
// no longer runs.
class TSafeOutputFile
{
public:
    explicit TSafeOutputFile(const QString &finalPath);
    // Discards the temporary file unless it was committed.
    ~TSafeOutputFile();
    TSafeOutputFile(const TSafeOutputFile &) = delete;
    TSafeOutputFile &operator=(const TSafeOutputFile &) = delete;

    // Checks the final name (nothing there, a regular file or a link is fine; a folder or anything
    // else fails with the reason) and creates the empty temporary file beside it. Nothing is
    // written when it fails.
    TResult<void> Create();

    QString FinalPath() const { return FFinalPath; }
    // Where the content is to be written; empty until Create() succeeded.
    QString TemporaryPath() const { return FTemporaryPath; }

    // Puts the written temporary file onto the final name: checks the final name again, makes the
    // content durable and renames. Fails with the reason (the temporary file is then discarded,
    // the final name left as it was) when the final name became unusable or the temporary file is
    // no longer the one created.
    TResult<void> Commit();

    // Removes the temporary file; the final name is left as it was. Safe to call more than once.
    void Discard();

    // Why nothing may be written at path: empty when path names nothing, a regular file or a
    // link, otherwise the reason ("... is a folder").
    static QString FinalNameProblem(const QString &path);

    // Whether name (a file name without folder) is one of our temporary names for a video (.mp4,
    // or .MP4 on a memory stick) or its picture (.THM), the only ones the program leaves in a
    // user's folder.
    static bool IsTemporaryName(const QString &name);

    // Removes the temporary files in folder that a copy of the program left when it was killed:
    // those with a name IsTemporaryName takes, whose lock is free and whose copy no longer runs. A
    // file that a running copy is still writing is never touched, and neither is anything that is
    // not a regular file.
    static void RemoveLeftovers(const QString &folder);

private:
    QString FFinalPath;
    QString FTemporaryPath;
    int FHandle = -1; // open and locked while the temporary file is ours
    bool FCommitted = false;
};
