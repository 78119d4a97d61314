// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>

#include "common/clipcatalogue.h"
#include "common/testmain.h"
#include "common/userdriver.h"
#include "support/privatefolder.h"
#include "support/tsafeoutputfile.h"

using namespace Qt::StringLiterals;

namespace {

const QString Host = QStringLiteral(SESSION_HOST);
const QString FakeEncoder = QStringLiteral(FAKE_ENCODER);

// A clip of one colour all over, with sound, so that its thumbnail tells it from another's.
QString MakeColourClip(const QString &path, const QString &colour)
{
    const TEncoderResult run = TEncoderRunner::RunProgram(
        u"ffmpeg"_s, {u"-nostdin"_s,    u"-loglevel"_s,
                      u"error"_s,       u"-y"_s,
                      u"-f"_s,          u"lavfi"_s,
                      u"-i"_s,          u"color=c=%1:size=160x120:rate=25:duration=5"_s.arg(colour),
                      u"-f"_s,          u"lavfi"_s,
                      u"-i"_s,          u"anullsrc=r=44100:cl=stereo"_s,
                      u"-t"_s,          u"5"_s,
                      u"-c:v"_s,        u"mpeg4"_s,
                      u"-q:v"_s,        u"2"_s,
                      u"-c:a"_s,        u"pcm_s16le"_s,
                      u"file:"_s + path},
        QFileInfo(path).absolutePath());
    return run.Status == TEncoderStatus::Finished && run.ExitCode == 0 ? QString() : run.ErrorTail;
}

bool Alive(pid_t pid)
{
    const QByteArray stat = ReadFile(u"/proc/%1/stat"_s.arg(pid));
    const qsizetype close = stat.lastIndexOf(')');
    return pid > 0 && close > 0 && close + 2 < stat.size() && stat.at(close + 2) != 'Z';
}

pid_t LoggedPid(const QString &log)
{
    const QByteArray seen = ReadFile(log);
    return seen.mid(seen.indexOf("pid=") + 4).split('\n').first().toInt();
}

// The temporary files of ours in folder.
QStringList TemporaryFiles(const QString &folder)
{
    QStringList found = FolderEntries(folder);
    found.removeIf([](const QString &name) { return !TSafeOutputFile::IsTemporaryName(name); });
    return found;
}

QProcessEnvironment HostEnvironment(const QString &tmpDir)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TMPDIR"_s, tmpDir);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
    return environment;
}

// What a host printed, one entry a line.
QStringList HostLines(QProcess &host)
{
    return QString::fromUtf8(host.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// Nothing of the user's is ever touched, through the real window and the real encoder: outputs
// are written beside their final name and put in place only when finished, folder texts are
// understood as a user means them, sources that block cannot freeze the program, and other users
// and other copies keep to their own files.
class TestUserFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void linkAtOutputNameIsReplaced();
    void earlierOutputSurvivesFailure_data();
    void earlierOutputSurvivesFailure();
    void killedConversionLeavesNoFinalName();
    void sameOutputNameIsReported();
    void outputFolderText_data();
    void outputFolderText();
    void pipeAsSource();
    void hangingThumbnail_data();
    void hangingThumbnail();
    void signalDuringThumbnail_data();
    void signalDuringThumbnail();
    void secondUser_data();
    void secondUser();
    void twoCopiesAddAtOnce();

private:
    QString Clip(const QString &name) const { return FClips.filePath(name); }

    QTemporaryDir FClips;
};

void TestUserFiles::initTestCase()
{
    QVERIFY(FClips.isValid());
    const TClipSpec clip = Clips::Small();
    const TClipSpec longer = Clips::Lasting(clip, 6);
    const TClipSpec longClip = Clips::Lasting(Clips::Long(), 30);
    const QString failure = MakeClips(u"ffmpeg"_s, FClips.path(),
                                      {{u"clip.avi"_s, clip},
                                       {u"- my 'clip'.avi"_s, clip},
                                       {u"other.mov"_s, longer},
                                       {u"long.avi"_s, longClip}});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    for (const QString &colour : {u"red"_s, u"blue"_s}) {
        const QString made = MakeColourClip(Clip(colour + u".avi"_s), colour);
        QVERIFY2(made.isEmpty(), qPrintable(made));
    }
    // Readable by the second user of secondUser().
    QVERIFY(QFile::setPermissions(FClips.path(),
                                  QFile::permissions(FClips.path()) | QFileDevice::ExeOther
                                      | QFileDevice::ReadOther));
}

// Guards against the encoder writing through a link at the output name into a file elsewhere.
void TestUserFiles::linkAtOutputNameIsReplaced()
{
    TUserSession user;
    QVERIFY(user.Ready());
    const QString source = Clip(u"- my 'clip'.avi"_s);
    const QString precious = user.Temp(u"in/precious.mp4"_s);
    QVERIFY(WriteFile(precious, "the user's own video"));
    const QString out = user.Temp(u"out/"_s);
    QVERIFY(QDir().mkpath(out));
    const QString output = out + OutputNameFor(source);
    QVERIFY(QFile::link(precious, output));

    AddAll(user, {source}, {}, true);
    user.SetOutput(out);
    CheckReport(user.Go(), {}, {source});
    CheckGoesOn(user);
    QCOMPARE(ReadFile(precious), QByteArray("the user's own video"));
    QVERIFY(!QFileInfo(output).isSymLink());
    CheckOutputs(out, {source});
}

void TestUserFiles::earlierOutputSurvivesFailure_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the conversion fails") << u"fails"_s << u"failed"_s;
    QTest::newRow("a folder has the output's name") << u"folder"_s << u"is a folder, not a file"_s;
}

