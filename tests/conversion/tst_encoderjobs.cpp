// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <memory>
#include <sys/stat.h>

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include "common/background.h"
#include "common/defaultsettings.h"
#include "common/testsupport.h"
#include "conversion/encoderjobs.h"
#include "conversion/sourceprobe.h"
#include "conversion/tencoderstop.h"
#include "conversion/thmpicture.h"
#include "conversion/tvideoencoderchoice.h"
#include "conversion/tworkthreadinfo.h"
#include "support/encoderfile.h"
#include "support/filehelpers.h"
#include "support/processvariables.h"

using namespace Qt::StringLiterals;

namespace {

const QString FakeEncoder = QStringLiteral(FAKE_ENCODER);

} // namespace

// The jobs around the encoder, with the fake standing in for it as WorkDir/av.
class TestEncoderJobs : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void missingEncoder();
    void videoEncoderChoice_data();
    void videoEncoderChoice();
    void videoEncoderQuestionCanBeStopped();
    void outputThatIsTheSourceIsRefused_data();
    void outputThatIsTheSourceIsRefused();
    void thumbnailNeverShowsAnotherPicture();
    void thumbnailTimeLimit_data();
    void thumbnailTimeLimit();
    void sourceThatBlocksIsRefused_data();
    void sourceThatBlocksIsRefused();
    void failedConversionKeepsEarlierOutput_data();
    void failedConversionKeepsEarlierOutput();
    void encoderWordsBecomeTheReason();
    void stopRequestedBeforehand();

private:
    void InstallFake();
    QString LogPath() const { return FDir->filePath(u"fake.log"_s); }
    std::unique_ptr<QTemporaryDir> FDir;
};

void TestEncoderJobs::init()
{
    FDir = std::make_unique<QTemporaryDir>();
    QVERIFY(FDir->isValid());
    QVERIFY(QDir().mkpath(FDir->filePath(u"work"_s)));
    WorkDir = WithTrailingSeparator(FDir->filePath(u"work"_s));
}

void TestEncoderJobs::cleanup()
{
    WorkDir.clear();
    EncoderLimits() = {};
}

void TestEncoderJobs::InstallFake()
{
    QVERIFY(QFile::copy(FakeEncoder, EncoderPath()));
}

// Guards against a missing encoder passing silently, as it did when no one looked at the result.
void TestEncoderJobs::missingEncoder()
{
    const QString source = FDir->filePath(u"clip.avi"_s);
    QVERIFY(WriteFile(source, "video"));

    const TConversionResult conversion = RunConversion(DefaultSettingsInfo(), source,
                                                       FDir->filePath(u"clip.mp4"_s));
    QVERIFY(!conversion);
    QCOMPARE(conversion.Error().Run.Status, TEncoderStatus::FailedToStart);
    QVERIFY2(conversion.Error().Reason.startsWith(u"The encoder could not be started"_s),
             qPrintable(conversion.Error().Reason));

    const TResult<QString> thumbnail = RunThumbnail(source);
    QVERIFY(!thumbnail);
    QVERIFY2(thumbnail.Error().startsWith(u"The encoder could not be started"_s),
             qPrintable(thumbnail.Error()));
}

void TestEncoderJobs::videoEncoderChoice_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("expected");
    QTest::newRow("build with xvid") << QString() << u"libxvid"_s;
    QTest::newRow("build without xvid") << u"exit:1"_s << u"mpeg4"_s;
}

// Guards against naming an encoder that the embedded build lacks, which would fail every file.
void TestEncoderJobs::videoEncoderChoice()
{
    QFETCH(QString, mode);
    QFETCH(QString, expected);
    InstallFake();
    TEnvGuard env("FAKEENCODER_PROBE", mode);
    QCOMPARE(TVideoEncoderChoice().For(), expected);
}

