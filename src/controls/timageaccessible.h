// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QAccessibleWidget>

class TImage;

// What assistive technology is told of a picture control. A picture button is a push button, a
// picture tab a page tab (selected while down); both are named by the control's accessible name
// and offer the press action, which clicks them as a mouse would. A plain picture is a graphic.
class TImageAccessible : public QAccessibleWidget
{
public:
    explicit TImageAccessible(TImage *image);

    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;

private:
    TImage *Image() const;
    bool IsTab() const;
};
