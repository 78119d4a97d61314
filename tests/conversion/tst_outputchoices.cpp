// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QTest>

#include "common/defaultsettings.h"
#include "conversion/outputchoices.h"
#include "conversion/tworkthreadinfo.h"

using namespace Qt::StringLiterals;

// The output settings view's choices turned into the job record.
class TestOutputChoices : public QObject
{
    Q_OBJECT

private slots:
    // Checks the job record built from the default choices against the values the view shows at
    // start.
    void untouchedView();
    void positions_data();
    void positions();
    void textsAndFilesAreCopied();
};

// Guards against a start with untouched settings that converts with other values than the
// view shows.
void TestOutputChoices::untouchedView()
{
    TWorkThreadInfo info;
    // An empty file list still leaves FileList set, to an empty list rather than null.
    FillWorkThreadInfo(info, UntouchedOutputChoices(), u"/home/me/My_PSP/"_s, {});
    QCOMPARE(info.OutputDir, u"/home/me/My_PSP/"_s);
    QVERIFY(info.FileList);
    QVERIFY(info.FileList->isEmpty());
    QCOMPARE(info.Title, QString());
    QCOMPARE(info.Resolution, u"320x240"_s);
    QCOMPARE(info.Aspect, u"4:3"_s);
    QCOMPARE(info.FrameRate, 15.0);
    QCOMPARE(info.VideoBitrate, 576);
    QCOMPARE(info.AudioBitrate, 128);
    QCOMPARE(info.SampleRate, 44100);
    QCOMPARE(info.Channels, 2);
    QCOMPARE(info.Volume, 100);
}

void TestOutputChoices::positions_data()
{
    // One list moved away from its default per row; the field it fills and the value expected.
    QTest::addColumn<QString>("list");
    // position is the index within the list, and field names the TWorkThreadInfo member that
    // position fills.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");

    // Position i must give sizes[i] in this order, which is not sorted: 416x176 comes before
    // 400x192, so a table sorted by width or area would fail.
    const QStringList sizes = {u"176x120"_s, u"240x176"_s, u"320x176"_s,
                               u"320x240"_s, u"368x208"_s, u"384x160"_s,
                               u"416x176"_s, u"400x192"_s, u"480x160"_s};
    for (int i = 0; i < sizes.size(); ++i) {
        QTest::addRow("resolution %d: %s", i, qPrintable(sizes[i]))
            << u"resolution"_s << i << u"Resolution"_s << QVariant(sizes[i]);
    }
    QTest::newRow("24 fps") << u"frame rate"_s << 1 << u"FrameRate"_s << QVariant(24.0);
    QTest::newRow("29.97 fps") << u"frame rate"_s << 2 << u"FrameRate"_s << QVariant(29.97);
    // Video positions 0 and 8 are checked, giving 128 and 1500 kbps. Audio checks positions 0 and
    // 11, giving 32 and 576.
    QTest::newRow("128 kbps video") << u"video"_s << 0 << u"VideoBitrate"_s << QVariant(128);
    QTest::newRow("1500 kbps video") << u"video"_s << 8 << u"VideoBitrate"_s << QVariant(1500);
    QTest::newRow("32  kbps audio") << u"audio"_s << 0 << u"AudioBitrate"_s << QVariant(32);
    QTest::newRow("576 kbps audio") << u"audio"_s << 11 << u"AudioBitrate"_s << QVariant(576);
    // Position 0 and position 2 both give 44100.
    QTest::newRow("Same as Input") << u"sample rate"_s << 0 << u"SampleRate"_s << QVariant(44100);
    QTest::newRow("24000 HZ") << u"sample rate"_s << 1 << u"SampleRate"_s << QVariant(24000);
    QTest::newRow("44100 HZ") << u"sample rate"_s << 2 << u"SampleRate"_s << QVariant(44100);
    QTest::newRow("48000 HZ") << u"sample rate"_s << 3 << u"SampleRate"_s << QVariant(48000);
    // Channels is position + 1: 0 gives mono (1) and 1 gives stereo (2).
    QTest::newRow("Mono") << u"channels"_s << 0 << u"Channels"_s << QVariant(1);
    QTest::newRow("Stereo") << u"channels"_s << 1 << u"Channels"_s << QVariant(2);
    // Volume is (position + 1) x 50: position 2 gives 150 and position 5 gives 300.
    const QList<int> volumes = {50, 100, 150, 200, 250, 300};
    for (int i = 0; i < volumes.size(); ++i) {
        QTest::addRow("volume %d: %d%%", i, volumes[i])
            << u"volume"_s << i << u"Volume"_s << QVariant(volumes[i]);
    }
}

