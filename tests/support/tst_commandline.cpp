// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDir>
#include <QTest>

#include "support/tcommandline.h"

using namespace Qt::StringLiterals;

// Needed so TAction can be a QTest column type and be fetched with QFETCH.
Q_DECLARE_METATYPE(TCommandLine::TAction)

class TestCommandLine : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
};

void TestCommandLine::parse_data()
{
    using TAction = TCommandLine::TAction;
    QTest::addColumn<QStringList>("arguments");
    // True for rows parsed before the toolkit has removed its own options, so those options and
    // their values must be passed over.
    QTest::addColumn<bool>("lenient");
    QTest::addColumn<TAction>("action");
    QTest::addColumn<QStringList>("files");
    // Relative names are expected to come back absolute, resolved against the current folder
    // rather than the program's folder.
    const QString here = QDir::currentPath();
    QTest::newRow("nothing") << QStringList {} << false << TAction::Run << QStringList {};
    // Order is kept, blanks stay inside names, and "sub/../c.mov" is cleaned to "c.mov" in the
    // current folder.
    QTest::newRow("relative and absolute names, in order")
        << QStringList {u"b clip.avi"_s, u"/videos/a.mp4"_s, u"sub/../c.mov"_s} << false
        << TAction::Run
        << QStringList {here + u"/b clip.avi"_s, u"/videos/a.mp4"_s, here + u"/c.mov"_s};
    // A file URL is decoded: %20 becomes a space and %23 becomes '#', leaving a plain absolute
    // path.
    QTest::newRow("a file manager's address")
        << QStringList {u"file:///videos/my%20clip%20%23%201.avi"_s} << false << TAction::Run
        << QStringList {u"/videos/my clip # 1.avi"_s};
    // Without "//" after the scheme, the argument is a relative file name with a colon in it, not
    // a URL.
    QTest::newRow("a name that only looks like an address")
        << QStringList {u"file:notes.avi"_s} << false << TAction::Run
        << QStringList {here + u"/file:notes.avi"_s};
    // "--" ends option parsing, so "--help" and "-v" after it become file names.
    QTest::newRow("after --, a dash is a name")
        << QStringList {u"--"_s, u"--help"_s, u"-v"_s} << false << TAction::Run
        << QStringList {here + u"/--help"_s, here + u"/-v"_s};
    QTest::newRow("a lone dash is a name")
        << QStringList {u"-"_s} << false << TAction::Run << QStringList {here + u"/-"_s};
    // An empty argument adds no file and causes no error.
    QTest::newRow("empty arguments are skipped")
        << QStringList {u""_s, u"a.avi"_s} << false << TAction::Run
        << QStringList {here + u"/a.avi"_s};
    // Help is detected anywhere in the list, and the files are still collected.
    QTest::newRow("help among files") << QStringList {u"a.avi"_s, u"-h"_s} << false << TAction::Help
                                      << QStringList {here + u"/a.avi"_s};
    // A help request wins over an unknown option's error.
    QTest::newRow("help beats an unknown option")
        << QStringList {u"--frobnicate"_s, u"--help"_s} << false << TAction::Help << QStringList {};
    QTest::newRow("version") << QStringList {u"--version"_s} << false << TAction::Version
                             << QStringList {};
    // An unknown option makes the action Error, but the file names around it are still gathered.
    QTest::newRow("unknown option") << QStringList {u"--frobnicate"_s, u"a.avi"_s} << false
                                    << TAction::Error << QStringList {here + u"/a.avi"_s};
    // With lenient on, both the "-platform offscreen" pair and "--display :1" are skipped with
    // their separate values, so neither value turns into a file.
    QTest::newRow("the toolkit's options and their values, before it takes them")
        << QStringList {u"-platform"_s, u"offscreen"_s, u"--style=fusion"_s, u"-reverse"_s,
                        u"--display"_s, u":1"_s,        u"a.avi"_s}
        << true << TAction::Run << QStringList {here + u"/a.avi"_s};
    // Leniency covers only the toolkit's options; any other unknown option is still an error.
    QTest::newRow("an unknown option before the toolkit takes its own")
        << QStringList {u"-platform"_s, u"offscreen"_s, u"--bogus"_s} << true << TAction::Error
        << QStringList {};
    // Without leniency, "-style" is an unknown option, and its value "fusion" is taken as a file
    // name.
    QTest::newRow("a toolkit option is ours to refuse once it has taken its own")
        << QStringList {u"-style"_s, u"fusion"_s} << false << TAction::Error
        << QStringList {here + u"/fusion"_s};
}

// Guards against files lost, reordered or left relative (the program's folder is not the
// user's), options taken as files, and --help or --version missed among other arguments.
void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, lenient);
    QFETCH(TCommandLine::TAction, action);
    QFETCH(QStringList, files);
    // Parses the row's arguments with the row's leniency.
    const TCommandLine line = TCommandLine::Parse(arguments, lenient);
    QCOMPARE(line.Action, action);
    QCOMPARE(line.Files, files);
    // Error rows must carry a message and Run rows must carry none. Help and Version rows leave
    // the message unchecked.
    if (action == TCommandLine::TAction::Error)
        QVERIFY(!line.Error.isEmpty());
    else if (action == TCommandLine::TAction::Run)
        QCOMPARE(line.Error, QString());
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
