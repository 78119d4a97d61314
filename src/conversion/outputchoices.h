#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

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

// The items the lists of mainunit.ui select at every start; a test of the form keeps the two in
// step.
struct TDefaultOutputChoices
{
    int Resolution;
    int Aspect;
    QStringView AspectText; // the text of the aspect item at that position
    int FrameRate;
    int VideoQuality;
    int AudioQuality;
    int SampleRate;
    int Channels;
    int Volume;
};

inline constexpr TDefaultOutputChoices DefaultOutputChoices{3, 0, u"4:3", 0, 5, 4, 2, 1, 1};

// The choices of a view in which the user changed nothing: the defaults, an empty title.
TOutputChoices UntouchedOutputChoices();

// Fills every field of the job record: the encoder values the choices stand for, the output folder
// text unchanged, the title unchanged and a new list of the files. Positions must lie within their
// lists, as a drop-down list's selection always does.
void FillWorkThreadInfo(TWorkThreadInfo &info, const TOutputChoices &choices,
                        const QString &outputDir, const QStringList &files);
