// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/blockedrun.h"

#include <memory>

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>

#include "conversion/tencoderstop.h"

namespace {

// Swallows user input everywhere but in the open controls while it lives.
class TInputGate : public QObject
{
public:
    explicit TInputGate(const QList<QWidget *> &open)
    {
        for (QWidget *widget : open)
            FOpen << widget;
        QApplication::instance()->installEventFilter(this);
    }
    ~TInputGate() override { QApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Input reaches a window first and is passed on to the widget under it: judged there.
        if (!IsUserInput(event->type()) || !watched->isWidgetType())
            return false;
        // A box that opened meanwhile (the worker's report, the question before quitting) must
        // be answerable.
        if (QWidget *modal = QApplication::activeModalWidget(); modal && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget == modal || modal->isAncestorOf(widget))
                return false;
        }
        for (const QPointer<QWidget> &widget : std::as_const(FOpen)) {
            if (widget && watched == widget)
                return false;
        }
        return true;
    }

private:
    static bool IsUserInput(QEvent::Type type)
    {
        switch (type) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::ContextMenu:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
        case QEvent::TabletPress:
        case QEvent::TabletMove:
        case QEvent::TabletRelease:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
        case QEvent::HoverEnter:
        case QEvent::HoverMove:
        case QEvent::Enter:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }

    QList<QPointer<QWidget>> FOpen;
};

// QThread::create would do, but it pulls in std::future and with it the dynamic loader as a
// library of the program.
class TRunThread : public QThread
{
public:
    explicit TRunThread(const std::function<void()> &work)
        : FWork(work)
    {
    }

protected:
    void run() override { FWork(); }

private:
    std::function<void()> FWork;
};

} // namespace

void RunBlocked(const std::function<void()> &work, TEncoderStop &stop, const QList<QWidget *> &open)
{
    auto thread = std::make_unique<TRunThread>(work);
    QEventLoop loop;
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit,
                     Qt::QueuedConnection);
    const TInputGate gate(open);
    thread->start();
    // Also ends when the application is told to quit: exit() ends every loop that runs.
    loop.exec();
    if (!thread->isFinished()) {
        stop.RequestStop();
        thread->wait();
    }
}
