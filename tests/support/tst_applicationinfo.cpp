// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <future>
#include <memory>

#include <QDir>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include "common/testsupport.h"
#include "support/inifile.h"
#include "support/tapplicationinfo.h"

using namespace Qt::StringLiterals;

// Each slot reads a config.ini through ReadApplicationInfo, or through ReadApplicationInfoWithin
// with a substitute reader, and checks the Homepage it yields; the `_data` slots supply one row
// per case.
class TestApplicationInfo : public QObject
{
    Q_OBJECT

private slots:
    void homepage_data();
    void homepage();
    void readThroughLink();
    void stalledRead_data();
    void stalledRead();
};

void TestApplicationInfo::homepage_data()
{
    // Every row whose file gives no usable Homepage key expects this value, so an absent,
    // misplaced or unreadable key is always told apart from a key that is present.
    const QString fallback = QString::fromUtf16(DefaultHomepage);
    // 3000 bytes is longer than the 2047 characters the "over-long" row expects to be kept, so the
    // cut is visible in the result.
    const QByteArray longValue(3000, 'a');

    QTest::addColumn<bool>("exists");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no file") << false << QByteArray() << fallback;
    // An existing but empty file counts the same as no file.
    QTest::newRow("empty file") << true << QByteArray() << fallback;
    QTest::newRow("other section")
        << true << QByteArray("[Other]\nHomepage=http://x.example/\n") << fallback;
    QTest::newRow("other key")
        << true << QByteArray("[ApplicationInfo]\nSupport=a@b\n") << fallback;
    QTest::newRow("address")
        << true << QByteArray("[ApplicationInfo]\nHomepage=http://example.org/q\n")
        << u"http://example.org/q"_s;
    // A key with an empty value yields the empty string, not the fallback: only an absent key
    // brings in the default.
    QTest::newRow("present but empty")
        << true << QByteArray("[ApplicationInfo]\nHomepage=\n") << QString();
    // With 3000 'a' bytes the expected value is the first 2047, so anything longer than 2047
    // characters is cut rather than refused.
    QTest::newRow("over-long value is cut")
        << true << "[ApplicationInfo]\nHomepage=" + longValue + '\n'
        << QString::fromLatin1(longValue.left(2047));
    QTest::newRow("comma kept")
        << true << QByteArray("[ApplicationInfo]\nHomepage=http://e.org/a,b\n")
        << u"http://e.org/a,b"_s;

    // The value is the text as written: nothing in it is an escape, a list or a type.
    const auto value = [](const QByteArray &line) -> QByteArray {
        return "[ApplicationInfo]\nHomepage=" + line + '\n';
    };
    QTest::newRow("backslashes") << true << value("C:\\Docs\\index.htm")
                                 << u"C:\\Docs\\index.htm"_s;
    QTest::newRow("blank after comma") << true << value("a, b") << u"a, b"_s;
    QTest::newRow("semicolon") << true << value("a;b") << u"a;b"_s;
    QTest::newRow("at-sign type") << true << value("@Invalid()") << u"@Invalid()"_s;
    QTest::newRow("markup") << true << value("<b>x</b>&amp;") << u"<b>x</b>&amp;"_s;
    // Leading and trailing blanks and tabs around the value are stripped, but blanks inside it are
    // kept.
    QTest::newRow("blanks around") << true << value(" \t http://a.example/ \t")
                                   << u"http://a.example/"_s;
    // One matching pair of quotes around the value is removed. Blanks inside the quotes stay, so "
    // a, b " keeps both of its spaces.
    QTest::newRow("double quotes") << true << value("\" a, b \"") << u" a, b "_s;
    QTest::newRow("single quotes") << true << value("'x'") << u"x"_s;
    // Only the outer pair goes: ""x"" becomes "x" with one pair of quotes left.
    QTest::newRow("one pair only") << true << value("\"\"x\"\"") << u"\"x\""_s;
    QTest::newRow("unmatched quotes kept") << true << value("\"x'") << u"\"x'"_s;
    QTest::newRow("lone quote kept") << true << value("\"") << u"\""_s;
    QTest::newRow("second equals sign kept") << true << value("a=b") << u"a=b"_s;
    // Two quotes with nothing between them yield the empty string, not the fallback, like "present
    // but empty".
    QTest::newRow("empty quotes") << true << value("\"\"") << QString();

    // Names without regard to case, blanks around them ignored.
    QTest::newRow("names in other case")
        << true << QByteArray("[APPLICATIONINFO]\nhomePAGE=x\n") << u"x"_s;
    QTest::newRow("blanks around names")
        << true << QByteArray("  [ ApplicationInfo ]  \n\t Homepage \t= x\n") << u"x"_s;
    // A repeated key does not overwrite the first one.
    QTest::newRow("first key wins")
        << true << QByteArray("[ApplicationInfo]\nHomepage=first\nHomepage=second\n")
        << u"first"_s;
    QTest::newRow("key of a later section ignored")
        << true << QByteArray("[ApplicationInfo]\nA=1\n[Other]\nHomepage=x\n") << fallback;
    // A bare name with no '=' defines nothing, so the default still applies.
    QTest::newRow("line without equals sign names no key")
        << true << QByteArray("[ApplicationInfo]\nHomepage\n") << fallback;
    // A line starting with ';' is a comment even when it looks like a key.
    QTest::newRow("commented key")
        << true << QByteArray("[ApplicationInfo]\n;Homepage=x\n") << fallback;

    // Line ends and encodings.
    QTest::newRow("CRLF") << true
                          << QByteArray("[ApplicationInfo]\r\nHomepage=http://c.example/\r\n")
                          << u"http://c.example/"_s;
    // A lone CR also ends a line, so files from old Mac editors parse too.
    QTest::newRow("CR only")
        << true << QByteArray("[ApplicationInfo]\rHomepage=y\r") << u"y"_s;
    // The last line counts even without a line end.
    QTest::newRow("no line end at the end")
        << true << QByteArray("[ApplicationInfo]\nHomepage=z") << u"z"_s;
    // The byte-order mark is skipped before the section header, and the value's bytes are read as
    // UTF-8.
    QTest::newRow("UTF-8 byte-order mark")
        << true << QByteArray("\xEF\xBB\xBF[ApplicationInfo]\r\nHomepage=\xC3\xA9\r\n")
        << u"\u00E9"_s;
    QTest::newRow("UTF-8") << true << value("http://\xE4\xBE\x8B.example/")
                           << u"http://\u4F8B.example/"_s;
    // A byte that is not valid UTF-8 is taken as Latin-1 instead of being dropped or replaced.
    QTest::newRow("Latin-1 byte") << true << value("caf\xE9") << u"caf\u00E9"_s;
    const QString utf16 = u"[ApplicationInfo]\nHomepage=\u00E9\n"_s;
    // A UTF-16 little-endian file is recognised by its FF FE mark and decoded as such.
    QTest::newRow("UTF-16 byte-order mark")
        << true
        << QByteArray("\xFF\xFE") + QByteArray(QStringEncoder(QStringEncoder::Utf16LE)(utf16))
        << u"\u00E9"_s;
    // Only what lies within the read limit counts; a key behind it is as absent as no key.
    const QByteArray padding = "; " + QByteArray(IniFileReadLimit, 'p') + '\n';
    // Each padding comment line is on its own longer than IniFileReadLimit. This file runs past
    // the limit twice, yet a key that appears before the limit is still found.
    QTest::newRow("key within the read limit of a huge file")
        << true << value("http://first.example/") + padding + padding << u"http://first.example/"_s;
    // The key starts only after a full padding line, so it lies wholly beyond the limit.
    QTest::newRow("key behind the read limit")
        << true << "[ApplicationInfo]\n" + padding + "Homepage=http://late.example/\n"
        << fallback;
    // The header takes 18 bytes, so the Homepage line starts 21 bytes before the limit and runs
    // past it. A value cut off mid-line is dropped, not returned shortened.
    QTest::newRow("line cut by the read limit")
        << true
        << "[ApplicationInfo]\n" + QByteArray(IniFileReadLimit - 40, ';')
            + "\nHomepage=http://cut.example/a-long-address-that-runs-past-the-limit\n"
        << fallback;
    // 2046 'a's plus one character outside the Basic Multilingual Plane make 2047 characters but
    // 2048 UTF-16 units. The limit counts characters, so the whole character is kept and only 'b'
    // is dropped.
    QTest::newRow("cut counts characters, not halves")
        << true << value(QByteArray(2046, 'a') + "\xF0\x9F\x98\x80" + "b")
        << QString(2046, u'a') + u"\U0001F600"_s;
}

