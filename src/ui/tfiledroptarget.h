// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QObject>
#include <QStringList>

class QMimeData;
class QWidget;

// Lets a window take files and folders dropped on it from a file manager. While dragging, the
// pointer shows whether a drop would be taken: only when every dragged item is a local file or
// folder, and not while the window is busy with an earlier drop. A drop hands over the paths.
// It watches the window and those of its children that take drops of their own (the text
// fields), so that dropping files means the same anywhere on the window; text dragged onto a
// text field still goes into the field.
class TFileDropTarget : public QObject
{
    Q_OBJECT

public:
    explicit TFileDropTarget(QWidget *window);

    // A busy target refuses drops.
    void SetBusy(bool busy) { FBusy = busy; }
    bool Busy() const { return FBusy; }

    // The local paths that data names, in its order; empty when it names none, or anything that
    // is not a local file (a web address, a file inside an archive).
    static QStringList LocalPaths(const QMimeData *data);

signals:
    void FilesDropped(const QStringList &paths);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *FWindow;
    bool FBusy = false;
};
