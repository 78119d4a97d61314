// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "common/dialogs.h"
#include "common/formdriver.h"
#include "common/mediatools.h"
#include "common/testsupport.h"
#include "controls/tphotothumbpanel.h"
#include "conversion/outputname.h"
#include "conversion/taddqueue.h"
#include "conversion/thmpicture.h"
#include "support/processvariables.h"
#include "ui/tmainform.h"

// Drives the real main window as a user does (open dialog, clicks, message boxes) and looks at
// what a user cannot see: the encoder processes and the bytes of the source files.

// The processes that run the encoder of the work folder workDir, found by their program (also
// once its file was deleted) or by the first word of their command line.
inline QList<pid_t> EncoderProcesses(const QString &workDir)
{
    const QString program = workDir + EncoderFileName();
    const QByteArray native = QFile::encodeName(program);
    const QByteArray canonical
        = QFile::encodeName(QFileInfo(workDir).canonicalFilePath() + u'/' + EncoderFileName());
    QList<pid_t> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        bool isNumber = false;
        const pid_t pid = entry.toInt(&isNumber);
        if (!isNumber || pid == ::getpid())
            continue;
        char target[4096];
        const QByteArray link = "/proc/" + entry.toLatin1() + "/exe";
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        QByteArray exe = length > 0 ? QByteArray(target, length) : QByteArray();
        if (exe.endsWith(" (deleted)"))
            exe.chop(10);
        const QByteArray first
            = ReadFile(QStringLiteral("/proc/%1/cmdline").arg(pid)).split('\0').first();
        if (exe == native || exe == canonical || first == native)
            found << pid;
    }
    return found;
}

// The command line of a process, its words separated by blanks.
inline QByteArray CommandLine(pid_t pid)
{
    QByteArray line = ReadFile(QStringLiteral("/proc/%1/cmdline").arg(pid));
    line.replace('\0', ' ');
    return line;
}

// The SHA-256 of a regular file, "missing" for no entry and "special" for anything else, so that
// a file that appears, vanishes or changes shows as a difference.
inline QByteArray FileDigest(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return "missing";
    if (!S_ISREG(st.st_mode))
        return "special";
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return "unreadable";
    return hash.result().toHex();
}

// Every entry below folder with its digest.
inline QMap<QString, QByteArray> FolderDigests(const QString &folder)
{
    QMap<QString, QByteArray> digests;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        digests.insert(path, it.fileInfo().isDir() && !it.fileInfo().isSymLink()
                                 ? QByteArray("folder")
                                 : FileDigest(path));
    }
    return digests;
}

