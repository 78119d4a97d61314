// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/tthumbcellaccessible.h"

#include <QFileInfo>
#include <QWidget>

#include "controls/tphotothumbpanel.h"
#include "controls/tphotothumbpanelaccessible.h"

TThumbCellAccessible::TThumbCellAccessible(TPhotoThumbPanelAccessible *grid, int index)
    : FGrid(grid)
    , FIndex(index)
{
}

bool TThumbCellAccessible::isValid() const
{
    // Positions at or above the current count stay registered after removals. They report invalid
    // until the list grows past them again.
    return FGrid->isValid() && FIndex < FGrid->childCount();
}

QObject *TThumbCellAccessible::object() const
{
    // A cell has no QObject of its own; window and parent come from the grid's interface.
    return nullptr;
}

QWindow *TThumbCellAccessible::window() const
{
    return FGrid->window();
}

QAccessibleInterface *TThumbCellAccessible::parent() const
{
    return FGrid;
}

QAccessibleInterface *TThumbCellAccessible::child(int) const
{
    return nullptr;
}

int TThumbCellAccessible::childCount() const
{
    return 0;
}

int TThumbCellAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QAccessibleInterface *TThumbCellAccessible::childAt(int, int) const
{
    return nullptr;
}

QString TThumbCellAccessible::text(QAccessible::Text type) const
{
    if (!isValid())
        return {};
    // Read on each call, so the name follows whichever video now sits at this position.
    const QString path = FGrid->Grid()->ThumbItems().Items(FIndex)->FileName();
    // Names as the file manager shows them; the full path is there for whoever asks for more.
    switch (type) {
    case QAccessible::Name:
        // For example, "/videos/clip.avi" gives the name "clip.avi", and the description is the
        // whole path.
        return QFileInfo(path).fileName();
    case QAccessible::Description:
        return path;
    default:
        return {};
    }
}

// Text comes from the file path, so writes are ignored.
void TThumbCellAccessible::setText(QAccessible::Text, const QString &) { }

QRect TThumbCellAccessible::rect() const
{
    const TPhotoThumbPanel *grid = FGrid->Grid();
    // CellRect is empty while the grid has no column: before the first layout, or while it is
    // narrower than one cell plus the gap.
    const QRect cell = grid->CellRect(FIndex);
    if (!isValid() || cell.isEmpty())
        return {};
    // Moves the cell's top-left corner to global coordinates; the size stays the same.
    return QRect(grid->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::Role TThumbCellAccessible::role() const
{
    return QAccessible::ListItem;
}

QAccessible::State TThumbCellAccessible::state() const
{
    QAccessible::State state;
    // An invalid cell reports only the invalid flag and reads nothing from the grid.
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    const TPhotoThumbPanel *grid = FGrid->Grid();
    state.selectable = true;
    // Focused needs both selection and grid focus, the same rule as focusChild in the grid's
    // interface.
    state.focusable = grid->focusPolicy() != Qt::NoFocus;
    state.selected = grid->SelectedIndex() == FIndex;
    state.focused = state.selected && grid->hasFocus();
    // Follows the grid as a whole, so a cell scrolled out of view still counts as visible.
    state.invisible = !grid->isVisible();
    return state;
}

void *TThumbCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The action interface is the only extra interface offered.
    if (type == QAccessible::ActionInterface)
        return static_cast<QAccessibleActionInterface *>(this);
    return nullptr;
}

QStringList TThumbCellAccessible::actionNames() const
{
    return {toggleAction()};
}

void TThumbCellAccessible::doAction(const QString &actionName)
{
    // Toggle only ever selects this position, never deselects it. setSelectedIndex then redraws
    // the grid and, while the grid has focus, sends focus and selection events.
    if (actionName == toggleAction() && isValid())
        FGrid->Grid()->setSelectedIndex(FIndex);
}

QStringList TThumbCellAccessible::keyBindingsForAction(const QString &) const
{
    // No key acts on a single cell; the grid's Left and Right keys move the selection.
    return {};
}
