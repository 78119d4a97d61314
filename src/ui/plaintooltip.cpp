// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/plaintooltip.h"

#include <QTextDocument>

using namespace Qt::StringLiterals;

// Text that Qt would not take for markup comes back unchanged; only text it might render gets
// escaped.
QString PlainToolTip(const QString &text)
{
    if (!Qt::mightBeRichText(text))
        return text;
    return u"<p style=\"white-space:pre\">"_s + text.toHtmlEscaped() + u"</p>"_s;
}
