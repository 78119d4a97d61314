// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include "conversion/sourceprobe.h"

// What the thumbnail run already learnt of a source when it was added: its description and the
// picture at the thumbnail's moment, with the file's size and modification time then. The
// conversion takes them instead of asking the encoder again, as long as the file is unchanged.
struct TSourceFacts
{
    bool Described = false; // Info holds the encoder's description of the source
    TSourceInfo Info;
    QByteArray Picture; // the thumbnail's JPEG bytes; empty when none came
    qint64 Size = -1;
    QDateTime Modified;
};

// The facts with the size and modification time that path has now (taken before the run that
// learns the rest, so that a change during the run counts as a change).
TSourceFacts StampSourceFacts(const QString &path);

// Whether facts were learnt of the file that path is now: same size, same modification time.
bool SourceFactsHold(const TSourceFacts &facts, const QString &path);
