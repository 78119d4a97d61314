// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QTemporaryDir>
#include <QTest>

#include "common/testsupport.h"
#include "support/filehelpers.h"

using namespace Qt::StringLiterals;

// Each slot works on its own QTemporaryDir, so the file helpers are exercised on real files and
// links.
class TestFileHelpers : public QObject
{
    Q_OBJECT

private slots:
    void tempDirectory_data();
    void tempDirectory();
    void saveResource_data();
    void saveResource();
    void saveResourceReplacesFileAndLink();
    void missingResourceCreatesNoFile();
    void deleteContentsStaysInside();
    void deleteContentsIgnoresUnsafePatterns_data();
    void deleteContentsIgnoresUnsafePatterns();
    void shortPathName();
};

void TestFileHelpers::tempDirectory_data()
{
    QTest::addColumn<QString>("tmpdir");
    QTest::addColumn<QString>("expected");
    QTest::newRow("without trailing separator") << u"/var/tmp"_s << u"/var/tmp/"_s;
    QTest::newRow("with trailing separator") << u"/var/tmp/"_s << u"/var/tmp/"_s;
    QTest::newRow("with blanks") << u"/tmp/my temp"_s << u"/tmp/my temp/"_s;
    // A relative TMPDIR is expected to be resolved against the current folder, with a separator
    // appended.
    QTest::newRow("relative is made absolute")
        << u"rel"_s << QDir::currentPath() + u"/rel/"_s;
}

// Guards against a temporary folder that ends without a separator or depends on the current folder.
void TestFileHelpers::tempDirectory()
{
    QFETCH(QString, tmpdir);
    QFETCH(QString, expected);
    TEnvGuard env("TMPDIR", tmpdir);
    QString dir;
    // The folder is returned through the out-parameter.
    GetTempDirectory(dir);
    QCOMPARE(dir, expected);
}

void TestFileHelpers::saveResource_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("name");
    // All three spellings must find the one stored resource ":/TestType/Blob", so the lookup
    // ignores case.
    QTest::newRow("stored spelling") << u"TestType"_s << u"Blob"_s;
    QTest::newRow("lower case") << u"testtype"_s << u"blob"_s;
    QTest::newRow("upper case") << u"TESTTYPE"_s << u"BLOB"_s;
}

// Guards against a case-sensitive lookup (the encoder is asked for as "exefile"/"av").
void TestFileHelpers::saveResource()
{
    QFETCH(QString, type);
    QFETCH(QString, name);
    QTemporaryDir dir;
    const QString target = dir.filePath(u"out"_s);
    QVERIFY(SaveResourceToFile(type, name, target));
    // The saved bytes must match the resource exactly.
    QCOMPARE(ReadFile(target), ReadFile(u":/TestType/Blob"_s));
    // The owner must be able to execute the saved file.
    QVERIFY(QFileInfo(target).permissions() & QFileDevice::ExeOwner);
}

// Guards against appending to an old file and against writing through a planted link.
void TestFileHelpers::saveResourceReplacesFileAndLink()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"av"_s);
    // The old file is far longer than the resource, so any leftover tail from appending or from
    // overwriting without truncating would make the comparison fail.
    QVERIFY(WriteFile(target, QByteArray(100000, 'x')));
    QVERIFY(SaveResourceToFile(u"testtype"_s, u"blob"_s, target));
    QCOMPARE(ReadFile(target), ReadFile(u":/TestType/Blob"_s));

    const QString victim = dir.filePath(u"victim"_s);
    QVERIFY(WriteFile(victim, "precious"));
    QVERIFY(QFile::remove(target));
    // The target becomes a link to another file before the second save.
    QVERIFY(QFile::link(victim, target));
    QVERIFY(SaveResourceToFile(u"testtype"_s, u"blob"_s, target));
    // The save replaces the link with a file instead of writing through it, so the victim keeps
    // its content.
    QVERIFY(!QFileInfo(target).isSymLink());
    QCOMPARE(ReadFile(victim), QByteArray("precious"));
}

void TestFileHelpers::missingResourceCreatesNoFile()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"out"_s);
    // An unknown resource name yields a failed result that carries a message.
    const TResult<void> saved = SaveResourceToFile(u"exefile"_s, u"nosuchname"_s, target);
    QVERIFY(!saved);
    QVERIFY(!saved.Error().isEmpty());
    // A failed lookup must not leave an empty output file behind.
    QVERIFY(!QFileInfo::exists(target));
    // A target whose parent folders do not exist fails, because no folders are created on the way.
    QVERIFY(!SaveResourceToFile(u"TestType"_s, u"Blob"_s, dir.filePath(u"missing/dir/out"_s)));
}

