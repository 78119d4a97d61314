// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <chrono>
#include <functional>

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

// How long start-up waits for config.ini. A local file is read in a few milliseconds and a share
// that answers at all within a second; a file on a share that stopped answering must not keep the
// window from appearing.
inline constexpr std::chrono::milliseconds ConfigReadTimeLimit {2000};

// Reads key "Homepage" of section "ApplicationInfo" of the INI file at iniPath as the Windows
// profile reader does (ReadIniFileValue): names without regard to case, the value as written
// after '=' without its surrounding blanks and one pair of enclosing quotes. A missing file,
// section or key gives DefaultHomepage; a key present with an empty value gives empty text.
TApplicationInfo ReadApplicationInfo(const QString &iniPath);

// The defaults, as for a missing config.ini.
TApplicationInfo DefaultApplicationInfo();

using TApplicationInfoReader = std::function<TApplicationInfo(const QString &iniPath)>;

// Runs reader (ReadApplicationInfo unless another is given) on a thread of its own and waits for
// it at most timeLimit; a read that has not ended by then gives DefaultApplicationInfo(), and its
// thread is left to end whenever the read returns, without anyone waiting for it.
TApplicationInfo
ReadApplicationInfoWithin(const QString &iniPath,
                          std::chrono::milliseconds timeLimit = ConfigReadTimeLimit,
                          const TApplicationInfoReader &reader = ReadApplicationInfo);
