// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/timageaccessible.h"

#include <QPointer>

#include "controls/timage.h"
#include "controls/ttwostatespicbutton.h"

using namespace Qt::StringLiterals;

namespace {

// The tab check comes first, so a two-state picture button is a page tab whether or not
// PictureButton is set. Any other image is a push button with PictureButton on and a graphic with
// it off.
QAccessible::Role RoleOf(TImage *image)
{
    if (qobject_cast<TTwoStatesPicButton *>(image))
        return QAccessible::PageTab;
    return image->PictureButton() ? QAccessible::PushButton : QAccessible::Graphic;
}

} // namespace

// The role is fixed here, once. A later change of PictureButton leaves the role as it was, while
// actionNames, doAction and keyBindingsForAction read PictureButton again on every call.
TImageAccessible::TImageAccessible(TImage *image)
    : QAccessibleWidget(image, RoleOf(image))
{
}

TImage *TImageAccessible::Image() const
{
    // widget() is the image given to the constructor, so the cast holds.
    return static_cast<TImage *>(widget());
}

bool TImageAccessible::IsTab() const
{
    return qobject_cast<TTwoStatesPicButton *>(widget()) != nullptr;
}

QAccessible::State TImageAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // Tabs add selectable and mirror DownState as selected; every other flag comes from the base
    // class.
    if (IsTab()) {
        state.selectable = true;
        state.selected = static_cast<TTwoStatesPicButton *>(widget())->DownState();
    }
    return state;
}

QStringList TImageAccessible::actionNames() const
{
    QStringList names = QAccessibleWidget::actionNames();
    // prepend puts press ahead of the base class's actions.
    if (Image()->PictureButton())
        names.prepend(pressAction());
    return names;
}

void TImageAccessible::doAction(const QString &actionName)
{
    // Any other action, and press on a control that is not a picture button, goes to the base
    // class.
    if (actionName != pressAction() || !Image()->PictureButton()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    // Later, from the event loop: the press may open a dialog that runs its own loop, and the
    // screen reader that asked must have its answer first.
    QPointer<TImage> image = Image();
    // The QPointer turns null if the image is destroyed before the queued call runs. The click is
    // also dropped if the image was hidden or disabled in the meantime.
    QMetaObject::invokeMethod(
        image,
        [image] {
            if (image && image->isVisible() && image->isEnabled())
                image->Click();
        },
        Qt::QueuedConnection);
}

QStringList TImageAccessible::keyBindingsForAction(const QString &actionName) const
{
    // Same condition as in actionNames, so bindings are given only for an action that is listed.
    if (actionName == pressAction() && Image()->PictureButton())
        return {u"Space"_s, u"Return"_s};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}
