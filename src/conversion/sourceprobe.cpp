// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "conversion/sourceprobe.h"

#include <QRegularExpression>
#include <QStringList>

#include "conversion/conversionjudge.h"
#include "conversion/encodercommand.h"
#include "conversion/encoderjobs.h"
#include "conversion/tencoderrunner.h"

using namespace Qt::StringLiterals;

namespace {

// The first video stream's frame size and pixel shape: "..., 1280x720 [SAR 1:1 DAR 16:9], ...".
void ParseFrameShape(const QString &details, TSourceInfo &info)
{
    // Both ends of the size must touch a space, a comma or the line's edge, so digits joined to
    // other characters are never taken as a frame size; "yuv420p, 1280x720 [SAR" gives 1280 and
    // 720.
    static const QRegularExpression size(u"(?:^|[ ,])(\\d{1,5})x(\\d{1,5})(?:[ ,]|$)"_s);
    static const QRegularExpression sar(u"SAR (\\d+):(\\d+)"_s);
    if (const QRegularExpressionMatch m = size.match(details); m.hasMatch()) {
        info.Width = m.captured(1).toInt();
        info.Height = m.captured(2).toInt();
    }
    if (const QRegularExpressionMatch m = sar.match(details); m.hasMatch()) {
        const double num = m.captured(1).toDouble();
        const double den = m.captured(2).toDouble();
        // A zero part, as in "SAR 0:1", leaves PixelAspect at its default of 1.
        if (num > 0 && den > 0)
            info.PixelAspect = num / den;
    }
}

} // namespace

TSourceInfo ParseSourceInfo(const QString &report)
{
    static const QRegularExpression duration(
        u"^\\s*Duration:\\s*(\\d+):(\\d{2}):(\\d{2})(?:\\.(\\d+))?"_s);
    static const QRegularExpression stream(u"^\\s*Stream #0:\\d+\\S*: (Video|Audio): (.*)$"_s);

    TSourceInfo info;
    // Only lines inside the "Input #0," block are read: another input's block is skipped and the
    // first output block ends the reading, so their streams and durations never count.
    bool inFirstInput = false;
    const QStringList lines = report.split(u'\n');
    for (const QString &line : lines) {
        if (line.startsWith(u"Input #"_s)) {
            inFirstInput = line.startsWith(u"Input #0,"_s);
            continue;
        }
        if (!inFirstInput)
            continue;
        if (line.startsWith(u"Output #"_s))
            break;
        if (const QRegularExpressionMatch m = duration.match(line); m.hasMatch()) {
            // "Duration: 01:02:03.45" gives the fraction "45", padded to "450", and DurationMs =
            // ((1*60+2)*60+3)*1000+450 = 3723450; longer fractions are cut to milliseconds, and
            // "N/A" does not match, leaving -1.
            QString fraction = m.captured(4).left(3);
            fraction = fraction.leftJustified(3, u'0');
            info.DurationMs = ((m.captured(1).toLongLong() * 60 + m.captured(2).toLongLong()) * 60
                               + m.captured(3).toLongLong())
                                  * 1000
                              + fraction.toLongLong();
            continue;
        }
        if (const QRegularExpressionMatch m = stream.match(line); m.hasMatch()) {
            if (m.captured(1) == u"Audio")
                info.HasAudio = true;
            else if (!m.captured(2).contains(u"(attached pic)"_s) && !info.HasVideo) {
                info.HasVideo = true;
                ParseFrameShape(m.captured(2), info);
            }
        }
    }
    return info;
}

TTaggedReport SplitTaggedReport(const QString &report)
{
    // "[info] text", or with the speaking part first: "[mjpeg @ 0x55d0] [error] text".
    static const QRegularExpression tagged(
        u"^((?:\\[[^\\]]* @ 0x[0-9a-fA-F]+\\] )*)\\[(\\w+)\\] "_s);
    TTaggedReport parted;
    const QStringList lines = report.split(u'\n');
    for (const QString &line : lines) {
        // Lines without a level tag go to neither part; the description loses the tag and any
        // "[name @ 0x…]" prefixes, while error lines keep the prefixes, as the encoder would print
        // them.
        const QRegularExpressionMatch m = tagged.match(line);
        if (!m.hasMatch())
            continue;
        const QString level = m.captured(2);
        const QString text = line.mid(m.capturedEnd(0));
        // Other levels, such as warnings, go to neither part.
        if (level == u"info")
            parted.Description += text + u'\n';
        else if (level == u"error" || level == u"fatal" || level == u"panic")
            parted.Errors += m.captured(1) + text + u'\n';
    }
    // Trimming drops the last newline, so an empty Errors means no error line was seen.
    parted.Errors = parted.Errors.trimmed();
    return parted;
}

TResult<TSourceInfo, TConversionFailure> ProbeSource(const QString &source, TEncoderStop *stop)
{
    const auto failed = [](const TEncoderResult &run) {
        return TFailure<TConversionFailure> {{JudgeRun(run).Error(), run}};
    };
    // Without an output the encoder describes its input and ends with exit code 1; only a
    // description that names the input counts as an answer. The description is written at the
    // level "info".
    TEncoderJob job;
    job.Arguments = {u"-i"_s, EncoderPathArgument(source)};
    job.Sources = {source};
    job.TimeLimit = EncoderLimits().Probe;
    job.GracePeriod = EncoderLimits().GracePeriod;
    job.LogLevel = u"info"_s;
    job.StderrLimit = SourceReportLimit;
    const TEncoderResult run = TEncoderRunner::Run(job, stop);
    // Only the status is tested here: the exit code 1 the probe ends with when it described its
    // input does not fail it.
    if (run.Status != TEncoderStatus::Finished)
        return failed(run);
    const QString report = run.ErrorTail;
    if (!report.contains(u"Input #0"_s)) {
        TEncoderResult unanswered = run;
        // A run that ended with 0 but described no input is given exit code 1, so that JudgeRun is
        // not handed a clean exit for a run that gave no answer.
        if (unanswered.ExitCode == 0)
            unanswered.ExitCode = 1;
        return failed(unanswered);
    }
    return ParseSourceInfo(report);
}
