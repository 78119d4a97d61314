// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/tfiledroptarget.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

TFileDropTarget::TFileDropTarget(QWidget *window)
    : QObject(window)
    , FWindow(window)
{
    // Children that take no drops leave a drag to an ancestor that does, so the window's own
    // filter sees those; only children with drops of their own need watching.
    window->setAcceptDrops(true);
    window->installEventFilter(this);
    // Children are found once, here: a control created later is not watched.
    const QList<QWidget *> children = window->findChildren<QWidget *>();
    for (QWidget *child : children) {
        if (child->acceptDrops())
            child->installEventFilter(this);
    }
}

QStringList TFileDropTarget::LocalPaths(const QMimeData *data, QStringList *leftOut)
{
    if (!data || !data->hasUrls())
        return {};
    QStringList paths;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        // A file address whose local path is empty counts as left out, not as a path.
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths << url.toLocalFile();
        else if (leftOut)
            *leftOut << url.toDisplayString();
    }
    return paths;
}

bool TFileDropTarget::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QObject::eventFilter(watched, event);

    auto *drop = static_cast<QDropEvent *>(event);
    QStringList leftOut;
    const QStringList paths = LocalPaths(drop->mimeData(), &leftOut);
    // A child that got no local file sees the event unfiltered, so dragged text still lands in a
    // text field.
    if (paths.isEmpty() && watched != FWindow)
        return false; // text for a text field: its own business
    // Copy or link, never move: the file manager must not delete what it thinks was moved here.
    const Qt::DropActions possible = drop->possibleActions();
    // Returning true after ignore keeps a watched child from taking the drag as well, and the
    // pointer shows no drop.
    if (paths.isEmpty() || !(possible & (Qt::CopyAction | Qt::LinkAction))) {
        drop->ignore();
        return true;
    }
    // Copy is chosen when the source offers both copy and link.
    drop->setDropAction(possible & Qt::CopyAction ? Qt::CopyAction : Qt::LinkAction);
    drop->accept();
    // Enter and move only accept the drag so that the pointer shows a drop; the paths go out on
    // the drop alone.
    if (type == QEvent::Drop)
        emit FilesDropped(paths, leftOut);
    return true;
}
