// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleInterface>

class TPhotoThumbPanelAccessible;

// One cell of the grid as assistive technology sees it: a list item named by the file name of the
// video at its position, selected while the grid frames it. Selecting it frames it.
class TThumbCellAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    TThumbCellAccessible(TPhotoThumbPanelAccessible *grid, int index);

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int index) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    TPhotoThumbPanelAccessible *FGrid;
    int FIndex;
};