// Guards against an output name whose earlier file is destroyed before the encoder even starts,
// and against a folder at the output name being written into.
void TestUserFiles::earlierOutputSurvivesFailure()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    TUserSession user;
    QVERIFY(user.Ready());
    const QString out = user.Temp(u"out/"_s);
    QString source = Clip(u"clip.avi"_s);
    if (kind == u"fails") {
        source = user.Temp(u"src/clip.avi"_s);
        QVERIFY(WriteFile(source, "this is text, not a video\n"));
        QVERIFY(WriteFile(out + u"clip.mp4"_s, "the earlier conversion"));
    } else {
        QVERIFY(WriteFile(out + u"clip.mp4/inside.txt"_s, "kept"));
    }
    const QMap<QString, QByteArray> before = FolderDigests(out);
    AddAll(user, {source}, {kind == u"fails" ? u"failed"_s : QString()});
    user.SetOutput(out);
    CheckReport(user.Go(), {{source, reason}});
    CheckGoesOn(user);
    QCOMPARE(FolderDigests(out), before);
}

// Guards against a program killed mid-file leaving an unplayable file under the final name, and
// against its temporary file staying for ever.
void TestUserFiles::killedConversionLeavesNoFinalName()
{
    QTemporaryDir tmp;
    const QString out = tmp.filePath(u"out/"_s);
    QProcess host;
    host.setProcessEnvironment(HostEnvironment(tmp.filePath(u"t"_s)));
    host.start(Host, {u"convert"_s, out, Clip(u"long.avi"_s)});
    QVERIFY(host.waitForStarted());
    const auto never = qScopeGuard([&host] {
        host.kill();
        host.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(TemporaryFiles(out).size() == 1
                                 && QFileInfo(out + TemporaryFiles(out).first()).size() > 0,
                             60000);
    const QString workDir = tmp.filePath(u"t/Quenbry/"_s);
    QCOMPARE(EncoderProcesses(workDir).size(), 1);
    host.kill();
    QVERIFY(host.waitForFinished());
    // The encoder dies with the program.
    QTRY_COMPARE_WITH_TIMEOUT(EncoderProcesses(workDir), QList<pid_t>(), 5000);
    const QStringList left = FolderEntries(out);
    QCOMPARE(left.size(), 1);
    QVERIFY(TSafeOutputFile::IsTemporaryName(left.first()));

    // The next conversion into that folder takes the leftover away, and only that: a file of the
    // user's that merely looks like one stays.
    const QString lookalike = out + u".notes.quenbry-partial-99999-abcdefgh.txt"_s;
    QVERIFY(WriteFile(lookalike, "the user's notes"));
    TUserSession user;
    QVERIFY(user.Ready());
    AddAll(user, {Clip(u"clip.avi"_s)});
    user.SetOutput(out);
    CheckReport(user.Go(), {}, {Clip(u"clip.avi"_s)});
    CheckOutputs(out, {Clip(u"clip.avi"_s)}, {lookalike});
    QCOMPARE(ReadFile(lookalike), QByteArray("the user's notes"));
}

// Guards against the earlier of two sources of one name losing its output without a word.
void TestUserFiles::sameOutputNameIsReported()
{
    TUserSession user;
    QVERIFY(user.Ready());
    const QString first = user.Temp(u"a/clip.avi"_s);
    const QString second = user.Temp(u"b/clip.mov"_s);
    QVERIFY(QDir().mkpath(user.Temp(u"a"_s)) && QDir().mkpath(user.Temp(u"b"_s)));
    QVERIFY(QFile::copy(Clip(u"clip.avi"_s), first));
    QVERIFY(QFile::copy(Clip(u"other.mov"_s), second));
    AddAll(user, {first, second});
    const QString out = user.Temp(u"out/"_s);
    user.SetOutput(out);
    const QStringList boxes = user.Go();
    CheckReport(boxes,
                {{first, u"its output %1clip.mp4 was replaced by that of %2"_s.arg(out, second)}},
                {second});
    CheckOutputs(out, {second});
    // It is the later source's output that stays.
    const double seconds
        = ProbeStream(out + u"clip.mp4"_s, u"v"_s).value(u"duration"_s).toString().toDouble();
    QVERIFY2(seconds > 5, qPrintable(QString::number(seconds)));
}

void TestUserFiles::outputFolderText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folder"); // below the home folder; empty: refused
    QTest::newRow("home folder") << u"~/PSP out/"_s << u"PSP out/"_s;
    QTest::newRow("home folder itself") << u"~"_s << u"."_s;
    QTest::newRow("relative") << u"PSP/"_s << QString();
    QTest::newRow("dot") << u"./PSP"_s << QString();
    QTest::newRow("another user's home") << u"~nobody/PSP"_s << QString();
}

// Guards against a folder text that lands in a folder nobody chose: "~" taken literally, or a
// relative text resolved against wherever the program runs.
void TestUserFiles::outputFolderText()
{
    QFETCH(QString, text);
    QFETCH(QString, folder);
    TUserSession user;
    QVERIFY(user.Ready());
    const QString home = user.Temp(u"home/"_s);
    const QString current = user.Temp(u"current/"_s);
    QVERIFY(QDir().mkpath(home) && QDir().mkpath(current));
    TEnvGuard homeGuard("HOME", home);
    const QString oldCurrent = QDir::currentPath();
    QVERIFY(QDir::setCurrent(current));
    const auto back = qScopeGuard([&oldCurrent] { QDir::setCurrent(oldCurrent); });
    AddAll(user, {Clip(u"clip.avi"_s)});
    user.SetOutput(text);
    const QStringList boxes = user.Go();
    if (folder.isEmpty()) {
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(u"Unable to create directory.\n\n"_s),
                 qPrintable(boxes.first()));
        QVERIFY2(boxes.first().contains(u"A full path is needed"_s), qPrintable(boxes.first()));
        QVERIFY(!IsConverting);
        QCOMPARE(FolderEntries(home), QStringList());
    } else {
        CheckReport(boxes, {});
        QVERIFY(QFileInfo(QDir(home).filePath(folder + u"/clip.mp4"_s)).isFile());
    }
    QCOMPARE(FolderEntries(current), QStringList());
}

