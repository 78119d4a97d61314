// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stands in for the program while it waits for its encoder, so that a test can kill it there:
// runs its first argument through TEncoderRunner::RunProgram with the other arguments, in the
// current folder.

#include <QCoreApplication>
#include <QDir>

#include "conversion/tencoderrunner.h"

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return 2;
    const QString program = arguments.takeFirst();
    const TEncoderResult run = TEncoderRunner::RunProgram(program, arguments, QDir::currentPath());
    return run.Status == TEncoderStatus::Finished ? run.ExitCode : 3;
}
