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
// A message box wraps its text at about half the screen; longer lines are shortened in the middle
// instead, so each stays one line high. The details keep them whole.
constexpr int WidestLine = 480;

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
        = screen ? std::min(WidestLine, screen->availableGeometry().width() / 2) : WidestLine;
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
