// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "painthelpers.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <QBuffer>
#include <QFontMetricsF>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include "palette.h"

using namespace Qt::StringLiterals;

QFont SansFont(qreal pixelSize, bool bold)
{
    QFont font(u"DejaVu Sans"_s);
    font.setPixelSize(qRound(pixelSize));
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    // Hinting would snap strokes differently from machine to machine; the pictures are
    // committed, so they should come out the same wherever they are redrawn.
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

namespace {
// The scale that every canvas and blur reads. main sets it to 1, then to 2, then back to 1, so it
// must be set before DrawAllPictures runs, and all drawing in the program shares it.
int Scale = 1;
} // namespace

void SetDrawingScale(int scale)
{
    Scale = scale;
}

int DrawingScale()
{
    return Scale;
}

// The image has `size` times the scale in device pixels and carries the scale as its device pixel
// ratio, so a QPainter on it still works in logical pixels. At scale 2 a 20×10 canvas is 40×20
// pixels, and a line to (20, 10) reaches its far corner. Premultiplied ARGB is the format BoxPass
// works on.
QImage NewCanvas(QSize size, const QColor &fill)
{
    QImage image(size * Scale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(Scale);
    image.fill(fill);
    return image;
}

// `place` is in logical pixels and is scaled by the source's ratio before copying: place (10, 20,
// 30×40) at ratio 2 copies device pixels (20, 40, 60×80). Setting the ratio on the piece makes it
// paint at its logical size, and drawings on it use coordinates relative to place's top left.
QImage CutOut(const QImage &image, const QRect &place)
{
    const qreal ratio = image.devicePixelRatio();
    QImage part = image.copy(
        QRectF(QPointF(place.topLeft()) * ratio, QSizeF(place.size()) * ratio).toAlignedRect());
    part.setDevicePixelRatio(ratio);
    return part;
}

void FillStripedPink(QPainter &p, const QRectF &rect, const QColor &top, const QColor &bottom)
{
    // The gradient runs from the rect's top to its bottom, so the colours stretch with the rect's
    // height.
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0.0, top);
    gradient.setColorAt(1.0, bottom);
    p.fillRect(rect, gradient);
    p.save();
    // Antialiasing is off so each stripe fills whole pixel rows. The save and restore around it
    // give the caller's render hints back unchanged.
    p.setRenderHint(QPainter::Antialiasing, false);
    // A dark pink at alpha 26 of 255, so each stripe only slightly darkens the gradient colour
    // beneath it.
    const QColor shade(0x80, 0x10, 0x48, 26);
    // Stripes start one row below the rounded-up top and fall on every other row, so a rect from 0
    // to 6 gets stripes at rows 1, 3 and 5. The rows are logical, so at scale 2 each stripe is two
    // device rows tall.
    for (int y = qCeil(rect.top()) + 1; y < rect.bottom(); y += 2)
        p.fillRect(QRectF(rect.left(), y, rect.width(), 1), shade);
    p.restore();
}

namespace {

// One box pass along rows (horizontal) or columns, on premultiplied ARGB.
void BoxPass(QImage &image, int radius, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    // One line is buffered at a time because the results are written back into the same pixels,
    // and the running sum must keep reading the unblurred values.
    std::vector<QRgb> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> QRgb & {
            return horizontal ? reinterpret_cast<QRgb *>(image.scanLine(l))[i]
                              : reinterpret_cast<QRgb *>(image.scanLine(i))[l];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        int sum[4] = {0, 0, 0, 0};
        // Samples outside the line are skipped and so count as zero (fully transparent), while the
        // division below still uses n. Near the edges the picture therefore fades toward
        // transparency.
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length)
                return;
            const QRgb c = line[size_t(i)];
            sum[0] += sign * qAlpha(c);
            sum[1] += sign * qRed(c);
            sum[2] += sign * qGreen(c);
            sum[3] += sign * qBlue(c);
        };
        // Primes the sum with the window for position 0, samples -radius to radius.
        for (int i = -radius; i <= radius; ++i)
            add(i, 1);
        const int n = 2 * radius + 1;
        // Sliding window: after position i is written, the sample leaving (i - radius) is
        // subtracted and the one entering (i + radius + 1) is added, so each pixel costs the same
        // whatever the radius. With radius 1, position 0 averages samples -1, 0 and 1, and
        // position 1 then averages 0, 1 and 2.
        for (int i = 0; i < length; ++i) {
            // Integer division rounds down. Every channel is averaged over the same samples, so
            // premultiplied colour stays no larger than alpha.
            at(i) = qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

} // namespace

QImage Blurred(const QImage &image, int radius)
{
    // Premultiplied ARGB lets BoxPass average colours without dark or bright fringes around
    // transparent pixels. The ratio is set explicitly so the result paints at the input's logical
    // size.
    QImage result = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    result.setDevicePixelRatio(image.devicePixelRatio());
    // The radius is scaled to device pixels and halved into each box's half-width, with a minimum
    // of 1. Radius 6 gives a half-width of 3 (boxes of 7 pixels) at scale 1 and 6 (boxes of 13) at
    // scale 2, so the blur looks the same size on both copies.
    const int box = std::max(1, qRound(radius * image.devicePixelRatio()) / 2);
    // Three box passes in each direction together approximate a Gaussian.
    for (int pass = 0; pass < 3; ++pass) {
        BoxPass(result, box, true);
        BoxPass(result, box, false);
    }
    return result;
}

QImage JpegRoundTrip(const QImage &image, QByteArray *bytes)
{
    QByteArray coded;
    QBuffer buffer(&coded);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    // Quality 95 with optimised Huffman tables.
    writer.setQuality(95);
    // Baseline, not progressive: the program's JPEG reader is libjpeg, and old baseline files
    // are what every decoder reads.
    writer.setProgressiveScanWrite(false);
    writer.setOptimizedWrite(true);
    // JPEG has no alpha channel, so the image is converted to opaque RGB32 before it is written.
    writer.write(image.convertToFormat(QImage::Format_RGB32));
    // `bytes` may be null when only the decoded copy is wanted.
    if (bytes)
        *bytes = coded;
    // Decoding the bytes just written gives the picture as a JPEG decoder sees it, artefacts
    // included. The ratio is set again because decoded data carries none.
    QImage decoded
        = QImage::fromData(coded, "JPEG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    decoded.setDevicePixelRatio(image.devicePixelRatio());
    return decoded;
}

// The advance is in the font's pixels, which equal the canvases' logical pixels because SansFont
// sizes fonts by pixels.
qreal TextWidth(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

void DrawTextAt(QPainter &p, QPointF baseline, const QString &text, const QFont &font,
                const QColor &color)
{
    // The save and restore keep the caller's pen and font.
    p.save();
    p.setFont(font);
    p.setPen(color);
    p.drawText(baseline, text);
    p.restore();
}

void DrawTextCentred(QPainter &p, qreal centreX, qreal baseline, const QString &text,
                     const QFont &font, const QColor &color)
{
    // Centres by measured advance: text 40 pixels wide centred on x 100 starts at 80.
    DrawTextAt(p, QPointF(centreX - TextWidth(text, font) / 2.0, baseline), text, font, color);
}

namespace {

// Round caps and joins keep stroke ends and corners soft at the icons' small sizes.
QPen RoundPen(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

void DrawPlusPageIcon(QPainter &p, const QRectF &box, const QColor &color)
{
    // A page with a folded corner, and a plus badge over its lower right.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Only the width is read, so the box is taken as square; every point is a fraction of that
    // width.
    const qreal s = box.width();
    const QPointF o = box.topLeft();
    QPainterPath page;
    page.moveTo(o + QPointF(0.16 * s, 0.06 * s));
    page.lineTo(o + QPointF(0.56 * s, 0.06 * s));
    page.lineTo(o + QPointF(0.76 * s, 0.26 * s));
    page.lineTo(o + QPointF(0.76 * s, 0.50 * s));
    // The outline stops at (0.76, 0.50) and restarts at (0.50, 0.94). The moveTo leaves the lower
    // right corner open for the plus.
    page.moveTo(o + QPointF(0.50 * s, 0.94 * s));
    page.lineTo(o + QPointF(0.16 * s, 0.94 * s));
    page.lineTo(o + QPointF(0.16 * s, 0.06 * s));
    // The stroke is 8.5 % of the box but never under 1.4 pixels; in the buttons' 18-pixel box it
    // is 1.53.
    p.setPen(RoundPen(color, std::max(1.4, s * 0.085)));
    p.setBrush(Qt::NoBrush);
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(o + QPointF(0.56 * s, 0.06 * s));
    fold.lineTo(o + QPointF(0.56 * s, 0.26 * s));
    fold.lineTo(o + QPointF(0.76 * s, 0.26 * s));
    p.drawPath(fold);
    // The plus is centred on the open corner with arms of 0.19, so it spans 0.57 to 0.95 on both
    // axes, and it is stroked thicker than the page.
    const QPointF c = o + QPointF(0.76 * s, 0.76 * s);
    const qreal arm = 0.19 * s;
    p.setPen(RoundPen(color, std::max(1.8, s * 0.12)));
    p.drawLine(c - QPointF(arm, 0), c + QPointF(arm, 0));
    p.drawLine(c - QPointF(0, arm), c + QPointF(0, arm));
    p.restore();
}

void DrawMinusIcon(QPainter &p, const QRectF &box, const QColor &color)
{
    // A ring with a bar across: reads as "take away" even at 18 pixels.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = box.width();
    const QPointF c = box.center();
    p.setPen(RoundPen(color, std::max(1.4, s * 0.085)));
    p.setBrush(Qt::NoBrush);
    // Radius 0.42 of the box leaves room for the stroke: in an 18-pixel box, 7.56 plus half of the
    // 1.53 stroke is 8.3, inside the half-width of 9.
    p.drawEllipse(c, 0.42 * s, 0.42 * s);
    p.setPen(RoundPen(color, std::max(1.8, s * 0.13)));
    p.drawLine(c - QPointF(0.22 * s, 0), c + QPointF(0.22 * s, 0));
    p.restore();
}

void DrawCircleArrowIcon(QPainter &p, const QRectF &box, const QColor &color)
{
    // An almost closed circle whose end carries an arrow head: "clear everything".
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = box.width();
    const QPointF c = box.center();
    const qreal r = 0.38 * s;
    const QRectF ring(c - QPointF(r, r), QSizeF(2 * r, 2 * r));
    p.setPen(RoundPen(color, std::max(1.6, s * 0.1)));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, counter-clockwise from three o'clock. The arc starts
    // at 100 degrees and runs 290, leaving a 70-degree gap between 30 and 100 degrees at the upper
    // right.
    p.drawArc(ring, 100 * 16, 290 * 16);
    // The arrow head sits on the arc's start (100 degrees), pointing along the turn.
    const qreal a = qDegreesToRadians(100.0);
    // Screen y grows downward, hence the minus on the sine. With r = 0.38s the tip sits about
    // (-0.066s, -0.374s) from the centre, just left of the top.
    const QPointF tip = c + QPointF(r * std::cos(a), -r * std::sin(a));
    QPainterPath head;
    head.moveTo(tip + QPointF(0.24 * s, -0.02 * s));
    head.lineTo(tip + QPointF(-0.02 * s, -0.17 * s));
    head.lineTo(tip + QPointF(0.02 * s, 0.16 * s));
    head.closeSubpath();
    // The head is filled and outlined in the same colour, and the thin round-joined pen softens
    // its corners.
    p.setPen(RoundPen(color, std::max(1.0, s * 0.05)));
    p.setBrush(color);
    p.drawPath(head);
    p.restore();
}

void DrawPlusBadge(QPainter &p, const QRectF &box, const QColor &ring, const QColor &mark)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = box.width();
    const QPointF c = box.center();
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    // The disc fills the whole box (radius half the width), and the plus is drawn over it in the
    // mark colour, its arms reaching halfway to the disc's edge.
    p.drawEllipse(c, 0.5 * s, 0.5 * s);
    p.setPen(RoundPen(mark, std::max(1.6, s * 0.14)));
    p.drawLine(c - QPointF(0.25 * s, 0), c + QPointF(0.25 * s, 0));
    p.drawLine(c - QPointF(0, 0.25 * s), c + QPointF(0, 0.25 * s));
    p.restore();
}

void DrawPenIcon(QPainter &p, const QRectF &box, const QColor &body, const QColor &tip)
{
    // A pencil lying at 45 degrees, point to the lower left.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = box.width();
    // Drawing happens in a frame turned by -45 degrees about the box centre. The local -x
    // direction maps to down-left on screen, so the point drawn at -len/2 ends up at the lower
    // left.
    p.translate(box.center());
    p.rotate(-45);
    // A length of 1.05 box widths still fits along the box's diagonal, which is 1.41 widths.
    const qreal len = 1.05 * s;
    const qreal half = 0.13 * s;
    // The shaft starts 0.26s behind the tip and stops 0.10s short of the back end. At s = 18, len
    // is 18.9 and the shaft spans x -4.77 to 7.65.
    const QRectF shaft(-len / 2 + 0.26 * s, -half, len - 0.36 * s, 2 * half);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(shaft, 0.04 * s, 0.04 * s);
    // Eraser band at the back end.
    p.setBrush(tip);
    p.drawRect(QRectF(shaft.right() - 0.08 * s, -half, 0.08 * s, 2 * half));
    QPainterPath point;
    point.moveTo(shaft.left(), -half);
    point.lineTo(-len / 2, 0);
    point.lineTo(shaft.left(), half);
    point.closeSubpath();
    // The brush goes back to the body colour for the sharpened point after the tip-coloured band.
    p.setBrush(body);
    p.drawPath(point);
    p.setBrush(tip);
    QPainterPath lead;
    // The lead is a small tip-coloured triangle covering the last 0.09s of the point.
    lead.moveTo(-len / 2 + 0.09 * s, -0.045 * s);
    lead.lineTo(-len / 2, 0);
    lead.lineTo(-len / 2 + 0.09 * s, 0.045 * s);
    lead.closeSubpath();
    p.drawPath(lead);
    p.restore();
}

void DrawPersonBubbleIcon(QPainter &p, const QRectF &box)
{
    // A person in grey talking, with a pink bubble at the upper right: "the program says".
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // Unlike the square icons, this one reads width and height separately and stretches to its
    // box; the background gives it 48 by 35.
    const qreal w = box.width();
    const qreal h = box.height();
    const QPointF o = box.topLeft();
    const QColor person(0x7C, 0x7C, 0x86);
    p.setPen(Qt::NoPen);
    QLinearGradient personFill(o, o + QPointF(0, h));
    personFill.setColorAt(0, person.lighter(118));
    personFill.setColorAt(1, person.darker(112));
    p.setBrush(personFill);
    const QPointF head = o + QPointF(0.27 * w, 0.40 * h);
    p.drawEllipse(head, 0.13 * w, 0.13 * w * 1.05);
    QPainterPath shoulders;
    const qreal sy = 0.63 * h;
    shoulders.moveTo(o + QPointF(0.04 * w, h));
    // The two cubic curves meet at (0.27w, 0.63h), right under the head's centre, and drop to the
    // bottom edge at 0.04w and 0.50w, forming rounded shoulders.
    shoulders.cubicTo(o + QPointF(0.04 * w, sy), o + QPointF(0.12 * w, sy),
                      o + QPointF(0.27 * w, sy));
    shoulders.cubicTo(o + QPointF(0.42 * w, sy), o + QPointF(0.50 * w, sy),
                      o + QPointF(0.50 * w, h));
    shoulders.closeSubpath();
    p.drawPath(shoulders);

    const QRectF bubble(o + QPointF(0.46 * w, 0.02 * h), QSizeF(0.52 * w, 0.46 * h));
    QPainterPath speech;
    speech.addRoundedRect(bubble, 0.12 * w, 0.12 * w);
    QPainterPath tail;
    tail.moveTo(bubble.left() + 0.08 * w, bubble.bottom() - 0.06 * h);
    tail.lineTo(bubble.left() - 0.04 * w, bubble.bottom() + 0.12 * h);
    tail.lineTo(bubble.left() + 0.20 * w, bubble.bottom() - 0.02 * h);
    tail.closeSubpath();
    // The tail is united with the rounded rectangle so that one path is filled with one gradient,
    // with no seam where they meet.
    speech = speech.united(tail);
    QLinearGradient bubbleFill(bubble.topLeft(), bubble.bottomLeft());
    bubbleFill.setColorAt(0, Palette::Pink.lighter(108));
    bubbleFill.setColorAt(1, Palette::PinkDeep);
    p.setBrush(bubbleFill);
    p.drawPath(speech);
    p.setBrush(Qt::white);
    // Three white dots 0.13w apart, centred in the bubble.
    const qreal dotY = bubble.center().y();
    for (int i = -1; i <= 1; ++i)
        p.drawEllipse(QPointF(bubble.center().x() + i * 0.13 * w, dotY), 0.035 * w, 0.035 * w);
    p.restore();
}

void DrawEnvelopeIcon(QPainter &p, const QRectF &box, const QColor &color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The insets are fixed pixels, not fractions, so the envelope keeps a 1.5-pixel margin at top
    // and bottom at any box size.
    const QRectF r = box.adjusted(0.5, 1.5, -0.5, -1.5);
    p.setPen(RoundPen(color, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(r, 1.5, 1.5);
    QPainterPath flap;
    flap.moveTo(r.topLeft() + QPointF(0.8, 0.8));
    // The flap is a V from the two top corners down to 58 % of the envelope's height at its
    // middle.
    flap.lineTo(r.center().x(), r.top() + r.height() * 0.58);
    flap.lineTo(r.topRight() + QPointF(-0.8, 0.8));
    p.drawPath(flap);
    p.restore();
}

void DrawGlobeIcon(QPainter &p, const QRectF &box, const QColor &color)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c = box.center();
    // The radius is half the shorter side less 0.7, so the 1.2-pixel stroke (0.6 on each side)
    // stays inside the box.
    const qreal r = std::min(box.width(), box.height()) / 2.0 - 0.7;
    p.setPen(RoundPen(color, 1.2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(c, r, r);
    // A narrow ellipse of full height serves as the meridian and a horizontal line as the equator.
    p.drawEllipse(c, r * 0.42, r);
    p.drawLine(c - QPointF(r, 0), c + QPointF(r, 0));
    p.restore();
}

void DrawPlayMark(QPainter &p, const QRectF &box, const QColor &color)
{
    // A triangle with softly rounded corners, optically centred (nudged right).
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = std::min(box.width(), box.height());
    // The centre moves right by 0.06 of the box because a triangle's visual weight lies toward its
    // flat side.
    const QPointF c = box.center() + QPointF(s * 0.06, 0);
    QPainterPath tri;
    tri.moveTo(c + QPointF(-0.34 * s, -0.40 * s));
    tri.lineTo(c + QPointF(0.42 * s, 0));
    tri.lineTo(c + QPointF(-0.34 * s, 0.40 * s));
    tri.closeSubpath();
    // The pen has the fill's colour, is 0.08s wide and has round joins, which rounds the
    // triangle's corners and grows it by 0.04s all round.
    p.setPen(QPen(color, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(color);
    p.drawPath(tri);
    p.restore();
}
