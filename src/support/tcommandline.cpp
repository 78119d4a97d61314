// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/tcommandline.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// A file manager may hand over a file:// address; everything else is a path, relative ones taken
// from the folder the program was started in.
QString AbsolutePath(const QString &argument)
{
    QString path = argument;
    if (argument.startsWith(u"file://"_s, Qt::CaseInsensitive)) {
        const QUrl url(argument);
        if (url.isLocalFile())
            path = url.toLocalFile();
    }
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// The options the toolkit takes out of the command line itself (its application classes and its
// X11 platform), with one dash or two; 1 when the option's value is the next argument.
int ToolkitOptionValues(const QString &argument)
{
    static const QHash<QString, int> options {{u"platform"_s, 1},
                                              {u"platformpluginpath"_s, 1},
                                              {u"platformtheme"_s, 1},
                                              {u"plugin"_s, 1},
                                              {u"qwindowgeometry"_s, 1},
                                              {u"geometry"_s, 1},
                                              {u"qwindowicon"_s, 1},
                                              {u"icon"_s, 1},
                                              {u"qwindowtitle"_s, 1},
                                              {u"title"_s, 1},
                                              {u"session"_s, 1},
                                              {u"style"_s, 1},
                                              {u"stylesheet"_s, 1},
                                              {u"display"_s, 1},
                                              {u"name"_s, 1},
                                              {u"visual"_s, 1},
                                              {u"reverse"_s, 0},
                                              {u"widgetcount"_s, 0},
                                              {u"qmljsdebugger"_s, 0},
                                              {u"nograb"_s, 0},
                                              {u"dograb"_s, 0},
                                              {u"sync"_s, 0}};
    QString name = argument.mid(argument.startsWith(u"--"_s) ? 2 : 1);
    const qsizetype equals = name.indexOf(u'=');
    const bool valueAttached = equals >= 0;
    if (valueAttached)
        name.truncate(equals);
    const auto found = options.constFind(name);
    if (found == options.cend())
        return -1;
    return valueAttached ? 0 : *found;
}

} // namespace

TCommandLine TCommandLine::Parse(const QStringList &arguments, bool lenient)
{
    TCommandLine line;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    int toolkitValues = 0;
    for (const QString &argument : arguments) {
        // The value of a toolkit option is neither a file nor an option of ours.
        if (toolkitValues > 0) {
            --toolkitValues;
            continue;
        }
        // "-" alone is no option, and a file may be named "-x" after "--".
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-"_s) {
            if (!argument.isEmpty())
                line.Files << AbsolutePath(argument);
        } else if (argument == u"--"_s) {
            optionsEnded = true;
        } else if (argument == u"--help"_s || argument == u"-h"_s) {
            help = true;
        } else if (argument == u"--version"_s || argument == u"-v"_s) {
            version = true;
        } else if (const int values = lenient ? ToolkitOptionValues(argument) : -1; values >= 0) {
            toolkitValues = values;
        } else if (line.Error.isEmpty()) {
            line.Error = u"unknown option %1"_s.arg(argument);
        }
    }
    if (help)
        line.Action = TAction::Help;
    else if (version)
        line.Action = TAction::Version;
    else if (!line.Error.isEmpty())
        line.Action = TAction::Error;
    return line;
}

QString TCommandLine::HelpText(const QString &program)
{
    return uR"(Usage: %1 [OPTION]... [FILE]...
Convert videos into MP4 files that play on the PSP.

Opens the window with every video FILE in the list; a folder adds the videos inside it and its
subfolders.

  -h, --help     show this help and exit
  -v, --version  show the version and exit
  --             take every later argument as a file, even one that starts with -
)"_s.arg(program);
}

QString TCommandLine::VersionText()
{
    return u"Quenbry %1\n"_s.arg(QStringLiteral(QUENBRY_VERSION));
}