// Guards against a missing default, an empty value replaced by the default, unbounded values, and
// values taken apart or names compared unlike the profile reader does it.
void TestApplicationInfo::homepage()
{
    QFETCH(bool, exists);
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    // A fresh empty folder, so the "no file" row really has no config.ini.
    QTemporaryDir dir;
    const QString path = dir.filePath(u"config.ini"_s);
    // Only rows that say the file exists get one written.
    if (exists)
        QVERIFY(WriteFile(path, content));
    const TApplicationInfo info = ReadApplicationInfo(path);
    QCOMPARE(info.Homepage, expected);
    QVERIFY(!QFileInfo::exists(path) || exists); // reading never writes
    // The file must still hold exactly the bytes written, so reading never rewrites or normalises
    // it.
    if (exists)
        QCOMPARE(ReadFile(path), content);
}

// Guards against a reader that refuses or misses a config.ini that is a link, as the Debian
// package installs it beside the program (an absolute link to the conffile in /etc).
void TestApplicationInfo::readThroughLink()
{
    // Mirrors a package layout under the temporary folder: the real file in etc, the program's
    // copy in lib.
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"etc/quenbry"_s));
    QVERIFY(QDir(dir.path()).mkpath(u"lib/quenbry"_s));
    const QString conffile = dir.filePath(u"etc/quenbry/config.ini"_s);
    QVERIFY(WriteFile(conffile, "[ApplicationInfo]\nHomepage=https://edited.example/\n"));
    const QString beside = dir.filePath(u"lib/quenbry/config.ini"_s);
    // The link target is the absolute path from filePath, so this is an absolute symbolic link, as
    // the package would install.
    QVERIFY(QFile::link(conffile, beside));
    QCOMPARE(ReadApplicationInfo(beside).Homepage, u"https://edited.example/"_s);
}

