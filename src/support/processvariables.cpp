// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/processvariables.h"

using namespace Qt::StringLiterals;

QString WorkDir;
bool IsConverting = false;
TApplicationInfo AppInfo;

// "av.exe" on Windows, "av" elsewhere. It is appended straight to WorkDir, which already ends in a
// separator.
QString EncoderFileName()
{
#ifdef Q_OS_WIN
    return u"av.exe"_s;
#else
    return u"av"_s;
#endif
}
