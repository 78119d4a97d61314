// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/tinformationbox.h"

#include <algorithm>

#include <QApplication>
#include <QFontMetrics>
#include <QScreen>

using namespace Qt::StringLiterals;

namespace {

// Room for the title bar, the margins, the button row and the details area when it is open.
constexpr int ReservedHeight = 320;
constexpr int FewestLines = 4;
// A message box wraps its text once the box would grow wider than half the screen (500 pixels at
// most); longer lines are shortened in the middle instead, so that each stays one line high.
// The margins and the button row take the rest of that width. The details keep the lines whole.
constexpr int WidestBox = 500;
constexpr int BoxMargins = 80;

QScreen *ScreenOf(const QWidget *parent)
{
    if (parent && parent->screen())
        return parent->screen();
    return QGuiApplication::primaryScreen();
}

} // namespace

TInformationBox::TInformationBox(const QString &text, QWidget *parent)
    : QMessageBox(QMessageBox::NoIcon, u"Information"_s, QString(), QMessageBox::Ok, parent)
{
    const QString shown = ShownText(text, LinesThatFit(parent));
    if (shown == text) {
        setText(text);
        return;
    }
    const QScreen *screen = ScreenOf(parent);
    const int widest
        = (screen ? std::min(WidestBox, screen->availableGeometry().width() / 2) : WidestBox)
        - BoxMargins;
    const QFontMetrics metrics(font());
    QStringList lines = shown.split(u'\n');
    for (QString &line : lines)
        line = metrics.elidedText(line, Qt::ElideMiddle, widest);
    setText(lines.join(u'\n'));
    setDetailedText(text);
}

QString TInformationBox::ShownText(const QString &text, int maxLines)
{
    const QStringList lines = text.split(u'\n');
    if (lines.size() <= maxLines)
        return text;
    const qsizetype kept = std::max(1, maxLines - 1);
    const qsizetype rest = lines.size() - kept;
    return QStringList(lines.first(kept)).join(u'\n')
        + u"\n... and %1 more lines: see Show Details."_s.arg(rest);
}

void TInformationBox::showEvent(QShowEvent *event)
{
    QMessageBox::showEvent(event);
    // The box was placed over the window before it took its final size: keep all of it on the
    // screen.
    const QScreen *screen = ScreenOf(this);
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const int x = std::clamp(frame.x(), area.left(),
                             std::max(area.left(), area.right() + 1 - frame.width()));
    const int y = std::clamp(frame.y(), area.top(),
                             std::max(area.top(), area.bottom() + 1 - frame.height()));
    if (x != frame.x() || y != frame.y())
        move(x, y);
}

int TInformationBox::LinesThatFit(const QWidget *parent)
{
    const QScreen *screen = ScreenOf(parent);
    if (!screen)
        return FewestLines;
    const int lineHeight
        = std::max(1, QFontMetrics(QApplication::font("QMessageBox")).lineSpacing());
    return std::max(FewestLines,
                    (screen->availableGeometry().height() - ReservedHeight) / lineHeight);
}
