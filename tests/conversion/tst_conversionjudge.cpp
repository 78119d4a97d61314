// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QTemporaryDir>
#include <QTest>

#include "common/testsupport.h"
#include "conversion/conversionjudge.h"

using namespace Qt::StringLiterals;

// Lets the status enum serve as a data column and be fetched and compared below.
Q_DECLARE_METATYPE(TEncoderStatus)

class TestConversionJudge : public QObject
{
    Q_OBJECT

private slots:
    void judge_data();
    void judge();
};

// Rows with several faults show which reason wins: "exit 0 without output" is also unpatched yet
// reports the missing file, so the output check comes before the profile check, and a start
// failure with no output reports the start failure.
void TestConversionJudge::judge_data()
{
    QTest::addColumn<TEncoderStatus>("status");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // "missing", "empty", "folder" or "file"
    QTest::addColumn<bool>("patched");
    QTest::addColumn<QString>("reason"); // empty for success, else the start of the reason
    QTest::addColumn<bool>("stalled"); // of a run that timed out: its stall limit passed

    const auto finished = TEncoderStatus::Finished;
    // Success needs all four at once: Finished, exit code 0, a non-empty file and a patched
    // profile.
    QTest::newRow("clean run, file, patched")
        << finished << 0 << u"file"_s << true << QString() << false;
    QTest::newRow("profile not patched")
        << finished << 0 << u"file"_s << false
        << u"The video bit rate of the PSP profile could not be set:\nno atom"_s << false;
    QTest::newRow("exit code 1 with a file left")
        << finished << 1 << u"file"_s << true
        << u"The encoder failed with exit code 1:\nlast words"_s << false;
    QTest::newRow("exit 0 without output")
        << finished << 0 << u"missing"_s << false << u"The encoder wrote no output file"_s << false;
    QTest::newRow("exit 0 with an empty output")
        << finished << 0 << u"empty"_s << false << u"The encoder wrote an empty output file"_s
        << false;
    // A folder at the output path counts as no file at all, not as an empty one.
    QTest::newRow("a folder at the output path")
        << finished << 0 << u"folder"_s << false << u"The encoder wrote no output file"_s << false;
    // A stop is reported even when the encoder's own exit code was 0.
    QTest::newRow("stopped though it exited 0") << TEncoderStatus::Stopped << 0 << u"file"_s << true
                                                << u"The encoder was stopped"_s << false;
    QTest::newRow("stopped with exit 255") << TEncoderStatus::Stopped << 255 << u"file"_s << false
                                           << u"The encoder was stopped"_s << false;
    // For a crash the exit code is read as the signal number, so 11 becomes "signal 11".
    QTest::newRow("crashed") << TEncoderStatus::Crashed << 11 << u"file"_s << true
                             << u"The encoder crashed (signal 11):\nlast words"_s << false;
    QTest::newRow("not started") << TEncoderStatus::FailedToStart << -1 << u"missing"_s << false
                                 << u"The encoder could not be started:\nlast words"_s << false;
    // These two rows differ only in Stalled, which alone picks between the total-time reason and
    // the no-progress reason; both read 90 from run.Limit.
    QTest::newRow("time limit passed")
        << TEncoderStatus::TimedOut << 255 << u"file"_s << true
        << u"The encoder did not finish within 90 seconds"_s << false;
    QTest::newRow("stall limit passed") << TEncoderStatus::TimedOut << 255 << u"file"_s << true
                                        << u"The encoder made no progress for 90 seconds"_s << true;
    QTest::newRow("abandoned past SIGKILL") << TEncoderStatus::Abandoned << -1 << u"file"_s << false
                                            << u"The file did not answer"_s << false;
    // A refused source reports the error tail alone, with no leading sentence.
    QTest::newRow("source refused before the start")
        << TEncoderStatus::SourceRefused << -1 << u"missing"_s << false << u"last words"_s << false;
}

// Guards against a failed, stopped, timed out, abandoned or crashed run, or an unusable file,
// passing for success, and against a reason that does not say which limit passed.
void TestConversionJudge::judge()
{
    QFETCH(TEncoderStatus, status);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(bool, patched);
    QFETCH(QString, reason);
    QFETCH(bool, stalled);

    // The folder is removed when the test ends; "missing" leaves the path untouched.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.mp4"_s);
    if (output == u"file"_s)
        QVERIFY(WriteFile(path, "data"));
    else if (output == u"empty"_s)
        QVERIFY(WriteFile(path, {}));
    else if (output == u"folder"_s)
        QVERIFY(QDir().mkpath(path));

    TEncoderResult run;
    run.Status = status;
    run.ExitCode = exitCode;
    // The tail text is what the expected reasons show after their colon.
    run.ErrorTail = u"last words"_s;
    run.Stalled = stalled;
    run.Limit = std::chrono::seconds(90);
    // A default TResult<void> is a success; Failure carries "no atom", which the unpatched reason
    // ends with.
    const TResult<void> profile = patched ? TResult<void>() : Failure(u"no atom"_s);
    const TConversionResult outcome = JudgeConversion(run, path, profile);

    // Success exactly when the row expects no reason.
    QCOMPARE(outcome.HasValue(), reason.isEmpty());
    if (outcome) {
        QCOMPARE(outcome.Value().Status, status);
        return;
    }
    // Only the start is compared, so the judge may add further text after it.
    QVERIFY2(outcome.Error().Reason.startsWith(reason), qPrintable(outcome.Error().Reason));
    // A failure still has to carry the run it judged.
    QCOMPARE(outcome.Error().Run.Status, status);
}

QTEST_GUILESS_MAIN(TestConversionJudge)
#include "tst_conversionjudge.moc"