// Guards against a named pipe freezing the window at the add or the encoder at Go.
void TestUserFiles::pipeAsSource()
{
    TUserSession user;
    QVERIFY(user.Ready());
    const QString pipe = user.Temp(u"src/stalled.avi"_s);
    QVERIFY(QDir().mkpath(user.Temp(u"src"_s)));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString clip = Clip(u"clip.avi"_s);
    QElapsedTimer clock;
    clock.start();
    AddAll(user, {pipe, clip}, {u"It is a named pipe, not a regular file"_s, QString()});
    QVERIFY(clock.elapsed() < 20000);
    const QString out = user.Temp(u"out/"_s);
    user.SetOutput(out);
    CheckReport(user.Go({}, 30000), {{pipe, u"It is a named pipe, not a regular file"_s}}, {clip});
    CheckGoesOn(user);
    CheckOutputs(out, {clip});
    QCOMPARE(FileDigest(pipe), QByteArray("special"));
}

void TestUserFiles::hangingThumbnail_data()
{
    QTest::addColumn<QString>("end"); // what ends it: the time limit or the close picture
    QTest::newRow("time limit") << u"limit"_s;
    QTest::newRow("close picture") << u"close"_s;
}

// Guards against a thumbnail that hangs keeping the window from closing, or from answering the
// user meanwhile.
void TestUserFiles::hangingThumbnail()
{
    QFETCH(QString, end);
    TUserSession user;
    QVERIFY(user.Ready());
    const QString encoder = user.WorkFolder() + EncoderFileName();
    QVERIFY(QFile::remove(encoder));
    QVERIFY(QFile::copy(FakeEncoder, encoder));
    const QString log = user.Temp(u"fake.log"_s);
    TEnvGuard mode("FAKEENCODER_MODE", u"hang:stubborn"_s);
    TEnvGuard logFile("FAKEENCODER_LOG", log);

    // Acts while the add waits for the encoder, from the wait's own event loop.
    QElapsedTimer sinceClose;
    QString statusAfterClick;
    QTimer actor;
    actor.setInterval(50);
    connect(&actor, &QTimer::timeout, this, [&] {
        if (!ReadFile(log).contains("ready"))
            return;
        actor.stop();
        user.Click("tabOutput"); // the window goes on while the thumbnail waits
        statusAfterClick = user.Status();
        if (end == u"close") {
            sinceClose.start();
            QWidget *closePicture = user.Child<QWidget>("Image2");
            QTest::mouseClick(closePicture, Qt::LeftButton, {}, closePicture->rect().center());
        }
    });
    actor.start();
    TModalWatcher errors(QMessageBox::Ok);
    QElapsedTimer clock;
    clock.start();
    user.Add(Clip(u"clip.avi"_s));
    const qint64 took = clock.elapsed();
    QVERIFY(LoggedPid(log) > 0);
    QTRY_VERIFY_WITH_TIMEOUT(!Alive(LoggedPid(log)), 5000);
    QCOMPARE(statusAfterClick, u"Output settings view. "_s);
    if (end == u"limit") {
        QVERIFY2(took >= 60000 && took < 75000, qPrintable(QString::number(took)));
        QCOMPARE(errors.Count(), 1);
        const QString expected = u"No thumbnail could be made for %1:\nThe encoder did not finish "
                                 u"within 60 seconds"_s.arg(Clip(u"clip.avi"_s));
        QVERIFY2(errors.LastText().startsWith(expected), qPrintable(errors.LastText()));
        QVERIFY(user.StillUsable());
    } else {
        QVERIFY2(sinceClose.isValid() && sinceClose.elapsed() < 5000,
                 qPrintable(QString::number(sinceClose.elapsed())));
        QCOMPARE(errors.Count(), 0);
        QVERIFY(!user.Form()->isVisible());
    }
    QCOMPARE(EncoderProcesses(user.WorkFolder()), QList<pid_t>());
}

