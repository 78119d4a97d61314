// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <algorithm>
#include <csignal>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "common/clipcatalogue.h"
#include "common/defaultsettings.h"
#include "common/mediatools.h"
#include "common/stallmount.h"
#include "common/testsupport.h"
#include "conversion/encoderjobs.h"
#include "conversion/pspfilecheck.h"
#include "conversion/taddqueue.h"
#include "conversion/tconversionhost.h"
#include "conversion/tencoderrunner.h"
#include "conversion/thmpicture.h"
#include "conversion/tvideo2h264thread.h"
#include "conversion/tworkthreadinfo.h"
#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/processvariables.h"
#include "support/tsafeoutputfile.h"

using namespace Qt::StringLiterals;

namespace {

// Stands in for the window: records what the worker shows and answers its question.
class TRecordingHost : public QObject, public TConversionHost
{
public:
    QStringList Statuses;
    QStringList Informations;
    int Questions = 0;
    bool Answer = false;
    int Opened = 0;
    bool Ended = false;

    // Runs while the worker waits for the status line to be shown, before it goes on.
    std::function<void(const QString &)> StatusShown;

    void SetStatusText(const QString &text) override
    {
        Statuses << text;
        if (StatusShown)
            StatusShown(text);
    }
    void ShowInformation(const QString &text) override { Informations << text; }
    void AskQuestion(const QString &text, std::function<void(bool)> answered) override
    {
        QCOMPARE(text, u"Convertion completed. Open the destination folder?"_s);
        ++Questions;
        QTimer::singleShot(0, this, [answered, yes = Answer] { answered(yes); });
    }
    void OpenOutputFolder() override { ++Opened; }
    void ConversionEnded() override { Ended = true; }
};

const QString Started = u"Convering vodio to h264 stream ... "_s;
const QString Completed = u"PSP video file generation completed."_s;
const QString CompletedWithErrors = u"PSP video file generation completed with errors."_s;

// How many children of this process run the encoder file right now, from the process table.
int RunningEncoders()
{
    const QString encoder = QFileInfo(EncoderPath()).canonicalFilePath();
    const QByteArray self = QByteArray::number(::getpid());
    int running = 0;
    QDirIterator processes(u"/proc"_s, QDir::Dirs | QDir::NoDotAndDotDot);
    while (processes.hasNext()) {
        const QString folder = processes.next();
        QFile stat(folder + u"/stat"_s);
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // pid (name) state ppid ...: the name may hold blanks, so read from its closing bracket.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1) == self
            && QFileInfo(folder + u"/exe"_s).canonicalFilePath() == encoder)
            ++running;
    }
    return running;
}

} // namespace

class TestVideo2H264Thread : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void report_data();
    void report();
    void sameNameLaterWins();
    void sourceInOutputFolderIsSkipped();
    void answerOpensFolder_data();
    void answerOpensFolder();
    void deletedEncoderIsWrittenAgain();
    void stopRemovesPartialOutput();
    void batchKeepsListOrder();
    void realEncodersRunAtOnce();
    void oneEncoderStartPerFile_data();
    void oneEncoderStartPerFile();
    void queuedSourceReplacedByAPipe();
    void stalledSourceIsAbandoned_data();
    void stalledSourceIsAbandoned();

private:
    // Runs a worker over sources into the output folder and waits for its end step.
    void Convert(const QStringList &sources, TRecordingHost &host, const QString &outputDir = {});
    QString Clip(const QString &name) const { return FDir.filePath(u"clips/"_s + name); }
    QString Out() const { return FDir.filePath(u"out/"_s); }

    QTemporaryDir FDir;
    TWorkThreadInfo FInfo;
};

