// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

// What the program was asked to do on its command line: answer --help or --version and end, or
// open its window with the files and folders named there. Read from the plain arguments, so the
// answers need no display.
struct TCommandLine
{
    enum class TAction { Run, Help, Version, Error };

    TAction Action = TAction::Run;
    QStringList Files; // absolute paths, in the order given
    QString Error; // what was wrong with the arguments, for TAction::Error

    // arguments without the program's own name. Unknown options are an error. lenient: the
    // toolkit's own options (-platform offscreen, -style=fusion) are still in the list and are
    // passed over with their values, so that a wrong option is told before the toolkit looks
    // for a display.
    static TCommandLine Parse(const QStringList &arguments, bool lenient = false);

    static QString HelpText(const QString &program);
    static QString VersionText();
};
