// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/tflatprogressbar.h"

#include <algorithm>

#include <QAccessible>
#include <QPainter>

namespace {
// Frame plus one pixel of air on each side of the block row.
constexpr int Inset = 2;
} // namespace

// Each setter stores its value and schedules a repaint; only setPosition also tells assistive
// technology. paintEvent fills the whole widget with the window colour, which the opaque-paint
// attribute relies on, draws the frame, then lays FilledBlocks() blocks from the left edge inside
// the inset.
TFlatProgressBar::TFlatProgressBar(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TFlatProgressBar::setMin(int value)
{
    FMin = value;
    update();
}

void TFlatProgressBar::setMax(int value)
{
    FMax = value;
    update();
}

void TFlatProgressBar::setPosition(int value)
{
    FPosition = value;
    update();
    NotifyValue();
}

void TFlatProgressBar::setColorElement(const QColor &color)
{
    FColorElement = color;
    update();
}

void TFlatProgressBar::setColorBorder(const QColor &color)
{
    FColorBorder = color;
    update();
}

int TFlatProgressBar::BlockCapacity() const
{
    const int room = width() - 2 * Inset;
    // Adding one gap to the room lets the last block go without its trailing gap: width 129 leaves
    // 125, and (125 + 1) / 9 gives 14 blocks, the last ending one pixel clear of the frame.
    return room < BlockWidth ? 0 : (room + BlockGap) / (BlockWidth + BlockGap);
}

int TFlatProgressBar::FilledBlocks() const
{
    if (FMax <= FMin)
        return 0;
    // 64-bit differences keep extreme ints from overflowing, and a position outside the range
    // clamps to none or all blocks. Min 0, Max 100, Position 50 with 14 blocks gives 700 / 100 =
    // 7.
    const qint64 share = std::clamp<qint64>(qint64(FPosition) - FMin, 0, qint64(FMax) - FMin);
    return int(share * BlockCapacity() / (qint64(FMax) - FMin));
}

QSize TFlatProgressBar::sizeHint() const
{
    return {129, 16};
}

void TFlatProgressBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    painter.setPen(FColorBorder);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    const int blockHeight = height() - 2 * Inset;
    // A bar four pixels high or less shows only its frame.
    if (blockHeight <= 0)
        return;
    const int blocks = FilledBlocks();
    for (int i = 0; i < blocks; ++i)
        painter.fillRect(Inset + i * (BlockWidth + BlockGap), Inset, BlockWidth, blockHeight,
                         FColorElement);
}

void TFlatProgressBar::NotifyValue()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent changed(this, FPosition);
    QAccessible::updateAccessibility(&changed);
}
