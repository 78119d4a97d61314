// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <memory>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>

#include "common/clipcatalogue.h"
#include "common/dialogs.h"
#include "common/mediatools.h"
#include "common/testmain.h"
#include "common/testsupport.h"
#include "common/userdriver.h"
#include "controls/tflatprogressbar.h"
#include "conversion/sourceprobe.h"

using namespace Qt::StringLiterals;

namespace {

// One Update signal of the launcher-entry interface as a task manager receives it.
struct TUpdate
{
    QString AppUri;
    QVariantMap Properties;

    double Progress() const { return Properties.value(u"progress"_s).toDouble(); }
    qint64 Count() const { return Properties.value(u"count"_s).toLongLong(); }
    bool ProgressVisible() const { return Properties.value(u"progress-visible"_s).toBool(); }
    bool CountVisible() const { return Properties.value(u"count-visible"_s).toBool(); }
};

// The text a tooltip shows, whether it was given as plain text or as escaped rich text.
QString ShownText(const QString &toolTip)
{
    if (!Qt::mightBeRichText(toolTip))
        return toolTip;
    QTextDocument document;
    document.setHtml(toolTip);
    return document.toPlainText();
}

} // namespace

// Listens on the session bus for what the program tells task managers and docks.
class TLauncherListener : public QObject
{
    Q_OBJECT

public:
    QList<TUpdate> Updates;

public slots:
    void Updated(const QDBusMessage &message)
    {
        const QList<QVariant> arguments = message.arguments();
        TUpdate update;
        update.AppUri = arguments.value(0).toString();
        update.Properties = qdbus_cast<QVariantMap>(arguments.value(1));
        Updates << update;
    }
};

// The measured progress of a conversion beside the status line: the progress bar's tooltip and
// the task-bar entry, over a private session bus, with the real encoder.
namespace {
QString Joined(const QList<int> &positions)
{
    QStringList texts;
    for (const int position : positions)
        texts << QString::number(position);
    return texts.join(u' ');
}
} // namespace

class TestTaskbarProgress : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void twoFiles();
    void unknownLength();

private:
    QString Clip(const QString &name) const { return FClips.filePath(name); }
    // Converts the sources into a folder of their own, noting every tooltip the bar shows.
    void Convert(const QStringList &sources);

    QTemporaryDir FClips;
    QProcess FBus;
    std::unique_ptr<TEnvGuard> FBusAddress;
    std::unique_ptr<TLauncherListener> FListener;
    std::unique_ptr<TUserSession> FUser;
    QStringList FToolTips;
    // What the bar showed while converting, in order: a measured position, or -1 for each tick of
    // the animation seen.
    QList<int> FBar;
};

