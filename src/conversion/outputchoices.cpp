#include "conversion/outputchoices.h"

#include <memory>

#include "conversion/outputsettings.h"
#include "conversion/tworkthreadinfo.h"

using namespace Qt::StringLiterals;

void FillWorkThreadInfo(TWorkThreadInfo &info, const TOutputChoices &choices,
                        const QString &outputDir, const QStringList &files)
{
    const TFrameSize size = ResolutionTable.at(choices.Resolution);
    info.OutputDir = outputDir;
    info.FileList = std::make_unique<QStringList>(files);
    info.Title = choices.Title;
    info.Resolution = u"%1x%2"_s.arg(size.Width).arg(size.Height);
    info.Aspect = choices.Aspect;
    info.Channels = choices.Channels + 1;
    info.FrameRate = FrameRateTable.at(choices.FrameRate);
    info.VideoBitrate = VideoBitrateTable.at(choices.VideoQuality);
    info.AudioBitrate = AudioBitrateTable.at(choices.AudioQuality);
    info.SampleRate = SampleRateTable.at(choices.SampleRate);
    info.Volume = (choices.Volume + 1) * 50;
}
