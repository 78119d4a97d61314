// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/tapplication.h"

#include <exception>
#include <memory>

#include <QIcon>
#include <QLabel>
#include <QMessageBox>
#include <QSocketNotifier>

#include "controls/controlaccessibility.h"
#include "conversion/tencoderstop.h"
#include "ui/tmainform.h"
#include "ui/userreport.h"

#ifndef Q_OS_WIN
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

void ShowPlainText(QMessageBox *box)
{
    box->setTextFormat(Qt::PlainText);
    // The informative text has a label of its own, which the box's format does not reach.
    if (auto *informative = box->findChild<QLabel *>(u"qt_msgbox_informativelabel"_s))
        informative->setTextFormat(Qt::PlainText);
}

#ifndef Q_OS_WIN
int SignalPipe[2] = {-1, -1};

void OnStopSignal(int)
{
    // Seen at once by a thumbnail run that holds up the UI thread; the byte ends the event loop.
    QuitRequest().RequestStop();
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(SignalPipe[0], &byte, 1);
}
#endif

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(Title());
    setApplicationVersion(u"2.00"_s);
    QIcon icon;
    for (const int size : {48, 64, 128, 256})
        icon.addFile(u":/images/quenbry-%1.png"_s.arg(size), QSize(size, size));
    setWindowIcon(icon);
    InstallControlAccessibility();

#ifndef Q_OS_WIN
    // A signal handler may only write a byte; the event loop picks it up and closes in order.
    if (SignalPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, SignalPipe) == 0) {
        FSignalNotifier = new QSocketNotifier(SignalPipe[1], QSocketNotifier::Read, this);
        connect(FSignalNotifier, &QSocketNotifier::activated, this, &TApplication::StopRequested);
        struct sigaction action {};
        action.sa_handler = OnStopSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int sig : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(sig, &action, nullptr);
    }
#endif
}

TApplication::~TApplication()
{
#ifndef Q_OS_WIN
    if (FSignalNotifier) {
        struct sigaction action {};
        action.sa_handler = SIG_DFL;
        for (const int sig : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(sig, &action, nullptr);
        ::close(SignalPipe[0]);
        ::close(SignalPipe[1]);
        SignalPipe[0] = SignalPipe[1] = -1;
    }
#endif
}

void TApplication::StopRequested()
{
#ifndef Q_OS_WIN
    char byte;
    [[maybe_unused]] const auto got = ::read(SignalPipe[1], &byte, 1);
#endif
    // exit() also ends any nested loop (a message box), so the shut-down always runs.
    exit(0);
}

QString TApplication::Title()
{
    return ProgramTitle();
}

bool TApplication::notify(QObject *receiver, QEvent *event)
{
    // Before a message box is first shown, whoever made it, and whatever its texts are by then
    // or later.
    if (event->type() == QEvent::Polish) {
        if (auto *box = qobject_cast<QMessageBox *>(receiver))
            ShowPlainText(box);
    }
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowError(QString::fromUtf8(error.what()));
    } catch (...) {
        ShowError(u"An unknown error occurred."_s);
    }
    return false;
}

void TApplication::RunHandler(const std::function<void()> &handler)
{
    ::RunHandler(handler);
}

void TApplication::ShowError(const QString &text)
{
    ::ShowError(text);
}

int TApplication::RunMainForm(const QStringList &files)
{
    auto form = std::make_unique<TMainForm>();
    if (!form->StartupError().isEmpty()) {
        QMessageBox::critical(nullptr, Title(), form->StartupError());
        form.reset();
        return 1;
    }
    form->show();
    if (!files.isEmpty())
        form->AddFiles(files);
    const int result = exec();
    form.reset();
    return result;
}
