// Starting the program against starting a bare Qt window (a label and an edit), as whole
// processes on the offscreen platform, each ending its event loop after its first paint; and
// `kadrel info` on a small VOB, which loads the video libraries. Runs take turns, so every
// case meets the same load on a shared machine. Per case: the median CPU time (user + system
// of the child, from wait4) and peak resident memory over the runs, and the number of shared
// objects the process has mapped as it exits.
//
// Usage: startup_bench [RUNS]  (8 by default)

#include "bench_data.h"

#include <QByteArray>
#include <QString>

#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <string>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

struct Case {
    const char* Name;
    std::vector<std::string> Arguments; // the program first
};

struct Run {
    double CpuMs = 0;
    double PeakMiB = 0;
    int Libraries = 0;
};

// What /proc tells of a process about to exit: its peak resident memory (VmHWM; wait4's
// ru_maxrss would count the memory of this process, whose copy the child started as) and the
// shared objects mapped.
void ReadAtExit(pid_t Child, Run& Result) {
    const QString Proc = QStringLiteral("/proc/%1/").arg(Child);
    QFile Status(Proc + QStringLiteral("status"));
    Status.open(QIODevice::ReadOnly);
    for (const QByteArray& Line : Status.readAll().split('\n'))
        if (Line.startsWith("VmHWM:"))
            Result.PeakMiB = Line.mid(6).trimmed().split(' ').first().toDouble() / 1024;
    QFile Maps(Proc + QStringLiteral("maps"));
    Maps.open(QIODevice::ReadOnly);
    QSet<QByteArray> Objects;
    for (const QByteArray& Line : Maps.readAll().split('\n'))
        if (const qsizetype Path = Line.indexOf(" /"); Path > 0 && Line.contains(".so"))
            Objects.insert(Line.mid(Path + 1));
    Result.Libraries = int(Objects.size());
}

// Runs Arguments with Extra added to the environment, its output thrown away, and stops it
// (traced) as it exits to read what ReadAtExit reads.
Run Start(const std::vector<std::string>& Arguments, const std::vector<std::string>& Extra) {
    std::vector<std::string> Environment(Extra);
    for (char** Each = environ; *Each; ++Each)
        Environment.emplace_back(*Each);
    std::vector<char*> Argv, Envp;
    for (const std::string& Each : Arguments)
        Argv.push_back(const_cast<char*>(Each.c_str()));
    for (const std::string& Each : Environment)
        Envp.push_back(const_cast<char*>(Each.c_str()));
    Argv.push_back(nullptr);
    Envp.push_back(nullptr);

    const pid_t Child = fork();
    if (Child == 0) {
        const int Null = open("/dev/null", O_WRONLY);
        dup2(Null, 1);
        dup2(Null, 2);
        ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        execve(Argv[0], Argv.data(), Envp.data());
        _exit(127);
    }
    Run Result;
    int Status = 0;
    rusage Usage{};
    // Stopped at the exec first; from there on, stopped once more as it exits.
    waitpid(Child, &Status, 0);
    ptrace(PTRACE_SETOPTIONS, Child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    ptrace(PTRACE_CONT, Child, nullptr, nullptr);
    while (wait4(Child, &Status, 0, &Usage) == Child && WIFSTOPPED(Status)) {
        int Signal = WSTOPSIG(Status);
        if (Status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            ReadAtExit(Child, Result);
            Signal = 0;
        }
        ptrace(PTRACE_CONT, Child, nullptr, reinterpret_cast<void*>(intptr_t(Signal)));
    }
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
        std::fprintf(stderr, "%s did not end cleanly (status %d)\n", Argv[0], Status);
        std::exit(1);
    }
    const auto Ms = [](const timeval& T) { return T.tv_sec * 1000.0 + T.tv_usec / 1000.0; };
    Result.CpuMs = Ms(Usage.ru_utime) + Ms(Usage.ru_stime);
    return Result;
}

double Median(std::vector<double> Values) {
    std::sort(Values.begin(), Values.end());
    const size_t Half = Values.size() / 2;
    return Values.size() % 2 ? Values[Half] : (Values[Half - 1] + Values[Half]) / 2;
}

} // namespace

int main(int argc, char* argv[]) {
    const int Runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 8;
    const std::string Vob =
        GeneratedStream(QStringLiteral("startup-352x288-250.vob"), {.Frames = 250}).toStdString();
    const std::vector<Case> Cases = {
        {"kadrel, first paint", {KADREL_EXECUTABLE}},
        {"bare window, first paint", {BARE_WINDOW_EXECUTABLE}},
        {"kadrel info VOB", {KADREL_EXECUTABLE, "info", Vob}},
    };
    const std::vector<std::string> Environment = {"QT_QPA_PLATFORM=offscreen",
                                                  "KADREL_QUIT_AFTER_PAINT=1"};

    std::vector<std::vector<double>> Cpu(Cases.size()), Peak(Cases.size());
    std::vector<int> Libraries(Cases.size());
    for (int Round = 0; Round < Runs; ++Round)
        for (size_t I = 0; I < Cases.size(); ++I) {
            const Run Result = Start(Cases[I].Arguments, Environment);
            Cpu[I].push_back(Result.CpuMs);
            Peak[I].push_back(Result.PeakMiB);
            Libraries[I] = Result.Libraries;
        }

    std::printf("%d runs each, medians\n\n", Runs);
    std::printf("| case | CPU | peak memory | shared objects |\n|---|---|---|---|\n");
    for (size_t I = 0; I < Cases.size(); ++I)
        std::printf("| %s | %.0f ms | %.1f MiB | %d |\n", Cases[I].Name, Median(Cpu[I]),
                    Median(Peak[I]), Libraries[I]);
    std::printf("\nkadrel against the bare window: %.2f times the CPU, %.2f times the memory\n",
                Median(Cpu[0]) / Median(Cpu[1]), Median(Peak[0]) / Median(Peak[1]));
    return 0;
}