void TestUserFiles::signalDuringThumbnail_data()
{
    QTest::addColumn<int>("signal");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP (the session ends)") << int(SIGHUP);
}

// Guards against a program that cannot be ended by its session while a thumbnail hangs.
void TestUserFiles::signalDuringThumbnail()
{
    QFETCH(int, signal);
    QTemporaryDir tmp;
    const QString log = tmp.filePath(u"fake.log"_s);
    QProcessEnvironment environment = HostEnvironment(tmp.filePath(u"t"_s));
    environment.insert(u"SESSIONHOST_ENCODER"_s, FakeEncoder);
    environment.insert(u"FAKEENCODER_MODE"_s, u"hang:stubborn"_s);
    environment.insert(u"FAKEENCODER_LOG"_s, log);
    QProcess host;
    host.setProcessEnvironment(environment);
    host.start(Host, {u"add"_s, Clip(u"clip.avi"_s)});
    QVERIFY(host.waitForStarted());
    const auto never = qScopeGuard([&host] {
        host.kill();
        host.waitForFinished();
    });
    QTRY_VERIFY_WITH_TIMEOUT(ReadFile(log).contains("ready"), 30000);
    const pid_t encoder = LoggedPid(log);
    QVERIFY(Alive(encoder));

    QElapsedTimer clock;
    clock.start();
    QCOMPARE(::kill(static_cast<pid_t>(host.processId()), signal), 0);
    QVERIFY(host.waitForFinished(5000));
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(host.exitStatus(), QProcess::NormalExit);
    QCOMPARE(host.exitCode(), 0);
    const QStringList lines = HostLines(host);
    QVERIFY2(lines.contains(u"ended 0"_s), qPrintable(lines.join(u'\n')));
    QVERIFY(!lines.join(u'\n').contains(u"error"_s));
    QTRY_VERIFY_WITH_TIMEOUT(!Alive(encoder), 2000);
    QCOMPARE(FolderEntries(tmp.filePath(u"t/Quenbry"_s)), QStringList());
}

