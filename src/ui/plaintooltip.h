// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// text as a tooltip that shows it as it is. Qt guesses that a tooltip with something like a tag
// near its start is rich text, so a file named "<b>clip</b>.avi" would show as a bold "clip.avi";
// such a text is escaped and marked as rich text that keeps its blanks and does not wrap.
QString PlainToolTip(const QString &text);
