// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include "common/dialogs.h"
#include "common/mediatools.h"
#include "common/testmain.h"
#include "common/testsupport.h"
#include "common/userdriver.h"
#include "support/encoderfile.h"
#include "support/processvariables.h"

using namespace Qt::StringLiterals;

namespace {

// The encoder this build runs (a stand-in that notes its runs, then becomes ffmpeg).
const QString SystemEncoder = QStringLiteral(QUENBRY_SYSTEM_ENCODER);

// The files below folder that hold the same bytes as the encoder, or carry its name.
QStringList EncoderCopies(const QString &folder)
{
    const QByteArray encoder = ReadFile(QStringLiteral(QUENBRY_REAL_FFMPEG));
    QStringList copies;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        if (file.fileName() == EncoderFileName()
            || (file.size() == encoder.size() && ReadFile(file.filePath()) == encoder))
            copies << file.filePath();
    }
    return copies;
}

} // namespace

class TestSystemEncoder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void convertsWithSystemEncoder();
    void carriesNoEncoder();

private:
    QTemporaryDir FClips;
};

void TestSystemEncoder::initTestCase()
{
    QVERIFY(FClips.isValid());
    TClipSpec clip;
    clip.Seconds = 4;
    clip.Size = u"160x120"_s;
    const QString failure = MakeClips(u"ffmpeg"_s, FClips.path(), {{u"clip.avi"_s, clip}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

// Guards against a build for a distribution that still writes an encoder of its own into the work
// folder, runs another program than the system's encoder, or no longer makes thumbnails and
// outputs with it.
void TestSystemEncoder::convertsWithSystemEncoder()
{
    const QString log = FClips.filePath(u"runs.log"_s);
    QFile::remove(log);
    const TEnvGuard logGuard("QUENBRY_ENCODER_LOG", log);
    TUserSession user;
    QCOMPARE(user.Form()->StartupError(), QString());
    QVERIFY(user.Ready());
    QCOMPARE(EncoderCopies(user.WorkFolder()), QStringList());

    const QString source = FClips.filePath(u"clip.avi"_s);
    AddAll(user, {source});
    QCOMPARE(EncoderCopies(user.WorkFolder()), QStringList());

    const QString out = user.Temp(u"out/"_s);
    user.SetOutput(out);
    const QStringList boxes = user.Go();
    CheckReport(boxes, {});
    CheckOutputs(out, {source});
    QCOMPARE(EncoderCopies(user.WorkFolder()), QStringList());
    QCOMPARE(EncoderCopies(out), QStringList());

    // The thumbnail and the conversion are runs of the system's encoder, started in the work
    // folder as before.
    const QString workDir = QFileInfo(user.WorkFolder()).canonicalFilePath();
    const QStringList runs = QString::fromUtf8(ReadFile(log)).split(u'\n', Qt::SkipEmptyParts);
    const auto ranInWorkFolder = [&](const QString &mark) {
        return std::any_of(runs.cbegin(), runs.cend(), [&](const QString &run) {
            return run.section(u'|', 0, 0) == workDir && run.contains(mark);
        });
    };
    QVERIFY2(ranInWorkFolder(u" thumb-"_s), qPrintable(runs.join(u'\n')));
    QVERIFY2(ranInWorkFolder(u" -f psp "_s), qPrintable(runs.join(u'\n')));
}

// Guards against a copy of the system's encoder made where the embedded one was written, or over
// the system's own file.
void TestSystemEncoder::carriesNoEncoder()
{
    const QByteArray before = ReadFile(SystemEncoder);
    QTemporaryDir temp;
    const QString target = temp.filePath(u"av"_s);
    QVERIFY(!SaveEncoder(target));
    QVERIFY(!QFileInfo::exists(target));
    QVERIFY(!SaveEncoder(SystemEncoder));
    QCOMPARE(ReadFile(SystemEncoder), before);
}

QUENBRY_TEST_MAIN(TestSystemEncoder)
#include "tst_systemencoder.moc"
