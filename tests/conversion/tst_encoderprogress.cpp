// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QTest>

#include "conversion/encoderprogress.h"

using namespace Qt::StringLiterals;

using TReports = QList<std::pair<qint64, bool>>;

// Feeds encoder progress output to ReadEncoderProgress in pieces and checks the time and end flag
// of each report it gives.
class TestEncoderProgress : public QObject
{
    Q_OBJECT

private slots:
    void reports_data();
    void reports();
    void endlessLineIsDropped();
};

void TestEncoderProgress::reports_data()
{
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<TReports>("expected");

    // Times are expected in milliseconds, with the last three digits of the microsecond value
    // dropped: out_time_us=46440 gives 46 and 6013968 gives 6013. progress=continue reports Ended
    // false, and progress=end reports true.
    const QByteArray block = "frame=1\nfps=0.00\nout_time_us=46440\nout_time_ms=46440\n"
                             "out_time=00:00:00.046440\nspeed=9.38x\nprogress=continue\n";
    const QByteArray last = "frame=150\nout_time_us=6013968\nout_time_ms=6013968\n"
                            "out_time=00:00:06.013968\nspeed=  15x\nprogress=end\n";
    QTest::newRow("a block, then the last") << block + last << TReports {{46, false}, {6013, true}};
    // With only N/A values a report still comes, and it carries -1 as its time.
    QTest::newRow("time not known yet")
        << QByteArray("out_time_us=N/A\nout_time_ms=N/A\nout_time=N/A\nprogress=continue\n")
        << TReports {{-1, false}};
    QTest::newRow("negative time while a start offset is skipped keeps the last one")
        << QByteArray("out_time_us=2000000\nprogress=continue\n"
                      "out_time_us=-9223372036854775807\nprogress=continue\n")
        << TReports {{2000, false}, {2000, false}};
    QTest::newRow("older encoder: only out_time_ms, in microseconds")
        << QByteArray("out_time_ms=1500000\nprogress=continue\n") << TReports {{1500, false}};
    QTest::newRow("carriage returns and blanks")
        << QByteArray("out_time_us = 250000\r\nprogress=end\r\n") << TReports {{250, true}};
    // Only a progress= line closes a block, so fields read without one yield no report.
    QTest::newRow("a block not yet ended is no report")
        << QByteArray("out_time_us=250000\nframe=3\n") << TReports {};
    QTest::newRow("noise between blocks")
        << QByteArray("\n=\nnot a line of ours\nout_time_us=1000\nprogress=continue\n")
        << TReports {{1, false}};
}

// Guards against a report lost or misread where a chunk of the pipe ends inside a line, and
// against a false time from the encoder's placeholders.
void TestEncoderProgress::reports()
{
    QFETCH(QByteArray, output);
    QFETCH(TReports, expected);
    // Each row runs three times: one byte per chunk, seven bytes per chunk so lines split at odd
    // places, and the whole output as a single chunk.
    for (const qsizetype chunk : {qsizetype(1), qsizetype(7), output.size() + 1}) {
        QByteArray pending;
        TEncoderProgress progress;
        TReports seen;
        for (qsizetype at = 0; at < output.size(); at += chunk) {
            pending += output.mid(at, chunk);
            // Looped because one chunk can finish several blocks. The loop ends only if the reader
            // removes what it has used from pending. progress is reused, so values carry from one
            // block to the next.
            while (ReadEncoderProgress(pending, progress))
                seen.append({progress.OutTimeMs, progress.Ended});
        }
        QCOMPARE(seen, expected);
    }
}

// Guards against an encoder that never ends a line making the reader keep everything.
void TestEncoderProgress::endlessLineIsDropped()
{
    QByteArray pending;
    TEncoderProgress progress;
    for (int i = 0; i < 100; ++i) {
        pending += QByteArray(1000, 'x');
        // After each of 100 chunks of 1000 bytes with no newline, there must be no report and
        // pending must stay at or below 5000 bytes.
        QVERIFY(!ReadEncoderProgress(pending, progress));
        QVERIFY(pending.size() <= 5000);
    }
    // The leading newline ends the runaway line, and the block after it must still parse: 3000
    // microseconds gives 3.
    pending += "\nout_time_us=3000\nprogress=continue\n";
    QVERIFY(ReadEncoderProgress(pending, progress));
    QCOMPARE(progress.OutTimeMs, 3);
}

QTEST_GUILESS_MAIN(TestEncoderProgress)
#include "tst_encoderprogress.moc"