// Guards against a clean-up that follows links out of the work folder.
void TestFileHelpers::deleteContentsStaysInside()
{
    // work and outside are siblings under one root, so anything that escapes work shows up in
    // outside.
    QTemporaryDir root;
    const QString work = root.filePath(u"work/"_s);
    const QString outside = root.filePath(u"outside/"_s);
    QVERIFY(WriteFile(work + u"av"_s, "encoder"));
    QVERIFY(WriteFile(work + u".hidden"_s, "x"));
    // A hidden file and a nested subfolder are included, so the clean-up must also catch dot files
    // and recurse.
    QVERIFY(WriteFile(work + u"sub/deeper/thumb1.jpg"_s, "x"));
    QVERIFY(WriteFile(outside + u"keep.txt"_s, "mine"));
    QVERIFY(WriteFile(outside + u"inner/keep2.txt"_s, "mine too"));
    // Links to a folder, to a file, a link nested in a subfolder, and a dangling link. Each must
    // be removed as a link, never followed.
    QVERIFY(QFile::link(outside, work + u"link-to-folder"_s));
    QVERIFY(QFile::link(outside + u"keep.txt"_s, work + u"link-to-file"_s));
    QVERIFY(QFile::link(outside + u"inner"_s, work + u"sub/nested-link"_s));
    QVERIFY(QFile::link(root.filePath(u"nowhere"_s), work + u"dangling"_s));

    DeleteFolderContents(work + u'*');

    // Only the contents go; the work folder itself stays.
    QVERIFY(QFileInfo(work).isDir());
    QCOMPARE(FolderEntries(work), QStringList());
    // Nothing reached through the links is touched.
    QCOMPARE(FolderEntries(outside), (QStringList{u"inner"_s, u"keep.txt"_s}));
    QCOMPARE(ReadFile(outside + u"keep.txt"_s), QByteArray("mine"));
    QCOMPARE(ReadFile(outside + u"inner/keep2.txt"_s), QByteArray("mine too"));

    QVERIFY(WriteFile(work + u"again"_s, "x"));
    // The Windows-style "*.*" mask also matches names without a dot.
    DeleteFolderContents(work + u"*.*"_s);
    QCOMPARE(FolderEntries(work), QStringList());
    DeleteFolderContents(work + u'*'); // nothing to match: nothing happens
    QVERIFY(QFileInfo(work).isDir());
}

void TestFileHelpers::deleteContentsIgnoresUnsafePatterns_data()
{
    QTest::addColumn<QString>("pattern");
    // Each pattern has no folder part, as when the work folder path came out empty. The call must
    // then delete nothing in the current folder.
    QTest::newRow("empty work folder") << u"*"_s;
    QTest::newRow("empty work folder, windows mask") << u"*.*"_s;
    QTest::newRow("relative folder") << u"./*"_s;
    QTest::newRow("no mask") << u""_s;
}

// Guards against emptying the current folder when the work folder path came out empty.
void TestFileHelpers::deleteContentsIgnoresUnsafePatterns()
{
    QFETCH(QString, pattern);
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(u"canary"_s), "alive"));
    // The current folder is saved so it can be restored before the check.
    const QString old = QDir::currentPath();
    // Moving into the test folder puts the canary where a relative or bare pattern would reach it.
    QVERIFY(QDir::setCurrent(dir.path()));
    DeleteFolderContents(pattern);
    // Restored before QCOMPARE, so a failed check does not leave later tests in this folder.
    QDir::setCurrent(old);
    QCOMPARE(ReadFile(dir.filePath(u"canary"_s)), QByteArray("alive"));
}

// For an existing path the result is the path unchanged. A missing file or an empty input gives an
// empty string.
void TestFileHelpers::shortPathName()
{
    QTemporaryDir dir;
    QCOMPARE(ShortPathName(dir.path()), dir.path());
    QCOMPARE(ShortPathName(dir.filePath(u"missing file.avi"_s)), QString());
    QCOMPARE(ShortPathName(QString()), QString());
}

// Runs the slots under a QCoreApplication; no GUI is needed.
QTEST_GUILESS_MAIN(TestFileHelpers)
#include "tst_filehelpers.moc"