// Guards against a close that waits forever for an encoder hanging on the build question.
void TestEncoderJobs::videoEncoderQuestionCanBeStopped()
{
    InstallFake();
    TEnvGuard env("FAKEENCODER_PROBE", u"hang:graceful"_s);
    TEnvGuard log("FAKEENCODER_LOG", LogPath());
    TEncoderStop stop(std::chrono::milliseconds(200));
    // The asking thread is blocked in the encoder, as the worker is when the window closes.
    TVideoEncoderChoice choice;
    QString answer;
    TBackgroundRun asking([&] { answer = choice.For(&stop); });
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(LogPath()).contains("ready"), 10000);
    QVERIFY(!asking.Finished());
    stop.RequestStop();
    QTRY_VERIFY_WITH_TIMEOUT(asking.Finished(), 10000);
    QCOMPARE(answer, u"libxvid"_s);
    // It was the hanging probe that the stop ended.
    QVERIFY(ReadFile(LogPath()).endsWith("ready\nSIGINT\n"));
    // A stopped question is not an answer: the next one asks again.
    {
        TEnvGuard failing("FAKEENCODER_PROBE", u"exit:1"_s);
        QCOMPARE(choice.For(), u"mpeg4"_s);
    }
    // An answer is kept: the build is not asked again.
    QCOMPARE(choice.For(), u"mpeg4"_s);
}

void TestEncoderJobs::outputThatIsTheSourceIsRefused_data()
{
    QTest::addColumn<QString>("outputName");
    QTest::newRow("same path") << u"videos/clip.mp4"_s;
    QTest::newRow("same file spelt differently") << u"videos/../videos/./clip.mp4"_s;
    QTest::newRow("through a link to its folder") << u"link/clip.mp4"_s;
}

// Guards against an .mp4 source in the output folder being emptied by its own conversion.
void TestEncoderJobs::outputThatIsTheSourceIsRefused()
{
    QFETCH(QString, outputName);
    InstallFake();
    TEnvGuard mode("FAKEENCODER_MODE", u"record"_s);
    TEnvGuard log("FAKEENCODER_LOG", LogPath());
    const QString source = FDir->filePath(u"videos/clip.mp4"_s);
    QVERIFY(WriteFile(source, "precious"));
    QVERIFY(QFile::link(FDir->filePath(u"videos"_s), FDir->filePath(u"link"_s)));

    const TConversionResult outcome = RunConversion(DefaultSettingsInfo(), source,
                                                    FDir->filePath(outputName));
    QVERIFY(!outcome);
    QVERIFY2(outcome.Error().Reason.contains(u"is the source itself"_s),
             qPrintable(outcome.Error().Reason));
    QCOMPARE(ReadFile(source), QByteArray("precious"));
    QVERIFY(!QFileInfo::exists(LogPath())); // the encoder never ran
}

// Guards against showing the picture of an earlier video, or of another copy of the program that
// shares the work folder, for a video that yields none.
void TestEncoderJobs::thumbnailNeverShowsAnotherPicture()
{
    InstallFake();
    const QString source = FDir->filePath(u"short.avi"_s);
    QVERIFY(WriteFile(source, "video"));
    const QStringList others{u"thumb1.jpg"_s, u"thumb-1-0000abcd-1.jpg"_s};
    for (const QString &other : others)
        QVERIFY(WriteFile(WorkDir + other, "another picture"));

    const TResult<QString> outcome = RunThumbnail(source);
    QVERIFY(!outcome);
    QCOMPARE(outcome.Error(), u"The video has no frame to show"_s);
    QStringList expected = others;
    expected << EncoderFileName();
    expected.sort();
    QCOMPARE(FolderEntries(WorkDir), expected);
}

void TestEncoderJobs::thumbnailTimeLimit_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("stopped"); // by the caller rather than by the limit
    QTest::addColumn<QString>("reason");
    QTest::newRow("ends on the first request")
        << u"hang:graceful"_s << false << u"did not finish within 1 seconds"_s;
    QTest::newRow("ignores every request")
        << u"hang:stubborn"_s << false << u"did not finish within 1 seconds"_s;
    QTest::newRow("stopped by the window before the limit")
        << u"hang:graceful"_s << true << u"The encoder was stopped"_s;
}

