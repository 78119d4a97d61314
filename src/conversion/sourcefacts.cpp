// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/sourcefacts.h"

#include <QFileInfo>

TSourceFacts StampSourceFacts(const QString &path)
{
    const QFileInfo file(path);
    TSourceFacts facts;
    // A missing path or a folder leaves Size at -1 and Modified invalid, so SourceFactsHold then
    // rejects these facts.
    if (file.isFile()) {
        facts.Size = file.size();
        facts.Modified = file.lastModified();
    }
    return facts;
}

bool SourceFactsHold(const TSourceFacts &facts, const QString &path)
{
    // Unstamped facts never hold, even when a file appears at path later.
    if (facts.Size < 0 || !facts.Modified.isValid())
        return false;
    const QFileInfo file(path);
    return file.isFile() && file.size() == facts.Size && file.lastModified() == facts.Modified;
}
