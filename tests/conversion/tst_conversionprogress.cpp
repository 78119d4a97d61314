// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QTest>

#include "conversion/conversionprogress.h"

using namespace Qt::StringLiterals;

namespace {

// Builds the progress of clip.avi; a remaining time of -1 means no estimate, and done false means
// the file is still being encoded.
TConversionProgress Progress(int number, int count, qint64 durationMs, qint64 doneMs,
                             qint64 remainingMs = -1, bool done = false)
{
    TConversionProgress progress;
    progress.FileName = u"clip.avi"_s;
    progress.FileNumber = number;
    progress.FileCount = count;
    progress.DurationMs = durationMs;
    progress.DoneMs = doneMs;
    progress.RemainingMs = remainingMs;
    progress.FileDone = done;
    return progress;
}

} // namespace

Q_DECLARE_METATYPE(TConversionProgress)

class TestConversionProgress : public QObject
{
    Q_OBJECT

private slots:
    void toolTip_data();
    void toolTip();
    void job_data();
    void job();
    void durationText_data();
    void durationText();
    void estimate_data();
    void estimate();
};

// The share is rounded down: 50400 of 120000 ms is 42 %, and 99999 of 100000 is 99, not 100.
void TestConversionProgress::toolTip_data()
{
    QTest::addColumn<TConversionProgress>("progress");
    QTest::addColumn<QString>("expected");
    QTest::newRow("length known, nothing done yet")
        << Progress(2, 5, 120000, 0) << u"0 % of clip.avi (file 2 of 5)"_s;
    // 70000 ms left is shown as "1 min 10 s".
    QTest::newRow("middle, with an estimate")
        << Progress(2, 5, 120000, 50400, 70000)
        << u"42 % of clip.avi (file 2 of 5), about 1 min 10 s left"_s;
    QTest::newRow("rounded down, never to 100 before the end")
        << Progress(1, 1, 100000, 99999, 1) << u"99 % of clip.avi (file 1 of 1), about 1 s left"_s;
    QTest::newRow("length unknown: no share at all")
        << Progress(3, 3, -1, 5000, -1) << u"clip.avi (file 3 of 3)"_s;
    QTest::newRow("length zero") << Progress(1, 2, 0, 0) << u"clip.avi (file 1 of 2)"_s;
    // 6014 ms of a 6000 ms length still shows 100 %, while 8600 ms of 6000 in the next row shows
    // no share.
    QTest::newRow("a little past the length: the audio's last frame")
        << Progress(1, 1, 6000, 6014, 0) << u"100 % of clip.avi (file 1 of 1)"_s;
    QTest::newRow("far past a guessed length: no false share")
        << Progress(1, 1, 6000, 8600, 10) << u"clip.avi (file 1 of 1)"_s;
    QTest::newRow("file done") << Progress(2, 2, 6000, 6000, 0, true)
                               << u"100 % of clip.avi (file 2 of 2)"_s;
    // 3000 of 6000 ms keeps its 50 %, and the 5000 ms estimate is dropped because the file is
    // done.
    QTest::newRow("file failed part way keeps its share, no time left")
        << Progress(1, 2, 6000, 3000, 5000, true) << u"50 % of clip.avi (file 1 of 2)"_s;
}

// Guards against a false or misleading share, and against a time left shown once nothing is.
void TestConversionProgress::toolTip()
{
    QFETCH(TConversionProgress, progress);
    QFETCH(QString, expected);
    QCOMPARE(ProgressToolTip(progress), expected);
}

