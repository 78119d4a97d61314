// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include "conversion/sourcefacts.h"
#include "conversion/tencoderresult.h"

class TEncoderRunner;

// The videos being added, first in first out: each one's thumbnail is grabbed by the encoder in
// turn, one run at a time, driven by the runner's signals, so that whoever adds never waits. A
// thumbnail is the frame at the thumbnail's moment or, for a shorter video, its first frame
// (see ThumbnailAttemptSeconds).
//
// Each video is named by the number Enqueue gave it. Exactly one of Added and Failed follows for
// every video, in the order they were enqueued, unless Clear forgot it first.
class TAddQueue : public QObject
{
    Q_OBJECT

public:
    explicit TAddQueue(QObject *parent = nullptr);
    ~TAddQueue() override;

    // Puts file at the end of the queue and gives its number; the thumbnail starts at once when
    // nothing else runs.
    quint64 Enqueue(const QString &file);

    // The next video waits until Resume, e.g. while the user reads about a failed one; the run
    // under way goes on. Callable from a slot of Added or Failed to hold the queue after that
    // video.
    void Hold();
    void Resume();

    // Stops the thumbnail under way (politely, then firmly) and forgets every video still
    // waiting: no signal follows for any of them, and Emptied follows once the stopped run has
    // ended.
    void Clear();

    // A video runs, waits or is held back: the list must not change under the queue.
    bool Busy() const;

signals:
    // The thumbnail of file started, the number-th video of count since the queue was last
    // empty. Sent again with the new count when more videos join while it runs.
    void Progressed(qsizetype number, qsizetype count, const QString &file);
    // The thumbnail of video id came: the JPEG file picture, which lives only during the signal,
    // and what the run learnt of the source on the way (its bytes in facts.Picture).
    void Added(quint64 id, const QString &file, const QString &picture, const TSourceFacts &facts);
    // No thumbnail could be made for video id; reason says why, for the user.
    void Failed(quint64 id, const QString &file, const QString &reason);
    // Nothing runs, waits or is held any more.
    void Emptied();

private:
    struct TEntry
    {
        quint64 Id = 0;
        QString File;
        TSourceFacts Facts;
    };

    void StartNext();
    void StartAttempt();
    void RunFinished(const TEncoderResult &result);
    void FinishEntry(bool added, const QString &reason, const QString &picture);

    TEncoderRunner *FRunner;
    QList<TEntry> FWaiting;
    TEntry FCurrent; // Id 0: none
    bool FRunning = false; // the runner has a child of ours (also one being stopped)
    bool FDiscard = false; // the run under way was cleared: its end is not reported
    bool FHeld = false;
    qsizetype FAttempt = 0;
    QString FPicture; // what the current attempt writes
    quint64 FNextId = 1;
    qsizetype FRoundNumber = 0;
    qsizetype FRoundCount = 0;
};
