// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <cstdio>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "support/tcommandline.h"
#include "ui/tapplication.h"

namespace {

QStringList PlainArguments(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    return arguments;
}

int Answer(const QString &text, std::FILE *stream, int exitCode)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return exitCode;
}

int AnswerError(const QString &program, const QString &error)
{
    return Answer(
        QStringLiteral("%1: %2\nTry '%1 --help' for more information.\n").arg(program, error),
        stderr, 2);
}

} // namespace

int main(int argc, char *argv[])
{
    // --help, --version and a wrong option answer before the toolkit looks for a display, so
    // they work in a terminal without one. The toolkit's own options (-platform, -style) are still
    // in the list here.
    const QString program
        = argc > 0 ? QFileInfo(QFile::decodeName(argv[0])).fileName() : QStringLiteral("quenbry");
    const TCommandLine early = TCommandLine::Parse(PlainArguments(argc, argv), true);
    if (early.Action == TCommandLine::TAction::Help)
        return Answer(TCommandLine::HelpText(program), stdout, 0);
    if (early.Action == TCommandLine::TAction::Version)
        return Answer(TCommandLine::VersionText(), stdout, 0);
    if (early.Action == TCommandLine::TAction::Error)
        return AnswerError(program, early.Error);

    TApplication app(argc, argv);
    QStringList arguments = TApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    const TCommandLine line = TCommandLine::Parse(arguments);
    if (line.Action == TCommandLine::TAction::Error)
        return AnswerError(program, line.Error);
    return TApplication::RunMainForm(line.Files);
}
