// Starting the program against starting a bare Qt window (a label and an edit), as whole
// processes on the offscreen platform, each ending its event loop after its first paint; and
// `kadrel info` on a small VOB, which loads the video libraries. Runs take turns, so every
// case meets the same load on a shared machine. Per case: the median CPU time (user + system
// of the child, from wait4) and peak resident memory over the runs, and the number of shared
// objects the process loads (one more run, the dynamic loader's "calling init" lines).
//
// Usage: startup_bench [RUNS]  (8 by default)

#include "bench_data.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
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
};

// Runs Arguments with Extra added to the environment, its output to Output (or /dev/null).
Run Start(const std::vector<std::string>& Arguments, const std::vector<std::string>& Extra,
          const char* Output = "/dev/null") {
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

    posix_spawn_file_actions_t Files;
    posix_spawn_file_actions_init(&Files);
    posix_spawn_file_actions_addopen(&Files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&Files, 2, Output, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t Child = 0;
    if (posix_spawn(&Child, Argv[0], &Files, nullptr, Argv.data(), Envp.data()) != 0) {
        std::fprintf(stderr, "cannot start %s\n", Argv[0]);
        std::exit(1);
    }
    posix_spawn_file_actions_destroy(&Files);
    int Status = 0;
    rusage Usage{};
    wait4(Child, &Status, 0, &Usage);
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0) {
        std::fprintf(stderr, "%s did not end cleanly (status %d)\n", Argv[0], Status);
        std::exit(1);
    }
    const auto Ms = [](const timeval& T) { return T.tv_sec * 1000.0 + T.tv_usec / 1000.0; };
    return {Ms(Usage.ru_utime) + Ms(Usage.ru_stime), Usage.ru_maxrss / 1024.0};
}

// The shared objects a run of Arguments initialises, the program itself left out.
int CountLibraries(const std::vector<std::string>& Arguments,
                   const std::vector<std::string>& Extra) {
    const std::string Log = QDir::tempPath().toStdString() + "/startup_bench_libs.txt";
    std::vector<std::string> Traced(Extra);
    Traced.emplace_back("LD_DEBUG=libs");
    Start(Arguments, Traced, Log.c_str());
    QFile File(QString::fromStdString(Log));
    File.open(QIODevice::ReadOnly);
    const int Count = File.readAll().count("calling init: /");
    File.remove();
    return Count;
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
    for (int Round = 0; Round < Runs; ++Round)
        for (size_t I = 0; I < Cases.size(); ++I) {
            const Run Result = Start(Cases[I].Arguments, Environment);
            Cpu[I].push_back(Result.CpuMs);
            Peak[I].push_back(Result.PeakMiB);
        }

    std::printf("%d runs each, medians\n\n", Runs);
    std::printf("| case | CPU | peak memory | shared objects |\n|---|---|---|---|\n");
    for (size_t I = 0; I < Cases.size(); ++I)
        std::printf("| %s | %.0f ms | %.1f MiB | %d |\n", Cases[I].Name, Median(Cpu[I]),
                    Median(Peak[I]), CountLibraries(Cases[I].Arguments, Environment));
    std::printf("\nkadrel against the bare window: %.2f times the CPU, %.2f times the memory\n",
                Median(Cpu[0]) / Median(Cpu[1]), Median(Peak[0]) / Median(Peak[1]));
    return 0;
}