void TestVideo2H264Thread::initTestCase()
{
    QVERIFY(FDir.isValid());
    QVERIFY(QDir().mkpath(FDir.filePath(u"work"_s)));
    QVERIFY(QDir().mkpath(FDir.filePath(u"clips/other"_s)));
    WorkDir = WithTrailingSeparator(FDir.filePath(u"work"_s));
    const QString encoder = EncoderPath();
    QVERIFY(SaveEncoder(encoder));

    const TClipSpec small = Clips::Short();
    const TClipSpec longer = Clips::Small();
    const TClipSpec silent = Clips::Silent(small);
    // No extension tells the encoder the container.
    const TClipSpec bare = Clips::InFormat(small, u"avi"_s);
    const QString failure = MakeClips(
        encoder, FDir.filePath(u"clips"_s),
        {{u"clip one.avi"_s, small}, {u"two.mov"_s, small}, {u"a.b.avi"_s, small},
         {u"movie"_s, bare}, {u"other/clip one.mov"_s, longer}, {u"silent.avi"_s, silent}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QVERIFY(WriteFile(Clip(u"notes.avi"_s), "this is text, not a video\n"));
}

void TestVideo2H264Thread::cleanupTestCase()
{
    WorkDir.clear();
}

void TestVideo2H264Thread::init()
{
    QDir(Out()).removeRecursively();
    FInfo = DefaultSettingsInfo();
    EncoderLimits() = {};
}

void TestVideo2H264Thread::Convert(const QStringList &sources, TRecordingHost &host,
                                   const QString &outputDir)
{
    FInfo.OutputDir = outputDir.isEmpty() ? Out() : outputDir;
    QVERIFY(QDir().mkpath(FInfo.OutputDir)); // the Go button makes it before the worker starts
    FInfo.FileList = std::make_unique<QStringList>(sources);
    std::unique_ptr<TVideo2H264Thread> worker(TVideo2H264Thread::Start(&FInfo, &host, &host));
    QTRY_VERIFY_WITH_TIMEOUT(host.Ended, 120000);
    QVERIFY(worker->wait(10000));
    // The job record is done with: the list is released, the values stay.
    QVERIFY(!FInfo.FileList);
    QCOMPARE(FInfo.Resolution, u"320x240"_s);
}

void TestVideo2H264Thread::report_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("converted");
    QTest::addColumn<QStringList>("failedNames");

    QTest::newRow("empty list") << QStringList() << QStringList() << QStringList();
    QTest::newRow("names with blanks, dots and none")
        << QStringList{u"clip one.avi"_s, u"a.b.avi"_s, u"movie"_s}
        << QStringList{u"clip one.mp4"_s, u"a.b.mp4"_s, u"movie.mp4"_s} << QStringList();
    QTest::newRow("failures between good files")
        << QStringList{u"missing.avi"_s, u"two.mov"_s, u"notes.avi"_s, u"silent.avi"_s}
        << QStringList{u"two.mp4"_s, u"silent.mp4"_s}
        << QStringList{u"missing.avi"_s, u"notes.avi"_s};
}

// Guards against a failure reported as success, a loop that stops at the first failure, a stub
// output left behind, and status texts that drift from the ones the user knows.
void TestVideo2H264Thread::report()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, converted);
    QFETCH(QStringList, failedNames);
    QStringList sources;
    for (const QString &name : names)
        sources << Clip(name);
    TRecordingHost host;
    Convert(sources, host);

    QStringList expectedStatuses{Started};
    for (const QString &name : names) {
        QString output = name;
        output = output.left(output.lastIndexOf(u'.') < 0 ? output.size()
                                                          : output.lastIndexOf(u'.'));
        expectedStatuses << u"Generating %1 ..."_s.arg(Out() + output + u".mp4"_s);
    }
    expectedStatuses << (failedNames.isEmpty() ? Completed : CompletedWithErrors);
    QCOMPARE(host.Statuses, expectedStatuses);

    QCOMPARE(host.Informations.size(), 1);
    const QStringList lines = host.Informations.first().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.first(), failedNames.isEmpty() ? Completed : CompletedWithErrors);
    // One line per failed file starts with its path; a reason may add lines of its own.
    QCOMPARE(lines.filter(QRegularExpression(u"^"_s + QRegularExpression::escape(Clip(QString()))))
                 .size(),
             failedNames.size());
    for (const QString &name : failedNames) {
        const QString prefix = Clip(name) + u": "_s;
        QVERIFY2(std::any_of(lines.begin(), lines.end(),
                             [&](const QString &line) { return line.startsWith(prefix)
                                                               && line.size() > prefix.size(); }),
                 qPrintable(host.Informations.first()));
    }
    QCOMPARE(host.Questions, 1);

    QStringList expectedFiles = converted;
    for (const QString &name : converted) // each with the PSP's picture beside it
        expectedFiles << ThmPathFor(name);
    expectedFiles.sort();
    QCOMPARE(FolderEntries(Out()), expectedFiles);
    for (const QString &name : converted)
        QCOMPARE(ReadPspAtoms(Out() + name).VideoRates[0], 768u);
    if (names.isEmpty()) // the encoder never ran
        QVERIFY(FolderEntries(WorkDir).filter(u"vstats"_s).isEmpty());
}

