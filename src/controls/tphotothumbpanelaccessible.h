// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleWidget>
#include <QList>

class TPhotoThumbPanel;

// The grid as assistive technology sees it: a list with one item per video, in the list's order.
// The items are told apart by their position, so an item's name follows whatever video holds
// that position now.
class TPhotoThumbPanelAccessible : public QAccessibleWidget
{
public:
    explicit TPhotoThumbPanelAccessible(TPhotoThumbPanel *grid);
    ~TPhotoThumbPanelAccessible() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *focusChild() const override;

    TPhotoThumbPanel *Grid() const;

private:
    // One interface per position ever asked for, made when first asked and kept until the grid's
    // own interface goes.
    mutable QList<QAccessible::Id> FItems;
};
