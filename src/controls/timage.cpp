// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "controls/timage.h"

#include <algorithm>

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    // Hover handlers (status-line hints, over pictures) need moves without a button held.
    setMouseTracking(true);
}

void TImage::setPicture(const QPixmap &picture)
{
    FPicture = picture;
    ApplyAutoSize();
    update();
}

void TImage::setAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    ApplyAutoSize();
}

QSize TImage::sizeHint() const
{
    return FPicture.isNull() ? QWidget::sizeHint() : FPicture.deviceIndependentSize().toSize();
}

void TImage::ApplyAutoSize()
{
    if (FAutoSize && !FPicture.isNull())
        resize(FPicture.deviceIndependentSize().toSize());
}

void TImage::Click()
{
    emit Clicked();
}

void TImage::paintEvent(QPaintEvent *)
{
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    // A picture drawn for another density than the screen's is scaled smoothly to its logical
    // size; at its own density nothing is scaled.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(0, 0, FPicture);
    PaintFocusMark(painter);
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        FClickPending = !FSecondPress;
    emit MousePressed(event->button(), event->modifiers(), event->position().toPoint());
}

void TImage::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends the second press of a double-click as this event instead of a press. It is
    // handled as a press (a derived control still shows its pressed look, the owner still hears
    // of it), but the release that follows raises no click: a double-click is one click.
    FSecondPress = true;
    mousePressEvent(event);
    FSecondPress = false;
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = event->button() == Qt::LeftButton && FClickPending
                       && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        FClickPending = false;
    emit MouseReleased(event->button(), event->modifiers(), event->position().toPoint());
    if (click)
        Click();
}

void TImage::mouseMoveEvent(QMouseEvent *event)
{
    if (event->buttons() != Qt::NoButton) {
        const bool inside = rect().contains(event->position().toPoint());
        if (inside && !FPointerInside)
            MouseEnter();
        else if (!inside && FPointerInside)
            MouseLeave();
    }
    emit MouseMoved(event->buttons(), event->modifiers(), event->position().toPoint());
}

void TImage::enterEvent(QEnterEvent *)
{
    if (!FPointerInside)
        MouseEnter();
}

void TImage::leaveEvent(QEvent *)
{
    if (FPointerInside)
        MouseLeave();
}

void TImage::MouseEnter()
{
    FPointerInside = true;
    emit MouseEntered();
}

void TImage::MouseLeave()
{
    FPointerInside = false;
    emit MouseLeft();
}

void TImage::setPictureButton(bool button)
{
    FPictureButton = button;
    setFocusPolicy(button ? Qt::TabFocus : Qt::NoFocus);
}

void TImage::keyPressEvent(QKeyEvent *event)
{
    const bool press = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
        || event->key() == Qt::Key_Enter;
    const Qt::KeyboardModifiers plain = Qt::NoModifier | Qt::KeypadModifier;
    if (!FPictureButton || !press || (event->modifiers() & ~plain)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // Held down, the key presses once.
    if (event->isAutoRepeat())
        return;
    if (!FFocusMarkShown) {
        FFocusMarkShown = true;
        update();
    }
    Click();
}

void TImage::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    FFocusMarkShown = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void TImage::focusOutEvent(QFocusEvent *event)
{
    FFocusMarkShown = false;
    update();
    QWidget::focusOutEvent(event);
}

void TImage::PaintFocusMark(QPainter &painter) const
{
    if (!FFocusMarkShown || !hasFocus())
        return;
    // Two pixels wide where the picture is large enough to keep its look inside the ring, one on
    // the small window pictures.
    const QRect area = QRect(QPoint(0, 0), FPicture.deviceIndependentSize().toSize()) & rect();
    const int width = std::min(area.width(), area.height()) >= 20 ? 2 : 1;
    QPen dark(QColor(0, 0, 0), width, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    dark.setDashPattern({2, 2});
    QPen light = dark;
    light.setColor(QColor(255, 255, 255));
    light.setDashOffset(2);
    const qreal inset = width / 2.0;
    const QRectF ring = QRectF(area).adjusted(inset, inset, -inset, -inset);
    painter.save();
    painter.setBrush(Qt::NoBrush);
    for (const QPen &pen : {dark, light}) {
        painter.setPen(pen);
        painter.drawRect(ring);
    }
    painter.restore();
}