// Guards against two sources of one name racing for their output: the later one wins, and the
// earlier one is reported as not converted.
void TestVideo2H264Thread::sameNameLaterWins()
{
    TRecordingHost host;
    const QString earlier = Clip(u"clip one.avi"_s);
    const QString later = Clip(u"other/clip one.mov"_s);
    Convert({earlier, later}, host);
    QCOMPARE(FolderEntries(Out()), (QStringList{u"clip one.THM"_s, u"clip one.mp4"_s}));
    const double seconds = ProbeStream(Out() + u"clip one.mp4"_s, u"v"_s)
                               .value(u"format"_s).toObject().value(u"duration"_s)
                               .toString().toDouble();
    QVERIFY2(seconds > 3, qPrintable(QString::number(seconds)));
    QCOMPARE(host.Statuses.last(), u"PSP video file generation completed with errors."_s);
    QCOMPARE(host.Informations.last(),
             u"PSP video file generation completed with errors.\n\n"_s
                 + TVideo2H264Thread::FailureLine(
                     earlier, TVideo2H264Thread::ReplacedOutputReason(Out() + u"clip one.mp4"_s,
                                                                      later)));
}

// Guards against the encoder overwriting an .mp4 source that lies in the output folder while it
// reads it.
void TestVideo2H264Thread::sourceInOutputFolderIsSkipped()
{
    const QString folder = FDir.filePath(u"clips/inplace/"_s);
    TRecordingHost first;
    Convert({Clip(u"two.mov"_s)}, first, folder);
    const QString source = folder + u"two.mp4"_s;
    const QByteArray before = ReadFile(source);
    QVERIFY(!before.isEmpty());

    TRecordingHost host;
    Convert({source}, host, folder);
    QCOMPARE(ReadFile(source), before);
    QCOMPARE(host.Statuses.last(), CompletedWithErrors);
    QVERIFY2(host.Informations.first().contains(
                 source + u": the output would replace the source"_s),
             qPrintable(host.Informations.first()));
}

void TestVideo2H264Thread::answerOpensFolder_data()
{
    QTest::addColumn<bool>("answer");
    QTest::newRow("yes opens") << true;
    QTest::newRow("no leaves it") << false;
}

void TestVideo2H264Thread::answerOpensFolder()
{
    QFETCH(bool, answer);
    TRecordingHost host;
    host.Answer = answer;
    Convert({}, host);
    QCOMPARE(host.Opened, answer ? 1 : 0);
}

// Guards against a second copy of the program that empties the shared work folder on close and
// leaves this copy without an encoder.
void TestVideo2H264Thread::deletedEncoderIsWrittenAgain()
{
    QVERIFY(QFile::remove(WorkDir + EncoderFileName()));
    TRecordingHost host;
    Convert({Clip(u"two.mov"_s)}, host);
    QCOMPARE(host.Statuses.last(), Completed);
    QCOMPARE(FolderEntries(Out()), (QStringList{u"two.THM"_s, u"two.mp4"_s}));
}