void TestTaskbarProgress::initTestCase()
{
    QVERIFY(FClips.isValid());
    FBus.start(u"dbus-daemon"_s, {u"--session"_s, u"--nofork"_s, u"--print-address"_s});
    if (!FBus.waitForStarted())
        QSKIP("dbus-daemon (Debian package dbus-daemon) is not installed");
    QVERIFY(FBus.waitForReadyRead(10000));
    const QString address = QString::fromUtf8(FBus.readLine()).trimmed();
    QVERIFY2(address.startsWith(u"unix:"_s), qPrintable(address));
    FBusAddress = std::make_unique<TEnvGuard>("DBUS_SESSION_BUS_ADDRESS", address);

    QDBusConnection bus = QDBusConnection::connectToBus(address, u"listener"_s);
    QVERIFY2(bus.isConnected(), qPrintable(bus.lastError().message()));
    FListener = std::make_unique<TLauncherListener>();
    QVERIFY(bus.connect(QString(), QString(), u"com.canonical.Unity.LauncherEntry"_s, u"Update"_s,
                        FListener.get(), SLOT(Updated(QDBusMessage))));

    // Long enough for the encoder to report more than once on its way.
    const QString failure
        = MakeClips(u"ffmpeg"_s, FClips.path(),
                    {{u"long.avi"_s, Clips::Minute()},
                     {u"<b>short & co.avi"_s, Clips::Small()},
                     {u"unknown source.avi"_s, Clips::Lasting(Clips::Small(), 20)}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    // Written as a live stream, Matroska states no length, and the encoder cannot guess one.
    const TEncoderResult live = TEncoderRunner::RunProgram(
        u"ffmpeg"_s,
        {u"-nostdin"_s, u"-loglevel"_s, u"error"_s, u"-y"_s, u"-i"_s, Clip(u"unknown source.avi"_s),
         u"-c:v"_s, u"copy"_s, u"-c:a"_s, u"aac"_s, u"-f"_s, u"matroska"_s, u"-live"_s, u"1"_s,
         u"file:"_s + Clip(u"live.mkv"_s)},
        FClips.path());
    QVERIFY2(live.Status == TEncoderStatus::Finished && live.ExitCode == 0,
             qPrintable(live.ErrorTail));
}

void TestTaskbarProgress::cleanupTestCase()
{
    FListener.reset();
    QDBusConnection::disconnectFromBus(u"listener"_s);
    FBusAddress.reset();
    if (FBus.state() != QProcess::NotRunning) {
        FBus.terminate();
        FBus.waitForFinished(5000);
    }
}

void TestTaskbarProgress::init()
{
    FUser = std::make_unique<TUserSession>();
    QVERIFY(FUser->Ready());
    FListener->Updates.clear();
    FToolTips.clear();
    FBar.clear();
}

void TestTaskbarProgress::cleanup()
{
    FUser.reset();
}

void TestTaskbarProgress::Convert(const QStringList &sources)
{
    QVERIFY(DropUrls(FUser->Form(), FileUrls(sources)));
    QTRY_COMPARE_WITH_TIMEOUT(FUser->Grid()->ThumbItems().Count(), sources.size(), 60000);
    QVERIFY(FUser->WaitForAdds()); // Go waits for the list to be complete
    FUser->SetOutput(FUser->Temp(u"out/"_s));

    auto *bar = FUser->Child<TFlatProgressBar>("FlatProgressBar1");
    auto *animation = FUser->Child<QTimer>("tmrProgress");
    QTimer sampler;
    sampler.setInterval(10);
    connect(&sampler, &QTimer::timeout, this, [&] {
        const QString text = ShownText(bar->toolTip());
        if (FToolTips.isEmpty() || FToolTips.last() != text)
            FToolTips << text;
        if (IsConverting) {
            const int shown = animation->isActive() ? -1 : bar->Position();
            if (FBar.isEmpty() || FBar.last() != shown)
                FBar << shown;
        }
    });
    FToolTips << ShownText(bar->toolTip()); // before Go, which reports from the worker at once
    sampler.start();
    const QStringList boxes = FUser->Go({}, 180000);
    QVERIFY2(!IsConverting, "the conversion did not end");
    QCOMPARE(boxes, QStringList {u"PSP video file generation completed."_s});
    // The end step clears the entry; the signal may still be on its way.
    QTRY_VERIFY(!FListener->Updates.isEmpty() && !FListener->Updates.last().ProgressVisible());
    QTest::qWait(20);
    sampler.stop();
}

// Guards against progress that is not measured (a share out of thin air), runs backwards,
// counts the wrong files, shows markup from a file name, or stays on the task bar afterwards.
void TestTaskbarProgress::twoFiles()
{
    const QString shortName = u"<b>short & co.avi"_s;
    // One file after another, so that the figures follow each file in turn.
    TEnvGuard conversions("QUENBRY_CONVERSIONS", u"1"_s);
    Convert({Clip(u"long.avi"_s), Clip(shortName)});

    // Tooltips: idle, the start, the middle with an estimate, the end while the report and the
    // question are open, and nothing again after the end step.
    QVERIFY2(FToolTips.size() >= 4, qPrintable(FToolTips.join(u'\n')));
    QCOMPARE(FToolTips.first(), QString());
    QVERIFY2(QRegularExpression(u"^(0 % of )?long\\.avi \\(file 1 of 2\\)$"_s)
                 .match(FToolTips.at(1))
                 .hasMatch(),
             qPrintable(FToolTips.join(u'\n')));
    const QRegularExpression middle(
        u"^(\\d+) % of long\\.avi \\(file 1 of 2\\), about (\\d+ min )?\\d+ s left$"_s);
    const auto isMiddle = [&](const QString &text) {
        const QRegularExpressionMatch match = middle.match(text);
        return match.hasMatch() && match.captured(1).toInt() > 0 && match.captured(1).toInt() < 100;
    };
    QVERIFY2(std::any_of(FToolTips.cbegin(), FToolTips.cend(), isMiddle),
             qPrintable(FToolTips.join(u'\n')));
    int lastShare = -1;
    for (const QString &text : std::as_const(FToolTips)) {
        const QRegularExpressionMatch match = middle.match(text);
        if (!match.hasMatch())
            continue;
        QVERIFY2(match.captured(1).toInt() >= lastShare, qPrintable(FToolTips.join(u'\n')));
        lastShare = match.captured(1).toInt();
    }
    QCOMPARE(FToolTips.at(FToolTips.size() - 2), u"100 % of %1 (file 2 of 2)"_s.arg(shortName));
    QCOMPARE(FToolTips.last(), QString());

    // The bar: the measured share of the whole job once the lengths are known, never going back,
    // through the middle of the job to the whole.
    QList<int> measured = FBar;
    measured.removeAll(-1);
    QVERIFY2(!measured.isEmpty(), qPrintable(Joined(FBar)));
    QVERIFY2(std::is_sorted(measured.cbegin(), measured.cend()), qPrintable(Joined(FBar)));
    QVERIFY2(std::any_of(measured.cbegin(), measured.cend(), [](int p) { return p > 0 && p < 50; }),
             qPrintable(Joined(FBar)));
    QCOMPARE(measured.last(), 100);

    // The task-bar entry: the whole job's share and the files left, then cleared.
    const QList<TUpdate> updates = FListener->Updates;
    QVERIFY(updates.size() >= 4);
    for (const TUpdate &update : updates)
        QCOMPARE(update.AppUri, u"application://quenbry.desktop"_s);
    QCOMPARE(updates.first().Progress(), 0.0);
    QCOMPARE(updates.first().Count(), 2);
    QVERIFY(updates.first().CountVisible() && updates.first().ProgressVisible());
    double last = 0;
    bool middleOfFirst = false;
    bool secondFile = false;
    for (qsizetype i = 0; i + 1 < updates.size(); ++i) {
        const TUpdate &update = updates[i];
        QVERIFY(update.ProgressVisible());
        QVERIFY2(update.Progress() >= last,
                 qPrintable(u"%1 after %2"_s.arg(update.Progress()).arg(last)));
        last = update.Progress();
        middleOfFirst |= update.Count() == 2 && update.Progress() > 0 && update.Progress() < 0.5;
        secondFile |= update.Count() == 1 && update.Progress() >= 0.5 && update.Progress() < 1;
    }
    QVERIFY(middleOfFirst);
    QVERIFY(secondFile);
    const TUpdate &done = updates.at(updates.size() - 2);
    QCOMPARE(done.Progress(), 1.0);
    QCOMPARE(done.Count(), 0);
    QVERIFY(!done.CountVisible());
    QVERIFY(!updates.last().ProgressVisible());
    QVERIFY(!updates.last().CountVisible());
}

// Guards against a percentage for a source whose length nobody knows.
void TestTaskbarProgress::unknownLength()
{
    const auto probed = ProbeSource(Clip(u"live.mkv"_s));
    QVERIFY(probed);
    QCOMPARE(probed.Value().DurationMs, -1);

    Convert({Clip(u"live.mkv"_s)});
    QCOMPARE(FToolTips.first(), QString());
    QCOMPARE(FToolTips.last(), QString());
    QCOMPARE(FToolTips.mid(1, FToolTips.size() - 2), QStringList {u"live.mkv (file 1 of 1)"_s});
    // No length, no share: the bar only says the work goes on until the file is done.
    QVERIFY2(!FBar.isEmpty() && FBar.first() == -1, qPrintable(Joined(FBar)));
    QVERIFY2(FBar.size() <= 2 && (FBar.size() == 1 || FBar.last() == 100),
             qPrintable(Joined(FBar)));

    const QList<TUpdate> updates = FListener->Updates;
    QVERIFY(updates.size() >= 3);
    for (qsizetype i = 0; i + 2 < updates.size(); ++i) {
        QCOMPARE(updates[i].Progress(), 0.0);
        QCOMPARE(updates[i].Count(), 1);
    }
    QCOMPARE(updates.at(updates.size() - 2).Progress(), 1.0);
    QCOMPARE(updates.at(updates.size() - 2).Count(), 0);
}

QUENBRY_TEST_MAIN(TestTaskbarProgress)
#include "tst_taskbarprogress.moc"
