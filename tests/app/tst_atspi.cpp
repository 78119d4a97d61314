// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The built program as a screen reader reads it over AT-SPI: on a private X server, session bus
// and accessibility bus of the test's own, a Python reader (pyatspi) lists the window's
// accessibles and adds a video through the Add file button's press action. Skipped, saying
// what is missing, where those cannot be started.
#include <memory>

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "common/mediatools.h"

using namespace Qt::StringLiterals;

namespace {

// at-spi2-core's launcher, which starts the accessibility bus; initTestCase skips the whole test
// when it is not executable here.
const QString Launcher = u"/usr/libexec/at-spi-bus-launcher"_s;
// Runs both the pyatspi import check and the reader script, so the reader uses the same
// interpreter whose pyatspi was found.
const QString Python = u"/usr/bin/python3"_s;

// Starts a helper that prints one line once it is ready (Xvfb its display, dbus-daemon its
// address) and returns that line; empty when it did not start.
QString StartAndReadLine(QProcess &process, const QString &program, const QStringList &arguments)
{
    // Separate channels keep the helper's standard error out of the line read from standard
    // output.
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000))
        return {};
    // A read can bring part of a line, so this waits again until a whole line is buffered; each
    // wait allows 10 s, and silence for that long gives the empty result.
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(10000))
            return {};
    }
    // With -displayfd 1, Xvfb writes "99\n" for display 99, which becomes "99" here; the caller
    // adds the ":".
    return QString::fromUtf8(process.readLine()).trimmed();
}

// Asks the process to end and kills it if it has not ended after 10 s; a process that never
// started is left alone.
void Stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

} // namespace

class TestAtSpi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void accessibles_data();
    void accessibles();
    void videosAreListItems();

private:
    // Serves as HOME, TMPDIR and config folder for every child, and holds the clip.
    QTemporaryDir FTemp;
    QProcess FXvfb;
    QProcess FBus;
    QProcess FAccessibilityBus;
    QProcess FProgram;
    // Filled once by initTestCase from the reader's output; each accessibles row searches it.
    QJsonArray FTree;
    QJsonArray FItems;
    QString FSkipped;
};