// The fraction is (files finished + share of the current file) / count: half of the first of four
// gives (0 + 0.5) / 4 = 0.125, and finishing it gives 1 / 4 = 0.25.
void TestConversionProgress::job_data()
{
    QTest::addColumn<TConversionProgress>("progress");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("left");
    QTest::newRow("first of four begins") << Progress(1, 4, 10000, 0) << 0.0 << 4;
    QTest::newRow("first of four half done") << Progress(1, 4, 10000, 5000) << 0.125 << 4;
    QTest::newRow("first of four done") << Progress(1, 4, 10000, 10000, 0, true) << 0.25 << 3;
    // An unknown length adds nothing for the current file: the third of four gives (2 + 0) / 4 =
    // 0.5.
    QTest::newRow("third of four, length unknown") << Progress(3, 4, -1, 5000) << 0.5 << 2;
    QTest::newRow("unknown length, done") << Progress(3, 4, -1, 5000, 0, true) << 0.75 << 1;
    // 9000 ms of a 6000 ms length counts as no share, so the second of two gives (1 + 0) / 2 =
    // 0.5.
    QTest::newRow("past a guessed length counts as nothing yet")
        << Progress(2, 2, 6000, 9000) << 0.5 << 1;
    QTest::newRow("last done") << Progress(2, 2, 6000, 6000, 0, true) << 1.0 << 0;
    // A job with no files must give 0 rather than dividing by a count of 0.
    QTest::newRow("empty job") << Progress(0, 0, -1, 0) << 0.0 << 0;
}

// Guards against a task-bar entry that runs backwards between files or counts wrongly.
void TestConversionProgress::job()
{
    QFETCH(TConversionProgress, progress);
    QFETCH(double, fraction);
    QFETCH(int, left);
    QCOMPARE(JobFraction(progress), fraction);
    QCOMPARE(FilesLeft(progress), left);
}

// Parts are rounded up, and zero parts are left out: 60000 ms is "1 min", not "1 min 0 s".
void TestConversionProgress::durationText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing") << qint64(0) << u"0 s"_s;
    QTest::newRow("part of a second rounds up") << qint64(1) << u"1 s"_s;
    QTest::newRow("under a minute") << qint64(45000) << u"45 s"_s;
    QTest::newRow("a whole minute") << qint64(60000) << u"1 min"_s;
    QTest::newRow("minutes and seconds") << qint64(70000) << u"1 min 10 s"_s;
    QTest::newRow("just under an hour") << qint64(3599000) << u"59 min 59 s"_s;
    QTest::newRow("an hour") << qint64(3600000) << u"1 h"_s;
    // 7500001 ms is 2 h 5 min 0.001 s; past an hour the seconds are dropped and the minutes
    // rounded up to 6.
    QTest::newRow("hours, minutes rounded up") << qint64(7500001) << u"2 h 6 min"_s;
}

void TestConversionProgress::durationText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, expected);
    QCOMPARE(DurationText(ms), expected);
}

// The estimate scales the time so far by the part still to do: 10000 ms for 10000 of 40000 gives
// 10000 × 30000 / 10000 = 30000 ms.
void TestConversionProgress::estimate_data()
{
    QTest::addColumn<TConversionProgress>("progress");
    QTest::addColumn<qint64>("elapsedMs");
    QTest::addColumn<qint64>("expected");
    QTest::newRow("a quarter in 10 s")
        << Progress(1, 1, 40000, 10000) << qint64(10000) << qint64(30000);
    QTest::newRow("nothing done yet") << Progress(1, 1, 40000, 0) << qint64(10000) << qint64(-1);
    // 46 of 60000 ms is under a hundredth, too little to estimate from.
    QTest::newRow("under a hundredth done")
        << Progress(1, 1, 60000, 46) << qint64(2000) << qint64(-1);
    // Less than a second of encoding gives no estimate, even with a quarter done.
    QTest::newRow("under a second of encoding")
        << Progress(1, 1, 40000, 10000) << qint64(900) << qint64(-1);
    QTest::newRow("length unknown") << Progress(1, 1, -1, 10000) << qint64(10000) << qint64(-1);
    // Everything done means nothing left, 0 rather than -1.
    QTest::newRow("all done") << Progress(1, 1, 40000, 40000) << qint64(10000) << qint64(0);
}

// Guards against an estimate from nothing (division by zero), from the noisy first moments, or
// from a length nobody knows.
void TestConversionProgress::estimate()
{
    QFETCH(TConversionProgress, progress);
    QFETCH(qint64, elapsedMs);
    QFETCH(qint64, expected);
    QCOMPARE(EstimateRemainingMs(progress, elapsedMs), expected);
}

QTEST_GUILESS_MAIN(TestConversionProgress)
#include "tst_conversionprogress.moc"