void TestApplicationInfo::stalledRead_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QString>("expected");
    QTest::newRow("read that answers") << true << u"http://read.example/"_s;
    // A read that never returns must give the default instead of waiting.
    QTest::newRow("read that never answers") << false << QString::fromUtf16(DefaultHomepage);
}

// Guards against a config.ini on a share that stopped answering keeping start-up waiting for ever.
void TestApplicationInfo::stalledRead()
{
    QFETCH(bool, answers);
    QFETCH(QString, expected);
    // Stands in for a read that sits in the kernel until the share answers; released at the end.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    // Takes the place of the real file read. When the row does not answer, it blocks until the
    // promise is fulfilled, like a read stuck on a share.
    const auto reader = [answers, released](const QString &) {
        if (!answers)
            released.wait();
        return TApplicationInfo {u"http://read.example/"_s};
    };
    // The call is given 200 ms. When the reader does not return in time, the result is expected to
    // be the default homepage.
    const TApplicationInfo info = ReadApplicationInfoWithin(u"/nowhere/config.ini"_s,
                                                            std::chrono::milliseconds(200), reader);
    // Released before the comparison, so a failing QCOMPARE, which returns early, never leaves the
    // reader thread blocked.
    release->set_value();
    QCOMPARE(info.Homepage, expected);
}

// Runs the slots under a QCoreApplication; no GUI is needed.
QTEST_GUILESS_MAIN(TestApplicationInfo)
#include "tst_applicationinfo.moc"
