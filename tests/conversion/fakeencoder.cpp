// SPDX-FileCopyrightText: 2026 Quenbry Developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Stands in for the encoder where the real one cannot be made to misbehave on demand. Its
// behaviour comes from the environment, so it can be started with the real encoder's arguments:
//   FAKEENCODER_MODE  record | exit:N | crash | spam | hang:graceful | hang:ignoreint |
//                     hang:stubborn | delay:MS   (unset: exit 0 without a word); delay waits MS
//                     milliseconds and then runs the real encoder (ffmpeg from the search path)
//                     with its arguments: a slow disk, but the real work.
//                     delayfor:NAME=MS|NAME=MS|... does the same with the delay of the first NAME
//                     that some argument ends with (0 for none), and logs "start NAME" and
//                     "waited NAME" around the wait: files that take their own time.
//   FAKEENCODER_LOG   file that receives what the fake saw: its folder, its arguments, its
//                     input, "pid=N" and "ready" once it waits, and each signal it was sent.
//   FAKEENCODER_PARTIAL  when set, a hanging fake first writes a few bytes to its last argument
//                     (an output path, "file:" prefix allowed), as an encoder does mid-file.
//   FAKEENCODER_PROBE the mode for the question which video encoder the build has (a run whose
//                     output goes to the null muxer, "-f null"); unset: it answers as a build
//                     with xvid does. FAKEENCODER_MODE is for every other run, so a fake that
//                     hangs or fails a conversion still gets past the question as the real
//                     encoder would.
//   FAKEENCODER_DESCRIBE the mode for the question what a source holds (a run whose last two
//                     arguments are "-i" and the source, with no output); unset: it ends with 0
//                     without a word, an answer that names no length. Like the build question,
//                     it never takes FAKEENCODER_MODE, so a fake that hangs a conversion does not
//                     hang (or write into the source) before it.

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int logFd = -1;

void Log(const char *text)
{
    if (logFd >= 0 && ::write(logFd, text, std::strlen(text)) < 0)
        std::_Exit(90);
}

void LogLine(const std::string &text)
{
    Log((text + "\n").c_str());
}

extern "C" void OnInt(int)
{
    Log("SIGINT\n");
}

extern "C" void OnIntAndLeave(int)
{
    Log("SIGINT\n");
    std::_Exit(255); // what ffmpeg does after closing its output
}

extern "C" void OnTerm(int)
{
    Log("SIGTERM\n");
}

extern "C" void OnTermAndLeave(int)
{
    Log("SIGTERM\n");
    std::_Exit(255);
}

void Handle(int signal, void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

bool IsBuildQuestion(int argc, char *argv[])
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "-f") == 0 && std::strcmp(argv[i + 1], "null") == 0)
            return true;
    }
    return false;
}

bool IsSourceQuestion(int argc, char *argv[])
{
    return argc >= 3 && std::strcmp(argv[argc - 2], "-i") == 0;
}

bool StdinIsNullDevice()
{
    struct stat in = {};
    struct stat null = {};
    return fstat(0, &in) == 0 && stat("/dev/null", &null) == 0 && S_ISCHR(in.st_mode)
           && in.st_rdev == null.st_rdev;
}

} // namespace

int main(int argc, char *argv[])
{
    const char *modeText = std::getenv(IsBuildQuestion(argc, argv)    ? "FAKEENCODER_PROBE"
                                       : IsSourceQuestion(argc, argv) ? "FAKEENCODER_DESCRIBE"
                                                                      : "FAKEENCODER_MODE");
    const std::string mode = modeText ? modeText : "";
    if (const char *log = std::getenv("FAKEENCODER_LOG"))
        logFd = ::open(log, O_WRONLY | O_CREAT | O_APPEND, 0600);

    if (mode == "record") {
        char cwd[4096] = {};
        LogLine(std::string("cwd=") + (getcwd(cwd, sizeof cwd) ? cwd : "?"));
        for (int i = 1; i < argc; ++i)
            LogLine(std::string("arg=") + argv[i]);
        LogLine(StdinIsNullDevice() ? "stdin=null" : "stdin=other");
        return 0;
    }
    if (mode.rfind("exit:", 0) == 0) {
        const int code = std::atoi(mode.c_str() + 5);
        std::fprintf(stderr, "fake failure %d\n", code);
        return code;
    }
    if (mode == "crash") {
        std::fprintf(stderr, "about to crash\n");
        std::fflush(stderr);
        std::abort();
    }
    if (mode == "spam") {
        for (int i = 0; i < 5000; ++i)
            std::fprintf(stderr, "noise line %d\n", i);
        std::fprintf(stderr, "frame=1\rframe=2\rthe last words\n");
        return 3;
    }
    if (mode.rfind("delay:", 0) == 0) {
        LogLine("pid=" + std::to_string(::getpid()));
        Log("ready\n");
        const long ms = std::atol(mode.c_str() + 6);
        timespec left = {ms / 1000, (ms % 1000) * 1000000L};
        while (::nanosleep(&left, &left) != 0 && errno == EINTR) { }
        argv[0] = const_cast<char *>("ffmpeg");
        ::execvp("ffmpeg", argv);
        return 92;
    }
    if (mode.rfind("delayfor:", 0) == 0) {
        std::string rest = mode.substr(9);
        std::string name;
        long ms = 0;
        while (!rest.empty() && name.empty()) {
            const std::string entry = rest.substr(0, rest.find('|'));
            rest = rest.find('|') == std::string::npos ? "" : rest.substr(rest.find('|') + 1);
            const std::string candidate = entry.substr(0, entry.rfind('='));
            for (int i = 1; i < argc; ++i) {
                const std::string arg = argv[i];
                if (arg.size() >= candidate.size()
                    && arg.compare(arg.size() - candidate.size(), candidate.size(), candidate)
                        == 0) {
                    name = candidate;
                    ms = std::atol(entry.c_str() + entry.rfind('=') + 1);
                }
            }
        }
        LogLine("start " + name);
        timespec left = {ms / 1000, (ms % 1000) * 1000000L};
        while (::nanosleep(&left, &left) != 0 && errno == EINTR) { }
        LogLine("waited " + name);
        argv[0] = const_cast<char *>("ffmpeg");
        ::execvp("ffmpeg", argv);
        return 92;
    }
    if (mode.rfind("hang:", 0) == 0) {
        const std::string kind = mode.substr(5);
        if (kind == "graceful") {
            Handle(SIGINT, OnIntAndLeave);
        } else if (kind == "ignoreint") {
            Handle(SIGINT, OnInt);
            Handle(SIGTERM, OnTermAndLeave);
        } else {
            Handle(SIGINT, OnInt);
            Handle(SIGTERM, OnTerm);
        }
        if (std::getenv("FAKEENCODER_PARTIAL") && argc > 1) {
            std::string output = argv[argc - 1];
            if (output.rfind("file:", 0) == 0)
                output = output.substr(5);
            const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::write(fd, "partial", 7) != 7)
                std::_Exit(91);
            ::close(fd);
        }
        LogLine("pid=" + std::to_string(::getpid()));
        Log("ready\n");
        for (;;)
            pause();
    }
    return 0;
}
