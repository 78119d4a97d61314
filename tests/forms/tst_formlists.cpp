// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QTest>

#include "common/defaultsettings.h"
#include "conversion/outputsettings.h"

using namespace Qt::StringLiterals;

// The output settings lists of the main window's form against the tables that turn a list's
// position into the encoder's value.
class TestFormLists : public QObject
{
    Q_OBJECT

private slots:
    void lengths_data();
    void lengths();
};

void TestFormLists::lengths_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<qsizetype>("tableSize");
    QTest::newRow("frame sizes") << u"cmbOutputResolution"_s << qsizetype(ResolutionTable.size());
    QTest::newRow("frame rates") << u"cmbFrameRate"_s << qsizetype(FrameRateTable.size());
    QTest::newRow("video qualities") << u"cmbVideoQuality"_s << qsizetype(VideoBitrateTable.size());
    QTest::newRow("audio qualities") << u"cmbAudioQuality"_s << qsizetype(AudioBitrateTable.size());
    QTest::newRow("sample rates") << u"cmbSampleRate"_s << qsizetype(SampleRateTable.size());
}

// Guards against a list item that has no value behind it (the table's lookup fails at Go) or a
// value no item can reach, after either the form or a table was edited alone.
void TestFormLists::lengths()
{
    QFETCH(QString, list);
    QFETCH(qsizetype, tableSize);
    QCOMPARE(OutputListItems(list).size(), tableSize);
}

QTEST_GUILESS_MAIN(TestFormLists)
#include "tst_formlists.moc"
