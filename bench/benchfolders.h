// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

// A benchmark's own scratch folder, laid out as the program's: a work folder holding the encoder
// (the program's current folder for every run) and an output folder, removed with the object.

#include <cstdio>

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/processvariables.h"

class TBenchFolders
{
public:
    // Points the program's WorkDir here and writes the encoder into it; says on stderr what went
    // wrong when Ready() is false.
    TBenchFolders()
    {
        if (!FDir.isValid() || !QDir().mkpath(FDir.filePath(QStringLiteral("work")))
            || !QDir().mkpath(FDir.filePath(QStringLiteral("out")))) {
            std::fprintf(stderr, "cannot make the scratch folders in %s\n",
                         qPrintable(QDir::tempPath()));
            return;
        }
        WorkDir = WithTrailingSeparator(FDir.filePath(QStringLiteral("work")));
        if (const TResult<void> saved = SaveEncoder(EncoderPath()); !saved) {
            std::fprintf(stderr, "cannot write the encoder: %s\n", qPrintable(saved.Error()));
            return;
        }
        FReady = true;
    }

    bool Ready() const { return FReady; }
    // A file name in the scratch folder, for clips and other inputs.
    QString FilePath(const QString &name) const { return FDir.filePath(name); }
    // The output folder, with its trailing separator as the job record keeps it.
    QString OutputDir() const
    {
        return WithTrailingSeparator(FDir.filePath(QStringLiteral("out")));
    }

private:
    QTemporaryDir FDir;
    bool FReady = false;
};
