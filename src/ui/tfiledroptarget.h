// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

// Lets a window take files and folders dropped on it from a file manager. While dragging, the
// pointer shows whether a drop would be taken: when at least one dragged item is a local file or
// folder. A drop hands over the local paths, and what it could not take (web addresses, files
// inside archives) so that the user can be told.
// It watches the window and those of its children that take drops of their own (the text
// fields), so that dropping files means the same anywhere on the window; text dragged onto a
// text field still goes into the field.
class TFileDropTarget : public QObject
{
    Q_OBJECT

public:
    explicit TFileDropTarget(QWidget *window);

signals:
    void FilesDropped(const QStringList &paths, const QStringList &leftOut);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The local paths that data names, in its order; what it names that is not a local file (a
    // web address, a file inside an archive) goes to leftOut, when given, as the address reads.
    static QStringList LocalPaths(const QMimeData *data, QStringList *leftOut = nullptr);

    QWidget *FWindow;
};