// Guards against a batch of files at once that shows or reports them in the order they finish,
// lets an earlier source's output replace a later one's of the same name, or writes anything
// else than one file after another does.
void TestVideo2H264Thread::batchKeepsListOrder()
{
    const QString real = WorkDir + EncoderFileName();
    const QString saved = WorkDir + u"real-av"_s;
    QVERIFY(QFile::rename(real, saved));
    QVERIFY(QFile::copy(QString::fromUtf8(FAKE_ENCODER), real));
    const QString log = FDir.filePath(u"order.log"_s);
    QFile::remove(log);
    // The first file takes long; the ones after it end first.
    TEnvGuard mode("FAKEENCODER_MODE",
                   u"delayfor:clip one.avi=2500|two.mov=0|clip one.mov=0|notes.avi=0"_s);
    TEnvGuard logFile("FAKEENCODER_LOG", log);
    const QString earlier = Clip(u"clip one.avi"_s);
    const QString later = Clip(u"other/clip one.mov"_s);
    const QStringList sources {earlier, Clip(u"two.mov"_s), Clip(u"notes.avi"_s), later};

    TRecordingHost host;
    {
        TEnvGuard conversions("QUENBRY_CONVERSIONS", u"3"_s);
        Convert(sources, host);
    }
    const QByteArray seen = ReadFile(log);
    // two.mov's encoder started while the first file's still ran, and ended first.
    QVERIFY2(seen.indexOf("start two.mov") < seen.indexOf("waited clip one.avi"), seen.constData());
    // The later source of the same name started only after the earlier one's end.
    QVERIFY2(seen.lastIndexOf("waited clip one.avi") < seen.indexOf("start clip one.mov"),
             seen.constData());

    QStringList expected {Started};
    for (const QString &name : {u"clip one"_s, u"two"_s, u"notes"_s, u"clip one"_s})
        expected << u"Generating %1 ..."_s.arg(Out() + name + u".mp4"_s);
    expected << CompletedWithErrors;
    QCOMPARE(host.Statuses, expected);
    const QStringList lines = host.Informations.value(0).split(u'\n', Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 3, qPrintable(host.Informations.value(0)));
    // As one after another reports them: a failure where it happens, a replaced output where
    // the later source replaced it.
    QVERIFY2(lines.at(1).startsWith(TVideo2H264Thread::FailureLine(Clip(u"notes.avi"_s), {})),
             qPrintable(lines.at(1)));
    QCOMPARE(
        lines.last(),
        TVideo2H264Thread::FailureLine(
            earlier, TVideo2H264Thread::ReplacedOutputReason(Out() + u"clip one.mp4"_s, later)));

    // One file after another writes the same bytes and the same report.
    const QString batchOut = FDir.filePath(u"batch-out/"_s);
    QDir(batchOut).removeRecursively();
    QVERIFY(QDir().rename(Out(), batchOut));
    TRecordingHost single;
    {
        TEnvGuard conversions("QUENBRY_CONVERSIONS", u"1"_s);
        Convert(sources, single);
    }
    QVERIFY(QFile::remove(real));
    QVERIFY(QFile::rename(saved, real));
    QCOMPARE(single.Informations, host.Informations);
    const QStringList written = FolderEntries(Out());
    QCOMPARE(written,
             (QStringList {u"clip one.THM"_s, u"clip one.mp4"_s, u"two.THM"_s, u"two.mp4"_s}));
    QCOMPARE(FolderEntries(batchOut), written);
    for (const QString &name : written)
        QVERIFY2(ReadFile(batchOut + name) == ReadFile(Out() + name), qPrintable(name));
}

