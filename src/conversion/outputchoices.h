// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QString>
#include <QStringList>

#include "support/tresult.h"

class TWorkThreadInfo;

// What the output settings view shows: the position of the chosen item of each list (see
// outputsettings.h for the values behind them), the text of the chosen aspect item, and the title.
struct TOutputChoices
{
    int Resolution = 0;
    QString Aspect;
    int FrameRate = 0;
    int VideoQuality = 0;
    int AudioQuality = 0;
    int SampleRate = 0;
    int Channels = 0;
    int Volume = 0;
    QString Title;
};

// Fills every field of the job record: the encoder values the choices stand for, the output folder
// text unchanged, the title unchanged and a new list of the files. Positions must lie within their
// lists, as a drop-down list's selection always does.
void FillWorkThreadInfo(TWorkThreadInfo &info, const TOutputChoices &choices,
                        const QString &outputDir, const QStringList &files);

// The folder the output folder text names, as an absolute path: a leading "~" (alone or before a
// separator) stands for the user's home folder. Any other text that is not a full path would land
// in whatever folder the program happens to run in, so it fails with the reason, as empty text
// does.
TResult<QString> OutputFolderFromText(const QString &text);
