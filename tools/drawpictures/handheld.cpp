// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "handheld.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "painthelpers.h"
#include "palette.h"

THandheldLook DarkHandheld()
{
    return {QColor(0x4A, 0x4A, 0x52), QColor(0x17, 0x17, 0x1B), QColor(0x0C, 0x0C, 0x0E),
            QColor(0xB8, 0xB8, 0xC2), true};
}

THandheldLook PinkHandheld()
{
    return {Palette::PinkLight, Palette::PinkDeep, Palette::PinkDark, QColor(0x5A, 0x14, 0x38),
            false};
}

namespace {

void DrawScreen(QPainter &p, const QRectF &screen)
{
    // Every size on the screen follows its height, so the screen keeps its look at any size.
    const qreal h = screen.height();
    QLinearGradient glow(screen.topLeft(), screen.bottomRight());
    glow.setColorAt(0.0, QColor(0xFF, 0x8E, 0xC6));
    glow.setColorAt(0.55, QColor(0xD6, 0x3C, 0x8C));
    glow.setColorAt(1.0, QColor(0x6E, 0x1A, 0x5C));
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawRoundedRect(screen, h * 0.05, h * 0.05);

    // A slanted sheen across the upper half, as on glass.
    QPainterPath sheen;
    // The sheen runs from the top-left corner along 62% of the top edge, slants down to 38% of the
    // bottom edge, and returns along the bottom.
    sheen.moveTo(screen.topLeft());
    sheen.lineTo(screen.left() + screen.width() * 0.62, screen.top());
    sheen.lineTo(screen.left() + screen.width() * 0.38, screen.bottom());
    sheen.lineTo(screen.left(), screen.bottom());
    sheen.closeSubpath();
    QPainterPath clip;
    clip.addRoundedRect(screen, h * 0.05, h * 0.05);
    p.setBrush(QColor(255, 255, 255, 26));
    // Intersecting with the rounded screen keeps the translucent white out of the corners.
    p.drawPath(sheen.intersected(clip));

    // The play mark is a square 46% of the screen height, centred but raised by 6% of the height
    // to clear the time line. At h = 100 it is 46 wide, with its top-left corner 23 left of and 29
    // above the centre.
    const qreal mark = h * 0.46;
    DrawPlayMark(
        p, QRectF(screen.center() - QPointF(mark / 2, mark / 2 + h * 0.06), QSizeF(mark, mark)),
        Qt::white);
    // A time line along the foot of the screen, a third played.
    const qreal lineY = screen.bottom() - h * 0.13;
    const qreal left = screen.left() + screen.width() * 0.1;
    const qreal right = screen.right() - screen.width() * 0.1;
    // At least one pixel keeps the line visible at small sizes: at h = 20 the 0.7 is raised to 1.
    const qreal thick = std::max(1.0, h * 0.035);
    p.setBrush(QColor(255, 255, 255, 90));
    p.drawRoundedRect(QRectF(left, lineY - thick / 2, right - left, thick), thick / 2, thick / 2);
    p.setBrush(Qt::white);
    // The played part is 34% of the line, ended by a knob whose radius is 1.4 times the line's
    // thickness.
    const qreal played = left + (right - left) * 0.34;
    p.drawRoundedRect(QRectF(left, lineY - thick / 2, played - left, thick), thick / 2, thick / 2);
    p.drawEllipse(QPointF(played, lineY), thick * 1.4, thick * 1.4);
}

} // namespace

