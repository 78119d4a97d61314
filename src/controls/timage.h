// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QPixmap>
#include <QWidget>

class QPainter;

// A windowless-looking picture control: draws its Picture at its top-left corner and nothing
// else, so whatever lies below shows through where the picture does not reach. With AutoSize on
// it takes the size of every non-empty picture it is given, keeping its left and top edges.
// A click is a left press followed by a left release inside the control; the second press of a
// double-click starts none, so a double-click is one click.
class TImage : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(QPixmap Picture READ Picture WRITE setPicture)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool PictureButton READ PictureButton WRITE setPictureButton)

public:
    explicit TImage(QWidget *parent = nullptr);

    QPixmap Picture() const { return FPicture; }
    void setPicture(const QPixmap &picture);

    bool AutoSize() const { return FAutoSize; }
    void setAutoSize(bool autoSize);

    QSize sizeHint() const override;

    // A picture that serves as a button: Tab reaches it, Space and Return press it, and assistive
    // technology hears of a push button. A click of the mouse does not give it the focus, so a
    // mouse user never sees its focus mark.
    bool PictureButton() const { return FPictureButton; }
    void setPictureButton(bool button);
    // Whether the focus mark shows: only while the control has a focus that came from the
    // keyboard, as the desktop shows focus for keyboard users only.
    bool FocusMarkShown() const { return FFocusMarkShown; }

    // Raises Clicked; a derived control that must change its own look first overrides it. Also
    // called by code that clicks the control.
    virtual void Click();

signals:
    void Clicked();
    void MouseMoved(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, QPoint pos);
    void MousePressed(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void MouseReleased(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint pos);
    void MouseEntered();
    void MouseLeft();

protected:
    // The pointer came over the control or left it. Also called while a button is held and the
    // pointer crosses the control's edge, which Qt reports only after the release.
    virtual void MouseEnter();
    virtual void MouseLeave();

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void ApplyAutoSize();
    // A dashed ring of alternating dark and light dashes along the picture's outermost pixels,
    // seen on any picture and clear of the lettering inside it.
    void PaintFocusMark(QPainter &painter) const;

    QPixmap FPicture;
    bool FAutoSize = false;
    bool FClickPending = false;
    bool FSecondPress = false;
    bool FPointerInside = false;
    bool FPictureButton = false;
    bool FFocusMarkShown = false;
};
