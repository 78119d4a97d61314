// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/tphotothumbpanelaccessible.h"

#include "controls/tphotothumbpanel.h"
#include "controls/tthumbcellaccessible.h"

// Items are not made here; child creates each one the first time it is asked for.
TPhotoThumbPanelAccessible::TPhotoThumbPanelAccessible(TPhotoThumbPanel *grid)
    : QAccessibleWidget(grid, QAccessible::List)
{
}

TPhotoThumbPanelAccessible::~TPhotoThumbPanelAccessible()
{
    // FItems holds the ids of the registered item interfaces, and each one is deleted here unless
    // the cache has already removed it.
    for (const QAccessible::Id id : std::as_const(FItems)) {
        // Gone already when the accessibility cache is torn down as a whole.
        if (QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
    }
}

TPhotoThumbPanel *TPhotoThumbPanelAccessible::Grid() const
{
    return static_cast<TPhotoThumbPanel *>(widget());
}

int TPhotoThumbPanelAccessible::childCount() const
{
    // Counted live on each call, so additions and removals show without any event.
    return Grid()->ThumbItems().Count();
}

QAccessibleInterface *TPhotoThumbPanelAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // Interfaces are made for every position up to index, in order, so FItems.at(i) is always
    // position i. For example, asking for 3 first makes positions 0 to 3. Registering hands the
    // interface to the accessibility cache under the returned id.
    while (FItems.size() <= index) {
        auto *item = new TThumbCellAccessible(const_cast<TPhotoThumbPanelAccessible *>(this),
                                              int(FItems.size()));
        FItems.append(QAccessible::registerAccessibleInterface(item));
    }
    return QAccessible::accessibleInterface(FItems.at(index));
}

int TPhotoThumbPanelAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child)
        return -1;
    // indexOf gives -1 for an interface not made here. A position at or above the current count,
    // left over after removals, also gives -1.
    const int index
        = int(FItems.indexOf(QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child))));
    return index < childCount() ? index : -1;
}

QAccessibleInterface *TPhotoThumbPanelAccessible::childAt(int x, int y) const
{
    // Accessibility coordinates are global; CellRect works in grid coordinates.
    const QPoint local = Grid()->mapFromGlobal(QPoint(x, y));
    // Linear scan; a point in a gap between cells hits none.
    for (int i = 0; i < childCount(); ++i) {
        if (Grid()->CellRect(i).contains(local))
            return child(i);
    }
    return nullptr;
}

QAccessibleInterface *TPhotoThumbPanelAccessible::focusChild() const
{
    // Only the selected item is reported focused, and only while the grid itself has focus.
    if (!Grid()->hasFocus())
        return nullptr;
    const int selected = Grid()->SelectedIndex();
    return selected >= 0 && selected < childCount() ? child(selected) : nullptr;
}