void DrawHandheld(QPainter &p, const QRectF &body, const THandheldLook &look)
{
    // save and restore leave the caller's hints, pen and brush as they were.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = body.width();
    const qreal h = body.height();
    const QPointF o = body.topLeft();
    // A radius of 44% of the height, near half, makes the short ends almost semicircular.
    const qreal radius = h * 0.44;

    if (look.Shadow) {
        // A soft contact shadow, drawn blurred on its own layer.
        const int pad = qRound(h * 0.3);
        // The canvas is padded by `pad` on every side so the blur has room to spread. At h = 100,
        // pad is 30 and the canvas is w + 60 by 110.
        QImage shadow = NewCanvas(QSize(qCeil(w) + 2 * pad, qCeil(h * 0.5) + 2 * pad));
        {
            QPainter sp(&shadow);
            sp.setRenderHint(QPainter::Antialiasing);
            sp.setPen(Qt::NoPen);
            sp.setBrush(QColor(0, 0, 0, 70));
            sp.drawEllipse(QRectF(pad + w * 0.06, pad, w * 0.88, h * 0.22));
        }
        shadow = Blurred(shadow, qRound(h * 0.12));
        // Shifting by -pad puts the ellipse, drawn at `pad` inside the canvas, at 6% in from the
        // body's left and from 86% of its height to past its bottom edge.
        p.drawImage(QPointF(o.x() - pad, o.y() + h * 0.86 - pad), shadow);
    }

    QPainterPath shape;
    shape.addRoundedRect(body, radius, radius);
    QLinearGradient fill(o, o + QPointF(0, h));
    fill.setColorAt(0.0, look.BodyTop);
    // The lighter middle stop gives the body a curved, lit look between the two body colours.
    fill.setColorAt(0.55, look.BodyBottom.lighter(112));
    fill.setColorAt(1.0, look.BodyBottom);
    p.setPen(QPen(look.Rim, std::max(1.0, h * 0.012)));
    p.setBrush(fill);
    p.drawPath(shape);

    // Gloss over the upper part of the body.
    QLinearGradient gloss(o, o + QPointF(0, h * 0.5));
    gloss.setColorAt(0.0, QColor(255, 255, 255, 70));
    gloss.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    // The gloss fades from partial white to clear and is clipped to the upper half of the body
    // shape, so it follows the rounded ends.
    p.drawPath(shape.intersected([&] {
        QPainterPath upper;
        upper.addRect(QRectF(o, QSizeF(w, h * 0.5)));
        return upper;
    }()));

    // Screen: a black glass bezel with the picture inside.
    const QRectF bezel(o.x() + w * 0.205, o.y() + h * 0.10, w * 0.59, h * 0.80);
    p.setBrush(QColor(0x0A, 0x0A, 0x0C));
    p.drawRoundedRect(bezel, h * 0.06, h * 0.06);
    // The screen is inset by 5% of the body height on every side of the bezel.
    DrawScreen(p, bezel.adjusted(h * 0.05, h * 0.05, -h * 0.05, -h * 0.05));

    // D-pad: four rounded arms around a hub.
    const QPointF pad(o.x() + w * 0.105, o.y() + h * 0.40);
    const qreal arm = h * 0.15;
    const qreal thick = h * 0.085;
    p.setBrush(look.Controls);
    // A horizontal and a vertical bar crossing at `pad` make the four arms; their overlap is the
    // hub.
    p.drawRoundedRect(QRectF(pad.x() - arm, pad.y() - thick / 2, 2 * arm, thick), thick * 0.3,
                      thick * 0.3);
    p.drawRoundedRect(QRectF(pad.x() - thick / 2, pad.y() - arm, thick, 2 * arm), thick * 0.3,
                      thick * 0.3);

    // Analogue nub below the d-pad.
    const QPointF nub(o.x() + w * 0.125, o.y() + h * 0.75);
    QRadialGradient nubFill(nub - QPointF(h * 0.02, h * 0.02), h * 0.08);
    nubFill.setColorAt(0, look.Controls.lighter(125));
    nubFill.setColorAt(1, look.Controls.darker(125));
    p.setBrush(nubFill);
    p.drawEllipse(nub, h * 0.075, h * 0.075);

    // Face buttons in a diamond.
    const QPointF face(o.x() + w * 0.895, o.y() + h * 0.40);
    const qreal step = h * 0.125;
    const qreal button = h * 0.058;
    p.setBrush(look.Controls);
    for (const QPointF d : {QPointF(0, -1), QPointF(1, 0), QPointF(0, 1), QPointF(-1, 0)})
        p.drawEllipse(face + d * step, button, button);

    // Small start/select keys below the face buttons.
    const qreal keyW = h * 0.09;
    const qreal keyH = h * 0.035;
    for (int i = 0; i < 2; ++i) {
        // The two keys sit at 86.5% and 92.5% of the width, 77% of the way down.
        const QPointF key(o.x() + w * (0.865 + 0.06 * i), o.y() + h * 0.77);
        p.drawRoundedRect(QRectF(key.x() - keyW / 2, key.y() - keyH / 2, keyW, keyH), keyH / 2,
                          keyH / 2);
    }
    p.restore();
}
