#include <memory>

#include <QTemporaryDir>
#include <QTest>

#include "common/background.h"
#include "common/defaultsettings.h"
#include "common/testsupport.h"
#include "conversion/encoderjobs.h"
#include "conversion/tencoderstop.h"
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
    void thumbnailWithoutPictureRemovesTheOldOne();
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
    QCOMPARE(TVideoEncoderChoice().For(EncoderPath()), expected);
}

// Guards against a close that waits forever for an encoder hanging on the build question.
void TestEncoderJobs::videoEncoderQuestionCanBeStopped()
{
    InstallFake();
    const QString program = EncoderPath();
    TEnvGuard env("FAKEENCODER_PROBE", u"hang:graceful"_s);
    TEnvGuard log("FAKEENCODER_LOG", LogPath());
    TEncoderStop stop(std::chrono::milliseconds(200));
    // The asking thread is blocked in the encoder, as the worker is when the window closes.
    TVideoEncoderChoice choice;
    QString answer;
    TBackgroundRun asking([&] { answer = choice.For(program, &stop); });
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
        QCOMPARE(choice.For(program), u"mpeg4"_s);
    }
    // An answer is kept: the build is not asked again.
    QCOMPARE(choice.For(program), u"mpeg4"_s);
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

// Guards against showing the previous video's picture for a video that yields none.
void TestEncoderJobs::thumbnailWithoutPictureRemovesTheOldOne()
{
    InstallFake();
    const QString old = WorkDir + u"thumb1.jpg"_s;
    QVERIFY(WriteFile(old, "old picture"));

    const TResult<QString> outcome = RunThumbnail(FDir->filePath(u"short.avi"_s));
    QVERIFY(!outcome);
    QCOMPARE(ThumbnailPath(), old);
    QVERIFY(!QFileInfo::exists(old));
    QCOMPARE(outcome.Error(), u"The video has no frame at 3 seconds"_s);
}

// Guards against a failure reported without the encoder's own explanation.
void TestEncoderJobs::encoderWordsBecomeTheReason()
{
    InstallFake();
    TEnvGuard mode("FAKEENCODER_MODE", u"exit:1"_s);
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
    const TConversionResult outcome = RunConversion(DefaultSettingsInfo(),
                                                    FDir->filePath(u"a.avi"_s),
                                                    FDir->filePath(u"a.mp4"_s), &stop);
    QVERIFY(!outcome);
    QCOMPARE(outcome.Error().Run.Status, TEncoderStatus::Stopped);
    QVERIFY(!QFileInfo::exists(FDir->filePath(u"a.mp4"_s)));
}

QTEST_GUILESS_MAIN(TestEncoderJobs)
#include "tst_encoderjobs.moc"