void TestAtSpi::initTestCase()
{
    // Each tool must be on PATH, and the skip message names the first one missing.
    for (const QString &program : {u"Xvfb"_s, u"dbus-daemon"_s, u"xdotool"_s, u"ffmpeg"_s}) {
        if (QStandardPaths::findExecutable(program).isEmpty())
            QSKIP(qPrintable(program + u" is not installed"_s));
    }
    if (!QFileInfo(Launcher).isExecutable())
        QSKIP("at-spi2-core is not installed: no at-spi-bus-launcher");
    if (QProcess::execute(Python, {u"-c"_s, u"import pyatspi"_s}) != 0)
        QSKIP("python3-pyatspi is not installed");

    const QString display = StartAndReadLine(FXvfb, u"Xvfb"_s,
                                             {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s,
                                              u"1280x1024x24"_s, u"-nolisten"_s, u"tcp"_s});
    if (display.isEmpty())
        QSKIP("Xvfb did not start");
    // --nofork keeps the daemon as this QProcess's own child so that Stop can end it;
    // --print-address=1 writes the address on standard output.
    const QString address = StartAndReadLine(
        FBus, u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address=1"_s});
    if (address.isEmpty())
        QSKIP("no D-Bus session bus could be started");

    // The launcher, the program and the reader share this environment, so all three reach the same
    // display and session bus.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_s, u":"_s + display);
    env.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
    env.insert(u"HOME"_s, FTemp.path());
    env.insert(u"XDG_CONFIG_HOME"_s, FTemp.filePath(u"config"_s));
    env.insert(u"TMPDIR"_s, FTemp.path());
    env.remove(u"XDG_RUNTIME_DIR"_s);
    FAccessibilityBus.setProcessEnvironment(env);
    // The launcher is not awaited; whether it is ready is judged below by org.a11y.Bus appearing
    // on the session bus.
    FAccessibilityBus.start(Launcher, {u"--launch-immediately"_s});
    {
        // A named connection of its own reaches the private bus, and it is dropped by that name
        // before any skip.
        QDBusConnection bus = QDBusConnection::connectToBus(address, u"tst_atspi"_s);
        const bool up = QTest::qWaitFor(
            [&bus] {
                return bus.isConnected()
                    && bus.interface()->isServiceRegistered(u"org.a11y.Bus"_s).value();
            },
            10000);
        QDBusConnection::disconnectFromBus(u"tst_atspi"_s);
        if (!up)
            QSKIP("the AT-SPI bus did not start");
    }

    // The blank in the name checks that a name with a space reaches the list; videosAreListItems
    // expects exactly this name.
    const QString clip = FTemp.filePath(u"Read aloud.avi"_s);
    TClipSpec spec;
    spec.Seconds = 1;
    spec.Size = u"160x120"_s;
    // MakeClip returns an empty string on success, and otherwise the text that QCOMPARE shows.
    QCOMPARE(MakeClip(QStandardPaths::findExecutable(u"ffmpeg"_s), clip, spec), QString());

    QProcessEnvironment programEnv = env;
    programEnv.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    // Makes Qt register the program on the accessibility bus even without a desktop that turns
    // accessibility on.
    programEnv.insert(u"QT_LINUX_ACCESSIBILITY_ALWAYS_ON"_s, u"1"_s);
    FProgram.setProcessEnvironment(programEnv);
    FProgram.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProgram.start(QString::fromUtf8(QUENBRY_PROGRAM), {});
    QVERIFY(FProgram.waitForStarted());

    QProcess reader;
    reader.setProcessEnvironment(env);
    // The reader finds the application by this process id and adds the clip through the Add file
    // button.
    reader.start(
        Python,
        {QString::fromUtf8(QUENBRY_ATSPI_READER), QString::number(FProgram.processId()), clip});
    QVERIFY(reader.waitForFinished(120000));
    const QByteArray errors = reader.readAllStandardError();
    // The reader's standard error becomes the failure message.
    QVERIFY2(reader.exitCode() == 0, errors.constData());
    // Output that is not a JSON object gives an empty object, hence an empty FTree, which fails
    // the check below.
    const QJsonObject found = QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
    FTree = found.value(u"tree"_s).toArray();
    FItems = found.value(u"items"_s).toArray();
    QVERIFY(!FTree.isEmpty());
}

void TestAtSpi::cleanupTestCase()
{
    // Ends processes in reverse order of starting, so the program goes before the buses and the
    // display it uses.
    Stop(FProgram);
    Stop(FAccessibilityBus);
    Stop(FBus);
    Stop(FXvfb);
}

void TestAtSpi::accessibles_data()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("pressable");
    QTest::newRow("Add file") << u"push button"_s << u"Add file"_s << true;
    QTest::newRow("Delete") << u"push button"_s << u"Delete"_s << true;
    QTest::newRow("Delete all") << u"push button"_s << u"Delete all"_s << true;
    QTest::newRow("Go") << u"push button"_s << u"Go"_s << true;
    QTest::newRow("video list tab") << u"page tab"_s << u"Video list"_s << true;
    QTest::newRow("output tab") << u"page tab"_s << u"Output settings"_s << true;
    QTest::newRow("minimise") << u"push button"_s << u"Minimise"_s << true;
    QTest::newRow("close") << u"push button"_s << u"Close"_s << true;
    QTest::newRow("the list") << u"list"_s << u"Videos"_s << false;
    QTest::newRow("progress bar") << u"progress bar"_s << u"Conversion progress"_s << false;
    // The trailing blank is part of the name, which is compared exactly.
    QTest::newRow("status line") << u"label"_s << u"Add or delete video files. "_s << false;
    QTest::newRow("title field") << u"text"_s << u"Displaying Title:"_s << false;
    QTest::newRow("output folder field") << u"text"_s << u"Output folder"_s << false;
}

// Guards against controls that reach a screen reader unnamed, in the wrong role, or without the
// action that presses them, whatever Qt's own interfaces say inside the process.
void TestAtSpi::accessibles()
{
    QFETCH(QString, role);
    QFETCH(QString, name);
    QFETCH(bool, pressable);
    QStringList seen;
    // The first entry with both the name and the role decides the row; the roles of other entries
    // with that name go into seen for the failure message.
    for (const QJsonValue &entry : std::as_const(FTree)) {
        const QJsonObject accessible = entry.toObject();
        if (accessible.value(u"name"_s).toString() != name)
            continue;
        seen << accessible.value(u"role"_s).toString();
        if (accessible.value(u"role"_s).toString() != role)
            continue;
        bool press = false;
        // Action names are compared without case, so "Press" counts as well.
        for (const QJsonValue &action : accessible.value(u"actions"_s).toArray())
            press = press || action.toString().compare(u"press"_s, Qt::CaseInsensitive) == 0;
        // A row marked not pressable fails if the accessible does offer a press action.
        QCOMPARE(press, pressable);
        return;
    }
    QFAIL(qPrintable(
        u"no %1 named \"%2\"; that name has the roles: %3"_s.arg(role, name, seen.join(u", "))));
}

// Guards against a list whose videos a screen reader cannot name, and a press action that does
// not add.
void TestAtSpi::videosAreListItems()
{
    // The reader adds exactly one clip, so there must be exactly one item.
    QCOMPARE(FItems.size(), 1);
    const QJsonObject item = FItems.first().toObject();
    QCOMPARE(item.value(u"role"_s).toString(), u"list item"_s);
    QCOMPARE(item.value(u"name"_s).toString(), u"Read aloud.avi"_s);
}

// The test process needs no GUI; the window under test lives in the program's own process.
QTEST_GUILESS_MAIN(TestAtSpi)

#include "tst_atspi.moc"
