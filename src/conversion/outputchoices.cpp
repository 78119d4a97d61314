// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/outputchoices.h"

#include <memory>

#include <QDir>

#include "conversion/outputsettings.h"
#include "conversion/tworkthreadinfo.h"

using namespace Qt::StringLiterals;

void FillWorkThreadInfo(TWorkThreadInfo &info, const TOutputChoices &choices,
                        const QString &outputDir, const QStringList &files)
{
    // at() throws std::out_of_range for a position outside its table, so a bad position stops the
    // fill here instead of reading past an array.
    const TFrameSize size = ResolutionTable.at(choices.Resolution);
    info.OutputDir = outputDir;
    info.FileList = std::make_unique<QStringList>(files);
    info.Title = choices.Title;
    // Position 3 gives "320x240".
    info.Resolution = u"%1x%2"_s.arg(size.Width).arg(size.Height);
    info.Aspect = choices.Aspect;
    // Positions count from zero: the first item gives 1 channel, the second 2.
    info.Channels = choices.Channels + 1;
    info.FrameRate = FrameRateTable.at(choices.FrameRate);
    info.VideoBitrate = VideoBitrateTable.at(choices.VideoQuality);
    info.AudioBitrate = AudioBitrateTable.at(choices.AudioQuality);
    info.SampleRate = SampleRateTable.at(choices.SampleRate);
    // Position 0 gives 50, 1 gives 100, 2 gives 150.
    info.Volume = (choices.Volume + 1) * 50;
    info.SourceFacts.clear();
}

TResult<QString> OutputFolderFromText(const QString &text)
{
    if (text.isEmpty())
        return Failure(u"no folder is given"_s);
    QString folder = text;
    // "~user" is not expanded and so fails the full-path test below; "~/Videos" becomes the home
    // path plus "/Videos".
    if (folder == u"~" || folder.startsWith(u"~/") || folder.startsWith(u"~"_s + QDir::separator()))
        folder = QDir::homePath() + folder.mid(1);
    if (!QDir::isAbsolutePath(QDir::fromNativeSeparators(folder)))
        return Failure(u"\"%1\" is not a full path. A full path is needed: one that starts at the root "
                       u"(%2) or at ~, the home folder."_s.arg(text, QDir::toNativeSeparators(QDir::rootPath())));
    // The text is kept as typed apart from its separators: ".." and doubled separators are not
    // cleaned here.
    return QDir::toNativeSeparators(folder);
}
