// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/browseforfolder.h"

#include <QDir>
#include <QFileDialog>
#include <QUrl>

#include "conversion/memorystick.h"
#include "support/filehelpers.h"

#ifndef Q_OS_WIN
#include <pwd.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Where the desktop mounts this user's removable drives.
QStringList MountFolders()
{
#ifndef Q_OS_WIN
    if (const passwd *user = ::getpwuid(::geteuid()); user && user->pw_name) {
        const QString name = QString::fromLocal8Bit(user->pw_name);
        return {u"/media/"_s + name, u"/run/media/"_s + name};
    }
#endif
    return {};
}

} // namespace

void BrowseForFolder(QWidget *owner, QString &folder)
{
    QFileDialog dialog(owner, u"Please specify a directory"_s);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly);
    // A PSP's memory stick is where most videos go: each one plugged in is a place of its own.
    QList<QUrl> places = dialog.sidebarUrls();
    const QStringList sticks = MemoryStickPlaces(MountFolders());
    for (const QString &stick : sticks) {
        const QUrl url = QUrl::fromLocalFile(stick);
        if (!places.contains(url))
            places << url;
    }
    dialog.setSidebarUrls(places);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QList<QUrl> chosen = dialog.selectedUrls();
    if (chosen.isEmpty() || chosen.first().toLocalFile().isEmpty())
        return;
    folder = WithTrailingSeparator(QDir::toNativeSeparators(chosen.first().toLocalFile()));
}
