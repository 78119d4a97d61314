// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleWidget>

class TFlatProgressBar;

// The progress bar as assistive technology sees it: a progress bar whose value is Position
// between Min and Max, and whose value text is the share in per cent.
class TFlatProgressBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    explicit TFlatProgressBarAccessible(TFlatProgressBar *bar);

    void *interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text type) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    TFlatProgressBar *Bar() const;
};
