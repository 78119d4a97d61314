// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "common/testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

TEnvGuard::TEnvGuard(const char *name, const QString &value)
    : FName(name)
    , FHad(qEnvironmentVariableIsSet(name))
    , FOld(qgetenv(name))
{
    qputenv(name, QFile::encodeName(value));
}

TEnvGuard::TEnvGuard(const char *name)
    : FName(name)
    , FHad(qEnvironmentVariableIsSet(name))
    , FOld(qgetenv(name))
{
    qunsetenv(name);
}

TEnvGuard::~TEnvGuard()
{
    // FHad tells an unset variable from an empty one, since qgetenv returns empty bytes for both;
    // restoring brings back exactly the state the guard found.
    if (FHad)
        qputenv(FName, FOld);
    else
        qunsetenv(FName);
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    // Missing parent folders are made first; if that fails, the open below fails too.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as failure.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives empty bytes, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FolderEntries(const QString &path)
{
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                | QDir::NoDotAndDotDot, QDir::Name);
}

bool IsRoot()
{
#ifdef Q_OS_UNIX
    return ::geteuid() == 0;
#else
    return false;
#endif
}