// Runs a command as it stands (mount, umount); true when it ended with 0.
inline bool RunCommand(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(30000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// A tmpfs mounted on a folder for as long as the object lives (root only; Mounted() says whether
// the mount worked).
class TMount
{
public:
    TMount(const QString &folder, const QString &options)
        : FFolder(folder)
        , FMounted(IsRoot()
                   && RunCommand(QStringLiteral("mount"),
                                 {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                  QStringLiteral("-o"), options, QStringLiteral("tmpfs"), folder}))
    {
    }
    ~TMount()
    {
        // Lazily if need be: a mount must never outlive the test, even a failed one.
        if (FMounted && !RunCommand(QStringLiteral("umount"), {FFolder}))
            RunCommand(QStringLiteral("umount"), {QStringLiteral("-l"), FFolder});
    }
    TMount(const TMount &) = delete;
    TMount &operator=(const TMount &) = delete;

    bool Mounted() const { return FMounted; }

private:
    QString FFolder;
    bool FMounted;
};

// Drags urls onto target (a point inside it) and drops them there, as a file manager offering
// copy, move and link does; the offscreen platform has no real drag and drop, so the events are
// delivered straight to the widget. Returns whether the pointer showed the drop as taken, at the
// entry, every move and the drop itself, with a copy.
inline bool DropUrls(QWidget *target, const QList<QUrl> &urls, QPoint at = QPoint(5, 5))
{
    QMimeData data;
    data.setUrls(urls);
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    QDragEnterEvent enter(at, offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted() || enter.dropAction() != Qt::CopyAction)
        return false;
    QDragMoveEvent move(at + QPoint(1, 1), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    if (!move.isAccepted() || move.dropAction() != Qt::CopyAction)
        return false;
    QDropEvent drop(QPointF(at + QPoint(1, 1)), offered, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
}

// Local files as a file manager's drag names them.
inline QList<QUrl> FileUrls(const QStringList &paths)
{
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls << QUrl::fromLocalFile(path);
    return urls;
}

// One session of the program: a private temporary folder as TMPDIR, the real main window shown.
// Ending the session destroys the window and kills any encoder of it that a failed test left.
class TUserSession
{
public:
    TUserSession()
        : FTemp(std::make_unique<QTemporaryDir>())
        , FTmpDir(std::make_unique<TEnvGuard>("TMPDIR", FTemp->path()))
        , FForm(std::make_unique<TMainForm>())
    {
        FWorkDir = WorkDir;
        if (FForm->StartupError().isEmpty()) {
            FForm->show();
            FShown = QTest::qWaitForWindowExposed(FForm.get());
        }
    }

    ~TUserSession()
    {
        FForm.reset();
        // Never leave one running, whatever the test found.
        for (const pid_t pid : EncoderProcesses(FWorkDir))
            ::kill(pid, SIGKILL);
        FTmpDir.reset();
        FTemp.reset();
    }

    TUserSession(const TUserSession &) = delete;
    TUserSession &operator=(const TUserSession &) = delete;

    bool Ready() const { return FShown && FForm->StartupError().isEmpty(); }
    TMainForm *Form() const { return FForm.get(); }
    QString Temp(const QString &name) const { return FTemp->filePath(name); }
    QString WorkFolder() const { return FWorkDir; }

    template<typename T> T *Child(const char *name) const { return ChildOf<T>(FForm.get(), name); }
    TPhotoThumbPanel *Grid() const { return Child<TPhotoThumbPanel>("PhotoThumbPanel1"); }
    QString Status() const { return Child<QLabel>("sb_status")->text(); }
    void Click(const char *name) const
    {
        QTest::mouseClick(Child<QWidget>(name), Qt::LeftButton, {}, QPoint(10, 10));
    }

    // Adds fileName through the open dialog, its name typed or picked with a click, and waits
    // until the add queue is done (its failure boxes answered by the caller's watcher).
    void Add(const QString &fileName, bool click = false) const
    {
        StartAdd(fileName, click);
        WaitForAdds();
    }

    // Adds fileName through the open dialog and returns as the button does, with its thumbnail
    // still to come.
    void StartAdd(const QString &fileName, bool click = false) const
    {
        if (click)
            ClickInNextOpenDialog(fileName);
        else
            ChooseInNextOpenDialog(fileName);
        Click("pnl1_btnAdd");
    }

    // Waits until every queued thumbnail has come or failed; false after timeoutMs.
    bool WaitForAdds(int timeoutMs = 120000) const
    {
        return QTest::qWaitFor([this] { return !FForm->AddQueue()->Busy(); }, timeoutMs);
    }

    // Sets the output folder and the title, leaves every other setting as it is.
    void SetOutput(const QString &folder, const QString &title = {})
    {
        Click("tabOutput");
        Child<QLineEdit>("edtOutputPath")->setText(folder);
        Child<QLineEdit>("Edit1")->setText(title);
    }

    // Presses Go and runs whileConverting once a worker runs; returns the texts of the modal
    // boxes up to the closing question, which is answered No. A conversion that does not end in
    // time leaves IsConverting set for the caller to see. The limit leaves room for a machine
    // that also builds a package on both its cores while the tests run.
    QStringList Go(const std::function<void()> &whileConverting = {}, int timeoutMs = 180000)
    {
        TModalWatcher boxes(QMessageBox::Ok);
        Click("pnl3_btnGo");
        if (!IsConverting)
            return boxes.Texts(); // refused before any worker started
        if (whileConverting)
            whileConverting();
        if (!QTest::qWaitFor([] { return OpenQuestion() != nullptr || !IsConverting; },
                             timeoutMs))
            return boxes.Texts();
        if (QMessageBox *question = OpenQuestion())
            question->button(QMessageBox::No)->click();
        [[maybe_unused]] const bool ended = QTest::qWaitFor([] { return !IsConverting; }, 10000);
        return boxes.Texts();
    }

    // Whether the window still answers the user: switching views writes the view's status text.
    bool StillUsable()
    {
        Click("tabAddPhotos");
        const bool list = Status() == u"Add or delete video files. ";
        Click("tabOutput");
        return list && Status() == u"Output settings view. ";
    }

private:
    std::unique_ptr<QTemporaryDir> FTemp;
    std::unique_ptr<TEnvGuard> FTmpDir;
    std::unique_ptr<TMainForm> FForm;
    QString FWorkDir;
    bool FShown = false;
};

// The texts the worker ends with.
inline const QString Completed = QStringLiteral("PSP video file generation completed.");
inline const QString CompletedWithErrors
    = QStringLiteral("PSP video file generation completed with errors.");

// The picture a video shows in the list when none could be grabbed from it.
inline QImage NoPicture()
{
    return QImage(QStringLiteral(":/images/nopicture.png"));
}

// The picture a video shows in the list while its frame is still being grabbed.
inline QImage PendingPicture()
{
    return QImage(QStringLiteral(":/images/pending.png"));
}

// Adds each source through the open dialog (its name typed, or picked with a click), expecting a
// thumbnail, or the error box with a reason that contains addErrors' entry where there is one.
inline void AddAll(TUserSession &user, const QStringList &sources,
                   const QStringList &addErrors = {}, bool click = false)
{
    for (qsizetype i = 0; i < sources.size(); ++i) {
        const QString source = sources[i];
        const QString addError = addErrors.value(i);
        const int before = user.Grid()->ThumbItems().Count();
        TModalWatcher boxes(QMessageBox::Ok);
        user.Add(source, click);
        // Whatever happened, the video is in the list, under the name the user chose.
        QCOMPARE(user.Grid()->ThumbItems().Count(), before + 1);
        const TThumbItem *item = user.Grid()->ThumbItems().Items(before);
        QCOMPARE(item->FileName(), source);
        if (addError.isEmpty()) {
            QCOMPARE(boxes.Texts(), QStringList());
            QVERIFY(!item->Bitmap().isNull());
        } else {
            QCOMPARE(boxes.Count(), 1);
            const QString prefix
                = QStringLiteral("No thumbnail could be made for %1:\n").arg(source);
            QVERIFY2(boxes.LastText().startsWith(prefix), qPrintable(boxes.LastText()));
            QVERIFY2(boxes.LastText().mid(prefix.size()).contains(addError, Qt::CaseInsensitive),
                     qPrintable(boxes.LastText()));
            QCOMPARE(item->Bitmap(), NoPicture());
        }
    }
}

// Checks the boxes a conversion showed: the one report, "completed" when failures is empty, else
// one line per failed source (its path, ": ", then a reason that contains failures' value and may
// go on over a few lines), and no line for a converted one.
inline void CheckReport(const QStringList &boxes, const QMap<QString, QString> &failures,
                        const QStringList &converted = {})
{
    QVERIFY2(!IsConverting, "the conversion did not end");
    QCOMPARE(boxes.size(), 1);
    const QString report = boxes.first();
    for (const QString &source : converted)
        QVERIFY2(!report.contains(source + QStringLiteral(": ")), qPrintable(report));
    if (failures.isEmpty()) {
        QCOMPARE(report, Completed);
        return;
    }
    QVERIFY2(report.startsWith(CompletedWithErrors + QStringLiteral("\n\n")), qPrintable(report));
    QList<qsizetype> starts;
    for (auto it = failures.cbegin(); it != failures.cend(); ++it) {
        const qsizetype at = report.indexOf(u'\n' + it.key() + QStringLiteral(": "));
        QVERIFY2(at > 0,
                 qPrintable(QStringLiteral("no line for %1 in:\n%2").arg(it.key(), report)));
        starts << at;
    }
    std::sort(starts.begin(), starts.end());
    starts << report.size();
    for (auto it = failures.cbegin(); it != failures.cend(); ++it) {
        const qsizetype at = report.indexOf(u'\n' + it.key() + QStringLiteral(": "));
        const qsizetype from = at + it.key().size() + 3;
        const QString reason = report.mid(from, starts[starts.indexOf(at) + 1] - from);
        QVERIFY2(reason.contains(it.value(), Qt::CaseInsensitive),
                 qPrintable(QStringLiteral("%1: %2").arg(it.key(), reason)));
    }
}

// Checks that out holds exactly the PSP files of the converted sources and their pictures
// (sources kept in out aside), each with the default settings' frame size, two channels and the
// profile's rate.
inline void CheckOutputs(const QString &out, const QStringList &converted,
                         const QStringList &keptSources = {})
{
    QStringList videos;
    for (const QString &source : converted)
        videos << OutputNameFor(source);
    QStringList names = videos;
    for (const QString &video : std::as_const(videos))
        names << ThmPathFor(video);
    names.sort();
    QStringList found = FolderEntries(out);
    found.removeIf([&](const QString &name) { return keptSources.contains(out + name); });
    QCOMPARE(found, names);
    for (const QString &name : std::as_const(videos)) {
        const QJsonObject video = ProbeStream(out + name, QStringLiteral("v"));
        QCOMPARE(video.value(QStringLiteral("width")).toInt(), 320);
        QCOMPARE(video.value(QStringLiteral("height")).toInt(), 240);
        const QJsonObject audio = ProbeStream(out + name, QStringLiteral("a"));
        QCOMPARE(audio.value(QStringLiteral("channels")).toInt(), 2);
        QCOMPARE(ReadPspAtoms(out + name).VideoRates[0], 768u);
    }
}

// Checks that the program went on after a conversion: idle, the window answering, no encoder left.
inline void CheckGoesOn(TUserSession &user)
{
    QVERIFY(!IsConverting);
    QVERIFY(user.StillUsable());
    QCOMPARE(EncoderProcesses(user.WorkFolder()), QList<pid_t>());
}
