// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <functional>

#include <QString>

// What every window of the program says to the user the same way.

// The program's title: the caption of plain message boxes and of the task-bar entry.
QString ProgramTitle();

// Shows text as the report of an error that ended an event handler; the program goes on.
void ShowError(const QString &text);

// Runs handler and reports an exception that leaves it, so that none crosses Qt's own code.
void RunHandler(const std::function<void()> &handler);