void TestUserFiles::secondUser_data()
{
    QTest::addColumn<bool>("squatted"); // the first user holds the second's own name too
    QTest::newRow("own folder beside the first user's") << false;
    QTest::newRow("both names squatted, the second a link") << true;
}

// Guards against a second user of the machine locked out by the first user's work folder or by
// a link at the name beside it, against anything of the first user's being touched, and against
// a bare "Operation not permitted" where the first user's output cannot be replaced.
void TestUserFiles::secondUser()
{
    QFETCH(bool, squatted);
    if (!IsRoot())
        QSKIP("running the program as another user needs root");
    QTemporaryDir shared;
    QVERIFY(QFile::setPermissions(shared.path(),
                                  QFile::permissions(shared.path()) | QFileDevice::WriteOther
                                      | QFileDevice::ExeOther | QFileDevice::ReadOther));
    QCOMPARE(::chmod(QFile::encodeName(shared.path()).constData(), 01777), 0);
    const QString theirs = shared.filePath(u"Quenbry/"_s);
    QVERIFY(PreparePrivateFolder(theirs));
    QVERIFY(WriteFile(theirs + u"root's.txt"_s, "root's own"));
    const QString elsewhere = shared.filePath(u"elsewhere/"_s);
    QVERIFY(WriteFile(elsewhere + u"root's.txt"_s, "root's own"));
    const QString own = shared.filePath(u"Quenbry-nobody"_s);
    if (squatted)
        QVERIFY(QFile::link(elsewhere, own));
    // What is root's: its work folder, the folder its link points to, and the link itself.
    const auto rootsOwn = [&] {
        QMap<QString, QByteArray> digests = FolderDigests(theirs);
        digests.insert(FolderDigests(elsewhere));
        if (squatted)
            digests.insert(own, QFileInfo(own).symLinkTarget().toUtf8());
        return digests;
    };
    const QMap<QString, QByteArray> before = rootsOwn();
    // A shared drop folder, sticky as the temporary folder is, with an earlier output of root's.
    const QString out = shared.filePath(u"out/"_s);
    QVERIFY(WriteFile(out + u"other.mp4"_s, "root's video"));
    QCOMPARE(::chmod(QFile::encodeName(out).constData(), 01777), 0);

    QProcessEnvironment environment = HostEnvironment(shared.path());
    environment.insert(u"HOME"_s, shared.path());
    environment.remove(u"XDG_RUNTIME_DIR"_s);
    QProcess host;
    host.setProcessEnvironment(environment);
    host.setWorkingDirectory(shared.path());
    host.start(u"setpriv"_s,
               {u"--reuid=nobody"_s, u"--regid=nogroup"_s, u"--clear-groups"_s, u"--"_s, Host,
                u"convert"_s, out, Clip(u"clip.avi"_s), Clip(u"other.mov"_s)});
    QVERIFY(host.waitForStarted());
    const auto never = qScopeGuard([&host] {
        host.kill();
        host.waitForFinished();
    });
    QVERIFY(host.waitForFinished(120000));
    const QStringList lines = HostLines(host);
    QVERIFY2(host.exitCode() == 0,
             qPrintable(lines.join(u'\n') + QString::fromUtf8(host.readAllStandardError())));
    const QString report = lines.filter(u"report "_s).join(u'\n');
    QVERIFY2(
        report.startsWith(u"report PSP video file generation completed with errors."_s)
            && report.contains(out + u"other.mp4 cannot be replaced: it belongs to another user"_s)
            && !report.contains(Clip(u"clip.avi"_s)),
        qPrintable(lines.join(u'\n')));

    QCOMPARE(rootsOwn(), before);
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(theirs).constData(), &st), 0);
    QCOMPARE(st.st_uid, 0u);
    QCOMPARE(ReadFile(out + u"other.mp4"_s), QByteArray("root's video"));
    QCOMPARE(::stat(QFile::encodeName(out + u"clip.mp4"_s).constData(), &st), 0);
    QVERIFY(st.st_uid != 0);
    if (squatted) {
        // The folder made for that run alone went with it.
        QCOMPARE(
            QDir(shared.path()).entryList({u"Quenbry-nobody-*"_s}, QDir::AllEntries | QDir::System),
            QStringList());
    } else {
        QCOMPARE(::stat(QFile::encodeName(own).constData(), &st), 0);
        QVERIFY(st.st_uid != 0);
        QCOMPARE(st.st_mode & 07777, 0700u);
        QCOMPARE(FolderEntries(own), QStringList());
    }
}

