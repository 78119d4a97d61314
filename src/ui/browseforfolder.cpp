// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/browseforfolder.h"

#include <QDir>
#include <QFileDialog>

#include "support/filehelpers.h"

using namespace Qt::StringLiterals;

void BrowseForFolder(QWidget *owner, QString &folder)
{
    const QString chosen = QFileDialog::getExistingDirectory(
        owner, u"Please specify a directory"_s, QString(), QFileDialog::ShowDirsOnly);
    if (chosen.isEmpty())
        return;
    folder = WithTrailingSeparator(QDir::toNativeSeparators(chosen));
}
