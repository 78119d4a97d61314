// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

// Small helpers the test programs share.

// Sets or unsets an environment variable for the rest of the test function and restores it
// afterwards, also when the test fails half-way.
class TEnvGuard
{
public:
    TEnvGuard(const char *name, const QString &value);
    // Unsets the variable.
    explicit TEnvGuard(const char *name);
    ~TEnvGuard();
    TEnvGuard(const TEnvGuard &) = delete;
    TEnvGuard &operator=(const TEnvGuard &) = delete;

private:
    const char *FName;
    bool FHad;
    QByteArray FOld;
};

bool WriteFile(const QString &path, const QByteArray &bytes);
QByteArray ReadFile(const QString &path);
QStringList FolderEntries(const QString &path);
bool IsRoot();
