// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/tapplicationinfo.h"

#include "support/inifile.h"

using namespace Qt::StringLiterals;

TApplicationInfo ReadApplicationInfo(const QString &iniPath)
{
    TApplicationInfo info;
    info.Homepage = ReadIniFileValue(iniPath, u"ApplicationInfo"_s, u"Homepage"_s,
                                     QString::fromUtf16(DefaultHomepage), MaxConfigValueLength);
    return info;
}
