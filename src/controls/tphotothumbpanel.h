// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include "controls/tthumbitems.h"

// The grid of video thumbnails: fixed-size cells in rows, 5 pixels apart and from the edges,
// one cell framed as the selection. It never shrinks and grows its own height when the rows no
// longer fit, so a scroll area around it makes further rows reachable. Changing the list does
// not redraw by itself: whoever changes it writes SelectedIndex or calls DrawThumbs afterwards.
class TPhotoThumbPanel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int CellWidth READ CellWidth WRITE setCellWidth)
    Q_PROPERTY(int CellHeight READ CellHeight WRITE setCellHeight)
    Q_PROPERTY(int SelectedIndex READ SelectedIndex WRITE setSelectedIndex)

public:
    static constexpr int Gap = 5;
    static constexpr QRgb BackgroundColor = TThumbItem::CellBackground;
    // The active title-bar blue of the desktop the program was first made for; fixed, so the
    // selection looks the same under every style and palette.
    static constexpr QRgb FrameColor = qRgb(0, 84, 227);

    explicit TPhotoThumbPanel(QWidget *parent = nullptr);

    int CellWidth() const { return FCellWidth; }
    // Stored only (used by the next drawing); values below 1 are stored as 1.
    void setCellWidth(int cellWidth);
    int CellHeight() const { return FCellHeight; }
    void setCellHeight(int cellHeight);

    int SelectedIndex() const { return FSelectedIndex; }
    // Any value is kept as given; one that designates no item frames nothing. Every write
    // redraws at once.
    void setSelectedIndex(int index);

    TThumbItems &ThumbItems() { return FThumbItems; }
    const TThumbItems &ThumbItems() const { return FThumbItems; }

    // Lays the cells out again, grows the height if the rows no longer fit and paints the
    // visible part at once.
    void DrawThumbs();

    // Delete removes the selected item, Left and Right move the selection; other keys do
    // nothing. The main window forwards every key release here.
    void KeyUp(int key, Qt::KeyboardModifiers modifiers);

    QSize sizeHint() const override;

    // The cell of the item at index, in control coordinates; empty when the grid has no column.
    QRect CellRect(int index) const;
    // Whether the focus mark (a dotted ring around the selected cell) shows: only while the grid
    // has a focus that came from the keyboard.
    bool FocusMarkShown() const { return FFocusMarkShown; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Recomputes FColCount and FRowCount from the current size; true when the items no longer
    // fit into the rows the height gives.
    bool UpdateLayout();
    void Compose(QPainter &painter, const QRect &area);
    // Drawn in the gap around the selected cell, outside its frame, or along the control's edge
    // when no item is selected.
    void PaintFocusMark(QPainter &painter) const;
    // Tells assistive technology which item is now the selected one.
    void NotifySelection();
    // Tells the list the cell its items' pictures are drawn into, so that each item makes its
    // cell picture when its picture arrives and drawing only copies.
    void UpdateCellFormat(qreal ratio);

    TThumbItems FThumbItems;
    int FCellWidth = 40;
    int FCellHeight = 30;
    int FSelectedIndex = -1;
    int FColCount = 0;
    int FRowCount = 0;
    bool FGrowthPending = false;
    bool FFocusMarkShown = false;
};