// Guards against a batch that converts one file after another all the same (a slot that waits
// for the one before it), and against files converted side by side coming out different from
// the same files converted one at a time.
void TestVideo2H264Thread::realEncodersRunAtOnce()
{
    const QString folder = FDir.filePath(u"pair/"_s);
    QVERIFY(QDir().mkpath(folder));
    const TClipSpec lasting = Clips::Lasting(Clips::Long(), 30);
    const QString failure
        = MakeClips(EncoderPath(), folder, {{u"first.avi"_s, lasting}, {u"second.mov"_s, lasting}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QStringList sources {folder + u"first.avi"_s, folder + u"second.mov"_s};

    const auto convertCounting = [&](const QString &conversions, const QString &outputDir) {
        TEnvGuard atOnce("QUENBRY_CONVERSIONS", conversions);
        int most = 0;
        QTimer sampler;
        connect(&sampler, &QTimer::timeout, this,
                [&] { most = std::max(most, RunningEncoders()); });
        sampler.start(5);
        TRecordingHost host;
        Convert(sources, host, outputDir);
        sampler.stop();
        [&] { QCOMPARE(host.Informations, QStringList {Completed}); }();
        return most;
    };
    const QString together = FDir.filePath(u"pair-together/"_s);
    const QString inTurn = FDir.filePath(u"pair-in-turn/"_s);
    QCOMPARE(convertCounting(u"2"_s, together), 2);
    // The count itself is sound: one at a time never shows two.
    QCOMPARE(convertCounting(u"1"_s, inTurn), 1);

    const QStringList written = FolderEntries(together);
    QCOMPARE(written,
             (QStringList {u"first.THM"_s, u"first.mp4"_s, u"second.THM"_s, u"second.mp4"_s}));
    QCOMPARE(FolderEntries(inTurn), written);
    for (const QString &name : written)
        QVERIFY2(ReadFile(together + name) == ReadFile(inTurn + name), qPrintable(name));
}

void TestVideo2H264Thread::oneEncoderStartPerFile_data()
{
    QTest::addColumn<bool>("changed");
    QTest::addColumn<bool>("stick"); // the output folder is a PSP memory stick's root
    QTest::addColumn<int>("starts");
    QTest::newRow("as it was added: the conversion alone") << false << false << 1;
    QTest::newRow("changed since: described and pictured again") << true << false << 3;
    // The stick's room check needs the length: asked once, for the check and the conversion.
    QTest::newRow("onto a stick, changed since: described once") << true << true << 3;
}

// Guards against the worker asking the encoder again what adding already learnt (a run of its own
// for the description and for the PSP picture), and against it trusting what adding learnt of a
// file that has changed since.
void TestVideo2H264Thread::oneEncoderStartPerFile()
{
    QFETCH(bool, changed);
    QFETCH(bool, stick);
    QFETCH(int, starts);
    if (stick)
        QVERIFY(QDir().mkpath(Out() + u"PSP"_s));
    // Longer than the picture's moment: one run gives the PSP picture.
    const QString source = FDir.filePath(u"facts/clip.mov"_s);
    QVERIFY(QDir().mkpath(FDir.filePath(u"facts"_s)));
    QFile::remove(source);
    QVERIFY(QFile::copy(Clip(u"other/clip one.mov"_s), source));

    TSourceFacts learnt;
    {
        TAddQueue queue;
        connect(&queue, &TAddQueue::Added, this,
                [&](quint64, const QString &, const QString &, const TSourceFacts &facts) {
                    learnt = facts;
                });
        queue.Enqueue(source);
        QTRY_VERIFY_WITH_TIMEOUT(!queue.Busy(), 20000);
    }
    QVERIFY(learnt.Described);
    QVERIFY(learnt.Info.HasVideo && learnt.Info.HasAudio);
    QVERIFY(learnt.Info.DurationMs > 0);
    QVERIFY(learnt.Picture.startsWith("\xff\xd8"));
    if (changed) {
        QFile file(source);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                 QFileDevice::FileModificationTime));
    }

    const QString real = WorkDir + EncoderFileName();
    const QString saved = WorkDir + u"real-av"_s;
    QVERIFY(QFile::rename(real, saved));
    QVERIFY(QFile::copy(QString::fromUtf8(FAKE_ENCODER), real));
    const QString log = FDir.filePath(u"starts.log"_s);
    QFile::remove(log);
    // Every start but the build question's (asked once per program) leaves a line, and then does
    // the real work.
    TEnvGuard mode("FAKEENCODER_MODE", u"delay:0"_s);
    TEnvGuard describe("FAKEENCODER_DESCRIBE", u"delay:0"_s);
    TEnvGuard logFile("FAKEENCODER_LOG", log);
    TRecordingHost host;
    FInfo.SourceFacts.insert(source, learnt);
    Convert({source}, host);
    QVERIFY(QFile::remove(real));
    QVERIFY(QFile::rename(saved, real));

    QCOMPARE(host.Informations, QStringList {Completed});
    QCOMPARE(ReadFile(log).count("pid="), starts);
    const QString folder = stick ? Out() + u"MP_ROOT/100MNV01/"_s : Out();
    const QString name = stick ? u"M4V00001"_s : u"clip"_s;
    QStringList expected {name + u".THM"_s, name + (stick ? u".MP4"_s : u".mp4"_s)};
    expected.sort();
    QCOMPARE(FolderEntries(folder), expected);
    QCOMPARE(CheckThmFile(folder + name + u".THM"_s), QStringList());
}

