// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/controlaccessibility.h"

#include <QAccessible>

#include "controls/tflatprogressbar.h"
#include "controls/tflatprogressbaraccessible.h"
#include "controls/timage.h"
#include "controls/timageaccessible.h"
#include "controls/tphotothumbpanel.h"
#include "controls/tphotothumbpanelaccessible.h"

namespace {

// Qt asks this factory for each object. The first qobject_cast that matches picks the interface.
// Returning nullptr leaves Qt to its own interfaces, and the class name is not used.
QAccessibleInterface *ControlInterface(const QString &, QObject *object)
{
    if (auto *image = qobject_cast<TImage *>(object))
        return new TImageAccessible(image);
    if (auto *grid = qobject_cast<TPhotoThumbPanel *>(object))
        return new TPhotoThumbPanelAccessible(grid);
    if (auto *bar = qobject_cast<TFlatProgressBar *>(object))
        return new TFlatProgressBarAccessible(bar);
    return nullptr;
}

} // namespace

void InstallControlAccessibility()
{
    // The static flag makes every call after the first do nothing, so the factory is installed
    // only once.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    QAccessible::installFactory(ControlInterface);
}
