// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/privatex.h"

#include <unistd.h>
#include <vector>

#include <QFile>
#include <QStandardPaths>

void RunAgainOnPrivateX(int argc, char *argv[], const char *marker)
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    // A set marker means this process already is the rerun, so it must not exec again.
    if (qEnvironmentVariableIsSet(marker) || xvfbRun.isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return;
    // execv passes this environment on, so the rerun sees the marker and stops there.
    qputenv(marker, "1");
    qputenv("QT_QPA_PLATFORM", "xcb");
    const QByteArray program = QFile::encodeName(xvfbRun);
    // -a picks a free display number; -s gives the server a 1280x1024 screen of 24 bits that
    // listens on no TCP port.
    std::vector<char *> arguments {const_cast<char *>(program.constData()),
                                   const_cast<char *>("-a"), const_cast<char *>("-s"),
                                   const_cast<char *>("-screen 0 1280x1024x24 -nolisten tcp")};
    for (int i = 0; i < argc; ++i)
        arguments.push_back(argv[i]);
    // execv returns only when it failed, and the test then goes on in this process.
    arguments.push_back(nullptr);
    ::execv(program.constData(), arguments.data());
}
