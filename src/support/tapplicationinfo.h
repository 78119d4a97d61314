// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>

// What the program reads from config.ini beside its executable. Read once at start-up.
struct TApplicationInfo
{
    QString Homepage;
};

// The address the About dialog shows when config.ini does not name one.
inline constexpr auto DefaultHomepage = u"https://www.quenbry.org/";

// Longest value taken from config.ini; the legacy profile reader cut values there too.
inline constexpr int MaxConfigValueLength = 2047;

// Reads key "Homepage" of section "ApplicationInfo" of the INI file at iniPath as the Windows
// profile reader does (ReadIniFileValue): names without regard to case, the value as written
// after '=' without its surrounding blanks and one pair of enclosing quotes. A missing file,
// section or key gives DefaultHomepage; a key present with an empty value gives empty text.
TApplicationInfo ReadApplicationInfo(const QString &iniPath);