// Guards against a stopped conversion that leaves a half-written file, an encoder that outlives
// the stop, or boxes shown to a user who is leaving.
void TestVideo2H264Thread::stopRemovesPartialOutput()
{
    const QString real = WorkDir + EncoderFileName();
    const QString saved = WorkDir + u"real-av"_s;
    QVERIFY(QFile::rename(real, saved));
    QVERIFY(QFile::copy(QString::fromUtf8(FAKE_ENCODER), real));
    const QString log = FDir.filePath(u"fake.log"_s);
    TEnvGuard mode("FAKEENCODER_MODE", u"hang:graceful"_s);
    TEnvGuard partial("FAKEENCODER_PARTIAL", u"1"_s);
    TEnvGuard logFile("FAKEENCODER_LOG", log);

    TRecordingHost host;
    FInfo.OutputDir = Out();
    QVERIFY(QDir().mkpath(Out()));
    FInfo.FileList = std::make_unique<QStringList>(QStringList{Clip(u"two.mov"_s),
                                                               Clip(u"a.b.avi"_s)});
    // Both files at once: a close must end every encoder of the batch.
    TEnvGuard conversions("QUENBRY_CONVERSIONS", u"2"_s);
    std::unique_ptr<TVideo2H264Thread> worker(TVideo2H264Thread::Start(&FInfo, &host, &host));
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(log).count("ready") == 2, 20000);
    QCOMPARE(FolderEntries(Out()).size(), 2);
    for (const QString &name : FolderEntries(Out()))
        QVERIFY(TSafeOutputFile::IsTemporaryName(name));
    worker->Stop();
    QTRY_VERIFY_WITH_TIMEOUT(host.Ended, 20000);
    QVERIFY(worker->wait(10000));

    QVERIFY(QFile::remove(real));
    QVERIFY(QFile::rename(saved, real));

    QCOMPARE(FolderEntries(Out()), QStringList());
    const QList<QByteArray> lines = ReadFile(log).split('\n');
    int pids = 0;
    for (const QByteArray &line : lines) {
        if (!line.startsWith("pid="))
            continue;
        const pid_t pid = line.mid(4).toInt();
        QVERIFY(pid > 0);
        QVERIFY(::kill(pid, 0) != 0); // no encoder outlives the stop
        ++pids;
    }
    QCOMPARE(pids, 2);
    QVERIFY(host.Informations.isEmpty());
    QCOMPARE(host.Questions, 0);
}