// Guards against a list position that reaches the wrong table, the wrong entry, or a wrong
// formula (channels position + 1, volume (position + 1) x 50).
void TestOutputChoices::positions()
{
    QFETCH(QString, list);
    QFETCH(int, position);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);

    TOutputChoices choices = UntouchedOutputChoices();
    // Any list name not matched above falls through to Volume, so a row with a misspelt list name
    // would set the volume instead.
    int *chosen = list == u"resolution" ? &choices.Resolution
                  : list == u"frame rate" ? &choices.FrameRate
                  : list == u"video"      ? &choices.VideoQuality
                  : list == u"audio"      ? &choices.AudioQuality
                  : list == u"sample rate" ? &choices.SampleRate
                  : list == u"channels"   ? &choices.Channels
                                          : &choices.Volume;
    *chosen = position;
    TWorkThreadInfo info;
    // Folder and files are left empty because only the settings fields are read back.
    FillWorkThreadInfo(info, choices, {}, {});

    // The fields are gathered by name into QVariants so that one row can pick any of them. The
    // expected values are given in each field's own type: 24.0 for frame rate and ints elsewhere.
    const QMap<QString, QVariant> fields = {
        {u"Resolution"_s, info.Resolution},     {u"FrameRate"_s, info.FrameRate},
        {u"VideoBitrate"_s, info.VideoBitrate}, {u"AudioBitrate"_s, info.AudioBitrate},
        {u"SampleRate"_s, info.SampleRate},     {u"Channels"_s, info.Channels},
        {u"Volume"_s, info.Volume}};
    QCOMPARE(fields.value(field), expected);
    // The other lists keep their defaults.
    TWorkThreadInfo untouched;
    FillWorkThreadInfo(untouched, UntouchedOutputChoices(), {}, {});
    const QMap<QString, QVariant> defaults = {
        {u"Resolution"_s, untouched.Resolution},     {u"FrameRate"_s, untouched.FrameRate},
        {u"VideoBitrate"_s, untouched.VideoBitrate}, {u"AudioBitrate"_s, untouched.AudioBitrate},
        {u"SampleRate"_s, untouched.SampleRate},     {u"Channels"_s, untouched.Channels},
        {u"Volume"_s, untouched.Volume}};
    // Each field other than the one moved must equal its value from untouched choices, so a
    // position that leaks into a second field fails.
    for (auto it = defaults.cbegin(); it != defaults.cend(); ++it) {
        if (it.key() != field)
            QCOMPARE(fields.value(it.key()), it.value());
    }
}

// Guards against texts that are trimmed or changed on their way into the job, and a file list
// that loses or reorders entries.
void TestOutputChoices::textsAndFilesAreCopied()
{
    TOutputChoices choices = UntouchedOutputChoices();
    choices.Aspect = u"16:9"_s;
    // Leading and trailing spaces, quotes, a comma and non-ASCII text must all arrive unchanged.
    choices.Title = u"  My \"best\" clip, 東京 "_s;
    // A folder with outer spaces, an inner space and a dash must also pass through as it is.
    const QString folder = u" /tmp/out dir/-x "_s;
    // The duplicate path must be kept, and so must the order b, a, b.
    const QStringList files = {u"/v/b clip.avi"_s, u"/v/a.mov"_s, u"/v/b clip.avi"_s};
    TWorkThreadInfo info;
    // A list already in the record must be replaced by files, not appended to.
    info.FileList = std::make_unique<QStringList>(QStringList{u"/old.avi"_s});
    FillWorkThreadInfo(info, choices, folder, files);
    QCOMPARE(info.Aspect, u"16:9"_s);
    QCOMPARE(info.Title, choices.Title);
    QCOMPARE(info.OutputDir, folder);
    QVERIFY(info.FileList);
    QCOMPARE(*info.FileList, files);
}

QTEST_GUILESS_MAIN(TestOutputChoices)
#include "tst_outputchoices.moc"
