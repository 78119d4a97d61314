// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/tflatprogressbaraccessible.h"

#include <algorithm>

#include "controls/tflatprogressbar.h"

using namespace Qt::StringLiterals;

// The bar is presented as a progress bar that hands itself out as the value interface. It reports
// Position, Min and Max as they stand, and a value text worked out like FilledBlocks but in per
// cent. Setting the value from outside changes nothing.
TFlatProgressBarAccessible::TFlatProgressBarAccessible(TFlatProgressBar *bar)
    : QAccessibleWidget(bar, QAccessible::ProgressBar)
{
}

TFlatProgressBar *TFlatProgressBarAccessible::Bar() const
{
    // The cast holds because the constructor accepts only a TFlatProgressBar.
    return static_cast<TFlatProgressBar *>(widget());
}

void *TFlatProgressBarAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString TFlatProgressBarAccessible::text(QAccessible::Text type) const
{
    if (type != QAccessible::Value)
        return QAccessibleWidget::text(type);
    const TFlatProgressBar *bar = Bar();
    const qint64 range = qint64(bar->Max()) - bar->Min();
    // An empty or inverted range gives an empty value text.
    if (range <= 0)
        return {};
    const qint64 share = std::clamp<qint64>(qint64(bar->Position()) - bar->Min(), 0, range);
    // Truncated: Min 0, Max 3, Position 2 gives 200 / 3 = 66%.
    return u"%1%"_s.arg(share * 100 / range);
}

QVariant TFlatProgressBarAccessible::currentValue() const
{
    return Bar()->Position();
}

void TFlatProgressBarAccessible::setCurrentValue(const QVariant &)
{
    // Only the conversion moves the bar.
}

QVariant TFlatProgressBarAccessible::maximumValue() const
{
    return Bar()->Max();
}

QVariant TFlatProgressBarAccessible::minimumValue() const
{
    return Bar()->Min();
}

QVariant TFlatProgressBarAccessible::minimumStepSize() const
{
    return 0;
}