// Guards against a source that became a named pipe after it was added keeping the encoder waiting
// for ever, and against it holding up the files after it.
void TestVideo2H264Thread::queuedSourceReplacedByAPipe()
{
    const QString folder = FDir.filePath(u"swap/"_s);
    QVERIFY(QDir().mkpath(folder));
    const QStringList sources
        = {folder + u"first.mov"_s, folder + u"second.avi"_s, folder + u"third.avi"_s};
    QVERIFY(QFile::copy(Clip(u"other/clip one.mov"_s), sources[0]));
    QVERIFY(QFile::copy(Clip(u"clip one.avi"_s), sources[1]));
    QVERIFY(QFile::copy(Clip(u"a.b.avi"_s), sources[2]));
    TRecordingHost host;
    // One file after another: the second is checked again when its turn comes.
    TEnvGuard conversions("QUENBRY_CONVERSIONS", u"1"_s);
    // While the first file converts, the second becomes a pipe that nobody writes.
    host.StatusShown = [&](const QString &text) {
        if (text == u"Generating %1 ..."_s.arg(Out() + u"first.mp4"_s)) {
            QVERIFY(QFile::remove(sources[1]));
            QCOMPARE(::mkfifo(QFile::encodeName(sources[1]).constData(), 0600), 0);
        }
    };
    Convert(sources, host);

    QCOMPARE(host.Statuses.last(), CompletedWithErrors);
    const QStringList lines = host.Informations.first().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].startsWith(sources[1] + u": It is a named pipe"_s), qPrintable(lines[1]));
    QCOMPARE(FolderEntries(Out()),
             (QStringList {u"first.THM"_s, u"first.mp4"_s, u"third.THM"_s, u"third.mp4"_s}));
}

void TestVideo2H264Thread::stalledSourceIsAbandoned_data()
{
    QTest::addColumn<int>("answeredOpens"); // how many runs still read the source in full
    QTest::newRow("stops answering the description") << 0;
    QTest::newRow("stops answering the conversion") << 1;
}

// Guards against a source on a share that stopped answering hanging the worker (its encoder
// sleeps in the kernel past SIGKILL), before or during the conversion: the file is given up as
// not answering, and the next one converts.
void TestVideo2H264Thread::stalledSourceIsAbandoned()
{
    QFETCH(int, answeredOpens);
    if (const QString unavailable = TStallMount::Unavailable(); !unavailable.isEmpty())
        QSKIP(qPrintable(u"Needs a FUSE mount for a share that stops answering: "_s + unavailable));
    const QString shared = FDir.filePath(u"shared"_s);
    QVERIFY(QDir().mkpath(shared));
    if (!QFileInfo::exists(shared + u"/stalled.avi"_s))
        QVERIFY(QFile::copy(Clip(u"clip one.avi"_s), shared + u"/stalled.avi"_s));
    TStallMount share(shared, FDir.filePath(u"share"_s), answeredOpens);
    QVERIFY2(share.Mounted(), qPrintable(share.Error()));
    const QString stalled = share.MountPoint() + u"/stalled.avi"_s;
    // Shorter than the program's, so the test does not wait a minute: room enough for the
    // encoder to start and reach its first read.
    EncoderLimits().Probe = std::chrono::seconds(3);
    EncoderLimits().ConversionStall = std::chrono::seconds(3);
    EncoderLimits().GracePeriod = std::chrono::milliseconds(200);

    TRecordingHost host;
    TEnvGuard conversions("QUENBRY_CONVERSIONS", u"1"_s); // the share counts the runs that open it
    Convert({stalled, Clip(u"two.mov"_s)}, host);

    QVERIFY(share.HeldReads() > 0);
    QCOMPARE(host.Statuses.last(), CompletedWithErrors);
    const QStringList lines = host.Informations.first().split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[1].startsWith(stalled + u": The file did not answer"_s), qPrintable(lines[1]));
    QCOMPARE(FolderEntries(Out()), (QStringList {u"two.THM"_s, u"two.mp4"_s}));
    QCOMPARE(TEncoderRunner::AbandonedCount(), 1);
    share.LetGo();
    QTRY_COMPARE_WITH_TIMEOUT(TEncoderRunner::AbandonedCount(), 0, 10000);
}

QTEST_GUILESS_MAIN(TestVideo2H264Thread)
#include "tst_tvideo2h264thread.moc"