// Guards against a thumbnail that waits for ever on a source that never answers.
void TestEncoderJobs::thumbnailTimeLimit()
{
    QFETCH(QString, mode);
    QFETCH(bool, stopped);
    QFETCH(QString, reason);
    InstallFake();
    const QString source = FDir->filePath(u"stalled.avi"_s);
    QVERIFY(WriteFile(source, "video"));
    TEnvGuard fake("FAKEENCODER_MODE", mode);
    TEnvGuard log("FAKEENCODER_LOG", LogPath());
    TEncoderStop stop;
    TResult<QString> outcome = Failure(QString());
    QElapsedTimer clock;
    clock.start();
    {
        EncoderLimits().Picture = std::chrono::milliseconds(stopped ? 60000 : 1000);
        TBackgroundRun run([&] { outcome = RunThumbnail(source, &stop); });
        QTRY_VERIFY_WITH_TIMEOUT(ReadFile(LogPath()).contains("ready"), 10000);
        if (stopped)
            stop.RequestStop();
        QTRY_VERIFY_WITH_TIMEOUT(run.Finished(), 10000);
    }
    QVERIFY(!outcome);
    QVERIFY2(outcome.Error().contains(reason), qPrintable(outcome.Error()));
    // One second of limit plus the two grace periods of a second each at most.
    QVERIFY2(clock.elapsed() < 6000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(FolderEntries(WorkDir), QStringList{EncoderFileName()});
}

void TestEncoderJobs::sourceThatBlocksIsRefused_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("named pipe") << u"pipe"_s << u"It is a named pipe, not a regular file"_s;
    QTest::newRow("link to a named pipe") << u"link"_s << u"It is a named pipe, not a regular file"_s;
    QTest::newRow("device") << u"device"_s << u"It is a device, not a regular file"_s;
    QTest::newRow("folder") << u"folder"_s << u"It is a folder, not a video file"_s;
    QTest::newRow("missing") << u"missing"_s << u"The file does not exist"_s;
}

// Guards against an encoder started on a source whose reading can wait for ever, by any of the
// runs that read it: the thumbnail, the description, the conversion and the PSP picture.
void TestEncoderJobs::sourceThatBlocksIsRefused()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    InstallFake();
    TEnvGuard mode("FAKEENCODER_MODE", u"record"_s);
    TEnvGuard log("FAKEENCODER_LOG", LogPath());
    QString source = FDir->filePath(u"clip.avi"_s);
    if (kind == u"pipe" || kind == u"link") {
        const QString pipe = FDir->filePath(u"pipe.avi"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        if (kind == u"link")
            QVERIFY(QFile::link(pipe, source));
        else
            source = pipe;
    } else if (kind == u"device") {
        source = u"/dev/zero"_s;
    } else if (kind == u"folder") {
        QVERIFY(QDir().mkpath(source));
    }
    const QString output = FDir->filePath(u"out/clip.mp4"_s);
    QVERIFY(QDir().mkpath(FDir->filePath(u"out"_s)));

    const TResult<QString> thumbnail = RunThumbnail(source);
    QVERIFY(!thumbnail);
    QVERIFY2(thumbnail.Error().startsWith(reason), qPrintable(thumbnail.Error()));
    const TConversionResult conversion = RunConversion(DefaultSettingsInfo(), source, output);
    QVERIFY(!conversion);
    QVERIFY2(conversion.Error().Reason.startsWith(reason), qPrintable(conversion.Error().Reason));
    const auto described = ProbeSource(source);
    QVERIFY(!described);
    QVERIFY2(described.Error().Reason.startsWith(reason), qPrintable(described.Error().Reason));
    const QString thm = FDir->filePath(u"clip.THM"_s);
    QVERIFY(WriteFile(thm, QByteArray()));
    const TResult<void> picture = MakeThmPicture(source, u"4:3"_s, thm);
    QVERIFY(!picture);
    QVERIFY2(picture.Error().startsWith(reason), qPrintable(picture.Error()));
    QVERIFY(!QFileInfo::exists(LogPath())); // the encoder never ran
    QCOMPARE(FolderEntries(FDir->filePath(u"out"_s)), QStringList());
}

