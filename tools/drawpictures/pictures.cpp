// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "pictures.h"

#include <functional>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "appicon.h"
#include "forms.h"
#include "handheld.h"
#include "painthelpers.h"
#include "palette.h"

using namespace Qt::StringLiterals;

namespace {

// Equal x and y radii in absolute pixels, as every rounded shape in this file uses.
QPainterPath RoundedPath(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

// The background's own shapes around the controls, in window pixels: the dark panel the tabs
// stand on, the white work area under the list and the settings, the grey status strip at the
// foot of the white area. The controls' places come from the form.
constexpr QRect Panel {7, 81, 616, 424};
// Window coordinates: as a QRect the white area covers x 17 to 432 and y 91 to 455. It lies inside
// the panel, which covers x 7 to 622 and y 81 to 504.
constexpr QRect WhiteArea {17, 91, 416, 365};
// The first row of the grey strip in window coordinates. The placeholder's clip also stops here,
// so its drawing never reaches the strip.
constexpr int StripTop = 412;
constexpr qreal PanelRadius = 12;
constexpr qreal WhiteRadius = 10;

// ---------------------------------------------------------------------------------------------
// Window background

QImage DrawBackground(const TWindowPlaces &places, const TAppIcon &icon)
{
    // The canvas takes the size the form gives the background, so every window coordinate below is
    // also a pixel position in the picture.
    const QSize size = places.Background.size();
    QImage image = NewCanvas(size);
    QPainter p(&image);
    const QRectF all(QPointF(0, 0), QSizeF(size));

    // The casing: pink, finely striped, brightest at the top where the caption sits.
    FillStripedPink(p, all, QColor(0xFA, 0x9C, 0xCA), QColor(0xE2, 0x5E, 0x9E));
    // Antialiasing is switched on only after the stripes, which FillStripedPink draws without it.
    p.setRenderHint(QPainter::Antialiasing);
    // A light rim along the top and a dark one around, since the window has no frame.
    p.fillRect(QRectF(0, 0, all.width(), 1), QColor(255, 255, 255, 110));
    p.setPen(QPen(Palette::PinkDark, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel inset puts the one-pixel pen on the centres of the outermost pixels, so the
    // frame covers exactly the edge row and column instead of spreading across two.
    p.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));

    // Caption: the icon and the program's name, above the tabs.
    // The icon's handheld is lost at caption size; its play mark on the dark tile is not.
    const QRectF mark(9.5, 5.5, 16, 16);
    QLinearGradient markFill(mark.topLeft(), mark.bottomLeft());
    markFill.setColorAt(0, Palette::PanelTop);
    markFill.setColorAt(1, Palette::NearBlack);
    p.setPen(QPen(Palette::PinkDark, 1));
    p.setBrush(markFill);
    p.drawRoundedRect(mark, 4, 4);
    DrawPlayMark(p, mark.adjusted(4, 4, -4, -4), Palette::Pink);
    DrawTextAt(p, QPointF(31, 19), u"Ostrel Quenbry"_s, SansFont(12, true), Qt::black);

    // The dark panel, with a soft shadow on the casing below it.
    const QRectF panel(Panel);
    {
        // The shadow gets its own transparent canvas so that only it is blurred. It is the panel
        // shape moved 3 pixels down and is painted before the panel, so the panel covers most of
        // it and only the blurred fringe, widest below, shows on the casing.
        QImage shadow = NewCanvas(size);
        QPainter sp(&shadow);
        sp.setRenderHint(QPainter::Antialiasing);
        sp.setPen(Qt::NoPen);
        sp.setBrush(QColor(0x5A, 0x0C, 0x34, 120));
        sp.drawPath(RoundedPath(panel.translated(0, 3), PanelRadius));
        sp.end();
        p.drawImage(0, 0, Blurred(shadow, 6));
    }
    QLinearGradient panelFill(panel.topLeft(), panel.bottomLeft());
    panelFill.setColorAt(0, Palette::PanelTop);
    panelFill.setColorAt(1, Palette::PanelBottom);
    p.setPen(Qt::NoPen);
    p.setBrush(panelFill);
    p.drawPath(RoundedPath(panel, PanelRadius));

    // The white work area with its grey status strip.
    const QRectF white(WhiteArea);
    const QPainterPath whitePath = RoundedPath(white, WhiteRadius);
    p.setPen(QPen(QColor(0x0E, 0x0E, 0x11), 1.2));
    p.setBrush(Qt::white);
    // The white area's dark 1.2-pixel outline is drawn before the clip, so the strip painted next
    // stays inside it.
    p.drawPath(whitePath);
    p.save();
    // Clipping to the white shape gives the strip the area's rounded lower corners, whatever
    // rectangle is filled.
    p.setClipPath(whitePath);
    // The strip runs from StripTop down to the area's bottom edge and beyond; the clip trims it to
    // the white shape.
    const QRectF strip(white.left(), StripTop, white.width(), white.bottom() - StripTop + 1);
    QLinearGradient stripFill(strip.topLeft(), strip.bottomLeft());
    stripFill.setColorAt(0, Palette::StripTop);
    stripFill.setColorAt(1, Palette::StripBottom);
    p.fillRect(strip, stripFill);
    // With antialiasing off, the divider and the white line under it each fill exactly one pixel
    // row, rows 412 and 413.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(WhiteArea.left(), StripTop, WhiteArea.width(), 1), Palette::StripLine);
    p.fillRect(QRect(WhiteArea.left(), StripTop + 1, WhiteArea.width(), 1),
               QColor(255, 255, 255, 200));
    p.restore();
    // The person-and-bubble icon sits inside the strip, whose top row is 412.
    DrawPersonBubbleIcon(p, QRectF(24, 417, 48, 35));

    // The product's mark in the free corner of the right column, above the buttons.
    p.drawImage(QPointF(454, 101), icon.Render(44));
    DrawTextAt(p, QPointF(507, 124), u"Quenbry"_s, SansFont(20, true), Qt::white);
    DrawTextAt(p, QPointF(508, 141), u"video for your PSP"_s, SansFont(10, false), Palette::Pink);
    p.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// Tabs

enum class TTabIcon { Plus, Pen };

QImage DrawTab(const QImage &shownBackground, const QRect &place, bool down, int figure,
               TTabIcon icon, const QString &label)
{
    // The down picture is a pixel narrower than the up one, as the tabs have always been drawn;
    // the control keeps its left and top edges when it changes pictures.
    const int width = down ? place.width() - 1 : place.width();
    // Start from the background under the tab, so its rounded corners blend into the band.
    QImage image = CutOut(shownBackground, QRect(place.topLeft(), QSize(width, place.height())));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal h = place.height();
    // The shape is 12 pixels taller than the picture, so its lower rounded corners fall outside
    // it. Only the top corners show, and the tab stays open at the bottom toward the panel.
    const QRectF shapeRect(0.5, 0.5, width - 1.0, h + 12);
    const QPainterPath shape = RoundedPath(shapeRect, 9);

    // The gradient spans exactly the picture's height.
    QLinearGradient fill(0, 0, 0, h);
    if (down) {
        // The active tab is cut from the panel itself: it ends in the panel's own colour.
        fill.setColorAt(0, QColor(0x50, 0x50, 0x58));
        fill.setColorAt(0.35, QColor(0x2A, 0x2A, 0x30));
        // The active tab ends in PanelTop, the colour at the top of the panel, so it merges into
        // the panel below.
        fill.setColorAt(1, Palette::PanelTop);
    } else {
        fill.setColorAt(0, QColor(0xFF, 0xE4, 0xF1));
        fill.setColorAt(0.5, Palette::PinkLight);
        fill.setColorAt(1, QColor(0xF4, 0x8A, 0xBE));
    }
    p.setPen(QPen(down ? QColor(0x14, 0x14, 0x17) : Palette::PinkDark, 1));
    p.setBrush(fill);
    p.drawPath(shape);
    // A highlight along the top edge, inside the outline.
    p.setPen(QPen(QColor(255, 255, 255, down ? 40 : 160), 1));
    p.setBrush(Qt::NoBrush);
    // Inset by one pixel at the top and sides (the bottom still lies outside) and with radius 8,
    // one less than the outline's 9, so the highlight keeps a constant distance from the outline.
    p.drawPath(RoundedPath(shapeRect.adjusted(1, 1, -1, 0), 8));

    const QColor ink = down ? Qt::white : Palette::Ink;
    const QColor figureInk = down ? Palette::Pink : Palette::PinkDark;
    // The tab's number, large, at x 10. The icon and label share a column from x 38: the icon
    // above, the label on the number's baseline.
    DrawTextAt(p, QPointF(10, 40), QString::number(figure), SansFont(36, true), figureInk);
    const QRectF iconBox(38, 9, 16, 16);
    if (icon == TTabIcon::Plus)
        DrawPlusBadge(p, iconBox, down ? Palette::Pink : Palette::Ink,
                      down ? Palette::NearBlack : Qt::white);
    else
        DrawPenIcon(p, iconBox.adjusted(-1, -1, 1, 1), ink,
                    down ? Palette::Pink : Palette::PinkDark);
    DrawTextAt(p, QPointF(38, 40), label, SansFont(11, true), ink);
    p.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// Command buttons

using TIconPainter = std::function<void(QPainter &, const QRectF &, const QColor &)>;

void DrawPinkBar(QPainter &p, const QRectF &bar, qreal radius, bool bright)
{
    // `bright` is passed only for hovered command buttons.
    QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
    if (bright) {
        fill.setColorAt(0, QColor(0xFF, 0xEC, 0xF5));
        fill.setColorAt(0.5, QColor(0xFF, 0xC6, 0xE1));
        fill.setColorAt(1, QColor(0xF7, 0x9C, 0xC8));
    } else {
        fill.setColorAt(0, QColor(0xFF, 0xC4, 0xE0));
        fill.setColorAt(0.5, Palette::Pink);
        fill.setColorAt(1, QColor(0xE2, 0x5C, 0x9C));
    }
    p.setPen(QPen(QColor(0x0C, 0x0C, 0x0E), 1));
    p.setBrush(fill);
    p.drawPath(RoundedPath(bar, radius));
    // Gloss on the upper half.
    const QRectF top = bar.adjusted(1.5, 1.5, -1.5, -bar.height() / 2);
    QLinearGradient gloss(top.topLeft(), top.bottomLeft());
    gloss.setColorAt(0, QColor(255, 255, 255, 150));
    gloss.setColorAt(1, QColor(255, 255, 255, 30));
    p.setPen(Qt::NoPen);
    p.setBrush(gloss);
    p.drawPath(RoundedPath(top, radius - 1.5));
}

QImage DrawCommandButton(const QImage &shownBackground, const QRect &place,
                         const TIconPainter &icon, const QString &label, bool over)
{
    QImage image = CutOut(shownBackground, place);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the bar's one-pixel outline on the centres of the picture's edge
    // pixels.
    const QRectF bar(0.5, 0.5, place.width() - 1.0, place.height() - 1.0);
    DrawPinkBar(p, bar, 7, over);
    // Hovering changes both the bar (bright) and the icon and label ink (green).
    const QColor ink = over ? Palette::HoverGreen : Palette::Ink;
    // An 18-pixel icon at x 14, centred vertically, with the label at x 44 and its baseline 4.5
    // below the middle. For a button 30 pixels high, the icon spans rows 6 to 24 and the baseline
    // is at 19.5.
    icon(p, QRectF(14, (place.height() - 18) / 2.0, 18, 18), ink);
    DrawTextAt(p, QPointF(44, place.height() / 2.0 + 4.5), label, SansFont(12, true), ink);
    p.end();
    return image;
}

QImage DrawGoButton(const QImage &shownBackground, const QRect &place, bool over)
{
    QImage image = CutOut(shownBackground, place);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF bar(0.5, 0.5, place.width() - 1.0, place.height() - 1.0);
    const QString word = u"GO"_s;
    const QFont font = SansFont(22, true);
    const qreal baseline = place.height() / 2.0 + 8;
    // Centred horizontally by the word's measured width.
    const qreal left = (place.width() - TextWidth(word, font)) / 2.0;
    if (!over) {
        DrawPinkBar(p, bar, 9, false);
        // A faint white copy one pixel lower, under the ink letters, gives them a pressed-in edge.
        DrawTextAt(p, QPointF(left, baseline + 1), word, font, QColor(255, 255, 255, 110));
        DrawTextAt(p, QPointF(left, baseline), word, font, Palette::Ink);
    } else {
        // Deeper pink under white letters that glow: a blurred white halo, then the letters.
        QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
        fill.setColorAt(0, QColor(0xF0, 0x6C, 0xAE));
        fill.setColorAt(0.5, Palette::PinkDeep);
        fill.setColorAt(1, QColor(0xB0, 0x2E, 0x72));
        p.setPen(QPen(QColor(0x0C, 0x0C, 0x0E), 1));
        p.setBrush(fill);
        p.drawPath(RoundedPath(bar, 9));
        const QRectF top = bar.adjusted(1.5, 1.5, -1.5, -bar.height() / 2);
        QLinearGradient gloss(top.topLeft(), top.bottomLeft());
        gloss.setColorAt(0, QColor(255, 255, 255, 110));
        gloss.setColorAt(1, QColor(255, 255, 255, 15));
        p.setPen(Qt::NoPen);
        p.setBrush(gloss);
        p.drawPath(RoundedPath(top, 7.5));

        // The letters become a path so they can be stroked wider than the glyphs.
        QPainterPath letters;
        letters.addText(QPointF(left, baseline), font, word);
        // Each layer is the letters on a transparent canvas of the button's logical size, stroked
        // `spread` pixels wide so they swell, then blurred by `blur`. deviceIndependentSize gives
        // the logical size, so NewCanvas scales the layer like the button.
        auto layer = [&](const QColor &color, qreal spread, int blur) {
            QImage soft = NewCanvas(image.deviceIndependentSize().toSize());
            QPainter lp(&soft);
            lp.setRenderHint(QPainter::Antialiasing);
            lp.setPen(QPen(color, spread, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            lp.setBrush(color);
            lp.drawPath(letters);
            lp.end();
            return Blurred(soft, blur);
        };
        p.save();
        // The clip keeps the glow inside the bar, off the cut-out background outside its rounded
        // corners.
        p.setClipPath(RoundedPath(bar, 9));
        // A dark rim keeps the white letters readable; the white halo makes them glow.
        p.drawImage(0, 0, layer(QColor(0x6A, 0x0E, 0x40, 170), 2.5, 2));
        p.drawImage(0, 0, layer(QColor(255, 255, 255, 120), 4, 8));
        p.restore();
        DrawTextAt(p, QPointF(left, baseline), word, font, Qt::white);
    }
    p.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// Minimise and close marks

QImage DrawMark(const QImage &shownBackground, const QRect &place, bool close)
{
    QImage image = CutOut(shownBackground, place);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // The centre and radius are fixed: the disc, 4.45 pixels around (5, 5.5), fills about the
    // top-left 10 by 10 pixels of the cut-out, whatever place's size.
    const QPointF c(5.0, 5.5);
    const QColor base = close ? Palette::MarkRed : Palette::MarkGreen;
    // The gradient runs from y 1 to 10, the disc's own height (1.05 to 9.95), lighter at the top.
    QLinearGradient fill(0, 1, 0, 10);
    fill.setColorAt(0, base.lighter(135));
    fill.setColorAt(1, base.darker(115));
    p.setPen(QPen(base.darker(170), 0.9));
    p.setBrush(fill);
    p.drawEllipse(c, 4.45, 4.45);
    p.setPen(QPen(Qt::white, 1.3, Qt::SolidLine, Qt::RoundCap));
    if (close) {
        p.drawLine(c + QPointF(-1.7, -1.7), c + QPointF(1.7, 1.7));
        p.drawLine(c + QPointF(-1.7, 1.7), c + QPointF(1.7, -1.7));
    } else {
        // The minimise bar sits 0.4 pixels below the centre.
        p.drawLine(c + QPointF(-2.0, 0.4), c + QPointF(2.0, 0.4));
    }
    p.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// Placeholder of the empty video list

struct TSpan
{
    // A run of text in one weight. Each step's line is a list of spans drawn one after another.
    QString Text;
    bool Bold = false;
};

QImage DrawPlaceholder(const QImage &shownBackground, const QRect &place)
{
    // Cut from the background, so the white area's corners and edges line up exactly.
    QImage image = CutOut(shownBackground, place);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // Translating by minus the place's top left lets everything below use window coordinates, the
    // same as WhiteArea and StripTop.
    p.translate(-place.topLeft());
    // The clip keeps to one pixel inside the white outline and stops above the strip, so nothing
    // drawn here covers the outline or the strip even where place reaches over them.
    p.setClipPath(RoundedPath(QRectF(WhiteArea).adjusted(1, 1, -1, -1), WhiteRadius - 1));
    p.setClipRect(
        QRect(WhiteArea.left(), WhiteArea.top(), WhiteArea.width(), StripTop - WhiteArea.top()),
        Qt::IntersectClip);
    const qreal cx = place.left() + place.width() / 2.0;

    // The handheld is 210 by 90, its width 2.33 times its height as DrawHandheld expects, centred
    // and 28 pixels below place's top.
    DrawHandheld(p, QRectF(cx - 105, place.top() + 28, 210, 90), DarkHandheld());

    DrawTextCentred(p, cx, place.top() + 160, u"Quenbry"_s, SansFont(26, true), Palette::Ink);
    DrawTextCentred(p, cx, place.top() + 180, u"Your videos, ready for the PSP"_s,
                    SansFont(12, false), Palette::TextGrey);

    const QList<QList<TSpan>> steps = {
        {{u"Add videos"_s, true}, {u" with the Add file button"_s}},
        {{u"Set output parameters"_s, true}, {u" on the Output tab"_s}},
        {{u"Click "_s}, {u"GO"_s, true}, {u" to convert the videos to PSP (MP4)"_s}},
    };
    const QFont regular = SansFont(13, false);
    const QFont bold = SansFont(13, true);
    auto spanFont = [&](const TSpan &span) { return span.Bold ? bold : regular; };
    qreal widest = 0;
    // The widest row is measured so that badges and text are centred as one block, with every
    // badge in one column. If the widest row is 300 pixels, the block is 332 wide and starts 166
    // left of cx.
    for (const auto &step : steps) {
        qreal width = 0;
        for (const TSpan &span : step)
            width += TextWidth(span.Text, spanFont(span));
        widest = std::max(widest, width);
    }
    const qreal badge = 22;
    const qreal gap = 10;
    const qreal left = cx - (badge + gap + widest) / 2.0;
    for (int i = 0; i < steps.size(); ++i) {
        // Rows are 34 pixels apart, the first centred 216 below place's top.
        const qreal rowCentre = place.top() + 216 + i * 34;
        p.setPen(Qt::NoPen);
        QLinearGradient badgeFill(0, rowCentre - badge / 2, 0, rowCentre + badge / 2);
        badgeFill.setColorAt(0, Palette::Pink);
        badgeFill.setColorAt(1, Palette::PinkDeep);
        p.setBrush(badgeFill);
        p.drawEllipse(QPointF(left + badge / 2, rowCentre), badge / 2, badge / 2);
        // The number's and text's baselines lie 5 below the row centre, which puts 13-pixel text
        // about level with the badge's middle.
        DrawTextCentred(p, left + badge / 2, rowCentre + 5, QString::number(i + 1),
                        SansFont(13, true), Qt::white);
        // Each span advances x by its measured width, so bold and regular runs join without gaps.
        qreal x = left + badge + gap;
        for (const TSpan &span : steps.at(i)) {
            DrawTextAt(p, QPointF(x, rowCentre + 5), span.Text, spanFont(span),
                       span.Bold ? Palette::Ink : Palette::TextGrey);
            x += TextWidth(span.Text, spanFont(span));
        }
    }
    p.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// About picture

QImage DrawAboutPicture(const TAboutPlaces &places, const TAppIcon &icon)
{
    // The canvas takes the dialog picture's size from the form.
    QImage image = NewCanvas(places.Picture.size());
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF all(QPointF(0, 0), QSizeF(places.Picture.size()));
    QLinearGradient fill(all.topLeft(), all.bottomLeft());
    fill.setColorAt(0, Palette::PanelTop);
    fill.setColorAt(1, QColor(0x10, 0x10, 0x13));
    p.fillRect(all, fill);
    // The casing's pink stripe along the top edge ties the dialog to the window.
    FillStripedPink(p, QRectF(0, 0, all.width(), 6), QColor(0xFA, 0x9C, 0xCA), Palette::PinkDeep);

    // Title: icon and name, centred as one group.
    const QFont titleFont = SansFont(28, true);
    const QString title = u"Quenbry"_s;
    const int iconSize = 36;
    // The icon, a 10-pixel gap and the title are centred as one group. A title 130 wide gives a
    // group of 176 whose left edge is (width - 176) / 2.
    const qreal groupWidth = iconSize + 10 + TextWidth(title, titleFont);
    const qreal groupLeft = (all.width() - groupWidth) / 2.0;
    p.drawImage(QPointF(groupLeft, 15), icon.Render(iconSize));
    DrawTextAt(p, QPointF(groupLeft + iconSize + 10, 44), title, titleFont, Qt::white);
    DrawTextCentred(p, all.width() / 2.0, 60, u"PSP VIDEO CONVERTER"_s, SansFont(9, true),
                    Palette::Pink);

    // A handheld 110 by 47, about 2.34 times as wide as high.
    DrawHandheld(p, QRectF(95, 96, 110, 47), PinkHandheld());

    // Little marks before the e-mail and home-page lines.
    DrawEnvelopeIcon(p, QRectF(12, places.Mail.top() + 0.5, 14, 12), Palette::Pink);
    DrawGlobeIcon(p, QRectF(12.5, places.Url.top() + 0.5, 13, 13), Palette::Pink);

    // Below the dialog's rule, a light footer for the Continue button, where its green
    // caption reads well.
    const QRectF footer(0, places.Bevel.bottom() + 1, all.width(),
                        all.height() - places.Bevel.bottom() - 1);
    QLinearGradient footerFill(footer.topLeft(), footer.bottomLeft());
    footerFill.setColorAt(0, QColor(0xF2, 0xF2, 0xF5));
    footerFill.setColorAt(1, QColor(0xDE, 0xDE, 0xE4));
    p.fillRect(footer, footerFill);
    // The licence, in two lines left of the Continue button.
    const QColor footerText(0x60, 0x60, 0x6A);
    // The licence lines use fixed baselines, 235 and 248, in picture pixels.
    DrawTextAt(p, QPointF(14, 235), u"\u00A9 Ostrel. Free software under the"_s, SansFont(9, false),
               footerText);
    DrawTextAt(p, QPointF(14, 248), u"GNU GPL v3 or later."_s, SansFont(9, false), footerText);
    p.end();
    return image;
}

// ---------------------------------------------------------------------------------------------
// Output

QByteArray Encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    // BMPs are written from an opaque 32-bit image, which Qt stores as 24 bits per pixel.
    const QImage source
        = qstrcmp(format, "bmp") == 0 ? image.convertToFormat(QImage::Format_RGB32) : image;
    writer.write(source);
    return bytes;
}

void AddJpeg(TPictureSet &set, const QString &name, const QImage &image)
{
    QByteArray bytes;
    // Shown gets the decoded copy, so anything later cut from it matches what the window shows.
    // Files gets the coded bytes from the same encoding.
    set.Shown.insert(name, JpegRoundTrip(image, &bytes));
    set.Files.insert(name, bytes);
}

void AddBmp(TPictureSet &set, const QString &name, const QImage &image)
{
    // Alpha is dropped, and the shown image and the file both come from the same opaque image.
    const QImage opaque = image.convertToFormat(QImage::Format_RGB32);
    set.Shown.insert(name, opaque);
    set.Files.insert(name, Encoded(opaque, "bmp"));
}

} // namespace

TPictureSet DrawAllPictures(const TForms &forms, const TAppIcon &icon)
{
    const TWindowPlaces &window = forms.Window;
    TPictureSet set;
    // The background must come first: every other window picture is cut from its decoded copy,
    // `back`.
    AddJpeg(set, u"background.jpg"_s, DrawBackground(window, icon));
    const QImage back = set.Shown.value(u"background.jpg"_s);

    AddJpeg(set, u"placeholder.jpg"_s, DrawPlaceholder(back, window.Placeholder));

    AddBmp(set, u"tab_add_up.bmp"_s,
           DrawTab(back, window.TabAdd, false, 1, TTabIcon::Plus, u"Add Video"_s));
    AddBmp(set, u"tab_add_down.bmp"_s,
           DrawTab(back, window.TabAdd, true, 1, TTabIcon::Plus, u"Add Video"_s));
    AddBmp(set, u"tab_output_up.bmp"_s,
           DrawTab(back, window.TabOutput, false, 2, TTabIcon::Pen, u"Output"_s));
    AddBmp(set, u"tab_output_down.bmp"_s,
           DrawTab(back, window.TabOutput, true, 2, TTabIcon::Pen, u"Output"_s));

    // Each command button's file name, place in the form, icon painter and label. Each entry
    // yields a normal and an "_over" picture.
    const struct
    {
        QString Name;
        QRect Place;
        TIconPainter Icon;
        QString Label;
    } buttons[] = {
        {u"btn_add"_s, window.BtnAdd, DrawPlusPageIcon, u"Add file"_s},
        {u"btn_delete"_s, window.BtnDelete, DrawMinusIcon, u"Delete"_s},
        {u"btn_delall"_s, window.BtnDelAll, DrawCircleArrowIcon, u"Delete all"_s},
    };
    for (const auto &button : buttons) {
        AddBmp(set, button.Name + u".bmp"_s,
               DrawCommandButton(back, button.Place, button.Icon, button.Label, false));
        AddBmp(set, button.Name + u"_over.bmp"_s,
               DrawCommandButton(back, button.Place, button.Icon, button.Label, true));
    }
    AddBmp(set, u"btn_go.bmp"_s, DrawGoButton(back, window.BtnGo, false));
    AddBmp(set, u"btn_go_over.bmp"_s, DrawGoButton(back, window.BtnGo, true));

    AddBmp(set, u"minimize.bmp"_s, DrawMark(back, window.Minimise, false));
    AddBmp(set, u"close.bmp"_s, DrawMark(back, window.Close, true));

    AddJpeg(set, u"about.jpg"_s, DrawAboutPicture(forms.Dialog, icon));

    // The icon has a file for each size instead.
    for (const int size : DrawingScale() == 1 ? QList<int> {256, 128, 64, 48} : QList<int> {}) {
        const QString name = u"quenbry-%1.png"_s.arg(size);
        const QImage rendered = icon.Render(size);
        set.Shown.insert(name, rendered);
        set.Files.insert(name, Encoded(rendered, "png"));
    }
    return set;
}

bool SavePictures(const TPictureSet &set, const QString &folder, QString *error)
{
    // mkpath creates missing parent folders and also succeeds when the folder already exists.
    if (!QDir().mkpath(folder)) {
        *error = u"cannot create %1"_s.arg(folder);
        return false;
    }
    for (auto it = set.Files.cbegin(); it != set.Files.cend(); ++it) {
        QFile file(QDir(folder).filePath(it.key()));
        // Truncate replaces older files, and a short write counts as a failure. The loop stops at
        // the first failure, leaving the files already written in place.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
            || file.write(it.value()) != it.value().size()) {
            *error = u"cannot write %1: %2"_s.arg(file.fileName(), file.errorString());
            return false;
        }
    }
    return true;
}
