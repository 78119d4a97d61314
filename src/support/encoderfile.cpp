// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "support/encoderfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstdlib>
#endif

#include "support/filehelpers.h"
#include "support/filekind.h"
#include "support/privatefolder.h"
#include "support/processvariables.h"

using namespace Qt::StringLiterals;

namespace {

// A build for a distribution runs the system's encoder where the system installed it (the path
// fixed at build time) and carries none of its own; empty for a build that carries it.
QString SystemEncoder()
{
#ifdef QUENBRY_SYSTEM_ENCODER
    return QStringLiteral(QUENBRY_SYSTEM_ENCODER);
#else
    return {};
#endif
}

} // namespace

QString WorkFolderPath()
{
    QString temp;
    GetTempDirectory(temp);
    return temp + u"Quenbry"_s + QDir::separator();
}

QString UserWorkFolderPath(const QString &folder)
{
    QString user = CurrentUserName();
    static const QRegularExpression plain(u"^[A-Za-z0-9._-]+$"_s);
    if (!plain.match(user).hasMatch() || user.startsWith(u'.'))
        user = CurrentUserNumber();
    QString base = QDir::cleanPath(QDir::fromNativeSeparators(folder));
    return QDir::toNativeSeparators(base + u'-' + user) + QDir::separator();
}

namespace {

// A name that another user holds is theirs, whatever it is: a folder, a link, a file.
bool TakenByAnotherUser(const QString &path)
{
    // Without a trailing separator, which would follow a link.
    const TFileFacts facts
        = FileFacts(QDir::cleanPath(QDir::fromNativeSeparators(path)), TLinks::Keep);
    return facts.Kind != TFileKind::Missing && facts.Kind != TFileKind::Unknown && !facts.Own;
}

// Set when the work folder is one made for this run alone; nothing else will ever use its name.
bool FreshWorkFolder = false;

} // namespace

TResult<QString> MakeFreshFolder(const QString &pattern)
{
#ifdef Q_OS_WIN
    Q_UNUSED(pattern);
    return Failure(u"no folder of a unique name can be made here"_s);
#else
    // mkdtemp picks a name nobody holds and makes it owner-only in one step, so nobody can
    // prepare that name in advance.
    QByteArray native
        = NativePath(QDir::cleanPath(QDir::fromNativeSeparators(pattern))) + "-XXXXXX";
    if (!::mkdtemp(native.data()))
        return Failure(ErrnoText(errno));
    return QString(QDir::toNativeSeparators(QFile::decodeName(native)) + QDir::separator());
#endif
}

TResult<QString> PrepareWorkFolder(const QString &folder)
{
    // A shared temporary folder is shared by users: the first to run the program owns the
    // described folder, everyone else gets one of their own beside it. When another user holds
    // that name too, a folder of a name nobody can hold beforehand is made for this run.
    FreshWorkFolder = false;
    QString chosen = folder;
    if (TakenByAnotherUser(folder))
        chosen = UserWorkFolderPath(folder);
    if (chosen != folder && TakenByAnotherUser(chosen)) {
        const TResult<QString> fresh = MakeFreshFolder(chosen);
        if (!fresh)
            return Failure(
                u"it belongs to another user, and so does %1; no folder of this user's own can be made beside them: %2"_s
                    .arg(chosen, fresh.Error()));
        chosen = fresh.Value();
        FreshWorkFolder = true;
    }
    // Every later step, the clean-up at close above all, relies on the work folder being a
    // private folder that exists.
    if (const TResult<void> prepared = PreparePrivateFolder(chosen); !prepared) {
        if (chosen != folder)
            return Failure(u"it belongs to another user, and the folder %1 of this user's own cannot be used: %2"_s.arg(
                chosen, prepared.Error()));
        return Failure(prepared.Error());
    }
    const QString workDir = WithTrailingSeparator(ShortPathName(chosen));
    if (workDir.isEmpty())
        return Failure(u"its path cannot be resolved"_s);
    return workDir;
}

void ClearWorkFolder()
{
    // Never with an empty WorkDir: the pattern would then name the current folder.
    if (WorkDir.isEmpty())
        return;
    DeleteFolderContents(WorkDir + u'*');
    if (FreshWorkFolder)
        QDir().rmdir(WorkDir);
}

QString EncoderPath()
{
    if (const QString system = SystemEncoder(); !system.isEmpty())
        return system;
    return WorkDir + EncoderFileName();
}

TResult<void> SaveEncoder(const QString &target)
{
    // Never a copy of the system's encoder, least of all over it.
    if (const QString system = SystemEncoder(); !system.isEmpty())
        return Failure(u"this build carries no encoder; it runs %1"_s.arg(system));
    return SaveResourceToFile(u"exefile"_s, u"av"_s, target);
}

TResult<void, TEncoderFileFailure> WriteEncoder()
{
    // The system's encoder is only checked: there is nothing to write.
    if (SystemEncoder().isEmpty()) {
        if (const TResult<void> saved = SaveEncoder(EncoderPath()); !saved)
            return TFailure<TEncoderFileFailure> {{TEncoderFileStep::Write, saved.Error()}};
    }
    if (const TResult<void> runnable = CanExecuteFile(EncoderPath()); !runnable)
        return TFailure<TEncoderFileFailure> {{TEncoderFileStep::Run, runnable.Error()}};
    return {};
}

TResult<void> EnsureEncoder()
{
    if (WorkDir.isEmpty())
        return Failure(u"there is no work folder"_s);
    // A cleaner of the temporary folder may have taken the work folder too, and anyone may have
    // made a new one in its place: the encoder is written to and run from our own folder only.
    if (const TResult<void> prepared = PreparePrivateFolder(WorkDir); !prepared)
        return prepared;
    if (QFileInfo(EncoderPath()).isFile())
        return {};
    if (!SystemEncoder().isEmpty())
        return Failure(u"the encoder %1 is not installed"_s.arg(EncoderPath()));
    return SaveEncoder(EncoderPath());
}