void TestEncoderJobs::failedConversionKeepsEarlierOutput_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("stop");
    QTest::newRow("encoder fails") << u"exit:1"_s << false;
    QTest::newRow("encoder stopped mid-file") << u"hang:graceful"_s << true;
    QTest::newRow("encoder writes nothing") << QString() << false;
}

// Guards against a failed or stopped conversion destroying the file that had the output's name,
// or leaving a file of its own behind.
void TestEncoderJobs::failedConversionKeepsEarlierOutput()
{
    QFETCH(QString, mode);
    QFETCH(bool, stop);
    InstallFake();
    TEnvGuard fake("FAKEENCODER_MODE", mode);
    TEnvGuard partial("FAKEENCODER_PARTIAL", u"1"_s);
    TEnvGuard log("FAKEENCODER_LOG", LogPath());
    const QString source = FDir->filePath(u"clip.avi"_s);
    QVERIFY(WriteFile(source, "video"));
    const QString output = FDir->filePath(u"out/clip.mp4"_s);
    QVERIFY(WriteFile(output, "earlier output"));
    TEncoderStop stopper;
    TConversionResult outcome = TFailure<TConversionFailure>{{}};
    {
        TBackgroundRun run([&] {
            outcome = RunConversion(DefaultSettingsInfo(), source, output, &stopper);
        });
        if (stop) {
            QTRY_VERIFY_WITH_TIMEOUT(ReadFile(LogPath()).contains("ready"), 10000);
            stopper.RequestStop();
        }
        QTRY_VERIFY_WITH_TIMEOUT(run.Finished(), 10000);
    }
    QVERIFY(!outcome);
    QCOMPARE(FolderEntries(FDir->filePath(u"out"_s)), QStringList{u"clip.mp4"_s});
    QCOMPARE(ReadFile(output), QByteArray("earlier output"));
}

// Guards against a failure reported without the encoder's own explanation.
void TestEncoderJobs::encoderWordsBecomeTheReason()
{
    InstallFake();
    TEnvGuard mode("FAKEENCODER_MODE", u"exit:1"_s);
    QVERIFY(WriteFile(FDir->filePath(u"a.avi"_s), "video"));
    const TConversionResult outcome = RunConversion(DefaultSettingsInfo(),
                                                    FDir->filePath(u"a.avi"_s),
                                                    FDir->filePath(u"a.mp4"_s));
    QVERIFY(!outcome);
    QCOMPARE(outcome.Error().Reason, u"The encoder failed with exit code 1:\nfake failure 1"_s);
}

// Guards against the next file being converted after the window asked the worker to stop.
void TestEncoderJobs::stopRequestedBeforehand()
{
    InstallFake();
    TEncoderStop stop;
    stop.RequestStop();
    QVERIFY(WriteFile(FDir->filePath(u"a.avi"_s), "video"));
    const TConversionResult outcome = RunConversion(DefaultSettingsInfo(),
                                                    FDir->filePath(u"a.avi"_s),
                                                    FDir->filePath(u"a.mp4"_s), &stop);
    QVERIFY(!outcome);
    QCOMPARE(outcome.Error().Run.Status, TEncoderStatus::Stopped);
    QVERIFY(!QFileInfo::exists(FDir->filePath(u"a.mp4"_s)));
}

QTEST_GUILESS_MAIN(TestEncoderJobs)
#include "tst_encoderjobs.moc"
