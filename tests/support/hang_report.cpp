#include "tests/support/hang_report.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string FirstLine(const std::string& path)
{
    std::ifstream file(path);
    std::string line;
    std::getline(file, line);
    return line;
}

// The fields of /proc/<pid>/stat after the name, which may hold blanks.
std::vector<std::string> StatFields(const std::string& pid)
{
    const std::string stat = FirstLine("/proc/" + pid + "/stat");
    const size_t close = stat.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos) return fields;
    std::istringstream rest(stat.substr(close + 1));
    for (std::string field; rest >> field;) fields.push_back(field);
    return fields;  // [0] state, [1] parent
}

void Describe(const std::string& pid, std::string& out)
{
    const std::vector<std::string> fields = StatFields(pid);
    out += "  " + pid + " " + FirstLine("/proc/" + pid + "/comm") + " (" + (fields.empty() ? "?" : fields[0]) +
           "):\n";
    std::error_code ignored;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + pid + "/task", ignored)) {
        const std::string folder = task.path().string();
        out += "    thread " + task.path().filename().string() + " " + FirstLine(folder + "/comm") + ": waits in " +
               FirstLine(folder + "/wchan") + ", system call " + FirstLine(folder + "/syscall") + "\n";
    }
}

// This process and every process under it, parents first.
std::vector<std::string> ProcessTree()
{
    std::vector<std::string> tree{std::to_string(getpid())};
    std::vector<std::pair<std::string, std::string>> all;  // pid, parent
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", ignored)) {
        const std::string pid = entry.path().filename().string();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::vector<std::string> fields = StatFields(pid);
        if (fields.size() > 1) all.emplace_back(pid, fields[1]);
    }
    for (size_t i = 0; i < tree.size(); ++i)
        for (const auto& [pid, parent] : all)
            if (parent == tree[i]) tree.push_back(pid);
    return tree;
}

void Report(int seconds)
{
    std::string out = "own display: still running after " + std::to_string(seconds) +
                      " s; where this process and those under it wait:\n";
    for (const std::string& pid : ProcessTree()) Describe(pid, out);
    for (size_t done = 0; done < out.size();) {
        const ssize_t n = write(STDOUT_FILENO, out.data() + done, out.size() - done);
        if (n <= 0) break;
        done += size_t(n);
    }
}

}  // namespace

void HangReport_Watch()
{
    static std::once_flag started;
    std::call_once(started, [] {
        const char* setting = std::getenv("KW_HANG_REPORT_SECONDS");
        const int seconds = setting && std::atoi(setting) > 0 ? std::atoi(setting) : 60;
        std::thread([seconds] {
            std::this_thread::sleep_for(std::chrono::seconds(seconds));
            Report(seconds);
        }).detach();
    });
}