// Guards against two copies of the program that add at the same moment showing each other's
// picture.
void TestUserFiles::twoCopiesAddAtOnce()
{
    QTemporaryDir tmp;
    const QString barrier = tmp.filePath(u"go"_s);
    const QString hold = tmp.filePath(u"hold"_s);
    QProcessEnvironment environment = HostEnvironment(tmp.filePath(u"t"_s));
    environment.insert(u"SESSIONHOST_BARRIER"_s, barrier);
    environment.insert(u"SESSIONHOST_HOLD"_s, hold);
    constexpr int Adds = 4;
    QProcess copies[2];
    const QStringList colours {u"red"_s, u"blue"_s};
    for (int i = 0; i < 2; ++i) {
        copies[i].setProcessEnvironment(environment);
        QStringList arguments {u"add"_s};
        for (int n = 0; n < Adds; ++n)
            arguments << Clip(colours[i] + u".avi"_s);
        copies[i].start(Host, arguments);
        QVERIFY(copies[i].waitForStarted());
    }
    const auto never = qScopeGuard([&copies] {
        for (QProcess &copy : copies) {
            copy.kill();
            copy.waitForFinished();
        }
    });
    QStringList lines[2];
    const auto read = [&] {
        for (int i = 0; i < 2; ++i)
            lines[i] << HostLines(copies[i]);
    };
    QTRY_VERIFY_WITH_TIMEOUT(
        (read(), lines[0].contains(u"ready"_s) && lines[1].contains(u"ready"_s)), 30000);
    QVERIFY(WriteFile(barrier, "go"));
    const auto answers = [&](int i) {
        return lines[i].filter(QRegularExpression(u"^(picture|error|no picture)"_s)).size();
    };
    QTRY_VERIFY_WITH_TIMEOUT((read(), answers(0) == Adds && answers(1) == Adds), 120000);
    QVERIFY(WriteFile(hold, "done"));
    for (QProcess &copy : copies)
        QVERIFY(copy.waitForFinished(30000));
    read();
    for (int i = 0; i < 2; ++i) {
        const QStringList pictures = lines[i].filter(QRegularExpression(u"^picture "_s));
        QCOMPARE(pictures.size(), Adds);
        for (const QString &picture : pictures) {
            const QStringList rgb = picture.split(u' ').mid(1);
            const int red = rgb.value(0).toInt();
            const int blue = rgb.value(2).toInt();
            QVERIFY2(i == 0 ? red > 200 && blue < 50 : blue > 200 && red < 50, qPrintable(picture));
        }
    }
}

QUENBRY_TEST_MAIN(TestUserFiles)
#include "tst_userfiles.moc"
